// The started whiteboard has its own hosts, tools and hooks in place: nothing the program
// reaches is a blank pane, a tool without gestures or a hook left empty.
#include "whiteboard/shell/app/BoardFramePanelHooks.h"
#include "whiteboard/shell/app/BoardPaneView.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/FloatingPanels.h"
#include "whiteboard/shell/app/FrameViewHost.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/app/tests/DiscardChanges.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/SplitLayouts.h"
#include "whiteboard/shell/frame/StubPaneView.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/PendingTool.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <gtest/gtest.h>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

class InstalledHostsTest : public InstalledAppFixture { };

TEST_F(InstalledHostsTest, EveryHostToolAndHookOfTheStartedProgramIsItsOwn)
{
    CQuorNoteApp app;
    ASSERT_EQ(app.InitInstance({}), CQuorNoteApp::StartResult::Run);
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    // Every pane of every layout is a whiteboard view over the program's host.
    for (const SplitLayoutInfo& layout : SplitLayouts()) {
        SCOPED_TRACE(layout.layout);
        frame->SwitchLayout(layout.layout);
        std::vector<IPaneView*> panes{frame->GetCurrentPaneView()};
        for (const PanePlacement& pane : PanePlacements(frame->GetLayout()))
            if (IPaneView* view = frame->GetPaneView(pane.column, pane.row))
                panes.push_back(view);
        for (IPaneView* view : panes) {
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(dynamic_cast<StubPaneView*>(view), nullptr) << "a blank pane";
            ASSERT_NE(dynamic_cast<BoardPaneView*>(view), nullptr);
            ASSERT_NE(view->GetBoardView(), nullptr);
            EXPECT_NE(dynamic_cast<FrameViewHost*>(&view->GetBoardView()->Host()), nullptr);
        }
    }
    frame->SwitchLayout(kSingleLayout);

    // The tools a user reaches from the tool bar and the menus have their gestures.
    CQuorNoteView* view = frame->GetCurrentBoardView();
    ASSERT_NE(view, nullptr);
    CQuorNoteDoc& document = *view->GetDocument();
    const std::pair<const char*, CTool*> tools[] = {{"select", document.selectTool.get()},
        {"select handles", document.selectExTool.get()}, {"pen", document.penTool.get()},
        {"shape", document.shapeTool.get()}, {"line", document.lineTool.get()},
        {"text", document.textTool.get()}, {"eraser", document.eraserTool.get()},
        {"object eraser", document.eraserShapeTool.get()}, {"web link", document.webLinkTool.get()}};
    for (const auto& [name, tool] : tools) {
        ASSERT_NE(tool, nullptr) << name;
        EXPECT_EQ(dynamic_cast<PendingTool*>(tool), nullptr) << name << " has no gestures";
    }
    for (int pen = 0; pen < 6; ++pen)
        EXPECT_EQ(dynamic_cast<PendingTool*>(document.GetMultiInputPenTool(pen)), nullptr) << pen;

    // The frames' hooks into the panels of the work to come are the program's own, and the
    // frame's and recorder's callbacks are each in place.
    EXPECT_NE(dynamic_cast<BoardFramePanelHooks*>(&app.FrameHooks()), nullptr);
    const std::pair<const char*, bool> frameHooks[] = {{"IsVoteRunning", bool(frame->IsVoteRunning)},
        {"stopRecording", bool(app.Recording().Hooks().stopRecording)},
        {"busy", bool(app.Recording().Hooks().busy)}};
    for (const auto& [name, set] : frameHooks)
        EXPECT_TRUE(set) << name;

    // A click on any floating panel commits a text edit left open, and its keys reach the view.
    for (CWnd* panel : app.Panels().List()) {
        auto* dialog = dynamic_cast<CLxBaseDialog*>(panel);
        if (!dialog)
            continue;
        SCOPED_TRACE(dialog->GetWindowText().toStdString() + " " + typeid(*dialog).name());
        EXPECT_TRUE(dialog->m_pfnClickHook);
        EXPECT_TRUE(dialog->m_pfnKeyHook);
    }
    DiscardChanges(app);
    EXPECT_EQ(app.ExitInstance(), 0);
}

} // namespace
