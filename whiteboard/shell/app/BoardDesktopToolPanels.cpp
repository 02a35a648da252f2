/*
 * Creates the special tools, counter and desktop mode panels and connects them to the running
 * board through two host adapters. A panel asks its host for the page, frame or other windows, and
 * the host fetches them from the app at that moment, so a missing frame or view is handled call by
 * call. Create has to run before the show methods have an effect, since these return early for a
 * panel without a window. The mouse mode flag is shared: the desktop panel reads and sets it
 * through its host, and leaving desktop mode clears it.
 */
#include "whiteboard/shell/app/BoardDesktopToolPanels.h"

#include "platform/ui/Monitors.h"
#include "platform/ui/ScreenMetrics.h"
#include "whiteboard/response/counter/CCounterPanelDlg.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/FloatingPanels.h"
#include "whiteboard/shell/dialogs/CMouseDialog.h"
#include "whiteboard/shell/dialogs/CMouseHintDislog.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/view/desktop/CLAYER_DIALOG.h"
#include "whiteboard/view/desktop/CTransparentDialog.h"
#include "whiteboard/view/desktop/TransparentDialogHost.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/UndoRecording.h"
#include "whiteboard/view/special/CSpecialToolDialog.h"
#include "whiteboard/view/special/SpecialToolHost.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <cstdio>

namespace {

// Serves the special tools panel. CurrentViewPage and GraphicListLock work as a pair through
// m_view: the first remembers the view, the second gives that view's lock.
class BoardSpecialToolHost : public SpecialToolHost {
public:
    BoardSpecialToolHost(CQuorNoteApp& app, BoardDesktopToolPanels& panels)
        : m_app(app)
        , m_panels(panels)
    {
    }

    std::filesystem::path InstallFolder() const override { return m_app.m_strInstallFolder; }

    std::optional<CurrentPage> CurrentViewPage() override
    {
        // Remembered before the tests, so a call that finds no view also clears the earlier one,
        // and GraphicListLock then falls back to its own lock.
        m_view = m_app.GetCurrentView();
        if (!m_view || !m_view->page || !m_view->GetDocument())
            return std::nullopt;
        UndoContext& undo = m_view->GetDocument()->undoContext;
        // The undo pointer refers to a member of the document, so the result must not be kept
        // beyond the document's life.
        return CurrentPage{m_view->page, &undo, IsSharedClientPage(undo, m_view->page)};
    }

    bool ConfirmLocalOnlyObject(CWnd& owner) override { return AskBeforeLocalObjectOnSharedPage(&owner); }

    // The lock is that of the view found by the last CurrentViewPage, even if another view has
    // become current since. Call CurrentViewPage first, or the lock taken may not be the one
    // guarding the page's graphics.
    CriticalSection& GraphicListLock() override
    {
        if (m_view)
            return m_view->GraphicListLock();
        // Gives the caller a lock to hold when there is no view; it belongs to this host and is
        // shared with no view.
        return m_fallbackLock;
    }

    void ShowCounterPanel() override { m_panels.ShowCounterPanel(); }

private:
    CQuorNoteApp& m_app;
    BoardDesktopToolPanels& m_panels;
    CQuorNoteView* m_view = nullptr; // the view of the last CurrentViewPage
    CriticalSection m_fallbackLock;
};

// Serves the desktop mode panel. It holds references to the app's layer windows and to the hint,
// so the hint must exist before this host is made.
class BoardTransparentDialogHost : public TransparentDialogHost {
public:
    BoardTransparentDialogHost(CQuorNoteApp& app, BoardDesktopToolPanels& panels,
        std::array<std::unique_ptr<CLAYER_DIALOG>, 3>& layers, CMouseHintDislog& hint)
        : m_app(app)
        , m_panels(panels)
        , m_layers(layers)
        , m_hint(hint)
    {
    }

    CWnd* MainWindow() override { return m_app.GetMainFrame(); }
    bool IsModalDialogOpen() override
    {
        const CMainFrame* frame = m_app.GetMainFrame();
        return frame && frame->m_bBusyDialog;
    }
    bool HasCurrentPage() override { return m_app.GetCurrentCanvas() != nullptr; }
    // Read from the owners at each call, so a layer window that does not exist shows as null in
    // its place; callers should not store the pointers.
    std::array<CLAYER_DIALOG*, 3> LayerWindows() override
    {
        return {m_layers[0].get(), m_layers[1].get(), m_layers[2].get()};
    }
    CWnd* MenuPanel() override { return m_app.GetMenuDialog(); }
    CWnd* VideoControlPanel() override { return m_app.m_panels.videoControlPanel; }
    std::vector<CWnd*> FloatingPanels() override { return m_app.Panels().List(); }
    int MouseModeFlag() override { return m_panels.m_nMouseModeFlag; }
    void SetMouseModeFlag(int flag) override { m_panels.m_nMouseModeFlag = flag; }

    bool PageHasBackgroundPicture() override
    {
        const IPaneView* view = CurrentPane();
        return view && view->PageHasBackgroundPicture();
    }
    // Runs a modal question and returns only when it is answered; every result other than OK
    // counts as no.
    bool AskDeleteBackgroundForMouseMode() override
    {
        CMouseDialog question;
        return m_app.RunModalDialog(question) == IDOK;
    }
    void ClearPageBackground() override
    {
        if (IPaneView* view = CurrentPane())
            view->ClearPageBackground();
    }
    void RestorePanels() override { m_app.Panels().RestoreFloatingPanels(); }
    void SetCurrentFrame() override { SendToFrame(ID_SET_CURRENT_FRAME); }
    // Returns false without capturing when the frame, the board view or its page is missing.
    bool CaptureBackgroundUnderPage() override
    {
        CMainFrame* frame = m_app.GetMainFrame();
        IPaneView* pane = CurrentPane();
        CQuorNoteView* view = pane ? pane->GetBoardView() : nullptr;
        if (!frame || !view || !view->page)
            return false;
        const RECT client = view->GetClientRect();
        const POINT topLeft = view->ClientToScreen(POINT{client.left, client.top});
        const POINT bottomRight = view->ClientToScreen(POINT{client.right, client.bottom});
        // The source is given in screen coordinates, the target from 0, 0 at the client area's
        // size. A client area of 800 by 600 whose corner is at 100, 50 on the screen passes 100,
        // 50, 900, 650, then 0, 0, 800, 600.
        view->CaptureBackground(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, 0, 0,
            client.right - client.left, client.bottom - client.top);
        return true;
    }
    // Leaves by sending the command of the menu panel's normal mode button, so it takes the same
    // path as that command; without a menu panel nothing happens.
    void LeaveDesktopMode() override
    {
        if (CMenuDialog* menu = m_app.GetMenuDialog())
            menu->SendMessage(WM_COMMAND, MenuId::NormalModeButton, 0);
    }
    void SetHintText(const QString& text) override
    {
        // Stored even when the hint has no window yet; only the repaint needs one.
        m_hint.hintText = text;
        if (m_hint.GetSafeHwnd())
            m_hint.Invalidate();
    }
    void ShowHint(bool show) override
    {
        if (!m_hint.GetSafeHwnd())
            return;
        // SW_SHOWNA shows the hint without activating it, so the window in use keeps the focus.
        // The update after it paints the hint at once instead of at the next paint message.
        m_hint.ShowWindow(show ? SW_SHOWNA : SW_HIDE);
        if (show)
            m_hint.UpdateWindow();
    }

private:
    IPaneView* CurrentPane() const
    {
        const CMainFrame* frame = m_app.GetMainFrame();
        return frame ? frame->GetCurrentPaneView() : nullptr;
    }
    void SendToFrame(UINT command)
    {
        if (CMainFrame* frame = m_app.GetMainFrame())
            frame->SendMessage(WM_COMMAND, command, 0);
    }

    CQuorNoteApp& m_app;
    BoardDesktopToolPanels& m_panels;
    std::array<std::unique_ptr<CLAYER_DIALOG>, 3>& m_layers;
    CMouseHintDislog& m_hint;
};

} // namespace

BoardDesktopToolPanels::BoardDesktopToolPanels(CQuorNoteApp& app)
    : m_app(app)
{
}

// Defined here because the header only declares the panel and host types, and unique_ptr needs the
// complete types to delete them. Members go in reverse order, so each of the two panels with a
// host is destroyed before that host.
BoardDesktopToolPanels::~BoardDesktopToolPanels() = default;

// Each host is made before its panel, which takes it by reference. A panel whose window cannot be
// made is dropped again, so its accessor gives null and the show methods skip it, while the other
// panels are still made.
void BoardDesktopToolPanels::Create(CWnd* owner)
{
    m_pSpecialHost = std::make_unique<BoardSpecialToolHost>(m_app, *this);
    m_pSpecialTools = std::make_unique<CSpecialToolDialog>(*m_pSpecialHost);
    if (!m_pSpecialTools->CreatePanel(owner))
        m_pSpecialTools.reset();
    m_pCounter = std::make_unique<CCounterPanelDlg>(m_app.m_strInstallFolder);
    if (!m_pCounter->CreatePanel(owner))
        m_pCounter.reset();

    m_pHint = std::make_unique<CMouseHintDislog>();
    m_pHint->Create(owner);
    m_pTransparentHost
        = std::make_unique<BoardTransparentDialogHost>(m_app, *this, m_app.m_layerDialogs, *m_pHint);
    m_pTransparent = std::make_unique<CTransparentDialog>(m_app.m_strInstallFolder, *m_pTransparentHost);
    // The app's own pointer is set only once the window exists, so it never receives a panel that
    // is dropped here.
    if (m_pTransparent->CreatePanel(owner))
        m_app.m_panels.transparentDialog = m_pTransparent.get();
    else
        m_pTransparent.reset();
}

void BoardDesktopToolPanels::ShowSpecialTools()
{
    if (!m_pSpecialTools || !m_pSpecialTools->GetSafeHwnd())
        return;
    m_pSpecialTools->ShowWindow(SW_SHOW);
    m_pSpecialTools->BringWindowToTop();
}

void BoardDesktopToolPanels::ShowCounterPanel()
{
    if (!m_pCounter || !m_pCounter->GetSafeHwnd())
        return;
    // Done on every opening, also when the panel is already visible.
    m_pCounter->OnReset();
    // The first time it opens in the middle of the work area; then where the user left it.
    if (!m_bCounterPlaced) {
        const RECT area = GetWorkArea();
        const RECT own = m_pCounter->GetWindowRect();
        const LONG width = own.right - own.left, height = own.bottom - own.top;
        // Centres by halving the space left over, starting from the work area's own corner, which
        // need not be 0, 0. In an area of 1920 by 1040 at 0, 0 a panel of 400 by 300 goes to 760,
        // 370. SWP_NOSIZE makes the two zero sizes ignored.
        m_pCounter->SetWindowPos(nullptr, area.left + (area.right - area.left - width) / 2,
            area.top + (area.bottom - area.top - height) / 2, 0, 0,
            SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
        m_bCounterPlaced = true;
    }
    m_pCounter->ShowWindow(SW_SHOW);
    m_pCounter->BringWindowToTop();
}

void BoardDesktopToolPanels::ShowDesktopPanels(bool desktopMode)
{
    // Without the panel's window neither entering nor leaving does anything, the mouse mode flag
    // included.
    if (!m_pTransparent || !m_pTransparent->GetSafeHwnd())
        return;
    if (!desktopMode) {
        // Leaving from mouse mode: the board takes input again.
        if (m_nMouseModeFlag == 1)
            if (CMainFrame* frame = m_app.GetMainFrame())
                frame->ModifyStyleEx(WS_EX_TRANSPARENT, 0);
        // Cleared only after the test above, which needs the old value to know whether the frame's
        // transparent style has to be taken off.
        m_nMouseModeFlag = 0;
        // The timer is stopped before the hint and panel are hidden, so it does not go on running
        // once desktop mode is over.
        m_pTransparent->KillTimer(CTransparentDialog::kHintTimer);
        m_pTransparentHost->ShowHint(false);
        m_pTransparent->ShowWindow(SW_HIDE);
        return;
    }
    // The layers under the board come and go with the frame's desktop mode.
    const RECT r = CTransparentDialog::kRect;
    // The flags are 0, so position, size and topmost order are all set again on each entry,
    // whatever the panel had before.
    m_pTransparent->SetWindowPos(&CWnd::wndTopMost, r.left, r.top, r.right - r.left, r.bottom - r.top, 0);
    m_pTransparent->ShowWindow(SW_SHOW);
    m_pTransparent->BringWindowToTop();
    m_pTransparent->UpdateButtons();
}

void BoardDesktopToolPanels::LoadTexts()
{
    if (m_pTransparent && m_pTransparent->GetSafeHwnd())
        m_pTransparent->LoadTexts();
}

void BoardDesktopToolPanels::UpdateButtons()
{
    if (m_pTransparent && m_pTransparent->GetSafeHwnd())
        m_pTransparent->UpdateButtons();
}
