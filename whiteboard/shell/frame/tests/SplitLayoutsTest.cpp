/*
 * Checks the tables and arithmetic behind the split layouts without making a window. A layout has
 * panes, each with a column and row by which the frame asks for it and an address naming the
 * splitter, row and column that hold it; LookUpPane leads from the first to the second. The tests
 * hold the placement tables, lookup orders and creation orders against each other, then compare
 * ideal sizes and command numbers with fixed values. EnsurePageCount runs against a small counting
 * document.
 */
#include "whiteboard/shell/frame/SplitLayouts.h"

#include "whiteboard/shell/frame/LayoutSwitch.h"
#include "whiteboard/shell/frame/PaneDocument.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <tuple>

namespace {

// Every pane of every layout is reached by its own coordinates through the frame's lookup
// rule, and every cell of every splitter holds exactly one pane or one nested splitter.
TEST(SplitLayoutsTest, EveryPaneIsReachedOnceAndFillsOneCellOfItsSplitter)
{
    for (const SplitLayoutInfo& info : SplitLayouts()) {
        SCOPED_TRACE(info.layout);
        const std::vector<PanePlacement> panes = PanePlacements(info.layout);
        ASSERT_EQ(int(panes.size()), info.panes);
        ASSERT_EQ(PaneCount(info.layout), info.panes);
        if (info.layout == kSingleLayout)
            continue;
        // Counts what lies in each cell, keyed by splitter, row and column.
        std::map<std::tuple<int, int, int>, int> cells;
        std::map<int, std::pair<int, int>> shape;
        for (const SplitterPlacement& s : SplitterPlacements(info.layout)) {
            shape[s.splitter] = {s.rows, s.columns};
            // A negative row marks a splitter that lies in no other. The rest are nested, and each
            // takes up one cell of splitter 1.
            if (s.inRow >= 0)
                ++cells[{1, s.inRow, s.inColumn}];
        }
        for (const PanePlacement& p : panes) {
            // Current and asked coordinates are the same here, because the lookup depends on both.
            EXPECT_EQ(LookUpPane(info.layout, p.column, p.row, p.column, p.row), p.address)
                << "pane at column " << p.column << ", row " << p.row;
            ++cells[{p.address.splitter, p.address.row, p.address.column}];
        }
        // Reading an empty cell in the loop below adds it with a count of 0, which fails the check
        // there. Afterwards the map holds the full grid, so a size above the sum of rows times
        // columns means that something was placed outside its splitter.
        size_t expected = 0;
        for (const auto& [splitter, size] : shape) {
            expected += size_t(size.first * size.second);
            for (int r = 0; r < size.first; ++r)
                for (int c = 0; c < size.second; ++c)
                    EXPECT_EQ((cells[{splitter, r, c}]), 1) << splitter << " " << r << " " << c;
        }
        EXPECT_EQ(cells.size(), expected);
        std::vector<int> order = CreationOrder(info.layout);
        // Panes may be created in any order; once sorted, the numbers must run 0, 1, 2 and so on,
        // so that none is left out.
        std::sort(order.begin(), order.end());
        for (int k = 0; k < info.panes; ++k)
            EXPECT_EQ(order[size_t(k)], k);
    }
}

TEST(SplitLayoutsTest, PaneCountsRecordEntriesAndLookupOrders)
{
    const std::pair<std::vector<int>, int> counts[]
        = {{{5}, 1}, {{0, 1}, 2}, {{3, 4, 9, 10}, 3}, {{2, 7, 8, 11, 12}, 4},
            {{13, 14, 15, 16, 17, 18, 19, 20}, 5}, {{21, 22, 23, 24, 25, 26, 27, 28, 29, 30}, 6}};
    for (const auto& [layouts, panes] : counts)
        for (int layout : layouts)
            EXPECT_EQ(PaneCount(layout), panes) << layout;
    EXPECT_EQ(PaneCount(6), 0);

    // Entry n(n-1)/2 + k: the panes of each count follow one another from 0 to 20.
    int entry = 0;
    // The counts 1 to 6 give 1 + 2 + 3 + 4 + 5 + 6 = 21 entries; pane 1 of three, for example, is
    // entry 3 + 1 = 4.
    for (int n = 1; n <= 6; ++n)
        for (int k = 0; k < n; ++k)
            EXPECT_EQ(PaneRecordIndex(n, k), entry++) << n << " " << k;
    EXPECT_EQ(entry, 21);

    // Both lookups follow the pane order, out of range gives the last pane, and layout 23's
    // record lookup counts down the columns: (0,0) (1,0) (2,0) (0,1) (1,1) (2,1).
    for (const SplitLayoutInfo& info : SplitLayouts()) {
        SCOPED_TRACE(info.layout);
        if (info.layout == kSingleLayout) {
            // The single layout has no splitter and therefore no order: the answer is -1, not the
            // last pane.
            EXPECT_EQ(SplitPaneOrder(info.layout, 0), -1);
            EXPECT_EQ(LayoutPaneOrder(info.layout, 0), -1);
            continue;
        }
        // Values below zero and values past the end both give the last pane.
        for (int k : {-1, info.panes, 6, 100}) {
            EXPECT_EQ(SplitPaneOrder(info.layout, k), info.panes - 1);
            EXPECT_EQ(LayoutPaneOrder(info.layout, k), info.panes - 1);
        }
        for (int k = 0; k < info.panes; ++k) {
            EXPECT_EQ(SplitPaneOrder(info.layout, k), k);
            if (info.layout != 23)
                EXPECT_EQ(LayoutPaneOrder(info.layout, k), k);
        }
    }
    const std::vector<PanePlacement> grid = PanePlacements(23);
    // Pairs of row and column, the reverse of the column and row order that LookUpPane takes.
    const std::pair<int, int> columnOrder[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    for (int k = 0; k < 6; ++k) {
        const PanePlacement& p = grid[size_t(LayoutPaneOrder(23, k))];
        EXPECT_EQ(std::make_pair(p.row, p.column), columnOrder[k]) << k;
    }
    // Entry 16 (pane 1 of six) is row 1, column 0.
    EXPECT_EQ(grid[size_t(LayoutPaneOrder(23, 16 - PaneRecordIndex(6, 0)))].row, 1);
}

TEST(SplitLayoutsTest, IdealSizesTakeTheWholeViewAndLeaveTheLastRowAndColumnTheRest)
{
    // Each size names its splitter, whether it is a row, its index and the pixels. Layout 10 gives
    // the plain share, (800 - 7) / 2 = 396 rounded down, while layout 2 gives one pixel less, 395.
    // Unequal shares work alike: the first row of layout 18 is two thirds of 793, or 528, and that
    // of layout 17 one third, or 264. A view no larger than the bar gives 0, and the single layout
    // has no sizes.
    struct Case {
        int layout, width, height;
        std::vector<IdealSize> sizes;
    } cases[] = {
        // Equal shares of what the 7-pixel bars leave.
        {2, 1000, 800, {{1, true, 0, 395}, {1, false, 0, 495}}},
        {2, 641, 479, {{1, true, 0, 235}, {1, false, 0, 316}}},
        {23, 1000, 800, {{1, true, 0, 261}, {1, true, 1, 261}, {1, false, 0, 495}}},
        {21, 1200, 600,
            {{1, false, 0, 193}, {1, false, 1, 193}, {1, false, 2, 193}, {1, false, 3, 193},
                {1, false, 4, 193}}},
        {10, 1000, 800, {{1, true, 0, 396}, {2, false, 0, 496}}},
        {10, 7, 7, {{1, true, 0, 0}, {2, false, 0, 0}}},
        // Sizes of nested splitters come from the whole view.
        {19, 1000, 800, {{1, false, 0, 331}, {2, true, 0, 196}, {2, true, 1, 196}, {2, true, 2, 196}}},
        {18, 1000, 800, {{1, true, 0, 528}, {3, true, 0, 262}, {3, false, 0, 493}}},
        {17, 1000, 800, {{1, true, 0, 264}, {3, true, 0, 262}, {3, false, 0, 493}}},
        {26, 1000, 800, {{1, false, 0, 662}, {1, true, 0, 524}, {2, false, 0, 331}, {3, true, 0, 262}}},
        {27, 900, 600, {{1, false, 0, 297}, {1, true, 0, 390}, {2, true, 0, 195}, {3, false, 0, 297}}},
        {28, 1000, 800, {{1, false, 0, 662}, {1, true, 0, 393}, {2, true, 0, 196}, {3, true, 0, 196}}},
        {5, 1000, 800, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IdealSizes(c.layout, c.width, c.height), c.sizes)
            << c.layout << " " << c.width << "x" << c.height;
}

TEST(SplitLayoutsTest, TheFirstPageIsTheBrowsersCurrentPageBelow65535)
{
    EXPECT_EQ(FirstSplitPage(3), 3);
    // No page, -1, passes through unchanged; EnsurePageCount is what counts it as the first page.
    EXPECT_EQ(FirstSplitPage(-1), -1);
    EXPECT_EQ(FirstSplitPage(65534), 65534);
    EXPECT_EQ(FirstSplitPage(65535), 0);
    EXPECT_EQ(FirstSplitPage(70000), 0);
}

TEST(SplitLayoutsTest, CommandsReachTheirLayouts)
{
    // Commands 586 and 587 both lead to the single layout, 5. Numbers that belong to no layout
    // give no value instead of a default.
    const std::pair<int, std::optional<int>> cases[] = {{580, 0}, {581, 1}, {582, 2}, {583, 3}, {584, 4},
        {586, 5}, {587, 5}, {589, 7}, {590, 8}, {585, std::nullopt}, {588, std::nullopt}, {0, std::nullopt}};
    for (const auto& [command, layout] : cases)
        EXPECT_EQ(LayoutOfCommand(command), layout) << command;
    // Layout numbers run from 0 to 30 with 6 left out, which makes 30.
    EXPECT_EQ(FindSplitLayout(6), nullptr);
    EXPECT_EQ(SplitLayouts().size(), 30u);
}

TEST(SplitLayoutsTest, TheRuleFollowsTheCurrentPaneNotTheAskedOne)
{
    // Layout 26 answers the fixed corner pane for current (2, 2) whatever is asked.
    EXPECT_EQ(LookUpPane(26, 2, 2, 0, 0), (PaneAddress{1, 1, 1}));
    // The single layout answers the same address even for coordinates beyond its one pane.
    EXPECT_EQ(LookUpPane(5, 3, 3, 3, 3), (PaneAddress{0, 0, 0}));
    // Arguments are column then row, while an address holds row then column: column 1, row 2
    // becomes row 2, column 1 of splitter 1.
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
    // The panes show consecutive pages from the current one, so index + panes pages are needed: 3
    // + 4 = 7, of which 4 exist and 3 are appended. From page 0, six panes fit into 10 pages and
    // nothing is added.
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
        // The callback runs once for each appended page, and not at all when there are enough.
        EXPECT_EQ(EnsurePageCount(document, c.pageIndex, c.panes, [&] { ++refreshed; }), c.appended);
        EXPECT_EQ(refreshed, c.appended);
        EXPECT_EQ(document.GetPageCount(), c.pages + c.appended);
    }
}

} // namespace
