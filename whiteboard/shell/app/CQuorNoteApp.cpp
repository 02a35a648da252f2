#include "whiteboard/shell/app/CQuorNoteApp.h"

#include "camera/sdk/ZynDocCamController.h"
#include "canvas/graphics/Graphic.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/ui/ClipboardFormats.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/UiThread.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/live/LiveImageHost.h"
#include "whiteboard/shell/app/DocumentFileDialog.h"
#include "whiteboard/shell/app/PendingShellServices.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"

#include <QFileInfo>
#include <QObject>

namespace {

// The longest a frame in progress holds up the exit.
constexpr DWORD kFrameWaitMs = 2000;

constexpr std::array<const char*, kClipboardFormatCount> kClipboardFormatNames{"QuorPlusGraphic",
    "QuorPlusMI", "AudioDragDropFormat", "VideoDragDropFormat", "FlashDragDropFormat", "ImageDragDropFormat",
    "KBXDragDropFormat", "KBXPageDragDropFormat", "XMLToCanvasDragDropFormat", "XMLToLibraryDragDropFormat"};

constexpr POINT kStudentCursorStart{100, 100};

} // namespace

CQuorNoteApp::CQuorNoteApp(std::unique_ptr<ShellServices> services)
    : m_strCaptureExtension(QStringLiteral("jpg"))
    , m_pServices(services ? std::move(services) : std::make_unique<PendingShellServices>())
    , m_profile(u"本機 AppWizard 所產生的應用程式", u"boardapp")
    , m_pFileDialog(std::make_unique<QtDocumentFileDialog>())
    , m_pFrameReaper(std::make_unique<QObject>())
{
    m_ptStudentCursor.fill(kStudentCursorStart);
    // Before any panel exists, so every drag source and drop target sees the same numbers.
    for (int i = 0; i < kClipboardFormatCount; ++i)
        m_cfFormats[i] = RegisterClipboardFormatW(QString::fromLatin1(kClipboardFormatNames[i]));
    Graphic::GraphicInit();
    const int screenWidth = GetScreenSize().cx;
    m_frameBuffers[0].Alloc(screenWidth, screenWidth * 3 / 4);
    m_frameBuffers[1].Alloc(1024, 768);
    m_frameBuffers[2].Alloc(1024, 768);
    m_frameBuffers[3].Alloc(800, 600);
    m_frameBuffers[4].Alloc(640, 480);
    m_frameBuffers[5].Alloc(320, 240);
    CreateLiveImage();
}

CQuorNoteApp::~CQuorNoteApp()
{
    // The camera's threads call back into this object; they end before anything else goes.
    m_pLiveImage->SetController(nullptr);
    m_pLiveImage->WaitUntilIdle(kFrameWaitMs);
    m_pDocCamController.reset();
    ForgetCameraOwner(this);
}

const char* CQuorNoteApp::ClipboardFormatName(ClipboardFormatIndex index)
{
    return kClipboardFormatNames[index];
}

int CQuorNoteApp::ExitInstance()
{
    m_bExiting = 1;
    m_bClosing = 1;
    WriteAskConfig();
    // A frame in progress ends before the camera goes; a stuck one does not hold the exit.
    m_pLiveImage->SetController(nullptr);
    m_pLiveImage->WaitUntilIdle(kFrameWaitMs);
    // Its destructor stops the camera.
    m_pDocCamController.reset();
    m_bCameraStarted = 0;
    WriteProfileSettings();
    for (const auto& frame : m_otherFrames)
        frame->DestroyWindow();
    m_otherFrames.clear();
    m_pMainWnd = nullptr;
    if (m_pMainFrame)
        m_pMainFrame->DestroyWindow();
    if (m_pMenuDialog)
        m_pMenuDialog->DestroyWindow();
    m_pMainFrame.reset();
    m_pMenuDialog.reset();
    m_hMutex.reset();
    return 0;
}

bool CQuorNoteApp::OpenDocumentByPath(const QString& path)
{
    if (m_bStartupComplete)
        return OpenByPath(path);
    if (!m_pServices->OpenDocumentFile(path))
        return false;
    if (m_pMainFrame) {
        m_pMainFrame->SetDocumentPath(path);
        m_pMainFrame->m_strLockPath = path;
        m_pMainFrame->m_strDocumentFileName = QFileInfo(path).fileName();
        m_pMainFrame->m_bBackupAllowed = 1;
        AddRecentFile(path);
        if (m_bStartupComplete)
            m_pMainFrame->ShowWindow(SW_SHOW);
    }
    m_bDocumentLoaded = 1;
    return true;
}

void CQuorNoteApp::OnMainFrameClosed()
{
    PostQuitMessage(0);
}
