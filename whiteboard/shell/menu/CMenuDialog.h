#pragma once
// The floating menu panel: the strip of picture buttons that carries the whiteboard's menus,
// zoom controls, page and display-mode buttons. Its window is the running whiteboard's
// single-instance marker (window class "CMenuDialog", title "boardapp") and its entry for
// other processes.
//
// Each captioned button drops down one sub-menu of the panel menu after the menu's item
// rules have set what is enabled, checked and how some items read; a command whose item was
// drawn grayed is dropped. Its commands run through the program's command registry, which
// every part that carries out a command fills (AddCommandHandler here adds to it); the
// registry's enabling and check rules of the menu items are the menus' item rules. The state
// the rules read and the page the zoom acts on come from the panel's board.

#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/controls/text/CEditableEdit.h"
#include "whiteboard/shell/menu/CURL_Dialog.h"
#include "whiteboard/shell/menu/MenuTree.h"
#include "whiteboard/shell/menu/PageExport.h"
#include "whiteboard/view/view/ViewHost.h"

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

class CMainFrame;
class CMyMenu;
class CQuorNoteDoc;
class CQuorNoteView;
class ExportChooser;
class CQuorNoteApp;
class DisplayModeCommands;
class MenuPanelBoard;
class MenuPanelFrameHost;
class MenuPanelPeers;
struct PenReport;
enum class VideoPanelCommand;
namespace hid {
class InputInjector;
}

// The teacher pen's pointer-speed level 1 to 3, or -1 while unknown; the receiver thread sets
// it from the pen's reports.
extern std::atomic<int> g_nPointerSpeedLevel;

// The vote tool's group-voting step, posted by its timer.
inline constexpr UINT ID_GROUP_VOTING_TICK = 8182;

// The data field of the copy-data messages the panel takes from other processes.
inline constexpr ULONG_PTR COPYDATA_PEN_TOOLS_LANGUAGE = 3;
inline constexpr ULONG_PTR COPYDATA_SIX_VALUES = 6;
inline constexpr ULONG_PTR COPYDATA_POINTER_SPEED = 123;
inline constexpr ULONG_PTR COPYDATA_CLASS_DB_CHANGED = 168;
inline constexpr ULONG_PTR COPYDATA_DATABASE_RELEASED = 222;
inline constexpr ULONG_PTR COPYDATA_LANGUAGE_CHANGED = 475;
inline constexpr ULONG_PTR COPYDATA_CLASSES_CHANGED = 1000;

// What the screen grab of AskCaptureScreenAsBackground is drawn into: the larger of the
// screen and the page in each direction.
SIZE CaptureTargetSize(SIZE screen, SIZE page);

// What an Insert command's open-file dialog asks for: the filter in "Text|*.a;*.b|...||"
// form, the default extension and the folder it starts in.
struct MediaFileRequest {
    QString filter;
    QString defaultExtension;
    QString folder;
};

class CMenuDialog : public CLxBaseDialog {
public:
    static constexpr UINT IDD = 6466;

    // With the pending board, which knows no view, page or vote yet.
    explicit CMenuDialog(CQuorNoteApp& app);
    CMenuDialog(CQuorNoteApp& app, std::unique_ptr<MenuPanelBoard> board);
    ~CMenuDialog() override;

    // Creates the panel over its skin picture from the install folder.
    bool CreatePanel();
    void ReloadTexts();
    MenuPanelBoard& Board() const { return *m_pBoard; }
    // The peers the program installed; using the panel's peers before that ends the program.
    MenuPanelPeers& Peers() const;
    void SetPeers(std::unique_ptr<MenuPanelPeers> peers);
    // Where the pen buttons' key strokes and mouse buttons go; the uinput device unless set.
    void SetInputInjector(hid::InputInjector* injector) { m_pInjector = injector; }

    // The pen buttons, called on the pen-receiver thread: a clicked button of the first pen
    // model (one bit of 0x02 to 0x40 picks the slot), and a button event 1 to 3 of the
    // second. The presentation key answers the number of records injected, or 1 for an
    // unknown event.
    void DoPenButtonFunction(int code);
    UINT SendPresentationKey(int event);

    // A pen receiver was plugged in but is not open: the panel watches the raw pointer input
    // for it. The first raw input from the receiver itself ends the watch, opens the receiver,
    // reads the button functions again and asks pen 0's pointer speed; input from any other
    // device changes nothing.
    void WatchForReceiver() { m_bWatchingReceiver = 1; }
    // The pen-receiver thread's report for the vote tool (message 9023), by value.
    void OnReceiverReport(const PenReport& report);

    // A command of the program's registry (the control notifications of one code stay the
    // dialog's own).
    using CLxBaseDialog::AddCommandHandler;
    void AddCommandHandler(UINT id, CommandHandler handler);
    // The item rules of the sub-menu at position applied to it, for the board's state now;
    // false: the drop-down would end without a menu.
    bool ApplyItemRules(int position, MenuTree& menu);
    void OnRawInput(std::string_view devicePath);
    int m_bWatchingReceiver = 0;

    // The pen-button settings files; the receiver's start reads the functions again.
    void LoadPenButtonFunctions();
    void LoadMediaPlayerHotkeys();
    // The help pages and the online help (CMenuDialogSettings.cpp).
    void OnHelp();
    void OnOnlineHelp();

    // The Language entries of the Setting menu.
    void OnLanguage(UINT id);
    // The keys' page turns, through the panel's buttons.
    void OnPrevPage();
    void OnNextPage();
    // The View menu (CMenuDialogPages.cpp). Turning pages, the screen visor and the
    // spotlight need a view showing a page; the page turns do nothing during a vote.
    void OnPrevPageCommand();
    void OnNextPageCommand();
    void OnScreenVisor();
    // Next or Previous Page declined in desktop mode: the drawing layers are cleared to white.
    void ClearDrawingLayers();
    // In desktop mode, before the board shows another page: the screen offered as the page's
    // background, then, for a page with a background picture, the question whether to go to
    // normal mode. False when the teacher stays (the drawing layers cleared to white).
    bool LeaveDesktopPage(bool targetHasBackground);
    void OnSpotlight();
    void OnSinglePage();
    // The layout chooser, outside desktop mode and a vote; its pictures switch the layout.
    void OnSplitWindow();
    // Full screen from a window, otherwise back to a window.
    void OnFullScreenCommand();
    // In desktop mode, before the board leaves its page: offers to keep the screen as the
    // page's background. Always 1.
    int AskCaptureScreenAsBackground();

    // The one zoom path of the board: the page's zoom factor (1.0 = 100 %), keeping the page
    // point at the centre of the view where it was.
    void SetZoomScale(double factor);
    void OnZoomOut();
    void OnZoomIn();
    void OnZoomTyped();
    void OnZoomEditFocus();

    // The menu buttons' drop-downs.
    void OnFileMenu();
    void OnEditMenu();
    void OnViewMenu();
    void OnInsertMenu();
    void OnToolsMenu();
    void OnVoteMenu();
    void OnCameraMenu();
    void OnWindowMenu();
    void OnSettingMenu();
    void OnHelpMenu();
    void OnRecentFile(UINT id);
    void OnWindowItem(UINT id);

    // The File menu's document, mail and export commands (CMenuDialogFile.cpp).
    void OnFileNew();
    void OnFileClose();
    void OnMailRecipient();
    // Import: pages of another document after the current page (the page import dialog).
    void OnFileImport();
    void OnExportImage();
    void OnExportWebPage();
    // Printing the current pane's pages (CMenuDialogPrint.cpp): with the print dialog, in the
    // preview window, into a PDF file the user names, and into a PDF that mail sends.
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnExportPdf();
    void OnMailRecipientPdf();
    // The PDF dialog over the view's pages; the file written, or nothing.
    std::optional<QString> RunPdfDialog(CQuorNoteView& view, const QString& suggested);
    // The application's New made a frame: its title and first page.
    void InitNewDocument();
    // Before a command that a running vote would upset: false when the vote goes on.
    bool EndVoteFirst();
    void SetExportChooser(std::unique_ptr<ExportChooser> chooser);
    PageExporter m_exporter;

    // The Insert menu (CMenuDialogInsert.cpp): each object at the page's next insertion
    // offset with one undo step.
    void OnInsertBlankPage();
    // The text tool makes a box at the insertion offset.
    void OnInsertText();
    void OnInsertPictureFile();
    void OnInsertCameraPicture();
    // A link on every selected graphic (one undo step), or a new link box.
    void OnInsertLink();
    // Where the link command asks; tests put their answers in place.
    std::function<std::optional<LinkChoice>(const LinkChoice& previous)> m_pfnLinkDialog;
    LinkChoice m_linkValues;
    // The link dialog over m_linkValues, with the frame's modal-dialog flag set meanwhile; the
    // view's link command asks here too.
    std::optional<LinkChoice> RunLinkDialog(CMainFrame& frame);
    // A WMV or AVI video at the page's insertion offset with one undo step, an FLV through the
    // resource library; the file is asked for when path is empty. A video its reader does not
    // open is reported and inserts nothing. 1 when it came as far as the insert attempt (a
    // file of another kind included), 0 when it stopped before: no page or the dialog cancelled.
    int InsertVideoFile(const QString& path);
    // A movie file goes to the resource library; a file of another kind is refused.
    void OnInsertFlashFile();
    // A sound on the selection, or a new sound object at the insertion offset.
    void OnInsertSound();
    // Where the video and flash commands ask for their file; tests put answers in place.
    std::function<std::optional<QString>(const MediaFileRequest&)> m_pfnChooseMediaFile;
    // Where the sound commands ask (the sound dialog); tests put answers in place.
    std::function<std::optional<SoundDialogValues>(const SoundDialogValues& initial)> m_pfnSoundDialog;
    // The sound dialog from initial, with the frame's modal-dialog flag set meanwhile; the
    // view's sound command asks here too.
    std::optional<SoundDialogValues> RunSoundDialog(CMainFrame& frame, const SoundDialogValues& initial);
    // The frame's modal-dialog flag, set while a dialog of the panel runs, with the buttons
    // refreshed for it.
    void SetDialogBusy(CMainFrame& frame, bool busy);

    // Display modes and window commands (CMenuDialogModes.cpp).
    void OnDesktopMode();
    void OnNormalMode();
    void OnMinimize();
    void OnRestore();
    void OnFullScreen();
    // ID_UPDATE_MENU_STATE: which buttons are enabled and which of each pair shows.
    void OnUpdateState();
    // The close button and the File menu's Exit: the program's exit, after a running vote
    // was ended.
    void OnExit();

    CHoverPNGButton m_btnFile;
    CHoverPNGButton m_btnEdit;
    CHoverPNGButton m_btnView;
    CHoverPNGButton m_btnInsert;
    CHoverPNGButton m_btnTools;
    CHoverPNGButton m_btnHelp;
    CHoverPNGButton m_btnCamera;
    CHoverPNGButton m_btnWindow;
    CHoverPNGButton m_btnSetting;
    CHoverPNGButton m_btnVote;
    CHoverPNGButton m_btnZoomOut;
    CHoverPNGButton m_btnZoomIn;
    CHoverPNGButton m_btnAddPage;
    CHoverPNGButton m_btnPrevPage;
    CHoverPNGButton m_btnNextPage;
    CHoverPNGButton m_btnSinglePage;
    CHoverPNGButton m_btnNormalMode;
    CHoverPNGButton m_btnDesktopMode;
    CHoverPNGButton m_btnMinimize;
    CHoverPNGButton m_btnRestore;
    CHoverPNGButton m_btnFullScreen;
    CHoverPNGButton m_btnSplitWindow;
    CHoverPNGButton m_btnClose;
    MenuTree m_menuPanel;
    // The sub-menu dropped down last.
    MenuTree* m_pDropDown = nullptr;
    std::unique_ptr<CMyMenu> m_pOwnerDrawMenu;
    CEditableEdit m_editZoom;
    std::array<int, 6> m_nPenButtonFunction{};
    WORD m_wMediaKeyVolumeUp = 120;
    WORD m_wMediaKeyVolumeDown = 119;
    WORD m_wMediaKeyMute = 118;
    QString m_strText;
    QString m_strCheckPicture;
    // Each item of the drop-down shown last: 1 enabled, 0 grayed or disabled.
    std::map<UINT, int> m_mapItemEnabled;
    // Set while voting mode runs: the panel's own close is refused.
    int m_bCloseGrayed = 0;
    // Set by the pen-receiver thread when the teacher pen reports its battery.
    std::atomic<int> m_bTeacherPenSeen{0};

    // A slide show started by a pen button ends with the next press, one flag for each pen model.
    std::atomic<int> m_bSlideShowStarted{0};
    std::atomic<int> m_bPresentationShowStarted{0};

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void DoDataExchange() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnCopyData(CWnd* from, const COPYDATASTRUCT* data) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    void OnClose() override;
    // Shows the converted drop-down under the button; the chosen command comes back posted.
    virtual void TrackDropDown(CMyMenu& menu, int x, int y);

private:
    // rules: false ends the drop-down without a menu.
    void DropDown(int position, CHoverPNGButton& button, const std::function<bool(MenuTree&)>& rules);
    void RecordMenuItemStates(const MenuTree& menu);
    void LoadAndLocalizeMenu();
    CHoverPNGButton* ButtonOf(UINT id);
    void SetZoomText(int percent);
    // To the step the index function picks from the view's zoom.
    void StepZoom(int (*stepIndex)(int percent));
    void AddHandlers();
    // Every item of the drop-down menus gets its menu's rules as its enabling and check rules,
    // each button those of the panel's state refresh.
    void AddMenuItemRules();
    bool MenuItemState(int position, UINT id, bool (MenuItem::*state)() const);
    // The inter-process entry: numeric codes, then the texts and a handed document.
    void SetPenButtonFunctions(std::span<const BYTE> payload);
    void SetPointerSpeedLevel(std::span<const BYTE> payload);
    bool ReloadClassDatabasePath();
    void OnDatabaseReleased();
    BOOL OnTextCommand(std::span<const BYTE> payload);
    BOOL InsertHandedFile(const QString& path, bool video);
    // The pen buttons' input shapes.
    hid::InputInjector& Injector();
    UINT TapKey(WORD key);
    UINT CtrlShiftChord(WORD key);
    UINT MousePair(DWORD first, DWORD second);
    UINT ToggleSlideShow(std::atomic<int>& started);
    void RunVideoPanel(VideoPanelCommand command);
    void CyclePointerSpeed();

    void AddModeHandlers();
    void AddPageHandlers();
    void AddInsertHandlers();
    void LinkSelectedGraphics(CMainFrame& frame);
    void InsertNewLink(CMainFrame& frame);
    static QString LinkCaption();
    std::optional<QString> ChooseMediaFile(const MediaFileRequest& request);
    // The whiteboard's folder, where the file dialogs start.
    QString DocumentsFolder() const;
    void TurnPage(int step);
    // A running vote: the user asked whether to stop it, and it ends on OK; false keeps it.
    bool EndVoteBeforeExit(CMainFrame& frame);
    void RunExit();
    void AddSettingHandlers();
    // The pen settings programs open only while the receiver sees the teacher pen.
    void RunPenToolCommand(const std::function<void()>& open);
    void AddFileHandlers();
    // The main window's document and current page, when its current pane shows one.
    CQuorNoteDoc* ExportDocument(int& pageIndex);
    // The export dialog with the frame marked busy while it is open.
    template <typename Choose> auto RunExportDialog(Choose choose);
    // The board view of the current pane, when it shows a page.
    CQuorNoteView* PrintView();
    // mailsend in the install folder; says so and gives nothing when it is not installed.
    std::optional<std::filesystem::path> MailSender(CWnd* owner);
    void RunModeCommand(void (DisplayModeCommands::*command)());

    CQuorNoteApp& app_;
    std::unique_ptr<MenuPanelBoard> m_pBoard;
    std::unique_ptr<MenuPanelPeers> m_pPeers;
    std::unique_ptr<MenuPanelFrameHost> m_pFrameHost;
    hid::InputInjector* m_pInjector = nullptr;
    std::unique_ptr<ExportChooser> m_pExportChooser;
    bool m_bLinkDialogOpen = false;
};
