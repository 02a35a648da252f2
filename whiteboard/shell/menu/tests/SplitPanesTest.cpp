// The layout record of a started whiteboard: what the teacher sets on a pane (ping mode, zoom)
// is kept per pane slot across the split layouts of the same pane count, and the layout left
// for desktop mode comes back with its panes' pages and zooms.
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/frame/SplitLayouts.h"
#include "whiteboard/shell/menu/tests/BoardCommandsFixture.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <gtest/gtest.h>

namespace {

class SplitPanesTest : public BoardCommandsFixture {
protected:
    CQuorNoteView& Pane(int k) const { return *Frame().GetSplitPane(k)->GetBoardView(); }
    // The pane becomes current, as a click into it makes it.
    void MakeCurrent(int k)
    {
        IPaneView* pane = Frame().GetSplitPane(k);
        Frame().SetCurrentPane(pane->GetLogicalColumn(), pane->GetLogicalRow());
        ASSERT_EQ(Frame().GetCurrentPaneView(), pane);
    }
    std::vector<int> Pings() const
    {
        std::vector<int> pings;
        for (int k = 0; k < PaneCount(Frame().GetLayout()); ++k)
            pings.push_back(Pane(k).pingMode);
        return pings;
    }
};

TEST_F(SplitPanesTest, APanesPingIsKeptForThePaneOfTheSameSlotInLayoutsOfItsPaneCount)
{
    Frame().SwitchLayout(21);
    MakeCurrent(3);
    Pane(3).TogglePingMode();
    EXPECT_EQ(Frame().m_controlSplit.m_nPing[18], 1);

    // Layout 26 shares the six-pane entries: its pane 3 keeps the page it shows, and that page
    // (not the current pane's) counts the hold.
    Frame().SwitchLayout(26);
    EXPECT_EQ(Pings(), (std::vector<int>{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(Pane(3).page->Get_Ping_Flag(), 1);
    EXPECT_EQ(Pane(0).page->Get_Ping_Flag(), 0);
    Frame().SwitchLayout(2);
    EXPECT_EQ(Pings(), (std::vector<int>{0, 0, 0, 0}));

    // Layout 23 keeps its entries down the columns: the pane at row 1, column 0 is entry 16.
    Frame().SwitchLayout(21);
    MakeCurrent(3);
    Pane(3).TogglePingMode();
    Frame().SwitchLayout(23);
    MakeCurrent(2);
    ASSERT_EQ(Frame().GetCurrentPaneView()->GetLogicalRow(), 1);
    Pane(2).TogglePingMode();
    EXPECT_EQ(Frame().m_controlSplit.m_nPing[16], 1);
    Frame().SwitchLayout(22);
    EXPECT_EQ(Pings(), (std::vector<int>{0, 1, 0, 0, 0, 0}));
}

TEST_F(SplitPanesTest, DesktopModeBringsTheLayoutBackWithItsPagesAndZooms)
{
    Frame().SwitchLayout(2);
    MakeCurrent(1);
    Panel().SetZoomScale(1.5);
    EXPECT_EQ(Frame().m_controlSplit.m_nZoom[PaneRecordIndex(4, 1)], 150);
    LxDocument& model = Model();
    Pane(2).SwitchCanvas(0);
    Canvas* shownInPane2 = Pane(2).page;
    Canvas* current = Pane(1).page;

    Panel().OnDesktopMode();
    ASSERT_TRUE(Frame().IsDesktopMode());
    EXPECT_EQ(Frame().GetLayout(), kSingleLayout);
    EXPECT_EQ(Frame().m_controlSplit.m_nLayout, 2);
    EXPECT_EQ(Frame().m_controlSplit.m_nActivePane, 1);
    Panel().OnNormalMode();

    ASSERT_EQ(Frame().GetLayout(), 2);
    EXPECT_EQ(Pane(2).page, shownInPane2) << "a pane gets its saved page back";
    EXPECT_EQ(Pane(1).page, current);
    EXPECT_EQ(Pane(1).ZoomPercent(), 150);
    EXPECT_EQ(Pane(0).ZoomPercent(), 100);
    EXPECT_EQ(Frame().GetCurrentPaneView(), Frame().GetSplitPane(1)) << "the saved active pane is current";
    EXPECT_EQ(model.GetCanvasIndex(Pane(2).page), Pane(2).pageIndex);
}

TEST_F(SplitPanesTest, OtherPanesFollowADeletedPageAndAnUndoneInsertion)
{
    while (Model().count < 4)
        Document().OnNewPage();
    Frame().SwitchLayout(0);
    MakeCurrent(0);
    // Both panes on the last page; the current one deletes it.
    Pane(0).SetCurrentCanvas(3);
    Pane(1).SwitchCanvas(3);
    Document().DeleteCurrentPage();
    ASSERT_EQ(Model().count, 3);
    EXPECT_EQ(Pane(1).pageIndex, 2);
    EXPECT_EQ(Pane(1).page, Model().GetCanvas(2)) << "the page before the deleted last one";

    // Another pane on a page after the deleted one follows its index down.
    Pane(0).SetCurrentCanvas(0);
    Pane(1).SwitchCanvas(2);
    Canvas* shown = Pane(1).page;
    Document().DeleteCurrentPage();
    EXPECT_EQ(Pane(1).page, shown);
    EXPECT_EQ(Pane(1).pageIndex, 1);

    // A page inserted and shown in the other pane goes by undo: that pane shows the first page.
    Document().InsertNewPage();
    const int inserted = Pane(0).pageIndex;
    Pane(1).SwitchCanvas(inserted);
    Pane(0).SetCurrentCanvas(0);
    View()->OnEditUndo();
    ASSERT_EQ(Model().count, 2);
    EXPECT_EQ(Pane(1).pageIndex, 0);
    EXPECT_EQ(Pane(1).page, Model().GetCanvas(0));
}

TEST_F(SplitPanesTest, TheStudentPensLookupGivesTheCurrentViewInTheSingleViewAndTheLastPaneOutOfRange)
{
    IPaneView* single = Frame().GetCurrentPaneView();
    EXPECT_EQ(Frame().GetSplitPane(0), single);
    EXPECT_EQ(Frame().GetSplitPane(1), nullptr);
    EXPECT_EQ(Frame().GetLayoutPane(0), nullptr);
    Frame().SwitchLayout(30);
    EXPECT_EQ(Frame().GetSplitPane(-1), Frame().GetSplitPane(5));
    EXPECT_EQ(Frame().GetSplitPane(6), Frame().GetSplitPane(5));
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(Frame().GetSplitPane(k)->GetSlotNumber(), k);
}

} // namespace
