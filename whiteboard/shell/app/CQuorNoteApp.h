#pragma once
// The whiteboard program's application object: the program-wide state, the locks shared by
// the camera, recording and document code, the registered clipboard formats, the settings
// and the panels. Start-up is InitInstance, the end ExitInstance; everything between runs
// on the UI thread's event loop.
//
// Locks, in creation order. Only the live-image lock is ever taken inside another one (the
// camera frame lock, by the frame callback); every other lock is taken alone.
//   1 camera frame: frame callback, timed capture, snapshots and camera pictures, document
//     save and backup, sharing
//   2 recorder: frame pump, the 50 ms timer (page to record), the recorders, page insertion,
//     device removal
//   3 sharing: the network sharing code
//   4 live image: the frame callback replacing or drawing the live picture, the decoration
//     drawer, sharing
//   5 drawing: view drawing, sharing, the page thumbnail button
//   6 recording buffer: frame pump (screen and page frames), page drawing and export
//   7 recorder frame: the frame callback's copy into the recorder's frame, the recorders,
//     sharing
//   8 recording thread: the recorders' recording thread
// The camera controller's state lock comes before all of them (CameraController.h).

#include "framebuffer/ZynFrameBuffer.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/TickCount.h"
#include "platform/base/WorkerThread.h"
#include "platform/settings/AppProfile.h"
#include "whiteboard/camera/recorder/RecorderShared.h"
#include "whiteboard/camera/recorder/service/RecordingService.h"
#include "whiteboard/shell/app/AskConfig.h"
#include "whiteboard/shell/app/ExitSequence.h"
#include "whiteboard/shell/app/IdleWatch.h"
#include "whiteboard/shell/app/PanelTimerGate.h"
#include "whiteboard/shell/app/ShellPanels.h"
#include "whiteboard/shell/app/StudentCursors.h"
#include "whiteboard/shell/common/CommandRegistry.h"
#include "whiteboard/shell/common/CompanionLauncher.h"
#include "whiteboard/shell/common/GeneralKey.h"
#include "whiteboard/shell/frame/FramePanelHooks.h"
#include "whiteboard/shell/frame/MainFrameList.h"
#include "whiteboard/view/desktop/CLAYER_DIALOG.h"

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class BoardLibraryHost;
class CResourceLibraryDialog;
class CHID_DIALOG;
class CManagementDB;
class CVoteTool;
class BoardVotePanels;
class StudentPenPanels;
class TimerHost;
class VoteReceiver;
class VoteToolHost;
class CameraBoard;
class CameraController;
class CAboutDlg;
class CDialog;
class DevicePanels;
class DoCamGraphic;
namespace paint {
class Image;
}
class CMainFrame;
class CSplashDlg;
class QObject;
class CQuorNoteDoc;
class CQuorNoteView;
class Canvas;
class DocumentFrames;
class DocumentShellServices;
class PeriodicTimer;
class QTimer;
class ReceiverDialogHost;
class CWnd;
class CMenuDialog;
class CIndicatorPanel;
class FloatingPanels;
class PageBrowserPanel;
class VideoControlPanel;
class CDYNTOOLVIEW;
class CCustomizedToolBar;
class BoardDesktopToolPanels;
class CHintDialog;
class BoardToolBarHost;
class TrashCanDock;
class CLxBaseDialog;
class CVideoPanel;
class IndicatorPanelHost;
class RecordingPanels;
class NamedMutex;
struct CameraMenuState;
namespace hid {
class ScopedHidServices;
class SimulatedReceiver;
} // namespace hid

// The ten registered clipboard and drag formats, in registration order.
enum ClipboardFormatIndex {
    CF_QUORPLUS_GRAPHIC, // graphics dragged or copied between pages
    CF_QUORPLUS_MI, // student pen drag data
    CF_AUDIO_DRAG,
    CF_VIDEO_DRAG,
    CF_FLASH_DRAG,
    CF_IMAGE_DRAG,
    CF_KBX_DRAG,
    CF_KBX_PAGE_DRAG,
    CF_XML_TO_CANVAS_DRAG, // registered only
    CF_XML_TO_LIBRARY_DRAG, // graphics dropped onto the resource library
    kClipboardFormatCount
};

class CQuorNoteApp {
public:
    CQuorNoteApp();
    ~CQuorNoteApp();
    CQuorNoteApp(const CQuorNoteApp&) = delete;
    CQuorNoteApp& operator=(const CQuorNoteApp&) = delete;

    // What start-up leaves the program to do.
    enum class StartResult {
        Run, // the event loop runs until the program is closed
        EndProcess, // another copy runs: end at once with exit code 0
        Failed, // start-up failed: end
    };
    // arguments: the command line without the program's name.
    StartResult InitInstance(const QStringList& arguments);
    // 0 once the exit ran (the event loop then ends with exit code 0), 1 when an exit already
    // runs, kExitRefused when a frame's user cancelled its save question and the program runs on.
    static constexpr int kExitRefused = -1;
    int ExitInstance();
    // The exit a logout or a signal asks for: no questions; the backup copies of the modified
    // documents are written first. The same results.
    int EndSession();
    // The backup copy of every frame's modified document.
    void WriteBackupCopies();

    // The settings files and profile values.
    void ReadAskConfig();
    void WriteAskConfig();
    void ReadProfileSettings();
    void WriteProfileSettings();

    // The camera side: this computer's camera, its commands, sharing and panels.
    CameraController& Camera() const { return *m_pCamera; }

    // The recorders, their frame pump and the timed capture.
    RecordingService& Recording() const { return m_recording; }
    // The indicator step of the 50 ms timer: the activity flags from what runs, then the strip.
    void UpdateIndicatorPanel();
    CIndicatorPanel* GetIndicatorPanel() const { return m_pIndicatorPanel.get(); }

    // What the camera menu reads when it drops down: the source, the camera and the page.
    CameraMenuState CameraMenuNow() const;

    // A maker's camera or the pen receiver plugged in or pulled out (the main frame's
    // device notices).
    void OnCameraArrival();
    void OnCameraRemoval();
    void OnReceiverArrival();
    void OnReceiverRemoval();
    // What those ask of the panels; the panels' parts put theirs in place.
    void SetDevicePanels(std::unique_ptr<DevicePanels> panels);
    // The live camera picture on the current pane's page, or null.
    DoCamGraphic* CurrentCameraGraphic() const;

    // Opens a document by path into the main frame and records it as the frame's document:
    // during start-up into the first frame, afterwards into a frame of its own.
    bool OpenDocumentByPath(const QString& path);
    // The document frames and their file commands.
    DocumentFrames& Documents() const { return *m_pDocumentFrames; }
    // The main frame was closed by the user: the program ends.
    void OnMainFrameClosed();

    // The language switch at run time: the registry value, the string file, LangPath.ini,
    // every panel's texts and the companion programs told. False when the registry value
    // could not be set (then nothing changed).
    bool SwitchLanguage(uint64_t languageId);

    // The view of the main window's current pane, its document and the page it shows; null
    // without a main window, during a layout switch, or while the view shows no page.
    CQuorNoteView* GetCurrentView() const;
    // The recording and capture panels; null before start-up made them.
    RecordingPanels* GetRecordingPanels() const { return m_pRecordingPanels.get(); }
    CQuorNoteDoc* GetCurrentDocument() const;
    Canvas* GetCurrentCanvas() const;
    // Every selected graphic announces its change; then nothing is selected.
    void FlushChangedGraphics();

    // Voting mode on the current page (1) or off again (0): the page alone in its frame, in
    // ping mode, its graphics locked and its undo history closed below the vote; the frame's
    // and the panel's own close refused meanwhile. Nothing without a main window.
    void SetVoteMode(int mode);
    int m_nVoteMode = 0;
    // The page voting mode was entered on; null outside voting mode.
    Canvas* VotePage() const { return m_pVotePage; }
    // A vote ended without keeping its result: no page is the vote's any more.
    void ClearVotePage() { m_pVotePage = nullptr; }

    // The floating panels, registered once at start (with the group; see FloatingPanels).
    void RegisterFloatingPanel(CWnd* panel);
    FloatingPanels& Panels() const { return *m_pFloatingPanels; }
    // The panels the group treats apart; each part puts its own in place.
    ShellPanels m_panels;
    int m_bOcrMode = 0; // the OCR language panel's mode: tool 4 then shows the OCR attributes

    // The companion programs, help pages and links; tests record them with their own launcher.
    CompanionLauncher& Launcher() const { return *m_pLauncher; }
    void SetLauncher(std::unique_ptr<CompanionLauncher> launcher) { m_pLauncher = std::move(launcher); }
    // ID_APP_ABOUT.
    void OnAppAbout();
    // The welcome page, modeless; its box sets "ShowWelcomeFlag" for the next start.
    void ShowWelcomeDialog();
    CSplashDlg* GetWelcomeDialog() const { return m_pSplashDlg.get(); }
    // A modal dialog over the main frame, with the menu panel told before and after.
    int RunModalDialog(CDialog& dialog);

    // The pen tool programs, found by their window titles.
    void OpenButtonSettings();
    void OpenPointerSpeedSettings(int pointerSpeedLevel);
    void NotifyPenToolsLanguage();
    void ClosePenToolWindows();

    // The 50 ms panel timer's work at the tick count now.
    void PanelTimerProc(DWORD now);
    bool PanelTimerBusy() const;
    uint64_t PanelTimerState() const;
    // Null until start-up has started the receiver thread.
    CHID_DIALOG* GetReceiverDialog() const { return m_pReceiverDialog.get(); }
    // The class database holder; null until start-up opened it (CQuorNoteAppResponse.cpp).
    CManagementDB* GetManagementDB() const { return m_pManagementDB.get(); }
    // The voting engine; null until start-up made it.
    CVoteTool* GetVoteTool() const { return m_pVoteTool.get(); }
    // The receiver commands of the vote, run on the receiver's thread.
    VoteReceiver* GetVoteReceiver() const { return m_pVoteReceiver.get(); }
    // The vote start panel and the path of a vote (VotePanels.cpp); null until start-up made it.
    BoardVotePanels* GetVotePanels() const { return m_pVotePanels.get(); }
    // The student pens' panels, cursors and engine; null before start-up made them.
    StudentPenPanels* GetStudentPens() const { return m_pStudentPens.get(); }

    CMenuDialog* GetMenuDialog() const { return m_pMenuDialog.get(); }
    // The page browser; made once the first document shows (PageBrowserPanel.h).
    PageBrowserPanel& PageBrowser() const { return *m_pPageBrowser; }
    // The video control panel; made with the page browser (VideoControlPanel.h).
    VideoControlPanel& VideoPanel() const { return *m_pVideoPanel; }
    // The floating tool bar; null before start-up made it.
    CDYNTOOLVIEW* GetToolBar() const { return m_pToolBar.get(); }
    // The trash-can panel as the tool bar docks it; its part sets it once the panel exists.
    TrashCanDock* GetTrashCanDock() const { return m_pTrashCanDock; }
    void SetTrashCanDock(TrashCanDock* dock) { m_pTrashCanDock = dock; }
    CCustomizedToolBar* GetToolBarCustomizer() const { return m_pCustomizer.get(); }
    // The hint beside the cursor, made hidden at start.
    CHintDialog* GetHintDialog() const { return m_pHintDialog.get(); }
    // The special tools panel and desktop mode's panel and layers; null before start-up made them.
    BoardDesktopToolPanels* GetDesktopToolPanels() const { return m_pDesktopToolPanels.get(); }
    // The twelve standard colours, appended once at start.
    void BuildColourList();
    std::vector<uint32_t> m_colorList; // 0xRRGGBB
    CMainFrame* GetMainFrame() const { return m_pMainWnd; }
    // An activated frame becomes the main window.
    void SetMainFrame(CMainFrame* frame) { m_pMainWnd = frame; }
    DocumentShellServices& Services() const { return *m_pServices; }
    // Every command of the program by its id: the menus, context menus, keys, tool bar and pen
    // buttons run them; each part adds its own.
    CommandRegistry& Commands() { return m_commands; }
    UINT ClipboardFormat(ClipboardFormatIndex index) const { return m_cfFormats[index]; }
    static const char* ClipboardFormatName(ClipboardFormatIndex index);

    // What the main frames and the menu panel read and set of the program's state; the fields
    // below stay the application's own.
    MainFrameList& Frames() const { return m_frames; }
    int FramesCreated() const { return m_nFramesCreated; }
    void CountFrameCreated() { ++m_nFramesCreated; }
    std::array<std::unique_ptr<CLAYER_DIALOG>, 3>& LayerDialogs() { return m_layerDialogs; }
    ShellPanels& PanelsApart() { return m_panels; }
    CriticalSection& CameraFrameLock() { return m_csCameraFrame; }
    CriticalSection& LiveImageLock() { return m_csLiveImage; }
    AskConfig& AskFlags() { return m_askConfig; }
    uint64_t LanguageId() const { return m_nLanguageId; }
    void SetLanguageId(uint64_t languageId) { m_nLanguageId = languageId; }
    bool DnsSdAvailable() const { return m_bDnsSdAvailable != 0; }
    const std::filesystem::path& InstallFolder() const { return m_strInstallFolder; }
    void SetInstallFolder(const std::filesystem::path& folder) { m_strInstallFolder = folder; }
    const std::filesystem::path& DocumentsFolder() const { return m_strDocumentsFolder; }
    void SetDocumentsFolder(const std::filesystem::path& folder) { m_strDocumentsFolder = folder; }
    const QString& FeedbackMail() const { return m_strFeedbackMail; }
    void SetFeedbackMail(const QString& address) { m_strFeedbackMail = address; }
    const QString& HelpPage() const { return m_strHelpPage; }
    void SetHelpPage(const QString& page) { m_strHelpPage = page; }
    int VoteMode() const { return m_nVoteMode; }
    bool StartupComplete() const { return m_bStartupComplete != 0; }
    void SetStartupComplete(bool complete) { m_bStartupComplete = complete ? 1 : 0; }
    bool Closing() const { return m_bClosing != 0; }
    void SetClosing(bool closing) { m_bClosing = closing ? 1 : 0; }
    bool Exiting() const { return m_bExiting != 0; }
    void SetExiting(bool exiting) { m_bExiting = exiting ? 1 : 0; }
    bool InsertingCamera() const { return m_bInsertCamera != 0; }
    void SetInsertCamera(bool inserting) { m_bInsertCamera = inserting ? 1 : 0; }
    void CountCameraGraphic() { ++m_nCameraGraphicCount; }
    bool TransparentMode() const { return m_bTransparentMode != 0; }
    void SetTransparentMode(bool on) { m_bTransparentMode = on ? 1 : 0; }
    bool ModeSwitching() const { return m_bModeSwitching != 0; }
    void SetModeSwitching(bool on) { m_bModeSwitching = on ? 1 : 0; }
    bool MinimizedByPanel() const { return m_bMinimizedByPanel != 0; }
    void SetMinimizedByPanel(bool minimized) { m_bMinimizedByPanel = minimized ? 1 : 0; }
    // The pen tool windows' titles from the string file, as start-up reads them.
    void StoreToolWindowTitles();

    // Registry and folders.
    uint64_t m_nLanguageId = kLanguageNotSet;
    int m_bDnsSdAvailable = 0;
    std::filesystem::path m_strDocumentsFolder; // My Documents/boardapp
    std::filesystem::path m_strUserDataFolder;
    std::filesystem::path m_strInstallFolder;
    // The working folder the program was started in, before start-up moves to the install folder.
    QString m_strStartFolder;
    std::filesystem::path m_strCaptureFolder;
    std::filesystem::path m_strCameraRecordFolder;
    std::filesystem::path m_strPictureFolder;
    QString m_strBrowserPath;
    QString m_strPointerSettingTitle;
    QString m_strButtonSettingTitle;
    QString m_strMainFrameClass;
    QString m_strCaptureExtension;

    // Settings.
    AskConfig m_askConfig;
    QString m_strFeedbackMail; // WebInfo.ini line 1
    QString m_strHelpPage; // WebInfo.ini line 2

    // Flags.
    std::atomic<int> m_bStartupComplete{0};
    std::atomic<int> m_bClosing{0};
    int m_bExiting = 0;
    int m_bCaptureModeStart = 0;
    int m_bDocumentLoaded = 0;
    // Set by the camera-graphic command; the views read it.
    int m_bInsertCamera = 0;
    // Each new camera graphic takes the next number, from 1.
    int m_nCameraGraphicCount = 0;
    // While set the views paint nothing.
    int m_bPaintingSuspended = 0;
    // While a view copies the screen for a page background.
    int m_bBackgroundCapture = 0;
    // The videos' timers take fresh ids from it.
    UINT m_nTimerIdCounter = 0x7000;

    // Display modes.
    int m_bTransparentMode = 0; // while desktop mode is on
    int m_bModeSwitching = 0; // while a display-mode switch from a split layout runs
    int m_bMinimizedByPanel = 0;

private:
    // Before the frame list the next member reads, and gone after every frame.
    std::unique_ptr<DocumentFrames> m_pDocumentFrames;

public:
    // The open main frames (DocumentFrames holds the list).
    MainFrameList& m_frames;
    // How many frames were ever created; the first one makes desktop mode's three layers
    // (the plain one, then the two white ones), which every frame shares.
    int m_nFramesCreated = 0;
    std::array<std::unique_ptr<CLAYER_DIALOG>, 3> m_layerDialogs;
    // What the frames ask of the panels around them; the program's from construction.
    FramePanelHooks& FrameHooks() const { return *m_pFrameHooks; }
    void SetFrameHooks(std::unique_ptr<FramePanelHooks> hooks) { m_pFrameHooks = std::move(hooks); }
    std::unique_ptr<FramePanelHooks> m_pFrameHooks;

    // The camera panels' refresh of the 50 ms timer.
    void UpdateCameraPanels();
    // The camera-sharing panel and the camera panels, made hidden at start.
    void CreateCameraPanels();

    // Recording frame buffers: six are sized at construction, the rest when used.
    static constexpr int kFrameBuffers = 16;
    std::array<ZynFrameBuffer, kFrameBuffers> m_frameBuffers;

    // The recorders with what they share with the frame path and the screen-recording thread,
    // the frame pump, the timed capture and the capture settings it reads. Its state is the
    // recorders', not the application's: the const readings reach it too.
    mutable RecordingService m_recording;

    // Student pens: each cursor's position, and whether any moved.
    std::array<POINT, 6> m_ptStudentCursor;
    std::atomic<int> m_bStudentCursorsMoved{0};
    // Null until the pen panels exist.
    std::array<StudentCursorWindow*, kStudentPens> m_pStudentCursors{};

    // The recorder, recorder frame and recording thread locks are the ones the recorders take.
    CriticalSection m_csCameraFrame;
    CriticalSection& m_csRecorder = m_recording.Shared().cameraLock;
    CriticalSection m_csSharing;
    CriticalSection m_csLiveImage;
    CriticalSection m_csDrawing;
    // Taken around every addition of a graphic to a page, by the views and the tools alike.
    CriticalSection m_csGraphicList;
    CriticalSection m_csRecordBuffer;
    CriticalSection& m_csRecorderFrame = m_recording.Shared().recordFrameLock;
    CriticalSection& m_csRecordThread = m_recording.Shared().recordThreadLock;

private:
    int RunExit(ExitSequence::Asking asking);
    void CreateCamera();
    void BindCameraMenuCommands();
    void CreateRecorders();
    void CreateIndicatorPanel();
    // The floating tool bar (CQuorNoteAppToolBar.cpp): made hidden, registered, and the menus'
    // tool commands run its tools.
    void CreateToolBar();
    void CreateSpecialPanels();
    // The resource library window, hidden, and the Window menu's command that shows it.
    void CreateResourceLibrary();
    void BindToolCommands();
    // The commands and frame hooks of the voting, library and page-browser work to come, through
    // their stand-ins (CQuorNoteAppStandIns.cpp).
    void BindStandInCommands();
    StartResult RunStartUpSteps(const QStringList& arguments);
    void ChooseLanguage();
    void CreateDocumentsFolder();
    bool WriteLangPath();
    void EnterVoteMode(CMainFrame& frame);
    void LeaveVoteMode(CMainFrame& frame);
    bool InDesktopMode() const;
    StartResult CheckSingleInstance(const QStringList& arguments);
    void ReadInstallFolder();
    void CreateUserDataFolders();
    void CreateMenuPanel();
    void CreateMainFrame();
    void OpenFirstDocument(const QStringList& arguments);
    bool OpenNamedDocument(const QString& path);
    void CreatePictureFolders();
    void PlaceMenuPanel();
    void ApplyStartMode(const QStringList& arguments);
    void TellPenBridgeTheMainFrameClass();
    // Background threads and timers (CQuorNoteAppThreads.cpp).
    void StartReceiverThread();
    // Classroom response (CQuorNoteAppResponse.cpp): the class database chosen and opened, the
    // voting engine made.
    void CreateClassroomResponse();
    void EndReceiverThread();
    void StartStudentCursorTimer();
    void StartPanelTimer();
    void KillPanelTimer();
    void StopStudentCursorTimer();
    void StopFramePump();
    // What the exit did not end already; the destructor runs it.
    void StopBackgroundWork();
    void TakeTimedCaptureShot(DWORD now);
    friend class BoardExitHost;
    void RefreshMenuState();
    void ReloadWelcomeTexts();
    void ReloadLibraryTexts();
    void ReloadCameraTexts();

    CommandRegistry m_commands;
    std::unique_ptr<FloatingPanels> m_pFloatingPanels;
    std::unique_ptr<DocumentShellServices> m_pServices;
    std::unique_ptr<CompanionLauncher> m_pLauncher = std::make_unique<CompanionLauncher>();
    AppProfile m_profile;
    std::array<UINT, kClipboardFormatCount> m_cfFormats{};
    std::unique_ptr<NamedMutex> m_hMutex;
    std::unique_ptr<CMenuDialog> m_pMenuDialog;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    std::unique_ptr<IndicatorPanelHost> m_pIndicatorHost;
    std::unique_ptr<CIndicatorPanel> m_pIndicatorPanel;
    std::unique_ptr<RecordingPanels> m_pRecordingPanels;
    std::unique_ptr<BoardToolBarHost> m_pToolBarHost;
    std::unique_ptr<CDYNTOOLVIEW> m_pToolBar;
    std::unique_ptr<CCustomizedToolBar> m_pCustomizer;
    std::unique_ptr<CHintDialog> m_pHintDialog;
    std::unique_ptr<BoardDesktopToolPanels> m_pDesktopToolPanels;
    std::unique_ptr<PageBrowserPanel> m_pPageBrowser;
    std::unique_ptr<VideoControlPanel> m_pVideoPanel;
    TrashCanDock* m_pTrashCanDock = nullptr;
    std::unique_ptr<CSplashDlg> m_pSplashDlg;
    std::unique_ptr<CAboutDlg> m_pAboutDlg; // the one shown during start-up
    int m_bAboutOpen = 0;
    CMainFrame* m_pMainWnd = nullptr;
    // What voting mode keeps from entering to leaving.
    CMainFrame* m_pVoteFrame = nullptr;
    Canvas* m_pVotePage = nullptr;
    int m_nVoteColumn = 0, m_nVoteRow = 0;
    int m_nVoteSavedLayout = 5;
    int m_bVoteViewPing = 0;
    int m_bVotePageHadQuestion = 0;
    // Work posted to the UI thread checks it before touching this object.
    std::shared_ptr<char> m_pAlive = std::make_shared<char>();
    // The threads and timers end before what they use goes (the destructor ends them first).
    std::unique_ptr<CManagementDB> m_pManagementDB;
    std::unique_ptr<VoteReceiver> m_pVoteReceiver;
    std::unique_ptr<TimerHost> m_pVoteTimers;
    std::unique_ptr<VoteToolHost> m_pVoteToolHost;
    std::unique_ptr<CVoteTool> m_pVoteTool;
    std::unique_ptr<BoardVotePanels> m_pVotePanels;
    std::unique_ptr<StudentPenPanels> m_pStudentPens;
    std::unique_ptr<hid::SimulatedReceiver> m_pSimulatedReceiver;
    std::unique_ptr<hid::ScopedHidServices> m_pSimulatedReceiverServices;
    std::unique_ptr<ReceiverDialogHost> m_pReceiverHost;
    std::unique_ptr<CHID_DIALOG> m_pReceiverDialog;
    WorkerThread m_receiverThread;
    std::unique_ptr<PeriodicTimer> m_pStudentCursorTimer;
    std::unique_ptr<QTimer> m_pPanelTimer;
    PanelTimerGate m_panelTimerGate;
    std::unique_ptr<IdleWatch> m_pIdleWatch; // skips the timer's steps on an idle board
    std::unique_ptr<DevicePanels> m_pDevicePanels;
    std::unique_ptr<paint::Image> m_pDisconnectedPicture; // loaded on first use
    // The camera's board side; the camera last: its end waits for a frame in
    // progress, which uses the locks above.
    std::unique_ptr<CameraBoard> m_pCameraBoard;
    std::unique_ptr<CameraController> m_pCamera;

public:
    CResourceLibraryDialog* GetResourceLibrary() const { return m_pResourceLibrary.get(); }

private:
    // Last, so that the window goes before the menu panel that owns it.
    std::unique_ptr<BoardLibraryHost> m_pLibraryHost;
    std::unique_ptr<CResourceLibraryDialog> m_pResourceLibrary;
};
