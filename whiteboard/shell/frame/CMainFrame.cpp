/*
 * Runs the main window: a splitter whose second column holds one SplitLayoutWnd of panes, torn
 * down and rebuilt on each layout switch. Commands arrive in OnCommand, window and screen events
 * through event filters, and device notices through a locked queue emptied on the UI thread. While
 * panes are replaced, m_bLayoutSwitching makes the pane getters answer null, and m_bMenuPanelMoved
 * records that the menu panel is parked off screen. Desktop mode reuses these steps: it normally
 * falls back to the single layout, then turns the frame into a nearly invisible sheet over the
 * screen.
 */
#include "whiteboard/shell/frame/CMainFrame.h"

#include "canvas/document/Canvas.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Monitors.h"
#include "platform/ui/ScreenMetrics.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/response/votepanel/VoteRunning.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/common/MakerDevices.h"
#include "whiteboard/shell/frame/FramePlacement.h"
#include "whiteboard/shell/frame/LayoutSwitch.h"
#include "whiteboard/shell/frame/MenuStateRules.h"
#include "whiteboard/shell/frame/PaneDocument.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/frame/StubPaneView.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/toolbar/CCustomizedToolBar.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"
#include "whiteboard/view/desktop/CTransparentDialog.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>
#include <algorithm>

namespace {

constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT kSingleLayoutCommand = 587;
constexpr UINT kSingleLayoutCommand2 = 586;

// A changed document is copied into the backup folder at the next tick, so a crash or a lost
// session costs at most this much of a lesson.
constexpr UINT_PTR kBackupTimer = 9034;
constexpr UINT kBackupIntervalMs = 60 * 1000;

// The recorder's note that writing failed.
constexpr UINT kRecordingErrorMessage = 9035;

// Commands the frame takes and leaves without effect.
constexpr UINT kIgnoredCommands[] = {608, 609, 611, 616, 619, 621, 622, 674};

// Looked up afresh on each use, so callers have to expect null when no such panel exists.
CWnd* findMenuPanel()
{
    const QString className = QStringLiteral("CMenuDialog");
    return CWnd::FindWindow(&className, nullptr);
}

// Window-state changes and screen changes, turned into the frame's size and display handlers.
// A press into the frame while another window is active activates the frame first, before the
// press reaches the view, as a click does on Windows; the window system's own activation, which
// comes after the click (sometimes twice), is then no second activation (it would hide the panel
// the click showed).
class FrameWatcher : public QObject {
public:
    // The widget is the parent and deletes the watcher, so nobody else may own it.
    FrameWatcher(CMainFrame& frame, QWidget* widget)
        : QObject(widget)
        , frame_(frame)
        , widget_(widget)
    {
        widget->installEventFilter(this);
        // A press goes first to the child widget under the pointer, so a filter on the frame alone
        // would not see it ahead of the view.
        qApp->installEventFilter(this);
        auto watchScreen = [this](QScreen* screen) {
            connect(screen, &QScreen::geometryChanged, this, [this] { Later(); });
            connect(screen, &QScreen::availableGeometryChanged, this, [this] { Later(); });
        };
        for (QScreen* screen : QGuiApplication::screens())
            watchScreen(screen);
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen* screen) {
            watchScreen(screen);
            Later();
        });
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { Later(); });
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { frame_.OnActivateApp(state == Qt::ApplicationActive); });
    }

    static constexpr UINT WA_ACTIVE = 1, WA_CLICKACTIVE = 2;

    ~FrameWatcher() override { qApp->removeEventFilter(this); }

    // Only watches: each path returns false, so the events travel on to their receivers.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* pressed = qobject_cast<QWidget*>(watched);
            if (pressed && pressed->window() == widget_ && !widget_->isActiveWindow() && !activated_) {
                // Set before the call, so that the WindowActivate following this press finds the
                // flag up and reports nothing. WindowDeactivate lowers it for the next round.
                activated_ = true;
                frame_.OnActivate(WA_CLICKACTIVE);
            }
            return false;
        }
        if (watched != widget_)
            return false;
        auto* widget = widget_;
        switch (event->type()) {
        case QEvent::WindowStateChange: {
            // Desktop placement maximizes the frame itself; that change must not be answered like
            // one made by the user.
            if (frame_.IsPlacingForDesktop())
                break;
            // The old state tells a restore from other changes. In desktop mode, going from normal
            // to maximized reports nothing, while going from minimized to maximized ends in
            // OnSizeRestored.
            const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
            if (widget->isMaximized() && !frame_.IsDesktopMode())
                QTimer::singleShot(0, this, [this] {
                    // Desktop mode may have begun meanwhile: it places the frame itself.
                    if (!frame_.IsDesktopMode())
                        frame_.PlaceMaximized();
                });
            else if (widget->isMinimized())
                frame_.OnSizeMinimized();
            else if (before & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
                frame_.OnSizeRestored();
            break;
        }
        case QEvent::WindowActivate:
            if (!activated_)
                frame_.OnActivate(WA_ACTIVE);
            activated_ = true;
            break;
        case QEvent::WindowDeactivate:
            activated_ = false;
            break;
        case QEvent::EnabledChange:
            frame_.OnEnable(widget->isEnabled());
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The zero timer lets the screen signal return before the frame is moved. With the watcher as
    // context, a pending call is dropped if the watcher goes first.
    void Later()
    {
        QTimer::singleShot(0, this, [this] { frame_.OnDisplayChange(); });
    }

    CMainFrame& frame_;
    QWidget* widget_;
    // Activated and not deactivated since: a second activation is none.
    bool activated_ = false;
};

} // namespace

CMainFrame::CMainFrame(CQuorNoteApp& app)
    : app_(app)
{
    // Stub panes serve until SetViewFactory supplies another factory. The document pointer is read
    // when a pane is made, so one set after construction still reaches later panes.
    m_viewFactory = [this] { return std::make_unique<StubPaneView>(m_pDocument); };
    IsVoteRunning = [] { return g_bVoteRunning != 0; };
    app_.Frames().Add(this);
}

CMainFrame::~CMainFrame()
{
    // The watch calls back on its own thread into the notice queue and posts to this window, so it
    // has to end before either goes away.
    m_deviceWatch.reset();
    DestroyClient();
    DestroyWindow();
    app_.Frames().Remove(this);
}

bool CMainFrame::CreateFrame()
{
    return CreateEx(0, QString::fromLatin1(kWindowClass), QString(), WS_CAPTION, GetWorkArea(), nullptr, 0);
}

int CMainFrame::OnCreate()
{
    if (CWnd::OnCreate() == -1 || !OnCreateClient())
        return -1;
    GetWidget()->setMinimumSize(kMinFrameWidth, kMinFrameHeight);
    // Watching starts after the client area exists, so that a resize has a splitter to fit.
    WatchWindowAndScreens();
    SetTimer(kBackupTimer, kBackupIntervalMs);
    WatchDevices();
    AddMessageHandler(kRecordingErrorMessage, [](WPARAM, LPARAM) -> LRESULT {
        AfxMessageBox(LocalText(u"CMainFrame", u"RecordingError",
            u"An unexpected error occurred while video recording. Changing the vizualizer's resolution "
            u"setting will stop video recording."));
        return 1;
    });
    return 0;
}

bool CMainFrame::OnCreateClient()
{
    if (!m_wndSplitter.CreateStatic(this, 1, 2))
        return false;
    // One-pixel bars; column 0 has no width, the layout column takes the client area.
    m_wndSplitter.m_cxSplitter = m_wndSplitter.m_cySplitter = 1;
    m_wndSplitter.m_cxBorder = m_wndSplitter.m_cyBorder = 0;
    m_wndSplitter.SetColumnInfo(0, 0, 0);
    // An empty window fills cell (0, 0), so that both cells of the 1 by 2 splitter are occupied.
    m_pHiddenColumn = std::make_unique<CWnd>();
    m_pHiddenColumn->CreateEx(0, QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0},
        &m_wndSplitter, CSplitterWnd::IdFromRowCol(0, 0));
    if (!CreateMainPane(kSingleLayout, 0))
        return false;
    m_nMainColumn = 1;
    m_nLayout = kSingleLayout;
    CreateLayerDialogs();
    m_nCurrentColumn = 0;
    m_nCurrentRow = 0;
    return true;
}

void CMainFrame::WatchWindowAndScreens()
{
    // Both filters are children of the frame's widget and are deleted with it, which is why
    // neither pointer is kept.
    new FrameWatcher(*this, GetWidget());
    struct Resize : QObject {
        CMainFrame& frame;
        Resize(CMainFrame& f, QWidget* w)
            : QObject(w)
            , frame(f)
        {
            w->installEventFilter(this);
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            // A size or a move of the frame first ends a text edit in progress.
            const bool resized = event->type() == QEvent::Resize;
            // Size and move events already come while the window is being created, hence the
            // startup check before the services are used. Fitting the panes below does not wait
            // for startup.
            if ((resized || event->type() == QEvent::Move) && frame.app_.StartupComplete())
                frame.app_.Services().EndTextEditing();
            if (resized)
                frame.FitMainPane();
            // The student-pen panels follow the panes they serve.
            if (event->type() == QEvent::Move && frame.app_.StartupComplete())
                frame.RefreshAllSplitPanes();
            return false;
        }
    };
    new Resize(*this, GetWidget());
}

// Notices come on the watch's thread and wait in a queue for the UI thread.
void CMainFrame::WatchDevices()
{
    AddMessageHandler(hotplug::WM_DEVICECHANGE, [this](WPARAM, LPARAM) -> LRESULT {
        std::deque<hotplug::DeviceNotice> notices;
        {
            // The queue is swapped out under the lock and handled outside it, so slow device
            // handlers do not hold up the watch's thread.
            std::lock_guard lock(m_noticeLock);
            notices.swap(m_notices);
        }
        for (const hotplug::DeviceNotice& notice : notices)
            OnDeviceChange(notice.event, &notice);
        return TRUE;
    });
    m_deviceWatch = hotplug::WatchDevices([this](const hotplug::DeviceNotice& notice) {
        bool first = false;
        {
            // Only a notice that finds the queue empty posts a message. Three arriving before the
            // UI thread gets to run cause one message, and its handler takes all three. As
            // emptying uses the same lock, the next notice finds an empty queue and posts again.
            std::lock_guard lock(m_noticeLock);
            first = m_notices.empty();
            m_notices.push_back(notice);
        }
        if (first)
            PostMessage(hotplug::WM_DEVICECHANGE);
    });
}

BOOL CMainFrame::OnDeviceChange(UINT event, const hotplug::DeviceNotice* notice)
{
    // Acts only on a finished arrival or removal; other events are acknowledged with TRUE and
    // dropped.
    if (!notice || (event != hotplug::DBT_DEVICEARRIVAL && event != hotplug::DBT_DEVICEREMOVECOMPLETE))
        return TRUE;
    const bool arrival = event == hotplug::DBT_DEVICEARRIVAL;
    switch (ClassifyDevicePath(notice->path)) {
    case MakerDevice::Camera:
        arrival ? app_.OnCameraArrival() : app_.OnCameraRemoval();
        break;
    case MakerDevice::Receiver:
        arrival ? app_.OnReceiverArrival() : app_.OnReceiverRemoval();
        break;
    case MakerDevice::None:
        // Leaves before the repaint below, since a foreign device changes nothing shown here.
        return TRUE;
    }
    Invalidate();
    return TRUE;
}

void CMainFrame::OnDestroy()
{
    m_deviceWatch.reset();
    m_bBackupAllowed = 0;
    if (CCustomizedToolBar* customizer = app_.GetToolBarCustomizer(); customizer && customizer->GetSafeHwnd())
        customizer->ShowWindow(SW_HIDE);
    if (CDYNTOOLVIEW* bar = app_.GetToolBar(); bar && bar->GetSafeHwnd())
        bar->ClearSelection();
    // The panel outlives this frame unless the application is ending. If PrepareLayoutChange had
    // parked it above the screen, y = 0 brings it back into sight with its left edge and size
    // kept.
    if (!app_.Exiting()) {
        if (CWnd* panel = findMenuPanel()) {
            const RECT r = panel->GetWindowRect();
            panel->ShowWindow(SW_SHOW);
            panel->MoveWindow(r.left, 0, r.Width(), r.Height());
        }
    }
    DestroyClient();
}

// Runs from OnDestroy and again from the destructor; the second pass finds the pointers already
// null. The panes go before the splitter because they are windows inside it.
void CMainFrame::DestroyClient()
{
    m_pMainPane.reset();
    m_pHiddenColumn.reset();
    m_wndSplitter.DestroyWindow();
}

void CMainFrame::SetDocumentFile(const QString& path)
{
    m_file = DocumentFile::Held(path);
    m_bHasDocument = 1;
    SetWindowText(m_file.FileName());
}

void CMainFrame::ShowFileTitle()
{
    const QString name = m_file.FileName();
    SetWindowText(name.isEmpty() ? m_strDefaultTitle : name);
}

// Rebuilds no pane; the default view factory reads the pointer when the next pane is made.
void CMainFrame::SetDocument(IPaneDocument* document)
{
    m_pDocument = document;
}

// Counts from the next pane creation on. The first panes are made while the window is created, so
// a factory meant for them has to be set before CreateFrame.
void CMainFrame::SetViewFactory(SplitLayoutWnd::ViewFactory factory)
{
    m_viewFactory = std::move(factory);
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    if (id == kBackupTimer)
        OnBackupDocument();
}

BOOL CMainFrame::OnEraseBkgnd(QPainter& dc)
{
    dc.fillRect(GetWidget()->rect(), Qt::white);
    return TRUE;
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The command id is the low word; the high word may carry a notification code. A wParam of
    // 0x0001024B gives id 587.
    const UINT id = LOWORD(DWORD(wParam));
    if (id == ID_CLOSE_FRAME) {
        OnCloseFrame();
        return TRUE;
    }
    // Without an active document the page commands are not consumed here and fall through to the
    // later checks.
    if (id == ID_NEW_PAGE_AFTER_CURRENT && m_pActiveDocument) {
        m_pActiveDocument->OnNewPageAfterCurrent();
        return TRUE;
    }
    if (id == ID_DELETE_PAGE && m_pActiveDocument) {
        m_pActiveDocument->OnDeletePage();
        return TRUE;
    }
    // The tool commands are asked before the ids below, so an id claimed there does not reach the
    // rest of this chain.
    if (OnToolCommand(id))
        return TRUE;
    if (id == ID_SET_CURRENT_FRAME) {
        OnSetCurrentFrame();
        return TRUE;
    }
    if (id == ID_RESTORE_PANELS) {
        OnRestorePanels();
        return TRUE;
    }
    if (id == ID_MINIMIZE_PANELS) {
        OnMinimizePanels();
        return TRUE;
    }
    // Answered with TRUE so that the base class does not get them.
    if (std::find(std::begin(kIgnoredCommands), std::end(kIgnoredCommands), id) != std::end(kIgnoredCommands))
        return TRUE;
    if (id == ID_BACKUP_DOCUMENT) {
        OnBackupDocument();
        return TRUE;
    }
    if (id == ID_FILE_CLOSE) {
        // Destroying the window waits for the event loop, so this handler and its callers return
        // first. The widget as context cancels the call if it is gone by then.
        QTimer::singleShot(0, GetWidget(), [this] { DestroyWindow(); });
        return TRUE;
    }
    if (id == kSingleLayoutCommand || id == kSingleLayoutCommand2) {
        OnSingleLayout();
        return TRUE;
    }
    if (const std::optional<int> layout = LayoutOfCommand(int(id))) {
        SwitchLayout(*layout);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

IPaneView* CMainFrame::GetPaneView(int column, int row) const
{
    // In mid-switch m_nLayout may already name the new layout while its panes are not ready, so no
    // pane is handed out. Callers must handle null.
    if (m_bLayoutSwitching || !m_pMainPane)
        return nullptr;
    return m_pMainPane->GetPane(LookUpPane(m_nLayout, m_nCurrentColumn, m_nCurrentRow, column, row));
}

IPaneView* CMainFrame::GetLayoutPane(int index) const
{
    if (m_bLayoutSwitching || !m_pMainPane)
        return nullptr;
    // The layout's order table may have no pane for this index, and the pane window may hold fewer
    // than expected; both give null.
    const int k = LayoutPaneOrder(m_nLayout, index);
    return k >= 0 && size_t(k) < m_pMainPane->GetPaneCount() ? m_pMainPane->GetPaneAt(size_t(k)) : nullptr;
}

IPaneView* CMainFrame::GetSplitPane(int index) const
{
    if (m_bLayoutSwitching || !m_pMainPane)
        return nullptr;
    // The single layout has just one pane, so only index 0 has an answer.
    if (m_nLayout == kSingleLayout)
        return index == 0 ? GetCurrentPaneView() : nullptr;
    const int k = SplitPaneOrder(m_nLayout, index);
    return k >= 0 && size_t(k) < m_pMainPane->GetPaneCount() ? m_pMainPane->GetPaneAt(size_t(k)) : nullptr;
}

IPaneView* CMainFrame::GetCurrentPaneView() const
{
    return GetPaneView(m_nCurrentColumn, m_nCurrentRow);
}

CQuorNoteView* CMainFrame::GetCurrentBoardView() const
{
    IPaneView* pane = GetCurrentPaneView();
    return pane ? pane->GetBoardView() : nullptr;
}

void CMainFrame::RefreshAllSplitPanes()
{
    if (m_bLayoutSwitching || !m_pMainPane)
        return;
    FramePanelHooks& hooks = app_.FrameHooks();
    if (m_nLayout == kSingleLayout) {
        if (IPaneView* view = GetCurrentPaneView())
            hooks.DockStudentPanels(*this, *view, false);
        return;
    }
    for (int k = 0; k < PaneCount(m_nLayout); ++k) {
        if (IPaneView* view = GetSplitPane(k))
            hooks.DockStudentPanels(*this, *view, false);
    }
}

void CMainFrame::SetCurrentPane(int column, int row)
{
    m_nCurrentColumn = column;
    m_nCurrentRow = row;
    // During a switch the refresh is left to FinishLayoutSwitch, which does it once after the
    // panes are built.
    if (m_pMainPane && !m_bLayoutSwitching && app_.StartupComplete())
        app_.FrameHooks().RefreshThumbnails();
}

void CMainFrame::PrepareLayoutChange()
{
    // The panel waits above the screen while the panes are replaced. A switch inside a
    // display-mode switch keeps the place the outer one took it from.
    if (m_bMenuPanelMoved)
        return;
    if (CWnd* panel = findMenuPanel()) {
        // The place is saved before the move, and the flag is raised only if a panel was found, so
        // the undo has nothing to do without one.
        m_rcMenuPanel = panel->GetWindowRect();
        m_bMenuPanelMoved = true;
        // A panel 400 high at y = 100 goes to y = -400, which puts its bottom edge exactly at the
        // top of the screen.
        panel->MoveWindow(
            m_rcMenuPanel.left, -m_rcMenuPanel.Height(), m_rcMenuPanel.Width(), m_rcMenuPanel.Height());
    }
    if (!app_.ModeSwitching())
        app_.FrameHooks().RefreshPensOfView(*this);
}

void CMainFrame::UndoPrepareLayoutChange()
{
    if (!m_bMenuPanelMoved)
        return;
    // Lowered even when the panel has vanished, so the next switch records a fresh place instead
    // of trusting an old one.
    m_bMenuPanelMoved = false;
    if (CWnd* panel = findMenuPanel())
        panel->MoveWindow(m_rcMenuPanel);
}

void CMainFrame::DestroyMainPane()
{
    if (m_pDocument)
        m_pDocument->ResetPingLevels();
    // Callers must get here before they change m_nLayout or raise m_bLayoutSwitching. Otherwise
    // the old layout is not recognised or GetPaneView answers null, and the view is destroyed
    // without being detached from its page.
    if (m_nLayout == kSingleLayout) {
        if (IPaneView* view = GetPaneView(0, 0))
            view->DetachFromPage();
    }
    m_pMainPane.reset();
}

// The new pane window is kept only once its creation succeeded. On failure m_pMainPane stays as it
// was, which after DestroyMainPane is null, and the pane getters then answer null.
bool CMainFrame::CreateMainPane(int layout, int firstPage)
{
    // Made at zero size in the layout column; the splitter's layout then sizes it.
    auto pane = std::make_unique<SplitLayoutWnd>(layout, m_viewFactory);
    if (!pane->Create(m_wndSplitter, RECT{0, 0, 0, 0}, CSplitterWnd::IdFromRowCol(0, 1), firstPage))
        return false;
    m_pMainPane = std::move(pane);
    // The splitter has to give the column its size first; the panes inside are then laid out
    // within it.
    FitMainPane();
    m_pMainPane->RecalcLayout();
    return true;
}

void CMainFrame::FitMainPane()
{
    // A resize can arrive before the splitter is created or after it is destroyed.
    if (!m_wndSplitter.GetSafeHwnd())
        return;
    m_wndSplitter.MoveWindow(GetClientRect());
    m_wndSplitter.RecalcLayout();
}

void CMainFrame::SwitchLayout(int layout)
{
    // An unknown layout number is turned away before the panel or any pane is touched.
    const SplitLayoutInfo* info = FindSplitLayout(layout);
    if (!info)
        return;
    // Handed over before PrepareLayoutChange, because OnSingleLayout runs the whole sequence
    // itself.
    if (layout == kSingleLayout)
        return OnSingleLayout();
    // Read before PrepareLayoutChange raises the flag. If an outer switch had already parked the
    // panel, this one must leave it there for the outer one to bring back.
    const bool panelAlreadyMoved = m_bMenuPanelMoved;
    PrepareLayoutChange();
    FramePanelHooks& hooks = app_.FrameHooks();
    // The current page is synchronised and its index read while the old panes still exist; after
    // DestroyMainPane there is no view left to ask.
    hooks.SyncCurrentPage();
    const IPaneView* current = GetCurrentPaneView();
    const int pageIndex = current ? current->GetPageIndex() : 0;
    // Pages are provided before the panes are built, since the new panes show consecutive pages.
    if (m_pDocument)
        EnsurePageCount(*m_pDocument, pageIndex, info->panes, [&hooks] { hooks.RefreshThumbnails(); });
    DestroyMainPane();
    m_bLayoutSwitching = true;
    m_nLayout = layout;
    // Each pane shows the next page after the one before it, from the browser's current page.
    CreateMainPane(layout, FirstSplitPage(hooks.CurrentPageIndex(pageIndex)));
    ShowLayoutTitle();
    m_nCurrentColumn = 0;
    m_nCurrentRow = 0;
    FinishLayoutSwitch(panelAlreadyMoved);
}

// Tries the file name, then the default title, then the text already in the title bar, so a switch
// with neither name set leaves the title as it was.
void CMainFrame::ShowLayoutTitle()
{
    const QString name = m_file.FileName();
    SetWindowText(
        name.isEmpty() ? (m_strDefaultTitle.isEmpty() ? GetWindowText() : m_strDefaultTitle) : name);
}

void CMainFrame::FinishLayoutSwitch(bool panelAlreadyMoved)
{
    FramePanelHooks& hooks = app_.FrameHooks();
    hooks.RefreshThumbnails();
    // Lowered before the hooks and the menu refresh below, because until then the frame gives out
    // no panes to whoever asks.
    m_bLayoutSwitching = false;
    if (!panelAlreadyMoved)
        UndoPrepareLayoutChange();
    hooks.ApplyCommandToSplitPanes(*this);
    SendMenuStateRefresh();
}

void CMainFrame::OnSingleLayout()
{
    const bool panelAlreadyMoved = m_bMenuPanelMoved;
    PrepareLayoutChange();
    app_.FrameHooks().SyncCurrentPage();
    const IPaneView* current = GetCurrentPaneView();
    const int pageIndex = current ? current->GetPageIndex() : 0;
    DestroyMainPane();
    m_bLayoutSwitching = true;
    m_nLayout = kSingleLayout;
    CreateMainPane(kSingleLayout, 0);
    m_nCurrentColumn = 0;
    m_nCurrentRow = 0;
    // Lowered earlier than in SwitchLayout, because GetCurrentPaneView on the next line would
    // otherwise answer null and the page would not be restored.
    m_bLayoutSwitching = false;
    // The new pane is made on page 0 and then moved to the remembered one: coming from page index
    // 4 it ends on 4, while a negative index ends on 0.
    if (IPaneView* view = GetCurrentPaneView())
        view->SetCurrentCanvas(pageIndex < 0 ? 0 : pageIndex);
    ShowLayoutTitle();
    FinishLayoutSwitch(panelAlreadyMoved);
}

// Takes the caption off and fills the area chosen from the monitors and the cursor position. If no
// area results, the frame keeps its place but still counts as not windowed and is shown.
void CMainFrame::PlaceMaximized()
{
    const std::vector<MonitorArea> monitors = EnumMonitors();
    ModifyStyle(WS_CAPTION, 0);
    if (monitors.empty()) {
        MessageBox(nullptr, LocalText(u"CMainFrame", u"NoMonitor", u"No Monitor"), QStringLiteral("boardapp"),
            MB_OK);
    } else if (const std::optional<RECT> area = MaximizedFrameArea(monitors, GetCursorPos())) {
        MoveWindow(*area);
    }
    m_bWindowed = 0;
    if (!IsWindowVisible())
        ShowWindow(SW_SHOW);
}

void CMainFrame::OnDisplayChange()
{
    if (!GetWidget())
        return;
    // The frame is resized first because StretchPageToView measures the view inside it. The layers
    // are made anew for the changed screen.
    if (m_bDesktopMode) {
        const SIZE screen = GetScreenSize();
        MoveWindow(0, 0, screen.cx, screen.cy);
        RecreateLayerDialogs();
        StretchPageToView();
        if (IPaneView* view = GetCurrentPaneView())
            view->RedrawAll();
        if (CWnd* bar = app_.PanelsApart().floatingToolBar;
            bar && bar->GetSafeHwnd() && bar->IsWindowVisible())
            bar->ShowWindow(SW_HIDE);
        if (CWnd* transparent = app_.PanelsApart().transparentDialog;
            transparent && transparent->GetSafeHwnd())
            transparent->ShowWindow(SW_SHOW);
        app_.FrameHooks().GoBack();
        return;
    }
    // Outside desktop mode only a visible, maximized frame follows the screen; a windowed or
    // hidden one stays where it is.
    if (IsWindowVisible() && GetWidget()->isMaximized())
        PlaceMaximized();
}

void CMainFrame::StretchPageToView()
{
    CQuorNoteView* view = GetCurrentBoardView();
    Canvas* page = view ? view->page : nullptr;
    if (!page)
        return;
    const RECT r = view->GetWindowRect();
    const float width = float(r.right - r.left);
    const float height = float(r.bottom - r.top);
    // The page only grows, each side by itself: a 1280 by 720 page in a 1920 by 600 view becomes
    // 1920 by 720, and a page at least as large both ways is left alone.
    if (width <= page->size.Width && height <= page->size.Height)
        return;
    page->SetFrame(std::max(width, page->size.Width), std::max(height, page->size.Height));
    page->SetVisorFitToCanvas();
    view->UpdateScrollSizes();
}

void CMainFrame::SetDesktopMode(bool on)
{
    // Asking for the mode already in force does nothing, so the saved split is not overwritten by
    // a second call.
    if (bool(m_bDesktopMode) == on)
        return;
    if (on) {
        // A running vote keeps its split. Otherwise the split is saved before OnSingleLayout
        // replaces the panes it describes.
        if (!IsVoteRunning()) {
            m_controlSplit.SaveSplitLayout();
            if (m_nLayout != kSingleLayout)
                OnSingleLayout();
        }
        // Raised before the frame is maximized below, so that FrameWatcher does not answer with
        // PlaceMaximized.
        m_bDesktopMode = 1;
        app_.SetTransparentMode(true);
        if (CWnd* status = app_.PanelsApart().cameraStatusPanel; status && status->GetSafeHwnd())
            status->ShowWindow(SW_HIDE);
        if (IPaneView* view = GetCurrentPaneView())
            view->DropScrollRange();
        // The layers are shown first; ApplyDesktopLook then lifts the frame above them.
        ShowLayers();
        ApplyDesktopLook(true);
        ApplyPanelTranslucency(true);
        if (CWnd* transparent = app_.PanelsApart().transparentDialog;
            transparent && transparent->GetSafeHwnd()) {
            transparent->MoveWindow(CTransparentDialog::kRect);
            transparent->ShowWindow(SW_SHOW);
        }
    } else {
        if (!IsVoteRunning())
            m_controlSplit.RestoreSplitLayout();
        m_bDesktopMode = 0;
        app_.SetTransparentMode(false);
        if (CWnd* status = app_.PanelsApart().cameraStatusPanel; status && status->GetSafeHwnd())
            status->ShowWindow(SW_HIDE);
        HideLayers();
        ApplyDesktopLook(false);
        if (CWnd* transparent = app_.PanelsApart().transparentDialog;
            transparent && transparent->GetSafeHwnd())
            transparent->ShowWindow(SW_HIDE);
        ApplyPanelTranslucency(false);
    }
    if (IPaneView* view = GetCurrentPaneView())
        view->RedrawAll();
}

void CMainFrame::ApplyDesktopLook(bool on)
{
    const SIZE screen = GetScreenSize();
    if (on) {
        // Marks the moves and the maximize below as the frame's own doing until the placement is
        // finished.
        m_bApplyingDesktopLook = true;
        MoveWindow(0, 0, screen.cx, screen.cy);
        m_bSecondDesktop = 1;
        // Without a compositor the layer would show opaque anyway; it then stays a full-screen
        // white board, which still takes the pen.
        if (IsTranslucencyAvailable()) {
            ModifyStyleEx(0, WS_EX_LAYERED);
            // Alpha 1 of 255 is practically invisible, yet leaves a window for the pen to hit. The
            // colour 0 has no effect, since only LWA_ALPHA is passed.
            SetLayeredWindowAttributes(0, 1, LWA_ALPHA);
        }
        ModifyStyle(WS_CAPTION, 0);
        ShowWindow(SW_SHOWMAXIMIZED);
        // Replaces the maximized size with one five pixels short of the bottom: on a screen 1080
        // high the frame ends at 1075.
        MoveWindow(0, 0, screen.cx, screen.cy - 5);
        // Above its layers, to take the pen.
        BringWindowToTop();
        m_bApplyingDesktopLook = false;
        return;
    }
    m_bSecondDesktop = 0;
    ModifyStyleEx(WS_EX_LAYERED | WS_EX_TRANSPARENT, 0);
    ModifyStyle(0, WS_CAPTION);
    Invalidate();
}

// Sent rather than posted, so the panel has handled the refresh before this returns; a missing
// panel is skipped.
void CMainFrame::SendMenuStateRefresh()
{
    if (CWnd* panel = findMenuPanel())
        panel->SendMessage(WM_COMMAND, ID_UPDATE_MENU_STATE, 0);
}

void CMainFrame::OnImageReceived(std::span<const BYTE> packedDib, int bitsPerPixel)
{
    // The picture goes to the board view of the current pane. It is dropped when there is none, as
    // during a layout switch.
    if (CQuorNoteView* view = GetCurrentBoardView())
        view->InsertTwainImage(packedDib, bitsPerPixel);
}
