/*
 * Builds and takes down the application object and opens documents by path. The constructor makes
 * the parts needed before start-up, such as the frame list, services, panel hooks, clipboard
 * formats and frame buffers, and ends with the camera. The destructor stops timers, threads and
 * recorders first, then the camera, then the frames with their pages, and leaves the rest to
 * member destruction. OpenDocumentByPath takes one of two routes, depending on whether start-up is
 * complete.
 */
#include "whiteboard/shell/app/CQuorNoteApp.h"

#include "camera/sdk/ZynDocCamController.h"
#include "canvas/graphics/Graphic.h"
#include "platform/hid/SimulatedReceiver.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/paint/Image.h"
#include "platform/ui/ClipboardFormats.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/UiThread.h"
#include "whiteboard/camera/control/CameraBoard.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/control/CameraRecording.h"
#include "whiteboard/camera/control/CameraSharing.h"
#include "whiteboard/camera/indicator/CIndicatorPanel.h"
#include "whiteboard/camera/indicator/IndicatorPanelHost.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/live/LiveImageHost.h"
#include "whiteboard/camera/panels/CDoccamCommonControlPanel.h"
#include "whiteboard/camera/panels/CDoccamPanel.h"
#include "whiteboard/camera/panels/CDoccamSnapshotPanel.h"
#include "whiteboard/camera/panels/CDoccamStatusPanel.h"
#include "whiteboard/camera/panels/CSettingDialog.h"
#include "whiteboard/camera/panels/CameraPanelsHost.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recorder/service/FramePump.h"
#include "whiteboard/library/window/CResourceLibraryDialog.h"
#include "whiteboard/response/database/CManagementDB.h"
#include "whiteboard/response/receiver/CHID_DIALOG.h"
#include "whiteboard/response/receiver/ReceiverDialogHost.h"
#include "whiteboard/response/vote/CVoteTool.h"
#include "whiteboard/response/vote/TimerHost.h"
#include "whiteboard/response/vote/VoteReceiver.h"
#include "whiteboard/response/vote/VoteToolHost.h"
#include "whiteboard/shell/app/BoardDesktopToolPanels.h"
#include "whiteboard/shell/app/BoardFramePanelHooks.h"
#include "whiteboard/shell/app/BoardLibraryHost.h"
#include "whiteboard/shell/app/BoardToolBarHost.h"
#include "whiteboard/shell/app/DevicePanels.h"
#include "whiteboard/shell/app/DocumentFrames.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/FloatingPanels.h"
#include "whiteboard/shell/app/PageBrowserPanel.h"
#include "whiteboard/shell/app/RecordingPanels.h"
#include "whiteboard/shell/app/StudentPenPanels.h"
#include "whiteboard/shell/app/VideoControlPanel.h"
#include "whiteboard/shell/app/VotePanels.h"
#include "whiteboard/shell/common/PeriodicTimer.h"
#include "whiteboard/shell/dialogs/CAboutDlg.h"
#include "whiteboard/shell/dialogs/CHintDialog.h"
#include "whiteboard/shell/dialogs/CSplashDlg.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/toolbar/CCustomizedToolBar.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"

#include <QObject>
#include <QTimer>

namespace {

// The longest a frame in progress holds up the exit.
constexpr DWORD kFrameWaitMs = 2000;

// Matched to ClipboardFormatIndex by position, so a new format needs its name at the same place in
// both lists. A missing name would not stop the build: the later ones would shift and the last
// entry would be null.
constexpr std::array<const char*, kClipboardFormatCount> kClipboardFormatNames{"QuorPlusGraphic",
    "QuorPlusMI", "AudioDragDropFormat", "VideoDragDropFormat", "FlashDragDropFormat", "ImageDragDropFormat",
    "KBXDragDropFormat", "KBXPageDragDropFormat", "XMLToCanvasDragDropFormat", "XMLToLibraryDragDropFormat"};

constexpr POINT kStudentCursorStart{100, 100};

} // namespace

// Members are initialised in the order of their declaration, not of this list. m_pDocumentFrames
// must stay declared before m_frames, which binds to its list; m_profile is declared later still,
// so the DocumentFrames constructor may keep that reference but must not use it yet.
CQuorNoteApp::CQuorNoteApp()
    : m_strCaptureExtension(QStringLiteral("jpg"))
    , m_pDocumentFrames(std::make_unique<DocumentFrames>(*this, m_profile))
    , m_frames(m_pDocumentFrames->Frames())
    , m_pFloatingPanels(std::make_unique<FloatingPanels>(*this))
    , m_pServices(std::make_unique<DocumentShellServices>())
    , m_profile(u"本機 AppWizard 所產生的應用程式", u"boardapp")
    , m_pDevicePanels(std::make_unique<BoardDevicePanels>(*this))
{
    // The hooks only store the reference to the application here; the page browser they call later
    // is made on the next line.
    m_pFrameHooks = std::make_unique<BoardFramePanelHooks>(*this);
    m_pPageBrowser = std::make_unique<PageBrowserPanel>(*this);
    m_pVideoPanel = std::make_unique<VideoControlPanel>(*this);
    m_ptStudentCursor.fill(kStudentCursorStart);
    // Before any panel exists, so every drag source and drop target sees the same numbers.
    for (int i = 0; i < kClipboardFormatCount; ++i)
        m_cfFormats[i] = RegisterClipboardFormatW(QString::fromLatin1(kClipboardFormatNames[i]));
    Graphic::GraphicInit();
    const int screenWidth = GetScreenSize().cx;
    // The height follows from the width at 4:3, whatever the screen's real height: 1920 gives
    // 1440, and 1366 gives 1024 because the division drops the half.
    m_frameBuffers[0].Alloc(screenWidth, screenWidth * 3 / 4);
    m_frameBuffers[1].Alloc(1024, 768);
    m_frameBuffers[2].Alloc(1024, 768);
    m_frameBuffers[3].Alloc(800, 600);
    m_frameBuffers[4].Alloc(640, 480);
    m_frameBuffers[5].Alloc(320, 240);
    // Comes last, since the camera's threads call back into this object and need the members set
    // up above.
    CreateCamera();
}

CQuorNoteApp::~CQuorNoteApp()
{
    StopBackgroundWork();
    m_recording.StopRecorders();
    // The camera's threads call back into this object; they end before anything else goes.
    m_pCamera->LiveImage().SetController(nullptr);
    // The wait is bounded: when the live image is still busy after kFrameWaitMs, the exit goes on
    // all the same.
    m_pCamera->LiveImage().WaitUntilIdle(kFrameWaitMs);
    m_pCamera->ReleaseCamera();
    // A camera picture on a page observes the live image: the pages go before it does.
    m_pDocumentFrames->DestroyFrames();
    // Reset by hand because members are destroyed in reverse order of declaration: left to that,
    // the frame, the menu panel and the services would outlive the camera, which is declared after
    // them.
    m_pMainFrame.reset();
    m_pMenuDialog.reset();
    m_pServices.reset();
}

void CQuorNoteApp::SetDevicePanels(std::unique_ptr<DevicePanels> panels)
{
    // Null puts the board's own panels back, so the pointer is never left empty.
    m_pDevicePanels = panels ? std::move(panels) : std::make_unique<BoardDevicePanels>(*this);
}

const char* CQuorNoteApp::ClipboardFormatName(ClipboardFormatIndex index)
{
    // The index is not checked, so it must be below kClipboardFormatCount.
    return kClipboardFormatNames[index];
}

bool CQuorNoteApp::OpenDocumentByPath(const QString& path)
{
    if (m_bStartupComplete)
        return m_pDocumentFrames->OpenByPath(path);
    // During start-up the document goes into the first frame. When it cannot be opened, the
    // frame's file name, the recent files and m_bDocumentLoaded stay untouched.
    if (!m_pServices->OpenDocumentFile(path))
        return false;
    if (m_pMainFrame) {
        m_pMainFrame->SetDocumentFile(path);
        m_pMainFrame->m_bBackupAllowed = 1;
        m_pDocumentFrames->AddRecentFile(path);
        if (m_bStartupComplete)
            m_pMainFrame->ShowWindow(SW_SHOW);
    }
    // Set even when no main frame exists yet, as the document itself is open by then.
    m_bDocumentLoaded = 1;
    return true;
}

// The result of ExitInstance is dropped: when it is kExitRefused, the program simply runs on.
void CQuorNoteApp::OnMainFrameClosed()
{
    // Not from inside the frame's own close handler: the exit destroys the frame.
    UiThread::Post([this] { ExitInstance(); });
}
