#include "whiteboard/shell/frame/SplitLayouts.h"

#include "whiteboard/shell/frame/LayoutSwitch.h"
#include "whiteboard/shell/frame/PaneDocument.h"

#include <gtest/gtest.h>
#include <set>
#include <tuple>

namespace {

// Every pane of every layout is reached by its own coordinates through the lookup rule, no
// two coordinates reach the same pane, and the panes tile the main column.
TEST(SplitLayoutsTest, EveryPaneIsReachedOnceAndThePanesTileTheColumn)
{
    for (const SplitLayoutInfo& info : SplitLayouts()) {
        SCOPED_TRACE(info.layout);
        const std::vector<PanePlacement> panes = PanePlacements(info.layout);
        ASSERT_EQ(int(panes.size()), info.panes);
        std::set<std::tuple<int, int, int>> addresses;
        bool covered[60][60] = {};
        for (const PanePlacement& p : panes) {
            EXPECT_EQ(LookUpPane(info.layout, p.column, p.row, p.column, p.row), p.address)
                << "pane at column " << p.column << ", row " << p.row;
            EXPECT_TRUE(addresses.insert({p.address.splitter, p.address.row, p.address.column}).second);
            for (int y = p.top; y < p.top + p.height; ++y) {
                for (int x = p.left; x < p.left + p.width; ++x) {
                    ASSERT_FALSE(covered[y][x]) << "overlap at " << x << ", " << y;
                    covered[y][x] = true;
                }
            }
        }
        for (const auto& row : covered) {
            for (bool cell : row)
                ASSERT_TRUE(cell);
        }
    }
}

TEST(SplitLayoutsTest, CommandsReachTheirLayouts)
{
    const std::pair<int, std::optional<int>> cases[] = {{580, 0}, {581, 1}, {582, 2}, {583, 3}, {584, 4},
        {586, 5}, {587, 5}, {589, 7}, {590, 8}, {585, std::nullopt}, {588, std::nullopt}, {0, std::nullopt}};
    for (const auto& [command, layout] : cases)
        EXPECT_EQ(LayoutOfCommand(command), layout) << command;
    EXPECT_EQ(FindSplitLayout(6), nullptr);
    EXPECT_EQ(SplitLayouts().size(), 30u);
}

TEST(SplitLayoutsTest, TheRuleFollowsTheCurrentPaneNotTheAskedOne)
{
    // Layout 26 answers the fixed corner pane for current (2, 2) whatever is asked.
    EXPECT_EQ(LookUpPane(26, 2, 2, 0, 0), (PaneAddress{1, 1, 1}));
    EXPECT_EQ(LookUpPane(5, 3, 3, 3, 3), (PaneAddress{0, 0, 0}));
    EXPECT_EQ(LookUpPane(23, 1, 2, 1, 2), (PaneAddress{1, 2, 1}));
}

class CountingDocument : public IPaneDocument {
public:
    explicit CountingDocument(int pages)
        : pages_(pages)
    {
    }
    int GetPageCount() const override { return pages_; }
    void AppendNewPage() override { ++pages_; }
    void ResetPingLevels() override { }

private:
    int pages_;
};

TEST(SplitLayoutsTest, TheSwitchAppendsThePagesTheLayoutLacks)
{
    struct Case {
        int pageIndex, pages, panes, appended;
    } cases[] = {
        {3, 4, 4, 3}, // page index 3 of 4 into four panes
        {-1, 1, 2, 1}, // no page counts as the first
        {0, 10, 6, 0},
        {2, 3, 1, 0},
    };
    for (const Case& c : cases) {
        CountingDocument document(c.pages);
        int refreshed = 0;
        EXPECT_EQ(EnsurePageCount(document, c.pageIndex, c.panes, [&] { ++refreshed; }), c.appended);
        EXPECT_EQ(refreshed, c.appended);
        EXPECT_EQ(document.GetPageCount(), c.pages + c.appended);
    }
}

} // namespace
