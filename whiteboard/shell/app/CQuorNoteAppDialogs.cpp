// The application's own dialogs: About and the welcome page.
#include "platform/ui/ScreenMetrics.h"
#include "whiteboard/shell/app/BoardDesktopToolPanels.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/dialogs/CAboutDlg.h"
#include "whiteboard/shell/dialogs/CSplashDlg.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/MenuStateRules.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"

#include <QWidget>
#include <QWindow>

namespace {

// Centres, shows and runs the About box and the welcome page, and marks the main frame busy while
// a modal dialog is open. About is modal over the main frame when that has a widget; otherwise it
// is a modeless window kept in a member. Each window goes through Create first, then centreOn,
// then showing, because centring starts from the size the window already has.
void centreOn(CWnd& window, const RECT& area)
{
    const RECT rect = window.GetWindowRect();
    // Half the spare room goes on each side: a window 400 wide in an area from 0 to 1920 gets left
    // 760. A window larger than the area overhangs it on both sides.
    window.MoveWindow(area.left + (area.Width() - rect.Width()) / 2,
        area.top + (area.Height() - rect.Height()) / 2, rect.Width(), rect.Height(), true);
}

// A window manager keeps a window above the one it belongs to, also when that one is shown
// again later (the board is when it takes its full size).
void keepAboveTheBoard(CWnd& window, CWnd* board)
{
    QWidget* widget = window.GetWidget();
    QWidget* boardWidget = board ? board->GetWidget() : nullptr;
    if (!widget || !boardWidget)
        return;
    // winId() forces the native window into being; before that windowHandle() can be null and
    // there would be nothing to link.
    widget->winId();
    boardWidget->winId();
    if (QWindow* handle = widget->windowHandle())
        handle->setTransientParent(boardWidget->windowHandle());
}

} // namespace

void CQuorNoteApp::RefreshMenuState()
{
    if (m_pMenuDialog && m_pMenuDialog->GetWidget())
        m_pMenuDialog->SendMessage(WM_COMMAND, ID_UPDATE_MENU_STATE, 0);
    if (m_pDesktopToolPanels)
        m_pDesktopToolPanels->UpdateButtons();
}

int CQuorNoteApp::RunModalDialog(CDialog& dialog)
{
    CMainFrame* frame = m_pMainFrame.get();
    if (frame)
        frame->m_bBusyDialog = 1;
    // The busy flag changes before each of the two refreshes, so both run with its new value.
    RefreshMenuState();
    const int result = dialog.DoModal(frame);
    if (frame)
        frame->m_bBusyDialog = 0;
    RefreshMenuState();
    return result;
}

void CQuorNoteApp::OnAppAbout()
{
    if (m_pMainFrame && m_pMainFrame->GetWidget()) {
        // DoModal handles messages while it waits, so the About command can arrive again before
        // this call returns; the flag turns that second request into nothing.
        if (m_bAboutOpen)
            return;
        m_bAboutOpen = 1;
        CAboutDlg about(m_strInstallFolder);
        if (about.Create(m_pMainFrame.get())) {
            centreOn(about, GetWorkArea());
            RunModalDialog(about);
        }
        m_bAboutOpen = 0;
        return;
    }
    // Still starting: no frame to be modal over.
    m_pAboutDlg = std::make_unique<CAboutDlg>(m_strInstallFolder);
    // The member keeps this window alive after the method returns; a further request replaces it.
    if (!m_pAboutDlg->Create())
        return;
    centreOn(*m_pAboutDlg, GetWorkArea());
    m_pAboutDlg->ShowWindow(SW_SHOW);
    m_pAboutDlg->UpdateWindow();
}

void CQuorNoteApp::ShowWelcomeDialog()
{
    m_pSplashDlg = std::make_unique<CSplashDlg>();
    m_pSplashDlg->installFolder = m_strInstallFolder;
    m_pSplashDlg->languageId = m_nLanguageId;
    m_pSplashDlg->m_pfnOnClick = [this] {
        if (m_pMenuDialog && m_pMenuDialog->GetWidget())
            m_pMenuDialog->SendMessage(WM_COMMAND, MenuId::Help, 0);
    };
    // Written with the other flags at exit; the page shows again or not from the next start.
    m_pSplashDlg->m_pfnOnShowFlag = [this](bool show) { m_askConfig.Set(AskConfig::ShowWelcomeFlag, show); };
    // A page that failed to open stays in m_pSplashDlg, so ReloadWelcomeTexts tests the widget and
    // visibility as well as the pointer.
    if (!m_pSplashDlg->Create())
        return;
    const SIZE screen = GetScreenSize();
    centreOn(*m_pSplashDlg, RECT{0, 0, screen.cx, screen.cy});
    keepAboveTheBoard(*m_pSplashDlg, m_pMainFrame.get());
    m_pSplashDlg->ShowWindow(SW_SHOW);
    m_pSplashDlg->BringWindowToTop();
    m_pSplashDlg->UpdateWindow();
}

void CQuorNoteApp::ReloadWelcomeTexts()
{
    if (!m_pSplashDlg || !m_pSplashDlg->GetWidget() || !m_pSplashDlg->IsWindowVisible())
        return;
    m_pSplashDlg->languageId = m_nLanguageId;
    m_pSplashDlg->LoadTexts();
}
