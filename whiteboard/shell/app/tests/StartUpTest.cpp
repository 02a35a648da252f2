/*
 * Starts the whole application object inside the test process with various command lines and
 * checks what each start leaves behind: folders, frames, panels, the document and the settings on
 * disk. StartUpTest hands out a started application, effectsOf condenses its state into a
 * comparable value, and message boxes are read from a text file in the test's root folder. The
 * panels are then driven through the same commands and timer calls the program uses, with a
 * simulated camera where one is needed. An application has to exit before the next can start,
 * since two running copies exclude each other. The plain tests at the end check the parsing, path,
 * work area and constructor rules without a start.
 */
#include "camera/sdk/ZynDocCamController.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GraphicType.h"
#include "platform/base/AtomicFile.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/testing/AviClipWriter.h"
#include "platform/testing/MediaProbe.h"
#include "platform/ui/ClipboardFormats.h"
#include "platform/ui/UiThread.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/indicator/CIndicatorPanel.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/panels/CDoccamPanel.h"
#include "whiteboard/camera/panels/CDoccamSnapshotPanel.h"
#include "whiteboard/camera/panels/CDoccamStatusPanel.h"
#include "whiteboard/camera/panels/CSettingDialog.h"
#include "whiteboard/camera/panels/StatusPanelText.h"
#include "whiteboard/camera/recordcore/CCaptureDialog.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recpanels/CAnnoRecPanel.h"
#include "whiteboard/camera/recpanels/CCapturePanel.h"
#include "whiteboard/shell/app/CCommandLineInfo.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/PanelTimerGate.h"
#include "whiteboard/shell/app/RecordingPanels.h"
#include "whiteboard/shell/app/RecordingSaveDialog.h"
#include "whiteboard/shell/app/StartMode.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/app/tests/DiscardChanges.h"
#include "whiteboard/shell/common/SingleInstance.h"
#include "whiteboard/shell/common/UserFolders.h"
#include "whiteboard/shell/common/WorkArea.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/frame/SplitLayouts.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/MenuPanelBoard.h"
#include "whiteboard/view/tools/GraphicTemplates.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <gmock/gmock.h>
#include <optional>
#include <thread>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// What a start left on the board: the display mode, the panels a start word opens, and the main
// frame's document with the type of the last graphic on its current page.
constexpr int kCameraToolNumber = 15; // the tool bar's camera tool

// The defaults describe a plain start: one empty page and nothing opened. The case table below
// therefore names just the fields that differ, and the defaulted comparison covers the rest, so an
// unexpected side effect also fails.
struct StartEffects {
    bool desktop = false;
    bool regionCapture = false;
    bool screenRecordPanel = false;
    bool cameraTool = false;
    int pages = 1;
    int lastGraphic = 0; // 0: the page is empty
    bool operator==(const StartEffects&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StartEffects. Without it a failed comparison would print raw bytes instead of the fields.
void PrintTo(const StartEffects& e, std::ostream* out)
{
    *out << "{desktop " << e.desktop << ", region " << e.regionCapture << ", record " << e.screenRecordPanel
         << ", camera " << e.cameraTool << ", pages " << e.pages << ", last " << e.lastGraphic << "}";
}

StartEffects effectsOf(CQuorNoteApp& app)
{
    StartEffects e;
    e.desktop = app.GetMainFrame() && app.GetMainFrame()->IsDesktopMode();
    RecordingPanels& recording = *app.GetRecordingPanels();
    e.regionCapture = recording.CapturePanel()->m_capture.IsWindowVisible();
    e.screenRecordPanel = recording.ScreenRecordPanel()->IsWindowVisible();
    // ToolId is global and not reached through app. The case that follows the camera start in the
    // table expects false here, so a tool chosen in one start must not carry over into the next.
    e.cameraTool = ToolId == kCameraToolNumber;
    CQuorNoteDoc* document = app.GetCurrentDocument();
    // No document counts as 0 pages, which differs from the default of 1, so a start that failed
    // to make one does not pass for a plain start.
    e.pages = document ? int(document->lxDocument->count) : 0;
    if (CQuorNoteView* view = app.GetCurrentView(); view && view->page) {
        const auto& graphics = view->page->rootGraphic->subgraphics;
        // New graphics go to the end of the list, so the last entry is what the start inserted. An
        // empty page gives 0, since back() on an empty list is undefined.
        e.lastGraphic = graphics.empty() ? 0 : int(graphics.back()->type);
    }
    return e;
}

// The flag file without the welcome line keeps the welcome dialog away.
class StartUpTest : public InstalledAppFixture {
protected:
    // The result is checked with EXPECT, so the application is handed back even when the start
    // went otherwise than expected. The caller owns it and has to call ExitInstance when it did
    // run.
    std::unique_ptr<CQuorNoteApp> Start(const QStringList& arguments, CQuorNoteApp::StartResult expected)
    {
        auto app = std::make_unique<CQuorNoteApp>();
        EXPECT_EQ(app->InitInstance(arguments), expected) << arguments.join(' ').toStdString();
        return app;
    }
};

TEST_F(StartUpTest, FirstStartMakesItsFoldersAndANewProjectWithTheFrameShown)
{
    auto app = Start({}, CQuorNoteApp::StartResult::Run);
    EXPECT_EQ(effectsOf(*app), StartEffects{});
    EXPECT_EQ(app->m_strInstallFolder, Install()) << "the closing separator is cut";
    EXPECT_EQ(std::filesystem::current_path(), Install());
    for (const char* folder :
        {"QuorPen DataBase", "My Library/Camviewer", "My Library/Videos", "My Library/Pictures"}) {
        EXPECT_TRUE(std::filesystem::is_directory(Documents() / folder)) << folder;
    }
    EXPECT_EQ(app->m_strCaptureFolder, Documents() / "My Library" / "Camviewer");
    EXPECT_EQ(app->m_strPictureFolder, Documents() / "My Library" / "Pictures");
    EXPECT_EQ(app->m_strCaptureExtension, "jpg");
    ASSERT_TRUE(app->GetMainFrame());
    EXPECT_EQ(app->GetMainFrame()->GetWindowText(), "Project 1");
    EXPECT_TRUE(app->GetMainFrame()->IsWindowVisible());
    EXPECT_EQ(app->m_strMainFrameClass, CMainFrame::kWindowClass);
    EXPECT_EQ(app->m_bStartupComplete, 1);
    EXPECT_EQ(app->m_strPointerSettingTitle, "Pointer Setting");
    EXPECT_EQ(app->m_strButtonSettingTitle, "Button Setting");
    ASSERT_TRUE(app->GetMenuDialog());
    // The menu panel can be looked up by class and program name while the program runs. After the
    // exit the same lookup must find nothing, or a later start could take the finished program for
    // a running one.
    EXPECT_TRUE(FindWindowEndpoint(u"CMenuDialog", u"boardapp"));
    DiscardChanges(*app);
    EXPECT_EQ(app->ExitInstance(), 0);
    EXPECT_FALSE(FindWindowEndpoint(u"CMenuDialog", u"boardapp"));
}

TEST_F(StartUpTest, TheFrameShowsTheNewDocumentsFirstPageInTheWhiteboardViewAndThePanelZoomsIt)
{
    CQuorNoteApp app;
    // Taken before the start on purpose: the document object already exists then, and InitInstance
    // fills in its lxDocument. The checks below show that the frame displays this very document
    // and not a second one.
    CQuorNoteDoc& document = app.Services().Document();
    ASSERT_EQ(app.InitInstance({}), CQuorNoteApp::StartResult::Run);
    IPaneView* pane = app.GetMainFrame()->GetCurrentPaneView();
    ASSERT_TRUE(pane);
    auto* view = dynamic_cast<CQuorNoteView*>(&pane->GetWindow());
    ASSERT_TRUE(view) << "the pane is still a stand-in";
    EXPECT_EQ(pane->GetPageIndex(), 0);
    ASSERT_TRUE(document.lxDocument);
    EXPECT_EQ(view->page, document.lxDocument->GetCanvas(0));
    EXPECT_TRUE(view->IsWindowVisible());
    EXPECT_GT(view->ClientSize().cx, 0) << "the view fills its pane";
    // The zoom command goes to whatever view the board reports here, so this has to hold before
    // the percentages below say anything about the pane's own view.
    ASSERT_EQ(app.GetMenuDialog()->Board().CurrentZoomView(), view);

    const int before = view->ZoomPercent();
    app.GetMenuDialog()->OnZoomIn();
    EXPECT_GT(view->ZoomPercent(), before);
    DiscardChanges(app);
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(StartUpTest, TheMenusReadTheCurrentPagesHistoryAndSelection)
{
    CQuorNoteApp app;
    CQuorNoteDoc& document = app.Services().Document();
    ASSERT_EQ(app.InitInstance({}), CQuorNoteApp::StartResult::Run);
    MenuPanelBoard& board = app.GetMenuDialog()->Board();
    LxDocument& model = *document.lxDocument;

    EditMenuState edit = board.EditMenu();
    EXPECT_TRUE(edit.hasPageView);
    EXPECT_EQ(edit.pageCount, 1);
    EXPECT_TRUE(edit.undo.empty);
    EXPECT_TRUE(edit.redo.empty);
    EXPECT_TRUE(edit.selection.empty());

    Canvas* page = model.GetCanvas(0);
    // The stroke is locked against moving so that the menu state has something to report beyond
    // its type. It is the only graphic on the page, which is why it counts as frontmost and
    // backmost at once.
    auto* stroke = new Graphic;
    stroke->type = GRAPHIC_PEN;
    stroke->lockItem.moveLocked = TRUE;
    page->GetRootGraphic()->AddSubgraphic(stroke);
    // The undo step is recorded after the stroke is on the page. Its name, "Pen", comes back as
    // the tip of the undo entry and, once undone, as the tip of the redo entry.
    model.undoList.CreateUndoDataSet("Pen", page);
    SelectedGraphics = {stroke};
    edit = board.EditMenu();
    EXPECT_FALSE(edit.undo.empty);
    EXPECT_EQ(edit.undo.tip, "Pen");
    ASSERT_EQ(edit.selection.size(), 1u);
    EXPECT_EQ(edit.selection[0].type, GRAPHIC_PEN);
    EXPECT_TRUE(edit.selection[0].LockedAgainstMoving());
    EXPECT_TRUE(edit.firstSelectedAtFront);
    EXPECT_TRUE(edit.firstSelectedAtBack) << "the only child is both";

    model.undoList.Undo();
    edit = board.EditMenu();
    EXPECT_TRUE(edit.undo.empty);
    EXPECT_FALSE(edit.redo.empty);
    EXPECT_EQ(edit.redo.tip, "Pen");
    // The selection is global and holds plain pointers. Undo has just taken the stroke off the
    // page, so the list is emptied before anything else, including a later test, can follow that
    // pointer.
    SelectedGraphics.clear();

    document.OnNewPage();
    const ViewMenuState view = board.ViewMenu();
    EXPECT_TRUE(view.hasPageView);
    EXPECT_EQ(view.pageCount, 2);
    EXPECT_EQ(view.pageIndex, 0) << "a new page leaves the view on its page";
    EXPECT_TRUE(view.singlePageLayout);
    DiscardChanges(app);
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(StartUpTest, ThePenDrawsInThePanePressedAndTheTemplatesLastFromStartToExit)
{
    CQuorNoteApp app;
    DocumentShellServices& board = app.Services();
    CQuorNoteDoc& document = board.Document();
    ASSERT_EQ(app.InitInstance({}), CQuorNoteApp::StartResult::Run);
    const std::filesystem::path penFile = Documents() / "Template" / "2.txt";
    EXPECT_TRUE(std::filesystem::is_regular_file(penFile));

    // Two panes side by side, the first one current.
    CMainFrame& frame = *app.GetMainFrame();
    // The layout is picked by its shape and not by a fixed number. Two panes stacked in one column
    // also have a pane count of 2, so the column count is needed to tell them apart.
    const auto two = std::find_if(SplitLayouts().begin(), SplitLayouts().end(),
        [](const SplitLayoutInfo& info) { return info.panes == 2 && info.gridColumns == 2; });
    ASSERT_NE(two, SplitLayouts().end());
    frame.SwitchLayout(two->layout);
    document.OnNewPage();
    IPaneView* first = frame.GetCurrentPaneView();
    IPaneView* second = nullptr;
    // The current pane is skipped, so with two panes the remaining one is left in second.
    // GetPaneView may give null for a place, hence the test of p before it is used.
    for (const PanePlacement& pane : PanePlacements(two->layout)) {
        if (IPaneView* p = frame.GetPaneView(pane.column, pane.row); p && p != first)
            second = p;
    }
    ASSERT_TRUE(first && second);
    // The second pane is turned to the page OnNewPage has just added. With the panes on different
    // pages, a stroke on canvas 1 can only have come through the second pane.
    second->SetCurrentCanvas(1);
    auto* view = dynamic_cast<CQuorNoteView*>(&second->GetWindow());
    ASSERT_TRUE(view);
    QWidget* widget = view->GetWidget();
    // The page need not begin at the window's corner, so the point is measured from the page's
    // origin; 40 pixels in from there lies on the page.
    const POINT origin = view->ComputePageOrigin();
    const QPoint at(origin.x + 40, origin.y + 40);

    // A Ctrl press only looks at the other pane; a plain one makes it current and draws.
    QTest::mousePress(widget, Qt::LeftButton, Qt::ControlModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::ControlModifier, at);
    EXPECT_EQ(frame.GetCurrentPaneView(), first);
    EXPECT_TRUE(document.lxDocument->GetCanvas(1)->rootGraphic->subgraphics.empty());
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseMove(widget, at + QPoint(30, 10));
    QTest::mouseMove(widget, at + QPoint(60, 20));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at + QPoint(60, 20));
    EXPECT_EQ(frame.GetCurrentPaneView(), second);
    // A press, two moves and a release make one graphic, not one for each move. The assertion also
    // guards the access to element 0 below.
    ASSERT_EQ(document.lxDocument->GetCanvas(1)->rootGraphic->subgraphics.size(), 1u);
    EXPECT_EQ(document.lxDocument->GetCanvas(1)->rootGraphic->subgraphics[0]->type, GRAPHIC_PEN);

    // The Edit menu's Undo reaches the current pane.
    app.GetMenuDialog()->SendMessage(WM_COMMAND, MenuId::Undo, 0);
    EXPECT_TRUE(document.lxDocument->GetCanvas(1)->rootGraphic->subgraphics.empty());

    // The change is made in memory only, so the exit has to write it. It is read back into an
    // empty table from the file numbered like the template's first key, 2. The value 6.5 is exact
    // in binary, so the float can be compared with plain equality.
    board.Templates().Find(2, 1)->penWidth = 6.5f;
    DiscardChanges(app);
    EXPECT_EQ(app.ExitInstance(), 0);
    GraphicTemplateTable saved;
    GraphicTemplateFiles().ReadTemplateFile(saved, penFile, 2);
    EXPECT_EQ(saved.Find(2, 1)->penWidth, 6.5f);
}

TEST_F(StartUpTest, TheSimulatedCameraStartsWhenAskedForAndNoCameraIsNoError)
{
    auto app = Start({}, CQuorNoteApp::StartResult::Run);
    EXPECT_EQ(app->Camera().m_bCameraStarted, 0);
    // Whether the camera has started and whether its controller exists are separate facts. Code
    // that holds the controller must not conclude from it that a device is delivering frames.
    EXPECT_TRUE(app->Camera().Controller()) << "the controller exists without a device";
    DiscardChanges(*app);
    // The exit must come before the next Start. The assignment below destroys the old application
    // only after the new one has been made and started, so for a while both objects exist, and a
    // copy still running would stop the new start.
    app->ExitInstance();
    Set("SUITE_SIMULATED_CAMERA", "1");
    app = Start({}, CQuorNoteApp::StartResult::Run);
    EXPECT_EQ(app->Camera().m_bCameraStarted, 1);
    DiscardChanges(*app);
    EXPECT_EQ(app->ExitInstance(), 0);
    EXPECT_FALSE(app->Camera().Controller()) << "exit stops and deletes it";
}

// The camera recorder made at start records what the simulated camera sends through the frame
// path; a recording still running when the program goes is stopped and plays.
TEST_F(StartUpTest, TheCameraRecorderRecordsTheSimulatedCameraAndTheEndStopsIt)
{
    Set("SUITE_SIMULATED_CAMERA", "1");
    auto app = Start({}, CQuorNoteApp::StartResult::Run);
    ASSERT_EQ(app->Camera().m_bCameraStarted, 1);
    ASSERT_TRUE(app->Recording().CameraRecorder() && app->Recording().ScreenRecorder());
    const std::filesystem::path stopped = root_ / "stopped.avi", ended = root_ / "ended.avi";
    // Two rounds in one program run: the first recording is ended by StopRecorders, the second is
    // left running for the exit to end. The order is fixed, since the second round destroys the
    // application.
    for (const auto& path : {stopped, ended}) {
        CVideoPanel& recorder = *app->Recording().CameraRecorder();
        // The settings dialog starts the recorder at its SVGA choice.
        recorder.m_b800x600 = 0;
        // The size choices are separate flags, and setting one does not clear another, so the
        // larger one is switched off first. The probe below expects the 320 by 240 that results.
        recorder.m_b320x240 = 1;
        ASSERT_TRUE(recorder.StartRecording(path, true)) << recorder.LastError().toStdString();
        // At least two seconds, and long enough for 60 camera frames on a loaded machine (where
        // the recorder may keep only every other one).
        const int firstFrame = app->Camera().LiveImage().m_nFrameCount;
        const auto start = std::chrono::steady_clock::now();
        // Both conditions must be met before the wait ends: two seconds gone and 60 new camera
        // frames. The wait for frames is itself limited to 20 s, so a stalled camera ends in a
        // failed check on the clip instead of a hanging test.
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(2)
            || (app->Camera().LiveImage().m_nFrameCount - firstFrame < 60
                && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (path == stopped) {
            app->Recording().StopRecorders();
            EXPECT_FALSE(recorder.IsRecording());
        } else {
            DiscardChanges(*app);
            EXPECT_EQ(app->ExitInstance(), 0);
            // The application is gone before the clip is probed, so the clip is seen just as a
            // finished program leaves it. The recorder reference of this round dangles from here
            // on and must not be used below.
            app.reset();
        }
        const auto probed = media::fixtures::ProbeMedia(path);
        ASSERT_TRUE(probed.opened) << path;
        const auto* video = probed.Find("video");
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->width, 320);
        EXPECT_EQ(video->height, 240);
        // If the recorder keeps every other one of 60 camera frames, 30 remain; asking for more
        // than 20 leaves room for some lost at either end.
        EXPECT_GT(video->decodedFrames, 20) << path;
        // The time base stays at 0.033, about 30 frames a second, however many frames the machine
        // managed to deliver.
        EXPECT_DOUBLE_EQ(video->timeBase, 0.033);
    }
}

// The indicator strip shows the camera recording while it runs, and its icon stops it.
TEST_F(StartUpTest, TheIndicatorShowsARunningRecordingAndItsIconStopsIt)
{
    Set("SUITE_SIMULATED_CAMERA", "1");
    auto app = Start({}, CQuorNoteApp::StartResult::Run);
    CIndicatorPanel* panel = app->GetIndicatorPanel();
    ASSERT_TRUE(panel);
    // The strip is not expected to change at the moment a recording starts or stops but at this
    // call, so the test repeats it after each change before looking at the visibility.
    app->UpdateIndicatorPanel();
    EXPECT_FALSE(panel->IsWindowVisible());
    CVideoPanel& recorder = *app->Recording().CameraRecorder();
    recorder.m_b320x240 = 1;
    ASSERT_TRUE(recorder.StartRecording(root_ / "shown.avi", true));
    app->UpdateIndicatorPanel();
    EXPECT_TRUE(panel->IsWindowVisible());
    EXPECT_EQ(panel->m_btnDocCamRecord.GetWindowRect().left, 5);
    // The low word carries the button's id and the high word the notification, as Win32 reports a
    // click to the parent window. The handler thus runs without a real mouse event.
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(CIndicatorPanel::IDC_DOCCAM_RECORD), WORD(BN_CLICKED)), 1);
    EXPECT_FALSE(recorder.IsRecording());
    app->UpdateIndicatorPanel();
    EXPECT_FALSE(panel->IsWindowVisible());
    DiscardChanges(*app);
    EXPECT_EQ(app->ExitInstance(), 0);
}

// The camera panel made at start follows the page: its camera buttons wait for a camera
// picture on the page, and a snapshot of the simulated camera is saved in the camera folder.
TEST_F(StartUpTest, TheCameraPanelFollowsThePageAndItsSnapshotsAreSaved)
{
    Set("SUITE_SIMULATED_CAMERA", "1");
    CQuorNoteApp app;
    ASSERT_EQ(app.InitInstance({}), CQuorNoteApp::StartResult::Run);
    ASSERT_EQ(app.Camera().m_bCameraStarted, 1);
    ASSERT_TRUE(app.Camera().Panel());
    EXPECT_EQ(app.m_panels.cameraPanel, app.Camera().Panel());
    EXPECT_EQ(app.m_panels.snapshotPanel, app.Camera().SnapshotPanel());
    CDoccamPanel& panel = *app.Camera().Panel();
    app.UpdateCameraPanels();
    EXPECT_FALSE(panel.Button(camerapanel::IDC_ZOOM_IN).IsWindowEnabled()) << "no camera picture on the page";
    EXPECT_TRUE(panel.Button(camerapanel::IDC_SNAPSHOT).IsWindowEnabled());

    app.GetMainFrame()->OnInsertCameraGraphic();
    // The first frames reach the picture the snapshot copies.
    const auto start = std::chrono::steady_clock::now();
    // The camera delivers on its own time, so the test waits for three frames, for 10 s at most.
    // Fewer would risk a snapshot taken before the picture has anything to copy.
    while (app.Camera().LiveImage().m_nFrameCount < 3
        && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    app.UpdateCameraPanels();
    EXPECT_TRUE(panel.Button(camerapanel::IDC_ZOOM_IN).IsWindowEnabled());

    CDoccamSnapshotPanel& snapshot = *app.Camera().SnapshotPanel();
    // Saving to the folder is an extra to placing the picture on the page. It is ticked here so
    // that one click can be checked for both results.
    snapshot.m_chkSaveToFolder.SetCheck(1);
    Canvas* page = app.GetCurrentCanvas();
    ASSERT_TRUE(page);
    const size_t before = page->rootGraphic->subgraphics.size();
    snapshot.SendMessage(
        WM_COMMAND, MAKEWPARAM(WORD(CDoccamSnapshotPanel::IDC_SINGLE_NORMAL), WORD(BN_CLICKED)), 1);
    // The snapshot is on the page too: a picture beside the camera graphic, one undo step.
    ASSERT_EQ(page->rootGraphic->subgraphics.size(), before + 1);
    const Graphic* shot = page->rootGraphic->subgraphics.back();
    EXPECT_EQ(shot->type, GRAPHIC_IMAGE);
    EXPECT_GT(shot->frame.Width, 0);
    EXPECT_EQ(app.GetMainFrame()->m_pLastInserted, shot);
    // The folder is asked of the settings dialog, since that is where the snapshot's target is
    // kept. It is opened with an error code: a missing folder then gives no entries, and the count
    // of 0 fails the check instead of an exception ending the test.
    const std::filesystem::path folder = app.Camera().SettingDialog()->Folder();
    std::error_code error;
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        pictures += entry.path().extension() == ".jpg" ? 1 : 0;
    EXPECT_EQ(pictures, 1) << folder;
    DiscardChanges(app);
    EXPECT_EQ(app.ExitInstance(), 0);
}

// The status panel shown with the camera picture on the page takes the camera's values at the
// panel timer's working ticks: the zoom the camera reports once it changed, nothing while hidden.
TEST_F(StartUpTest, TheStatusPanelShowsTheCamerasValuesAtThePanelTimersTicks)
{
    Set("SUITE_SIMULATED_CAMERA", "1");
    CQuorNoteApp app;
    ASSERT_EQ(app.InitInstance({}), CQuorNoteApp::StartResult::Run);
    ASSERT_EQ(app.Camera().m_bCameraStarted, 1);
    app.GetMainFrame()->OnInsertCameraGraphic();
    ASSERT_TRUE(app.Camera().StatusPanel() && app.Camera().StatusPanel()->GetSafeHwnd());
    CDoccamStatusPanel& status = *app.Camera().StatusPanel();
    DWORD now = 1000;
    // Each call moves the simulated clock 10 ms further than the gate's interval, so each one is a
    // working tick and none is swallowed. The text is read right after it, since the panel
    // refreshes within the call.
    const auto tick = [&] {
        app.PanelTimerProc(now += PanelTimerGate::kWorkEveryMs + 10);
        return status.m_values.GetWindowText();
    };
    EXPECT_TRUE(tick().isEmpty()) << "nothing written while hidden";
    status.ShowWindow(SW_SHOW);
    const QString first = tick();
    // The panel's values form one text with a space and a line feed between them. The count of
    // nine is asserted first because the lines are then read by position, up to index 7.
    const QStringList lines = first.split(QStringLiteral(" \n"));
    ASSERT_EQ(lines.size(), 9) << first.toStdString();
    EXPECT_EQ(lines[0], "Color");
    EXPECT_EQ(lines[2], "Off") << "not frozen";
    EXPECT_EQ(lines[5], QStringLiteral("0") + QChar(0x00B0));
    // The expected text is built straight from the camera's sources, with the same functions the
    // panel's text comes from. Nothing has changed the camera since the tick, so both must agree
    // in all nine lines.
    EXPECT_EQ(first, statuspanel::ValueText(statuspanel::Gather(app.Camera().CameraStatusSources()), {}));

    app.Camera().Panel()->OnZoomIn();
    QString later = first;
    const auto start = std::chrono::steady_clock::now();
    // The zoom is reported by the camera some time after the command, so a single tick might still
    // show the old value. Ticks are repeated until the text changes, or for 10 s at most.
    while (later == first && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        later = tick();
    }
    EXPECT_NE(later.split(QStringLiteral(" \n")).value(7), lines[7]) << "the zoom the camera reports";
    // BOARDAPP_E2E_SHOTS names a folder that keeps the panel as drawn, to be seen.
    if (const char* folder = std::getenv("BOARDAPP_E2E_SHOTS"); folder && *folder)
        status.GetWidget()->grab().save(QString::fromUtf8(folder) + QStringLiteral("/status-panel.png"));
    status.ShowWindow(SW_HIDE);
    // The camera is zoomed again while the panel is hidden, and 200 ms give it time to report. A
    // panel that went on refreshing would now differ from the last text seen while visible.
    app.Camera().Panel()->OnZoomIn();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(tick(), later) << "not refreshed while hidden";
    DiscardChanges(app);
    EXPECT_EQ(app.ExitInstance(), 0);
}

// A page capture with the capture panel's "Save to Folder" ticked also writes the picture into
// the capture folder, as a JPEG.
TEST_F(StartUpTest, APageCaptureWithSaveToFolderTickedWritesAJpeg)
{
    CQuorNoteApp app;
    ASSERT_EQ(app.InitInstance({}), CQuorNoteApp::StartResult::Run);
    RecordingPanels* panels = app.GetRecordingPanels();
    ASSERT_TRUE(panels && panels->CapturePanel() && panels->CapturePanel()->GetSafeHwnd());
    CCapturePanel& capture = *panels->CapturePanel();
    // The test does not create this folder, so the capture has to make it before it can write the
    // picture.
    const std::filesystem::path folder = root_ / "captures";
    capture.m_settings.m_strFolder = QString::fromStdString(folder.string());
    Canvas* page = app.GetCurrentCanvas();
    ASSERT_TRUE(page);
    const size_t before = page->rootGraphic->subgraphics.size();
    // Also called before anything was saved, when the folder need not exist. The error code turns
    // that case into an empty list instead of an exception.
    const auto jpegs = [&] {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().extension() == ".jpg")
                found.push_back(entry.path());
        return found;
    };
    const auto capturePage = [&] {
        capture.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(CCapturePanel::IDC_PAGE), WORD(BN_CLICKED)), 0);
        // Pending events are run after the click, so that anything the capture has posted is
        // finished before the page and the folder are checked.
        QCoreApplication::processEvents();
    };
    capturePage();
    EXPECT_TRUE(jpegs().empty()) << "not ticked";
    capture.m_chkSaveToFolder.SetCheck(BST_CHECKED);
    capturePage();
    // The tick adds the file and takes nothing from the page: the first capture and the second
    // each leave one graphic there, while only the second writes a picture.
    EXPECT_EQ(page->rootGraphic->subgraphics.size(), before + 2) << "both captures on the page";
    const auto written = jpegs();
    ASSERT_EQ(written.size(), 1u) << folder;
    QImage saved;
    // The format is named explicitly, so the content must really be a JPEG; the extension alone
    // would not be enough.
    ASSERT_TRUE(saved.load(QString::fromStdString(written[0].string()), "JPEG"));
    EXPECT_GT(saved.width(), 0);
    DiscardChanges(app);
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST(RecordingSaveDialog, AsksForAnAviFileNamed123AndConfirmsAnOverwrite)
{
    // No application is started in this test, so nothing else makes the folder the dialog is to
    // open in. mkpath also succeeds when it is already there.
    ASSERT_TRUE(QDir().mkpath(WhiteboardFolder()));
    const auto dialog = MakeRecordingSaveDialog(nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Video Files (*.avi)"});
    EXPECT_EQ(dialog->defaultSuffix(), "avi");
    ASSERT_FALSE(dialog->selectedFiles().isEmpty());
    EXPECT_TRUE(dialog->selectedFiles().first().endsWith("/123.avi"))
        << dialog->selectedFiles().first().toStdString();
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().first()).absolutePath(), WhiteboardFolder())
        << "in the whiteboard's folder, never where the program was started";
    // Qt asks before overwriting unless this option is set, so leaving it off is what protects an
    // existing recording of the same name.
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
}

TEST_F(StartUpTest, EachStartModeLeavesItsEffectOnTheNewDocumentsBoard)
{
    // The space in the name is there to show that a picture path reaches the start as one argument
    // and is not split.
    const auto picture = root_ / "a b.jpg";
    QImage shot(16, 8, QImage::Format_RGB32);
    shot.fill(Qt::blue);
    ASSERT_TRUE(shot.save(QString::fromStdString(picture.string()), "JPG"));
    const auto clip = root_ / "clip.avi";
    ASSERT_TRUE(WriteAviClip(clip, AviClipShape{}));
    const QString picturePath = QString::fromStdString(picture.string());
    const QString clipPath = QString::fromStdString(clip.string());
    const StartEffects plain;
    const StartEffects desktop{.desktop = true};
    // captureModeStart is kept apart from the effects because it also decides whether the main
    // frame may be seen: a value of 1 goes with a hidden frame.
    struct Case {
        QStringList arguments;
        StartEffects effects;
        int captureModeStart = 0;
        const char* box = nullptr; // the message the start gave, if any
    };
    // The words are matched in different ways. "capture1x" acts like "capture1", but "newpages" is
    // not taken for "newpage", so that picture lands on the first page and the count stays 1. Case
    // matters too: "Camviewer" opens the camera, while "camviewer" is tried as a document.
    const Case cases[] = {
        {{}, plain},
        {{"desktop"}, desktop},
        {{"capture1"}, {.regionCapture = true}, 1},
        {{"capture1x"}, {.regionCapture = true}, 1},
        {{"capture2", "newpage"}, {.pages = 2, .lastGraphic = GRAPHIC_IMAGE}},
        {{"capture2"}, {.lastGraphic = GRAPHIC_IMAGE}},
        {{"capture2", "newpages"}, {.lastGraphic = GRAPHIC_IMAGE}},
        {{"capture3", picturePath}, {.lastGraphic = GRAPHIC_LARGE_IMAGE}},
        {{"capture3"}, plain, 0, "The image doesn't exist!"},
        {{"record"}, {.desktop = true, .screenRecordPanel = true}},
        {{"record2", clipPath}, {.lastGraphic = GRAPHIC_VIDEO}},
        {{"Camviewer"}, {.desktop = true, .cameraTool = true, .lastGraphic = GRAPHIC_DOCCAM}},
        // No start word: a document name, of no file here.
        {{"camviewer"}, plain, 0, "The file path is invalid."},
        {{"office"}, plain, 0, "The file path is invalid."},
        {{"desktop", "now"}, plain, 0, "The file path is invalid."},
    };
    std::optional<std::string> plainBoxes; // what every start of this image says
    for (const Case& c : cases) {
        // The messages pile up in one text file, so it is removed before each start; otherwise a
        // case would also be judged by the boxes of those before it.
        std::filesystem::remove(root_ / "boxes");
        auto app = Start(c.arguments, CQuorNoteApp::StartResult::Run);
        // Some of the work of a start is queued and not done inside InitInstance. Reading the
        // effects without running the queue first could miss it.
        UiThread::RunQueued();
        EXPECT_EQ(effectsOf(*app), c.effects) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(app->m_bCaptureModeStart, c.captureModeStart);
        EXPECT_EQ(app->GetMainFrame()->IsWindowVisible(), c.captureModeStart == 0);
        std::string boxes;
        // The result is not checked because a start without any message may leave no file; boxes
        // then stays empty, which is the right value for it.
        readWholeFile(root_ / "boxes", boxes);
        // The first case is the plain start, and its messages become the yardstick for the cases
        // without one of their own. The empty argument list must therefore stay at the top of the
        // table.
        if (!plainBoxes)
            plainBoxes = boxes;
        if (c.box)
            EXPECT_THAT(boxes, ::testing::HasSubstr(c.box)) << c.arguments.join(' ').toStdString();
        else
            EXPECT_EQ(boxes, *plainBoxes) << c.arguments.join(' ').toStdString();
        DiscardChanges(*app);
        // Each round has to end its application before the next one starts, or the next start
        // would find a running copy and end at once.
        app->ExitInstance();
    }
}

TEST_F(StartUpTest, ADocumentNamedOnTheCommandLineIsOpenedAndAMissingOneGivesANewProject)
{
    const auto document = root_ / "lesson.kbx";
    // The test opens a copy because a frame keeps its document locked while it is open; the shared
    // fixture stays free for other tests.
    std::filesystem::copy_file(std::filesystem::path(BOARDAPP_FIXTURES) / "two-pages.kbx", document);
    auto app = Start({QString::fromStdString(document.string())}, CQuorNoteApp::StartResult::Run);
    EXPECT_EQ(app->GetMainFrame()->m_file.path.toStdString(), document.string());
    EXPECT_EQ(app->GetMainFrame()->GetWindowText(), "lesson.kbx");
    EXPECT_TRUE(app->GetMainFrame()->m_bHasDocument);
    DiscardChanges(*app);
    app->ExitInstance();

    // A document that is missing does not end the start. The program goes on with a new project of
    // one page, as the window title and the page count show.
    app = Start({QString::fromStdString((root_ / "gone.kbx").string())}, CQuorNoteApp::StartResult::Run);
    EXPECT_EQ(app->GetMainFrame()->GetWindowText(), "Project 1");
    EXPECT_EQ(int(app->GetCurrentDocument()->lxDocument->count), 1);
    DiscardChanges(*app);
    app->ExitInstance();
}

TEST_F(StartUpTest, ASecondStartInTheSameSessionEndsAndOnlyAReadableDocumentIsHandedOver)
{
    auto first = Start({}, CQuorNoteApp::StartResult::Run);
    // Without a path the mutex stops it, with a message; with one the running menu panel does.
    Start({}, CQuorNoteApp::StartResult::EndProcess);
    std::string boxes;
    ASSERT_EQ(readWholeFile(root_ / "boxes", boxes), FileRead::Read);
    EXPECT_THAT(boxes,
        ::testing::EndsWith("\tAnother application is still running, please check Windows Task Manager!!\n"));
    const auto document = root_ / "handed.kbx";
    std::filesystem::copy_file(std::filesystem::path(BOARDAPP_FIXTURES) / "two-pages.kbx", document);
    {
        CQuorNoteApp second;
        // This start finds the running program, hands the path over and ends. Its object leaves
        // scope before the queue is run below, so the first copy must not depend on anything the
        // second one owned.
        EXPECT_EQ(second.InitInstance({QString::fromStdString(document.string())}),
            CQuorNoteApp::StartResult::EndProcess);
        EXPECT_FALSE(second.GetMenuDialog()) << "ends before it makes any panel";
        EXPECT_FALSE(second.GetMainFrame()) << "and before any document";
    }
    UiThread::RunQueued(); // the open comes after the answer
    EXPECT_EQ(first->GetMainFrame()->GetWindowText(), "handed.kbx");
    first->ExitInstance();
    // The mutex went with the first copy.
    Start({}, CQuorNoteApp::StartResult::Run)->ExitInstance();
}

TEST_F(StartUpTest, MenuPanelTakesAPathOnlyWithinItsPayloadAndOnlyOfAReadableFile)
{
    auto app = Start({}, CQuorNoteApp::StartResult::Run);
    const auto document = root_ / "payload.kbx";
    std::filesystem::copy_file(std::filesystem::path(BOARDAPP_FIXTURES) / "two-pages.kbx", document);
    const std::string path = document.string();
    // An open document stays locked by its frame: the second open is of another file.
    const auto second = root_ / "payload2.kbx";
    std::filesystem::copy_file(document, second);
    // The payload is a std::string with its own length, so that it can hold a zero byte in the
    // middle.
    struct Case {
        std::string payload;
        ULONG_PTR code;
        bool opened;
    };
    // The path ends at the first zero byte: the second case opens payload2.kbx and ignores the
    // "garbage" after it. A code other than 0 keeps even a good path from being opened, and so do
    // a missing file, a folder and an empty payload.
    const Case cases[] = {
        {path, 0, true}, {second.string() + std::string(1, '\0') + "garbage", 0, true},
        {path, 6, false}, // a code, not a path
        {(root_ / "missing.kbx").string(), 0, false}, {root_.string(), 0, false}, // a folder
        {"", 0, false}, {path.substr(0, path.size() - 1), 0, false}, // read no further than the payload
    };
    for (const Case& c : cases) {
        // Counted anew in each round, because the frames opened by earlier cases stay open until
        // the exit.
        const size_t frames = app->m_frames.Frames().size();
        // The size leaves out the string's terminator, so the receiver has to go by the length.
        // The structure points into the case's own payload, which belongs to the sender; the open
        // runs from the queue after SendMessage has returned.
        COPYDATASTRUCT data{c.code, DWORD(c.payload.size()), c.payload.data()};
        app->GetMenuDialog()->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
        UiThread::RunQueued();
        // Each document opened after start comes in a frame of its own.
        EXPECT_EQ(app->m_frames.Frames().size(), frames + (c.opened ? 1 : 0)) << c.payload;
    }
    // Set by hand to imitate a program on its way out. The message is still answered with 1, and
    // the flag is put back so that the real exit below starts from the running state.
    app->m_bClosing = 1;
    COPYDATASTRUCT data{0, DWORD(path.size()), path.data()};
    EXPECT_EQ(app->GetMenuDialog()->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 1);
    app->m_bClosing = 0;
    DiscardChanges(*app);
    app->ExitInstance();
}

TEST(DocumentPathPayload, IsTheAbsoluteUtf8PathAndNeverLongerThanTheReceiverBuffer)
{
    // Both relative and not plain ASCII, so one value checks that the path is made absolute and
    // that it is encoded as UTF-8. The sender's working folder is added because the receiver may
    // have a different one.
    const QString relative = QStringLiteral("Lektion ü.kbx");
    const auto payload = DocumentPathPayload(relative);
    ASSERT_TRUE(payload);
    const QByteArray expected = (QDir::currentPath() + u'/' + relative).toUtf8();
    EXPECT_EQ(std::string(payload->begin(), payload->end()), expected.toStdString());
    EXPECT_EQ(DocumentPathFromPayload(*payload), QDir::currentPath() + u'/' + relative);

    // The slash and 255 letters make 256 bytes, the longest path accepted; one more letter is
    // refused outright and not cut. The slash with 128 times "ü" is just 129 characters, but at
    // two bytes each it comes to 257 and is refused as well.
    const QString fits = u'/' + QString(255, u'a');
    EXPECT_TRUE(DocumentPathPayload(fits));
    EXPECT_FALSE(DocumentPathPayload(fits + u'a')) << "cut on the way, it would name another file";
    EXPECT_FALSE(DocumentPathPayload(u'/' + QString(128, QChar(0x00FC)))) << "counted in bytes";
    EXPECT_FALSE(DocumentPathPayload(QString()));
}

TEST(CommandLine, ReadsTheFirstNonOptionAsTheDocument)
{
    struct Case {
        QStringList arguments;
        CCommandLineInfo::ShellCommand command;
        QString file;
        bool embedded = false;
    };
    // Options are recognised in any case, and an unknown one such as "-whatever" is skipped. A
    // lone "-" is no option but a name. The parser knows nothing of start words: "capture2" comes
    // out as a document to open, and the "newpage" after it does not change the name.
    const Case cases[] = {
        {{}, CCommandLineInfo::FileNew, ""},
        {{"/home/t/a.kbx"}, CCommandLineInfo::FileOpen, "/home/t/a.kbx"},
        {{"capture2", "newpage"}, CCommandLineInfo::FileOpen, "capture2"},
        {{"-Embedding"}, CCommandLineInfo::FileNew, "", true},
        {{"-EMBEDDING", "b.kbx"}, CCommandLineInfo::FileOpen, "b.kbx", true},
        {{"-Unregister"}, CCommandLineInfo::AppUnregister, ""},
        {{"-p", "c.kbx"}, CCommandLineInfo::FilePrint, "c.kbx"},
        {{"-whatever", "d.kbx"}, CCommandLineInfo::FileOpen, "d.kbx"},
        {{"-"}, CCommandLineInfo::FileOpen, "-"},
    };
    for (const Case& c : cases) {
        CCommandLineInfo info;
        info.ParseArguments(c.arguments);
        EXPECT_EQ(info.m_nShellCommand, c.command) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_bRunEmbedded, c.embedded);
    }
}

TEST(WorkArea, PanelsStartInTheCornerTheTaskBarLeavesFree)
{
    const SIZE screen{1920, 1080};
    struct Case {
        RECT work;
        POINT origin;
        int usableHeight;
    };
    // The usable height is the work area's bottom edge measured from the top of the screen, not
    // the area's own height. A bar at the bottom gives 1040, while a bar of the same 40 pixels at
    // the top moves the origin to y = 40 and still gives 1080.
    const Case cases[] = {
        {{0, 0, 1920, 1040}, {0, 0}, 1040}, // bottom
        {{0, 0, 1920, 1080}, {0, 0}, 1080}, // none
        {{0, 0, 1860, 1080}, {0, 0}, 1080}, // right
        {{60, 0, 1920, 1080}, {60, 0}, 1080}, // left
        {{0, 40, 1920, 1080}, {0, 40}, 1080}, // top
    };
    for (const Case& c : cases) {
        const PanelArea area = PanelAreaOf(screen, c.work);
        EXPECT_EQ(area.origin, c.origin) << c.work.left << "," << c.work.top;
        EXPECT_EQ(area.usableHeight, c.usableHeight);
    }
}

TEST(ClipboardFormats, TheTenFormatsAreRegisteredInOrderBeforeAnyPanel)
{
    // Constructing the application is enough to register the formats; InitInstance is not called
    // here. Code that uses the clipboard can therefore rely on the ids before any panel exists.
    CQuorNoteApp app;
    for (int i = 0; i < kClipboardFormatCount; ++i) {
        const auto index = ClipboardFormatIndex(i);
        EXPECT_EQ(
            GetClipboardFormatName(app.ClipboardFormat(index)), CQuorNoteApp::ClipboardFormatName(index));
        if (i > 0) {
            // The ids are consecutive, which ties them to the order of registration: putting a new
            // format in the middle would shift those after it.
            EXPECT_EQ(app.ClipboardFormat(index), app.ClipboardFormat(ClipboardFormatIndex(i - 1)) + 1);
        }
    }
    // Registering a name that is already known returns the existing id, so this finds the
    // application's drag format and adds no new one.
    EXPECT_EQ(RegisterClipboardFormatW("kbxdragdropformat"), app.ClipboardFormat(CF_KBX_DRAG));
    EXPECT_EQ(ClipboardFormatMimeType(app.ClipboardFormat(CF_QUORPLUS_GRAPHIC)),
        "application/x-boardapp-suite.QuorPlusGraphic");
    EXPECT_FALSE(app.GetMenuDialog());
}

TEST(ApplicationObject, FrameBuffersAndStudentCursorsHaveTheirStartValues)
{
    CQuorNoteApp app;
    // Entry i belongs to buffer i + 1, so these five cover buffers 1 to 5, and 1024 by 768 is
    // there twice on purpose. Buffer 0 is checked separately by its 4:3 shape, since its size is
    // not fixed here, and buffer 6 begins without a size.
    const std::pair<int, int> sizes[] = {{1024, 768}, {1024, 768}, {800, 600}, {640, 480}, {320, 240}};
    for (size_t i = 0; i < std::size(sizes); ++i) {
        EXPECT_EQ(app.m_frameBuffers[i + 1].Width(), sizes[i].first);
        EXPECT_EQ(app.m_frameBuffers[i + 1].Height(), sizes[i].second);
    }
    EXPECT_EQ(app.m_frameBuffers[0].Height(), app.m_frameBuffers[0].Width() * 3 / 4);
    EXPECT_EQ(app.m_frameBuffers[6].Width(), 0);
    for (const POINT& cursor : app.m_ptStudentCursor) {
        EXPECT_EQ(cursor, (POINT{100, 100}));
    }
    EXPECT_THAT(app.Camera().FrameIntervals(), ElementsAre(10000, 10000, 10000));
}

} // namespace
