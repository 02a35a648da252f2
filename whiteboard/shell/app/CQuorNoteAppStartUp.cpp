// Start-up of the whiteboard: the steps of InitInstance in their order.
#include "canvas/document/CodingObject.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Language.h"
#include "platform/base/TextCodec.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenMetrics.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/response/receiver/CHID_DIALOG.h"
#include "whiteboard/shell/app/BoardMenuPanelPeers.h"
#include "whiteboard/shell/app/CCommandLineInfo.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentFrames.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/FloatingPanels.h"
#include "whiteboard/shell/app/PageBrowserPanel.h"
#include "whiteboard/shell/app/RecordingPanels.h"
#include "whiteboard/shell/app/StartMode.h"
#include "whiteboard/shell/app/VideoControlPanel.h"
#include "whiteboard/shell/common/LanguageTable.h"
#include "whiteboard/shell/common/SimulatedDevicePlugs.h"
#include "whiteboard/shell/common/SingleInstance.h"
#include "whiteboard/shell/common/UserFolders.h"
#include "whiteboard/shell/common/WorkArea.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"
#include "whiteboard/shell/toolbar/TrashCanDock.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

// Takes the whiteboard from process start to a board that is ready for use. InitInstance wraps
// RunStartUpSteps, whose order matters because later steps use members that earlier ones fill: the
// documents folder before the files and folders in it, the menu panel before the receiver thread
// that reports to it, the main frame before the first document. The check for another running copy
// can end the start early, before any panel is made. Steps that need the command line parse it
// again, against the start folder saved first.
constexpr std::string_view kProgramName = "boardapp.exe";

void showAlreadyRunning()
{
    AfxMessageBox(LocalText(u"Quor+Control_Warning", u"APAlreadyRun",
                      u"Another application is still running, please check Windows Task Manager!!"),
        MB_OK);
}

// A folder that cannot be made does not stop the start: the error code overload reports instead of
// throwing, and the code is dropped. A folder that already exists is no error.
void createFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
}

// The start folder comes from the caller because the current directory may have become the install
// folder by the time a later step parses.
CCommandLineInfo parsed(const QStringList& arguments, const QString& startFolder)
{
    CCommandLineInfo info;
    info.ParseArguments(arguments, startFolder);
    return info;
}

} // namespace

CQuorNoteApp::StartResult CQuorNoteApp::InitInstance(const QStringList& arguments)
{
    const StartResult result = RunStartUpSteps(arguments);
    // The mutex that CheckSingleInstance took is kept only by a copy that goes on running. Any
    // other result gives it up here, whichever check ended the start.
    if (result != StartResult::Run)
        m_hMutex.reset();
    return result;
}

CQuorNoteApp::StartResult CQuorNoteApp::RunStartUpSteps(const QStringList& arguments)
{
    // Saved before anything else: ReadInstallFolder may change the current directory, and the
    // arguments are parsed against the folder the program was started in.
    m_strStartFolder = QDir::currentPath();
    ChooseLanguage();
    CreateDocumentsFolder();
    WhiteboardLanguageTable().Pick();
    m_bDnsSdAvailable = ReadDnsSdFlag();
    WriteLangPath();
    StoreToolWindowTitles();
    // Comes after the language steps, as its message is looked up with LocalText. Any result but
    // Run ends the start here, before a panel, the receiver thread or the camera exists.
    if (const StartResult result = CheckSingleInstance(arguments); result != StartResult::Run)
        return result;
    // Before the main frame starts watching the devices.
    SimulatedDevicePlugs::StartIfRequested();
    ReadInstallFolder();
    // Help pages open through the desktop's own handler; no browser path is needed.
    m_strBrowserPath.clear();
    CreateUserDataFolders();
    ReadAskConfig();
    CreateMenuPanel();
    CreateClassroomResponse();
    // After the menu panel, which the receiver's reports go to.
    StartReceiverThread();
    m_pCamera->StartCamera();
    CreateRecorders();
    CreateIndicatorPanel();
    CreateCameraPanels();
    CreateToolBar();
    CreateSpecialPanels();
    CreateResourceLibrary();

    const CCommandLineInfo first = parsed(arguments, m_strStartFolder);
    // An embedded or automated start ends here with Run: menu panel, tool bar, receiver and camera
    // steps are done, but no main frame, document or timer is made and start-up is not marked
    // complete.
    if (first.m_bRunEmbedded || first.m_bRunAutomated)
        return StartResult::Run;
    // Registering with the desktop is the install step's (make install-desktop), never a start's.

    CodingObject::RegisterRunTimeClasses();
    // Needed before OpenFirstDocument, which sets the title and flags of this frame and uses
    // m_pMainWnd as the owner of its error message.
    CreateMainFrame();
    OpenFirstDocument(arguments);
    // Over the first document's view, which it shows from its first page.
    m_pPageBrowser->Create();
    // With a page current, so that it takes the program's sound level.
    m_pVideoPanel->Create();
    CreatePictureFolders();
    StartStudentCursorTimer();
    StartPanelTimer();
    ReadProfileSettings();
    PlaceMenuPanel();
    BuildColourList();
    m_pFloatingPanels->ResetPanelLocations(1);

    // The receiver's thread has been running since StartReceiverThread, and its host answers
    // StartupComplete from this flag. It therefore turns true only once document, panels and
    // timers are in place.
    m_bStartupComplete = 1;
    m_pMainFrame->ShowWindow(SW_SHOWMAXIMIZED);
    // Floating panels stay above the board, also where no window manager keeps them there.
    m_pMenuDialog->BringWindowToTop();
    if (m_pToolBar)
        m_pToolBar->BringWindowToTop();
    if (CWnd* trash = m_pTrashCanDock ? m_pTrashCanDock->DockedWindow() : nullptr)
        trash->BringWindowToTop();
    // Open at the last exit: open again, above the board.
    if (m_askConfig.Get(AskConfig::ShowPageBrowserFlag))
        m_pPageBrowser->Toggle();
    // Runs once a document is open and the frame is shown, since some modes insert into the page
    // or switch to desktop mode.
    ApplyStartMode(arguments);
    m_bStartupComplete = 1;
    // ApplyStartMode only sets this flag for a region capture start. The board shown a moment ago
    // is hidden again here, and the capture opens without it.
    if (m_bCaptureModeStart) {
        m_pMainFrame->ShowWindow(SW_HIDE);
        m_pRecordingPanels->ShowRegionCapture();
        m_pFloatingPanels->RefreshToolPanels();
    }
    if (m_askConfig.Get(AskConfig::ShowWelcomeFlag))
        ShowWelcomeDialog();
    TellPenBridgeTheMainFrameClass();
    return StartResult::Run;
}

// A stored language wins; the system's default is asked for only when the setting reads
// kLanguageNotSet.
void CQuorNoteApp::ChooseLanguage()
{
    m_nLanguageId = ReadLanguageSetting();
    if (m_nLanguageId == kLanguageNotSet)
        m_nLanguageId = GetSystemDefaultLangID();
}

// LangPath.ini, the user data and My Library are all placed under this folder, so it has to be set
// before those steps run.
void CQuorNoteApp::CreateDocumentsFolder()
{
    m_strDocumentsFolder = MyDocumentsFolder() / "boardapp";
    createFolder(m_strDocumentsFolder);
}

// RunStartUpSteps ignores the result, so a failed write leaves a line on stderr and the start goes
// on. It is written before the check for a running copy, so a start that then ends has written it
// too.
bool CQuorNoteApp::WriteLangPath()
{
    // UTF-8, so that companion programs read a folder with any letters as it is.
    const std::string path = utf16ToUtf8(zynGetiniFileName());
    if (writeFileAtomically(m_strDocumentsFolder / "LangPath.ini", path))
        return true;
    std::fprintf(stderr, "boardapp: could not write %s\n", (m_strDocumentsFolder / "LangPath.ini").c_str());
    return false;
}

void CQuorNoteApp::StoreToolWindowTitles()
{
    m_strPointerSettingTitle = LocalText(u"QuorPenPointerSpeedSettingDlg", u"DlgTitle", u"Pointer Setting");
    m_strButtonSettingTitle = LocalText(u"QuorPenButtonSettingDlg", u"DlgTitle", u"Button Setting");
}

// Looks for another copy by named mutex, by process count and by the menu panel's window. Without
// a document, a hit shows a message and ends the start. With a document the mutex is skipped, and
// the path goes to the running copy's panel. A count that cannot be taken gives Failed instead of
// a guess.
CQuorNoteApp::StartResult CQuorNoteApp::CheckSingleInstance(const QStringList& arguments)
{
    const CCommandLineInfo info = parsed(arguments, m_strStartFolder);
    const bool withDocument = info.m_nShellCommand == CCommandLineInfo::FileOpen;
    if (!withDocument) {
        m_hMutex = std::make_unique<NamedMutex>(u"Quor+Process");
        if (m_hMutex->AlreadyExists()) {
            // Given up before the message box, which blocks until it is closed, so that this
            // ending copy does not hold the mutex meanwhile.
            m_hMutex.reset();
            showAlreadyRunning();
            return StartResult::EndProcess;
        }
        const auto copies = CountRunningCopies(kProgramName);
        if (!copies)
            return StartResult::Failed;
        // This process is in the count: 1 means it is alone, 2 means another copy runs.
        if (*copies > 1) {
            showAlreadyRunning();
            return StartResult::EndProcess;
        }
    }
    if (const auto running = FindWindowEndpoint(u"CMenuDialog", u"boardapp")) {
        if (!withDocument) {
            showAlreadyRunning();
            return StartResult::EndProcess;
        }
        // Whether the path was sent, was too long or names no readable file, this process ends
        // afterwards; the board never opens a second time for it.
        if (IsReadableFile(info.m_strFileName)) {
            if (const auto payload = DocumentPathPayload(info.m_strFileName))
                SendCopyData(*running, 0, *payload, 5000);
            else
                std::fprintf(stderr, "boardapp: the path is too long to hand to the running copy\n");
        }
        return StartResult::EndProcess;
    }
    // No menu panel was found to take a document path. If the count still shows another process,
    // this start ends without a message.
    const auto copies = CountRunningCopies(kProgramName);
    if (!copies)
        return StartResult::Failed;
    return *copies > 1 ? StartResult::EndProcess : StartResult::Run;
}

// A recorded install location also becomes the current directory, and a failure to change into it
// is ignored. Without a record, the current directory itself is taken as the install folder.
void CQuorNoteApp::ReadInstallFolder()
{
    if (const auto location = ReadInstallLocation()) {
        m_strInstallFolder = *location;
        std::error_code error;
        std::filesystem::current_path(m_strInstallFolder, error);
        return;
    }
    std::error_code error;
    m_strInstallFolder = std::filesystem::current_path(error);
}

// The user data folder is the documents folder itself, so CreateDocumentsFolder must have run.
void CQuorNoteApp::CreateUserDataFolders()
{
    m_strUserDataFolder = m_strDocumentsFolder;
    createFolder(m_strUserDataFolder / "QuorPen DataBase");
}

void CQuorNoteApp::CreateMenuPanel()
{
    m_pMenuDialog = std::make_unique<CMenuDialog>(*this);
    m_pMenuDialog->SetPeers(std::make_unique<BoardMenuPanelPeers>(*this));
    m_pMenuDialog->CreatePanel();
    // The first of the floating panels that the group operations hide, minimise and restore.
    RegisterFloatingPanel(m_pMenuDialog.get());
    BindStandInCommands();
    m_pMenuDialog->ReloadTexts();
    BindCameraMenuCommands();
}

void CQuorNoteApp::CreateMainFrame()
{
    m_pMainFrame = std::make_unique<CMainFrame>(*this);
    // Main window pointer and services are set before CreateFrame, so both are there while the
    // frame is being created.
    m_pMainWnd = m_pMainFrame.get();
    m_pServices->AttachMainFrame(*this, *m_pMainFrame);
    m_pMainFrame->CreateFrame();
    // Kept for the pen bridge, which is told it at the end of the start, and for the receiver's
    // host, which hands it out on request.
    m_strMainFrameClass = m_pMainFrame->GetClassName();
}

void CQuorNoteApp::OpenFirstDocument(const QStringList& arguments)
{
    m_pDocumentFrames->ReadRecentFiles();
    const CCommandLineInfo info = parsed(arguments, m_strStartFolder);
    // The start words of the suite's other programs are no documents.
    const bool namesDocument = info.m_nShellCommand == CCommandLineInfo::FileOpen
        && !info.m_strFileName.isEmpty() && StartMode::Parse(arguments).kind == StartMode::None;
    // OpenNamedDocument runs only for a real document argument. If it returns false, control falls
    // through to the new project below, so the start does not end without a document.
    if (namesDocument && OpenNamedDocument(info.m_strFileName)) {
        m_bDocumentLoaded = 1;
        return;
    }
    m_pServices->NewDocument();
    m_pMainFrame->m_strDefaultTitle
        = LocalText(u"CMenuDialog", u"Project", u"Project") + QStringLiteral(" 1");
    m_pMainFrame->SetWindowText(m_pMainFrame->m_strDefaultTitle);
    m_pMainFrame->m_bHasDocument = 1;
    m_pMainFrame->m_bBackupAllowed = 1;
    m_bDocumentLoaded = 1;
}

// A document that does not open says why (the document's own messages, or this one for a path
// that names no file, also one whose name was no UTF-8 and so could not be read back), and the
// board starts with a new project.
bool CQuorNoteApp::OpenNamedDocument(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        MessageBox(m_pMainWnd, LocalText(u"Quor+_Warning", u"FilePathError", u"The file path is invalid."),
            QStringLiteral("boardapp"), MB_OK);
        return false;
    }
    return OpenDocumentByPath(path);
}

void CQuorNoteApp::CreatePictureFolders()
{
    m_strCaptureExtension = QStringLiteral("jpg");
    const auto library = m_strDocumentsFolder / "My Library";
    m_strCaptureFolder = library / "Camviewer";
    // Camera recordings share the folder of the captured pictures.
    m_strCameraRecordFolder = m_strCaptureFolder;
    m_strPictureFolder = library / "Pictures";
    createFolder(library / "Camviewer");
    createFolder(library / "Videos");
    createFolder(library / "Pictures");
}

void CQuorNoteApp::PlaceMenuPanel()
{
    if (!m_pMenuDialog)
        return;
    const SIZE screen = GetScreenSize();
    const RECT work = GetWorkArea();
    const PanelArea area = PanelAreaOf(screen, work);
    const RECT menu = m_pMenuDialog->GetWindowRect();
    const int menuWidth = menu.right - menu.left;
    const int workWidth = work.right - work.left;
    // Centres the panel in the work area: with a work width of 1920 and a panel 800 wide, x is the
    // area's origin plus 560. A panel wider than the screen starts at 0, which keeps its left end
    // visible.
    const int x = screen.cx >= menuWidth ? area.origin.x + (workWidth - menuWidth) / 2 : 0;
    // The zero width and height are ignored because of SWP_NOSIZE; only the position changes.
    m_pMenuDialog->SetWindowPos(nullptr, x, area.origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pMenuDialog->ShowWindow(SW_SHOWNA);
}

void CQuorNoteApp::ApplyStartMode(const QStringList& arguments)
{
    const StartMode mode = StartMode::Parse(arguments);
    switch (mode.kind) {
    case StartMode::None:
        break;
    case StartMode::Desktop:
        m_pMenuDialog->OnDesktopMode();
        break;
    case StartMode::RegionCapture:
        m_bCaptureModeStart = 1;
        break;
    case StartMode::ScreenCaptureNewPage:
        m_pServices->InsertScreenImage(true);
        break;
    case StartMode::ScreenCaptureCurrentPage:
        m_pServices->InsertScreenImage(false);
        break;
    case StartMode::InsertPicture:
        m_pServices->InsertPictureFile(mode.path);
        break;
    case StartMode::Record:
        // Desktop mode is entered first, then the tool panels are refreshed, and the recording
        // panel opens last. The Camviewer start follows the same order before it picks the camera
        // tool.
        m_pMenuDialog->OnDesktopMode();
        m_pFloatingPanels->RefreshToolPanels();
        m_pRecordingPanels->OpenScreenRecordPanel();
        break;
    case StartMode::InsertVideo:
        // An empty name would open the file dialog; none was named here.
        if (!mode.path.isEmpty())
            m_pMenuDialog->InsertVideoFile(mode.path);
        break;
    case StartMode::Camviewer:
        m_pMenuDialog->OnDesktopMode();
        m_pFloatingPanels->RefreshToolPanels();
        if (m_pToolBar)
            m_pToolBar->SelectCamera();
        break;
    }
}

void CQuorNoteApp::TellPenBridgeTheMainFrameClass()
{
    // Looked up by title alone. With no such window there is nobody to tell, and the start is
    // complete without it.
    const auto bridge = FindWindowEndpoint(std::nullopt, u"DongleReceiver");
    if (!bridge)
        return;
    SendCopyData(*bridge, 0, HandOverPayload(m_strMainFrameClass), 1000);
}
