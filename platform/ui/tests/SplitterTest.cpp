// The static splitter: panes found by their cell's id, the ideal sizes given to every row and
// column but the last (clipped to what is left), a nested splitter laid out as its cell is, and
// a dragged bar setting the ideal size before it.
#include "platform/ui/CSplitterWnd.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

RECT placeOf(const CWnd& pane)
{
    return pane.GetWindowRect();
}

class SplitterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateEx(0, "Owner", "", 0, {0, 0, 404, 304}, nullptr, 0));
        owner.ShowWindow(SW_SHOW);
        ASSERT_TRUE(splitter.CreateStatic(&owner, 2, 3));
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) {
                panes.push_back(std::make_unique<CWnd>());
                ASSERT_TRUE(panes.back()->CreateEx(0, "Pane", "", WS_CHILD | WS_VISIBLE, {0, 0, 0, 0},
                    &splitter, CSplitterWnd::IdFromRowCol(r, c)));
            }
    }
    // Client coordinates of the splitter.
    RECT Cell(int r, int c) const
    {
        CWnd* pane = splitter.GetPane(r, c);
        const RECT screen = placeOf(*pane);
        const POINT topLeft = splitter.ScreenToClient({screen.left, screen.top});
        return {topLeft.x, topLeft.y, topLeft.x + screen.Width(), topLeft.y + screen.Height()};
    }

    CWnd owner;
    CSplitterWnd splitter;
    std::vector<std::unique_ptr<CWnd>> panes;
};

TEST_F(SplitterTest, RowsAndColumnsTakeTheirIdealSizesAndTheLastOnesTheRest)
{
    EXPECT_EQ(splitter.GetPane(1, 2), panes[5].get());
    EXPECT_EQ(splitter.GetPane(2, 0), nullptr);
    EXPECT_EQ(CSplitterWnd::IdFromRowCol(1, 0), 0xE910u);
    splitter.SetRowInfo(0, 100, 0);
    splitter.SetColumnInfo(0, 50, 0);
    splitter.SetColumnInfo(1, 120, 0);
    splitter.MoveWindow(0, 0, 404, 304);
    splitter.RecalcLayout();
    // A 2-pixel border round the inside, 7-pixel bars between.
    EXPECT_EQ(Cell(0, 0), (RECT{2, 2, 52, 102}));
    EXPECT_EQ(Cell(0, 1), (RECT{59, 2, 179, 102}));
    EXPECT_EQ(Cell(1, 2), (RECT{186, 109, 402, 302}));

    // Too little room: the ideal size is clipped and the last column gets nothing.
    splitter.SetColumnInfo(1, 1000, 0);
    splitter.RecalcLayout();
    EXPECT_EQ(Cell(0, 1).right, 402);
    EXPECT_EQ(Cell(0, 2).right - Cell(0, 2).left, 0);
}

TEST_F(SplitterTest, ANestedSplitterIsLaidOutWithItsCell)
{
    CSplitterWnd nested;
    // The cell's own pane makes way for the nested splitter.
    panes[2]->DestroyWindow();
    ASSERT_TRUE(
        nested.CreateStatic(&splitter, 2, 1, WS_CHILD | WS_VISIBLE, CSplitterWnd::IdFromRowCol(0, 2)));
    nested.m_cxBorder = nested.m_cyBorder = 0;
    nested.SetRowInfo(0, 30, 0);
    CWnd top, bottom;
    ASSERT_TRUE(
        top.CreateEx(0, "Pane", "", WS_CHILD | WS_VISIBLE, {}, &nested, CSplitterWnd::IdFromRowCol(0, 0)));
    ASSERT_TRUE(
        bottom.CreateEx(0, "Pane", "", WS_CHILD | WS_VISIBLE, {}, &nested, CSplitterWnd::IdFromRowCol(1, 0)));
    splitter.SetRowInfo(0, 200, 0);
    splitter.MoveWindow(0, 0, 404, 304);
    splitter.RecalcLayout();
    const RECT cell = nested.GetWindowRect();
    EXPECT_EQ(top.GetWindowRect().Height(), 30);
    EXPECT_EQ(bottom.GetWindowRect().Height(), cell.Height() - 30 - 7);
    EXPECT_EQ(bottom.GetWindowRect().bottom, cell.bottom);
}

TEST_F(SplitterTest, ADraggedBarSetsTheSizeBeforeIt)
{
    splitter.SetRowInfo(0, 100, 0);
    splitter.MoveWindow(0, 0, 404, 304);
    splitter.RecalcLayout();
    QWidget* widget = splitter.GetWidget();
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    // The bar under row 0 lies from y 102 to 109.
    send(QEvent::MouseButtonPress, {200, 105}, Qt::LeftButton);
    send(QEvent::MouseMove, {200, 155}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {200, 155}, Qt::NoButton);
    int current = 0, minimum = 0;
    splitter.GetRowInfo(0, current, minimum);
    EXPECT_EQ(current, 153);
    EXPECT_EQ(Cell(1, 0).top, 153 + 2 + 7);
}

} // namespace
