/*
 * Two small adapters turn what the page browser and the layout chooser ask into calls on the
 * application, its main frame, menu panel and current document, which are looked up afresh at each
 * call. Create makes both windows, enters them in the application's panel table and binds the
 * command that shows and hides the browser. Until it has succeeded, the forwarding methods do
 * nothing or return a default. DestroyWindow ends the windows and empties the table, while the
 * objects stay owned here until the destructor.
 */
#include "whiteboard/shell/app/PageBrowserPanel.h"

#include "canvas/document/Canvas.h"
#include "whiteboard/library/media/FlashMedia.h"
#include "whiteboard/library/views/AssetPath.h"
#include "whiteboard/pages/CDisplayDialog.h"
#include "whiteboard/pages/CPageBroswerDialog.h"
#include "whiteboard/pages/PageBrowserHost.h"
#include "whiteboard/shell/app/AskConfig.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/FrameViewHost.h"
#include "whiteboard/shell/app/SubsystemStandIns.h"
#include "whiteboard/shell/app/VideoControlPanel.h"
#include "whiteboard/shell/common/GeneralKey.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/UndoRecording.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <QString>

namespace {

// The id under which Create binds Toggle in the menu panel.
constexpr UINT kPageBrowserCommand = 4023;
// The page menu's sharing items, which the menu panel's sharing commands carry out.
constexpr UINT kShareThisPageItem = 3074, kInsertSharedPageItem = 3075;

} // namespace

// Keeps nothing but the application reference, so an answer holds for the moment of the call only.
// A missing main frame reads as disabled, not changeable and not in desktop mode.
class PageBrowserPanel::Host : public PageBrowserHost {
public:
    explicit Host(CQuorNoteApp& app)
        : app_(app)
    {
    }

    CQuorNoteView* CurrentView() override { return app_.Services().CurrentView(); }
    bool MainWindowEnabled() override
    {
        const CMainFrame* frame = app_.GetMainFrame();
        return frame && frame->IsWindowEnabled();
    }
    bool MainWindowMayChange() override
    {
        CMainFrame* frame = app_.GetMainFrame();
        return frame && frame->MayChange();
    }
    bool DesktopMode() override
    {
        const CMainFrame* frame = app_.GetMainFrame();
        return frame && frame->IsDesktopMode();
    }
    bool CaptureBackgroundShown() override
    {
        // The window is looked up by exact title, with no class given, so this text must stay
        // equal to the title that window carries. A window that exists but is hidden counts as not
        // shown.
        const QString title = QStringLiteral("Capture Background");
        const CWnd* window = CWnd::FindWindow(nullptr, &title);
        return window && window->IsWindowVisible();
    }
    void AskCaptureScreenAsBackground() override
    {
        if (CMenuDialog* menu = app_.GetMenuDialog())
            menu->AskCaptureScreenAsBackground();
    }
    bool LeaveDesktopPage(bool targetHasBackground) override
    {
        CMenuDialog* menu = app_.GetMenuDialog();
        // Without a menu panel nobody can object, so leaving is allowed; otherwise the menu
        // panel's answer decides.
        return !menu || menu->LeaveDesktopPage(targetHasBackground);
    }
    void RefreshMenuPanel() override
    {
        if (CMenuDialog* menu = app_.GetMenuDialog())
            menu->OnUpdateState();
    }
    void RunCommand(UINT id) override
    {
        // Only these two ids are exchanged: 3074 goes out as MenuId::SharePage and 3075 as
        // MenuId::SharedPage, while other ids reach Run as they came.
        if (id == kShareThisPageItem)
            id = MenuId::SharePage;
        else if (id == kInsertSharedPageItem)
            id = MenuId::SharedPage;
        app_.Commands().Run(id);
    }
    bool VoteRunning() override { return app_.m_nVoteMode != 0; }
    bool VoteLocked(const CQuorNoteView& view) override
    {
        // Only the page being voted on is locked, and only while a vote runs. The test of
        // view.page keeps a view without a page from matching a vote page that is null.
        return app_.m_nVoteMode != 0 && view.page && view.page == app_.VotePage();
    }
    bool ClientPage(Canvas* page) override
    {
        CQuorNoteDoc* document = app_.GetCurrentDocument();
        return document && page && IsSharedClientPage(document->undoContext, page);
    }
    bool DnsSdInstalled() override { return app_.DnsSdAvailable(); }
    bool SharingActive(int pageIndex) override
    {
        CQuorNoteDoc* document = app_.GetCurrentDocument();
        return document && document->lxDocument
            && FrameViewHost::SharingOfPage(*document->lxDocument, pageIndex) != PageSharing::None;
    }
    // The leading :: selects the free function; without it the method would call itself without
    // end.
    void ReleasePageMedia(int pageIndex) override { ::ReleasePageMedia(pageIndex); }
    void HideVideoControlPanel() override { app_.VideoPanel().Hide(); }
    void EndTextEditing() override { app_.Services().EndTextEditing(); }
    // Clears the flag that Toggle stores, so a close that starts in the browser itself is
    // remembered as well.
    void BrowserClosed() override { app_.m_askConfig.Set(AskConfig::ShowPageBrowserFlag, false); }
    uint32_t LanguageId() override
    {
        // A language not yet set is reported as 0x409, US English.
        return app_.m_nLanguageId == kLanguageNotSet ? 0x409 : uint32_t(app_.m_nLanguageId);
    }

private:
    CQuorNoteApp& app_;
};

// Serves the layout chooser. It receives the panel while the panel's constructor is still running,
// so its own constructor may only store the reference, not call through it.
class PageBrowserPanel::ChooserHost : public DisplayDialogHost {
public:
    ChooserHost(CQuorNoteApp& app, PageBrowserPanel& panel)
        : app_(app)
        , panel_(panel)
    {
    }
    QString PicturePath(const QString& relative) override
    {
        return AssetPath::Find(QString::fromStdU16String(app_.m_strInstallFolder.u16string()), relative);
    }
    bool MainWindowTakesLayout() override
    {
        const CMainFrame* frame = app_.GetMainFrame();
        return frame && !frame->IsDesktopMode() && frame->IsWindowEnabled();
    }
    void ApplyLayout(int layout) override
    {
        if (CMainFrame* frame = app_.GetMainFrame())
            frame->SwitchLayout(layout);
    }
    void RefreshThumbnails() override { panel_.RefreshThumbnails(); }

private:
    CQuorNoteApp& app_;
    PageBrowserPanel& panel_;
};

// The header declares each host ahead of the window that is given a reference to it. Members are
// destroyed in reverse order, so the window goes first and its host after it; keep that order when
// adding members.
PageBrowserPanel::PageBrowserPanel(CQuorNoteApp& app)
    : m_app(app)
    , m_host(std::make_unique<Host>(app))
    , m_chooserHost(std::make_unique<ChooserHost>(app, *this))
{
}

// Defined here and not in the header because the unique_ptr members need the complete types of the
// hosts and windows to delete them.
PageBrowserPanel::~PageBrowserPanel() = default;

// A browser that cannot be made ends the call with nothing bound or registered. A chooser that
// cannot be made is only left out: m_chooser stays null, OpenLayoutChooser then does nothing, and
// the result is still true.
bool PageBrowserPanel::Create()
{
    auto browser = std::make_unique<CPageBroswerDialog>(m_app.m_strInstallFolder, *m_host);
    if (!browser->CreatePanel(m_app.GetMenuDialog()))
        return false;
    m_browser = std::move(browser);
    m_browser->m_nSnapMode = 1;
    // The registration and the panel table get plain pointers; ownership stays with m_browser.
    m_app.RegisterFloatingPanel(m_browser.get());
    m_app.m_panels.pageBrowser = m_browser.get();
    // The handler captures this, so the panel has to exist for as long as the menu panel can
    // dispatch the command.
    if (CMenuDialog* menu = m_app.GetMenuDialog())
        menu->AddCommandHandler(kPageBrowserCommand, [this] { Toggle(); });
    m_browser->RefreshThumbnails();
    auto chooser = std::make_unique<CDisplayDialog>(*m_chooserHost);
    if (chooser->CreatePanel(m_app.GetMenuDialog())) {
        m_chooser = std::move(chooser);
        m_app.RegisterFloatingPanel(m_chooser.get());
        m_app.m_panels.displayDialog = m_chooser.get();
    }
    return true;
}

CDisplayDialog* PageBrowserPanel::DisplayDialog() const
{
    return m_chooser.get();
}

void PageBrowserPanel::OpenLayoutChooser()
{
    const CMainFrame* frame = m_app.GetMainFrame();
    if (!m_chooser || !frame || frame->IsDesktopMode() || m_app.m_nVoteMode != 0)
        return;
    m_chooser->Open();
}

CPageBroswerDialog* PageBrowserPanel::Browser() const
{
    return m_browser.get();
}

void PageBrowserPanel::Toggle()
{
    if (!m_browser)
        return;
    // The next state comes from the window itself and not from the stored flag, so it is right
    // even if something else hid the browser in between.
    const bool show = !m_browser->IsWindowVisible();
    if (show) {
        m_browser->RefreshThumbnails();
        // SW_SHOWNA shows the window without activating it, which leaves the focus where the user
        // was working.
        m_browser->ShowWindow(SW_SHOWNA);
        m_browser->BringWindowToTop();
    } else {
        m_browser->ShowWindow(SW_HIDE);
    }
    m_app.m_askConfig.Set(AskConfig::ShowPageBrowserFlag, show);
}

void PageBrowserPanel::SyncCurrentPage()
{
    // After DestroyWindow the object still exists without a window, so the pointer alone does not
    // tell whether there is something to update; the handle is tested too.
    if (m_browser && m_browser->GetSafeHwnd())
        m_browser->SyncCurrentPage();
}

void PageBrowserPanel::RefreshThumbnails()
{
    if (m_browser && m_browser->GetSafeHwnd())
        m_browser->RefreshThumbnails();
}

bool PageBrowserPanel::ThumbnailSwitch() const
{
    return m_browser && m_browser->ThumbnailSwitch();
}

int PageBrowserPanel::CurrentPageIndex() const
{
    return m_browser ? m_browser->CurrentPageIndex() : 0;
}

void PageBrowserPanel::DestroyWindow()
{
    // The handle tests let this run again, or after a Create that failed, without destroying a
    // window twice.
    if (m_chooser && m_chooser->GetSafeHwnd())
        m_chooser->DestroyWindow();
    if (m_browser && m_browser->GetSafeHwnd())
        m_browser->DestroyWindow();
    // Cleared so that code reading the panel table does not find panels whose windows are gone.
    m_app.m_panels.pageBrowser = nullptr;
    m_app.m_panels.displayDialog = nullptr;
}
