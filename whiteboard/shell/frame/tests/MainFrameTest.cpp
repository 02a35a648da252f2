/*
 * Drives a real CMainFrame through its split layouts, desktop mode and the loss of a monitor, then
 * reads the result back from its panes, splitters and window. The fixture supplies a page-counting
 * document and a factory of stub views; switching the layout calls the factory, and SetCurrentPane
 * followed by GetCurrentPaneView reaches the view of one pane. Layout commands sent as messages
 * also append the pages a layout lacks. Screen and monitor overrides outlive the frame, so a test
 * that sets one clears it at its end.
 */
#include "platform/ui/CSplitterWnd.h"
#include "platform/ui/Monitors.h"
#include "platform/ui/ScreenMetrics.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/PaneDocument.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/frame/SplitLayouts.h"
#include "whiteboard/shell/frame/StubPaneView.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <set>

namespace {

// Where the frame's client area lies on the screen (the offscreen platform adds a frame).
RECT placeOf(const CWnd& window)
{
    // A QRect's right edge is inclusive while a RECT's is exclusive, hence left plus width.
    const QRect r = window.GetWidget()->geometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

class PagesDocument : public IPaneDocument {
public:
    int pages = 4;
    int GetPageCount() const override { return pages; }
    void AppendNewPage() override { ++pages; }
    void ResetPingLevels() override { }
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Document and factory go in before CreateFrame, because once the frame is created its
        // single pane already has a view.
        frame.SetDocument(&document);
        frame.SetViewFactory([this] {
            // A view made during a switch finds no current pane.
            seenDuringSwitch.insert(frame.GetCurrentPaneView());
            return std::make_unique<StubPaneView>(&document);
        });
        ASSERT_TRUE(frame.CreateFrame());
    }

    CQuorNoteApp app;
    PagesDocument document;
    CMainFrame frame{app};
    std::set<IPaneView*> seenDuringSwitch;
};

TEST_F(MainFrameTest, LayoutsGiveEachPaneItsView)
{
    for (const SplitLayoutInfo& info : SplitLayouts()) {
        SCOPED_TRACE(info.layout);
        frame.SwitchLayout(info.layout);
        ASSERT_EQ(frame.GetLayout(), info.layout);
        // A set, so two panes that shared one view would leave it smaller than the layout's pane
        // count.
        std::set<IPaneView*> views;
        for (const PanePlacement& pane : PanePlacements(info.layout)) {
            frame.SetCurrentPane(pane.column, pane.row);
            IPaneView* view = frame.GetCurrentPaneView();
            ASSERT_NE(view, nullptr);
            views.insert(view);
        }
        EXPECT_EQ(int(views.size()), info.panes);
    }
    // Holding null alone means that the factory ran and that each time it did, the frame had no
    // current pane; an empty set would mean it was never called.
    EXPECT_EQ(seenDuringSwitch, (std::set<IPaneView*>{nullptr}));
}

// Each layout's view carries its class name, nests its splitters and, at every size the frame
// takes, gives every row and column but the last its ideal size from the whole view.
TEST_F(MainFrameTest, SplitViewsKeepTheirProportionsWhenTheFrameIsResized)
{
    frame.ShowWindow(SW_SHOW);
    for (const SplitLayoutInfo& info : SplitLayouts()) {
        if (info.layout == kSingleLayout)
            continue;
        SCOPED_TRACE(info.layout);
        frame.SwitchLayout(info.layout);
        // The second size shows that the proportions are worked out anew on a resize, not just
        // when the layout is made.
        for (const SIZE size : {SIZE{1000, 800}, SIZE{1280, 720}}) {
            frame.MoveWindow(0, 0, size.cx, size.cy);
            CWnd* pane = &frame.GetSplitPane(0)->GetWindow();
            // Climbs from the first pane through one splitter, or two where they are nested, to
            // the first parent of another class, which is the layout's view.
            CWnd* view = pane->GetParent();
            while (view && view->GetClassName() == QStringLiteral("CSplitterWnd"))
                view = view->GetParent();
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->GetClassName(), QString::fromLatin1(info.viewClass));
            const RECT client = view->GetClientRect();
            EXPECT_GE(client.Width(), size.cx - 10);
            // The cast gives null both when no child has this id and when the child is not a
            // splitter.
            auto* outer = dynamic_cast<CSplitterWnd*>(view->GetDlgItem(0xE908));
            ASSERT_NE(outer, nullptr);
            for (const IdealSize& ideal : IdealSizes(info.layout, client.Width(), client.Height())) {
                CSplitterWnd* splitter = outer;
                // Splitter 1 is the outer one; any other number is looked up in the cell that the
                // placement table gives for it.
                if (ideal.splitter != 1) {
                    // The nested splitter fills its cell of the outer one.
                    for (const SplitterPlacement& sp : SplitterPlacements(info.layout))
                        if (sp.splitter == ideal.splitter)
                            splitter = dynamic_cast<CSplitterWnd*>(outer->GetPane(sp.inRow, sp.inColumn));
                }
                ASSERT_NE(splitter, nullptr);
                int current = 0, minimum = 0;
                if (ideal.row)
                    splitter->GetRowInfo(ideal.index, current, minimum);
                else
                    splitter->GetColumnInfo(ideal.index, current, minimum);
                EXPECT_EQ(current, ideal.size)
                    << ideal.splitter << (ideal.row ? " row " : " column ") << ideal.index;
            }
            // Every pane has a place of its own.
            for (int k = 0; k < info.panes; ++k) {
                const RECT r = frame.GetSplitPane(k)->GetWindow().GetClientRect();
                EXPECT_GT(r.Width(), 0);
                EXPECT_GT(r.Height(), 0);
            }
        }
    }
}

TEST_F(MainFrameTest, SplitLayoutAppendsPagesAndShowsThemInTurn)
{
    // The current page becomes the first pane's page. Four panes from index 3 need pages 3 to 6,
    // so the 4 pages grow to 7.
    frame.GetCurrentPaneView()->SetCurrentCanvas(3);
    frame.SendMessage(WM_COMMAND, 582); // layout 2, four panes
    EXPECT_EQ(document.pages, 7);
    EXPECT_EQ(frame.GetCurrentPaneView()->GetPageIndex(), 3);
    // The pane at column 1, row 1 is the last of the four and shows page 3 + 3 = 6.
    frame.SetCurrentPane(1, 1);
    EXPECT_EQ(frame.GetCurrentPaneView()->GetPageIndex(), 6);

    // The title is set while the frame is split, and the switch to the single layout must put it
    // in the caption.
    frame.m_strDefaultTitle = QStringLiteral("Project 1");
    frame.SendMessage(WM_COMMAND, 587);
    EXPECT_EQ(frame.GetLayout(), kSingleLayout);
    EXPECT_EQ(frame.GetCurrentPaneView()->GetPageIndex(), 6)
        << "the single view keeps the current pane's page";
    EXPECT_EQ(frame.GetWindowText(), QStringLiteral("Project 1"));
}

TEST_F(MainFrameTest, DesktopModeInAndOut)
{
    SetScreenLayoutOverride(ScreenLayout{{1280, 800}, {0, 0, 1280, 760}});
    // Command 580 selects layout 0, a split one, so that the change to a single pane and the way
    // back can both be seen.
    frame.SendMessage(WM_COMMAND, 580);
    frame.ShowWindow(SW_SHOW);
    frame.SetDesktopMode(true);
    EXPECT_TRUE(frame.IsDesktopMode());
    EXPECT_EQ(app.TransparentMode(), 1);
    EXPECT_EQ(frame.GetLayout(), kSingleLayout);
    EXPECT_FALSE(frame.GetStyle() & WS_CAPTION);
    EXPECT_LT(frame.GetWindowOpacity(), 0.01);
    // Desktop mode starts from the whole screen, not the 760-high work area, and stops 5 pixels
    // short of the bottom: 800 - 5 = 795.
    EXPECT_EQ(placeOf(frame), (RECT{0, 0, 1280, 795}));

    frame.SetDesktopMode(false);
    EXPECT_FALSE(frame.IsDesktopMode());
    EXPECT_EQ(app.TransparentMode(), 0);
    EXPECT_EQ(frame.GetLayout(), 0) << "the split layout comes back";
    EXPECT_TRUE(frame.GetStyle() & WS_CAPTION);
    EXPECT_DOUBLE_EQ(frame.GetWindowOpacity(), 1.0);
    SetScreenLayoutOverride(std::nullopt);
}

TEST_F(MainFrameTest, FramesFollowMonitorsAway)
{
    const MonitorArea first{{0, 0, 1280, 800}, {0, 0, 1280, 760}, true};
    const MonitorArea second{{1280, 0, 2560, 1024}, {1280, 0, 2560, 1000}, false};
    SetMonitorsOverride(std::vector{first, second});
    frame.ShowWindow(SW_SHOW);
    frame.PlaceMaximized();
    // Qt's own maximised state is set too, so that the display change meets a frame that Qt also
    // reports as maximised.
    frame.GetWidget()->setWindowState(Qt::WindowMaximized);
    EXPECT_FALSE(frame.GetStyle() & WS_CAPTION);
    EXPECT_EQ(frame.m_bWindowed, 0);

    // With one monitor left, the frame must end on that monitor's work area, wherever it was
    // placed before.
    SetMonitorsOverride(std::vector{first});
    frame.OnDisplayChange();
    EXPECT_EQ(placeOf(frame), first.work);
    SetMonitorsOverride(std::nullopt);
}

} // namespace
