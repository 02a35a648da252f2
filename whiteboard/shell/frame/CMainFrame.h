#pragma once
// The main frame of one whiteboard document: its client area holds the views of the current
// split layout in the main column, and it carries the document's window states (maximised on
// the monitor under the cursor, restored with a caption) and desktop mode, where it turns
// into an almost invisible full-screen layer over the desktop.

#include "platform/hotplug/DeviceNotices.h"
#include "platform/ui/CWnd.h"
#include "whiteboard/shell/frame/CControlSplitWnd.h"
#include "whiteboard/shell/frame/CViewExSplitWnd.h"
#include "whiteboard/shell/frame/DocumentFile.h"
#include "whiteboard/shell/frame/SplitLayoutWnd.h"
#include "whiteboard/view/view/PrintSettings.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

class CQuorNoteApp;
class CQuorNoteDoc;
class CQuorNoteView;
class Graphic;
class IPaneDocument;
class IPaneView;
class QObject;

// What a scanner source hands the frame; the scanner subsystem fills it in.
class CTwain {
public:
    virtual ~CTwain() = default;
    // Whether the next picture is taken.
    virtual bool ShouldAcceptImage() = 0;
    // A scanned picture as a packed DIB (header, palette, rows), read during the call only.
    virtual void OnImageReceived(std::span<const BYTE> packedDib, int bitsPerPixel) = 0;
};

// The frame's close command and its backup of the document.
inline constexpr UINT ID_CLOSE_FRAME = 8162;
inline constexpr UINT ID_BACKUP_DOCUMENT = 9034;
// The frame becomes the current one (sent on activation); the floating panels are shown again
// in their normal state, or minimised.
inline constexpr UINT ID_SET_CURRENT_FRAME = 8072;
inline constexpr UINT ID_RESTORE_PANELS = 7386;
inline constexpr UINT ID_MINIMIZE_PANELS = 7387;
// The smallest size the user can give the frame.
inline constexpr int kMinFrameWidth = 640;
inline constexpr int kMinFrameHeight = 480;
// The document's page commands.
inline constexpr UINT ID_NEW_PAGE_AFTER_CURRENT = 570;
inline constexpr UINT ID_DELETE_PAGE = 571;

// Warning 8169 before an object that only this computer will show goes on a page mirrored
// from another computer: true when the user goes on.
bool AskBeforeLocalObjectOnSharedPage(CWnd* owner);

class CMainFrame : public CWnd, public CTwain {
public:
    static constexpr const char* kWindowClass = "QuorNoteMainFrame";

    explicit CMainFrame(CQuorNoteApp& app);
    ~CMainFrame() override;

    // Created hidden, with its client area.
    bool CreateFrame();
    // The path of the document the frame holds; the title shows its file name.
    // The document was read from path: the frame holds that file from now on and is titled by it.
    void SetDocumentFile(const QString& path);
    // The document of the panes; the views are made for it from then on.
    void SetDocument(IPaneDocument* document);
    void SetViewFactory(SplitLayoutWnd::ViewFactory factory);
    // The whiteboard document the frame holds; null with no document behind the panes.
    void SetActiveDocument(CQuorNoteDoc* document) { m_pActiveDocument = document; }
    CQuorNoteDoc* GetActiveDocument() const { return m_pActiveDocument; }
    // The title of the frame's file, or the default title for a document never saved.
    void ShowFileTitle();

    // Closing the frame (CMainFrameClose.cpp). Command 8162: asks to save, then closes.
    void OnCloseFrame();
    // Program exit: 0 refuses the close, otherwise the frame may go. A frame whose own close
    // was agreed to already is not asked again.
    int QueryClose();
    // Command 9034: the modified document into the backup folder, when it changed since the
    // last copy and no dialog is open on the frame.
    void OnBackupDocument();
    // The backup copy written now, whatever is open (the session ends); false when the
    // document has no unsaved changes, none since the last copy, or the copy failed.
    bool WriteBackupCopy();

    CQuorNoteApp& App() const { return app_; }
    // Panes. Null while a layout switch runs and before the client area exists.
    IPaneView* GetPaneView(int column, int row) const;
    // Pane k of the split layout, for the layout record: out of range gives the last pane,
    // layout 23 counts down its columns; none in the single view.
    IPaneView* GetLayoutPane(int index) const;
    // Pane k for the student pens, in the pane order of every layout; in the single view
    // index 0 is the current pane's view and any other none.
    IPaneView* GetSplitPane(int index) const;
    // The layout record: pane pings and zooms kept across layouts, the layout saved for
    // voting and desktop mode.
    CControlSplitWnd m_controlSplit{*this};
    IPaneView* GetCurrentPaneView() const;
    // The whiteboard view of the current pane; null without one.
    CQuorNoteView* GetCurrentBoardView() const;
    void SetCurrentPane(int column, int row);
    int GetCurrentColumn() const { return m_nCurrentColumn; }
    int GetCurrentRow() const { return m_nCurrentRow; }
    int GetLayout() const { return m_nLayout; }
    // The student-pen panels docked again onto the panes they serve.
    void RefreshAllSplitPanes();
    // The layout chooser's direct way to any layout; 5 is the single view.
    void SwitchLayout(int layout);
    void OnSingleLayout();
    void PrepareLayoutChange();
    // Gives the menu panel back the place PrepareLayoutChange took it from.
    void UndoPrepareLayoutChange();

    // Desktop mode on or off; nothing when it already is.
    void SetDesktopMode(bool on);
    bool IsDesktopMode() const { return m_bDesktopMode != 0; }
    // Maximised onto the work area of the monitor under the cursor (or the only one).
    void PlaceMaximized();
    // Screens came, went or changed size.
    void OnDisplayChange();
    // Tells the menu panel to refresh its button states.
    static void SendMenuStateRefresh();

    // Activation and the floating panels (CMainFrameStates.cpp). WA_ACTIVE and WA_CLICKACTIVE
    // make the frame current (command 8072) unless the program is exiting.
    void OnActivate(UINT state);
    void OnSetCurrentFrame();
    // The whiteboard became active (true) or another program did (false).
    void OnActivateApp(bool active);
    void OnMinimizePanels();
    void OnRestorePanels();
    // Desktop mode's layers shown again over the whole screen, the white ones filled.
    void RefreshLayers();
    // Window states as WM_SIZE reports them (SIZE_MINIMIZED, SIZE_RESTORED), and WM_ENABLE.
    void OnSizeMinimized();
    void OnSizeRestored();
    void OnEnable(bool enabled);
    // While desktop mode places the frame, the window states it passes through are not the user's.
    bool IsPlacingForDesktop() const { return m_bApplyingDesktopLook; }
    // The current view's page grows to the view's size; it never shrinks.
    void StretchPageToView();

    // Every scanned picture is taken, and goes onto the page of the current pane's view.
    bool ShouldAcceptImage() override { return true; }
    void OnImageReceived(std::span<const BYTE> packedDib, int bitsPerPixel) override;

    // Pictures on the current page (CMainFrameInsert.cpp), each at the page's next insertion
    // offset, one undo step and selected. A file the picture reader cannot read is reported
    // and inserts nothing.
    void OnInsertPictureFile();
    void InsertPictureFile(const QString& path);
    // The live camera picture, unless the page shows it already; the camera-insert flag is set.
    void OnInsertCameraGraphic();
    void InsertDocCamGraphic();
    // A copy of the live camera picture, which the still was drawn into, at the page's next
    // insertion offset and the still's size; on a new page first when asked.
    void InsertCameraSnapshot(bool newPage, SIZE still);
    // The graphic of the latest insert; not owned, valid while it exists.
    Graphic* m_pLastInserted = nullptr;
    QString m_strLastPicturePath;
    // Where the picture command asks for its file; tests put their answer in place.
    std::function<std::optional<QString>(CWnd* owner)> m_pfnChoosePictureFile;

    // A device came or went (DBT_DEVICEARRIVAL, DBT_DEVICEREMOVECOMPLETE): the maker's
    // cameras restart or leave service, the pen receiver is looked for or released.
    BOOL OnDeviceChange(UINT event, const hotplug::DeviceNotice* notice);

    DocumentFile m_file;
    QString m_strDefaultTitle;
    int m_bHasDocument = 0;
    // The zoom step the menu panel's step buttons went to last; 3 is 100 %.
    int8_t m_nZoomStep = 3;
    int m_bDesktopMode = 0;
    int m_bSecondDesktop = 0;
    int m_bWindowed = 1;
    int m_bPanelsMinimized = 0;
    BYTE m_nWindowState = 0; // 2 minimised, 1 maximised, 0 normal
    int m_bBusyDialog = 0;
    int m_bClosing = 0;
    // The exit asks a frame to close: its close handling says whether it agreed.
    int m_bAgreedToClose = 0;
    int m_bClosingFromExit = 0;
    // The user answered the frame's own save question and the frame goes.
    int m_bCloseAgreed = 0;
    // Set when a document was created or loaded: backups may be taken.
    int m_bBackupAllowed = 0;
    // The document's change count when its last backup copy was written.
    std::optional<uint32_t> m_backedUpChanges;
    // The close probe: a caller sets the query, and the close handler only answers.
    int m_bCloseQuery = 0;
    int m_bCloseAnswer = 0;
    // The probe as one question: whether the window may change now (not while a vote holds it
    // or another frame closes).
    bool MayChange();
    // How the views print and export PDF files, for the run: the print and PDF dialogs write it.
    PrintSettings m_printSettings;
    // Set while voting mode runs: the window's own close is refused.
    int m_bCloseGrayed = 0;
    // Whether a vote runs; the vote keeps the split layout through desktop mode. Until voting
    // is built its stand-in answers.
    std::function<bool()> IsVoteRunning;

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnClose() override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;

private:
    bool OnCreateClient();
    void DestroyMainPane();
    void DestroyClient();
    bool CreateMainPane(int layout, int firstPage);
    void FitMainPane();
    void ApplyDesktopLook(bool on);
    // Every registered floating panel translucent in desktop mode, opaque again after it.
    void ApplyPanelTranslucency(bool on);
    // The first frame makes the three layers; later frames only hide the plain one.
    void CreateLayerDialogs();
    void RecreateLayerDialogs();
    void ShowLayers();
    void HideLayers();
    // Commands 558 to 603: the current tool's number.
    bool OnToolCommand(UINT id);
    // The end of a layout switch: thumbnails, the menu panel back, the panes' refresh, the
    // menu panel's states.
    void FinishLayoutSwitch(bool panelAlreadyMoved);
    // The title of the frame's file again, or its default title, after the panes were rebuilt.
    void ShowLayoutTitle();
    void WatchWindowAndScreens();
    // Closing: the frames hidden while the save question shows.
    std::vector<CMainFrame*> HideOtherFrames();
    bool AnotherFrameIsClosing() const;
    void WatchDevices();

    CQuorNoteApp& app_;
    // The frame's splitter: a zero-width column 0 and the layout column.
    CViewVExSplitWnd m_wndSplitter;
    std::unique_ptr<CWnd> m_pHiddenColumn;
    std::unique_ptr<SplitLayoutWnd> m_pMainPane;
    SplitLayoutWnd::ViewFactory m_viewFactory;
    IPaneDocument* m_pDocument = nullptr;
    int m_nMainColumn = -1;
    int m_nLayout = 5;
    bool m_bLayoutSwitching = false;
    int m_nCurrentColumn = 0;
    int m_nCurrentRow = 0;
    CQuorNoteDoc* m_pActiveDocument = nullptr;
    RECT m_rcMenuPanel;
    std::mutex m_noticeLock;
    std::deque<hotplug::DeviceNotice> m_notices;
    // Last of the device members: its end joins the thread that fills the queue.
    std::unique_ptr<hotplug::DeviceWatch> m_deviceWatch;
    bool m_bMenuPanelMoved = false;
    bool m_bApplyingDesktopLook = false;
};
