/*
 * Keeps the sharing panels alive in m_panels, while a page entry's network member only points at
 * the panel. A server is linked to its entry as soon as it is made; a client begins with a blank
 * page of its own and is linked when TakePage puts that page into a document. A stored panel
 * leaves the list only through Remove, which undoes the links before the window and the object go.
 * Drawing from other computers comes in through the Remote methods, which switch to the UI thread
 * and look for a view on the page's document.
 */
#include "whiteboard/shell/app/PageSharingPanels.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "platform/ui/UiThread.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/control/ConnectingNotice.h"
#include "whiteboard/camera/network/CNetWorkPageClient.h"
#include "whiteboard/camera/network/CNetWorkPageServer.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <algorithm>

namespace {

// The page entry of the document that names the panel; null when none does.
CCanvasData* entryNaming(CQuorNoteDoc* document, const CNetWorkPanel* panel)
{
    if (!document || !document->lxDocument)
        return nullptr;
    // The result points into the document's own page list, so it must be used before that list
    // changes.
    for (CCanvasData& entry : document->lxDocument->canvases)
        if (entry.network == panel)
            return &entry;
    return nullptr;
}

Canvas* pageOf(const CNetWorkPanel& panel)
{
    // The page is asked of the concrete class, hence the casts. A panel of another kind gives
    // null, which equals no real page in the comparisons below.
    if (const auto* server = dynamic_cast<const CNetWorkPageServer*>(&panel))
        return server->Page();
    if (const auto* client = dynamic_cast<const CNetWorkPageClient*>(&panel))
        return client->Page();
    return nullptr;
}

} // namespace

PageSharingPanels::PageSharingPanels(CQuorNoteApp& app, dnssd::Service& dnssd)
    : m_app(app)
    , m_dnssd(dnssd)
{
}

PageSharingPanels::~PageSharingPanels()
{
    // Removing from the back shifts no other element. This runs in the destructor's body, while
    // m_changes and the locks that Remove and the panels may use still exist.
    while (!m_panels.empty())
        Remove(m_panels.end() - 1);
}

CriticalSection& PageSharingPanels::DocumentLock()
{
    // The application's own lock, the same one that RecordingPanels hands to its capture panel, so
    // both sides exclude each other.
    return m_app.m_csCameraFrame;
}

CriticalSection& PageSharingPanels::SharedPageLock()
{
    return m_app.m_csDrawing;
}

void PageSharingPanels::PostMenuCommand(UINT)
{
    // The only command the panels post is the menu panel's state refresh.
    UiThread::Post([] { CMainFrame::SendMenuStateRefresh(); });
}

void PageSharingPanels::ShowWaitingWindow(int x, int y)
{
    m_app.Camera().Connecting().Show(x, y);
}

void PageSharingPanels::HideWaitingWindow()
{
    m_app.Camera().Connecting().Hide();
}

bool PageSharingPanels::ShuttingDown()
{
    return m_app.m_bClosing != 0;
}

PageSharingPanels::Shared* PageSharingPanels::Find(const CNetWorkPanel& panel)
{
    for (const auto& shared : m_panels)
        if (shared->panel.get() == &panel)
            return shared.get();
    return nullptr;
}

void PageSharingPanels::ShowOverView(CNetWorkPanel& panel, CQuorNoteView& view)
{
    const RECT area = view.GetWindowRect();
    const RECT place = panel.GetWindowRect();
    const int width = place.right - place.left, height = place.bottom - place.top;
    // Centres the panel on the view in screen coordinates. With a view from 100 to 900 and a panel
    // 300 wide, x is 100 + 400 - 150 = 350, which leaves 250 on either side.
    const int x = area.left + (area.right - area.left) / 2 - width / 2;
    const int y = area.top + (area.bottom - area.top) / 2 - height / 2;
    panel.MoveWindow(x, y, width, height);
    panel.ShowWindow(SW_SHOW);
}

void PageSharingPanels::OnSharePageAsServer(CQuorNoteDoc& document, CQuorNoteView& view)
{
    // The view has to show this very document, because its page index is used below to pick an
    // entry from the document's list.
    if (!m_app.GetMainFrame() || !document.lxDocument || view.GetDocument() != &document)
        return;
    const int index = view.pageIndex;
    if (index < 0 || index >= document.lxDocument->count)
        return;
    CCanvasData& entry = document.lxDocument->canvases[size_t(index)];
    // An entry that already names a panel keeps it, so a repeated command only shows that panel
    // again.
    if (!entry.network) {
        auto server = std::make_unique<CNetWorkPageServer>(m_app.m_strInstallFolder, *this, m_dnssd);
        server->SetPage(entry.canvas);
        // Nothing refers to the server yet, so a failed creation can simply return and let the
        // unique_ptr delete it. The links are made only afterwards.
        if (!server->CreatePanel(m_app.GetMenuDialog()))
            return;
        m_changes.Attach(server.get());
        entry.network = server.get();
        auto shared = std::make_unique<Shared>();
        shared->panel = std::move(server);
        shared->document = &document;
        m_panels.push_back(std::move(shared));
    }
    // A page that mirrors another computer's page is not shared again.
    if (entry.network->m_nMode == 2)
        return;
    ShowOverView(*entry.network, view);
    CMainFrame::SendMenuStateRefresh();
}

void PageSharingPanels::OnSharePageAsClient(CQuorNoteDoc& document, CQuorNoteView& view)
{
    if (!m_app.GetMainFrame())
        return;
    auto shared = std::make_unique<Shared>();
    // The page belongs to the Shared record and not to the document, and shared->document stays
    // null. EndSharing therefore passes over a client that has not been taken.
    shared->ownPage.reset(document.NewBlankPage());
    auto client = std::make_unique<CNetWorkPageClient>(m_app.m_strInstallFolder, *this, m_dnssd);
    client->SetPage(shared->ownPage.get());
    client->PreparePage();
    // On failure the locals are destroyed in reverse order, so the client goes before the page it
    // was given.
    if (!client->CreatePanel(m_app.GetMenuDialog()))
        return;
    shared->panel = std::move(client);
    ShowOverView(*shared->panel, view);
    m_pClient = shared->panel.get();
    m_panels.push_back(std::move(shared));
    CMainFrame::SendMenuStateRefresh();
}

void PageSharingPanels::TakePage(CNetWorkPanel& client, bool connected)
{
    // A client whose page was already taken has no ownPage left, so a second call changes nothing.
    Shared* shared = Find(client);
    if (!shared || !shared->ownPage)
        return;
    if (m_pClient == &client)
        m_pClient = nullptr;
    CQuorNoteView* view = ApplyingView();
    CQuorNoteDoc* document = view ? view->GetDocument() : nullptr;
    // The tests run left to right, so the insertion is tried only for a connected client with a
    // document in view. Ownership is released only once the insertion has succeeded; otherwise the
    // page stays with the record and is deleted with it.
    if (connected && document && document->InsertCanvasAfterCurrent(shared->ownPage.get(), &client)) {
        Canvas* taken = shared->ownPage.release();
        // The page knows its document from now on, which tells the view whose page it is.
        taken->document = &*document->lxDocument;
        // From here on EndSharing and ViewFor can match this panel to the document.
        shared->document = document;
        // The taken page is the one shown, so what is drawn next goes to the server.
        view->SetCurrentCanvas(document->lxDocument->GetCanvasIndex(taken));
        return;
    }
    // Nothing is watched, so nothing is taken: the page goes, and the panel with it once its
    // button's handler has returned.
    UiThread::Post([this, panel = &client] {
        // The panel is searched for again by address, since the list may have changed between
        // posting and running. If it is already gone, nothing happens.
        for (auto at = m_panels.begin(); at != m_panels.end(); ++at)
            if ((*at)->panel.get() == panel)
                return Remove(at);
    });
}

void PageSharingPanels::PageServerGone(CNetWorkPanel& client)
{
    // The page keeps the last picture as its background and becomes a page of its own.
    if (Shared* shared = Find(client))
        if (CCanvasData* entry = entryNaming(shared->document, &client))
            entry->network = nullptr;
}

void PageSharingPanels::PageChanged()
{
    m_changes.NotifyObservers(nullptr);
}

void PageSharingPanels::EndSharing(CQuorNoteDoc& document, Canvas* page)
{
    for (auto at = m_panels.begin(); at != m_panels.end();) {
        const bool ends = (*at)->document == &document && (!page || pageOf(*(*at)->panel) == page);
        if (!ends) {
            ++at;
            continue;
        }
        Remove(at);
        // Remove erases from the vector and so invalidates the iterator, hence the fresh start. If
        // the second of three panels ends, the first is tested again and then the former third.
        at = m_panels.begin();
    }
}

void PageSharingPanels::Remove(std::vector<std::unique_ptr<Shared>>::iterator at)
{
    // Taken out of the list first, so that calls arriving while the panel shuts down no longer
    // find it there.
    std::unique_ptr<Shared> shared = std::move(*at);
    m_panels.erase(at);
    CNetWorkPanel* panel = shared->panel.get();
    if (m_pClient == panel)
        m_pClient = nullptr;
    // Only servers are attached to the subject; for a client the cast gives null.
    m_changes.Detach(dynamic_cast<CNetWorkPageServer*>(panel));
    if (CCanvasData* entry = entryNaming(shared->document, panel))
        entry->network = nullptr;
    if (panel->IsSharing())
        panel->OnStartStopSharing();
    panel->DestroyWindow();
    // The panel is deleted explicitly because Shared declares ownPage after it: left to the
    // destructor, a client's page would go before the panel that uses it.
    shared->panel.reset();
}

CQuorNoteView* PageSharingPanels::ApplyingView() const
{
    CMainFrame* frame = m_app.GetMainFrame();
    return frame ? frame->GetCurrentBoardView() : nullptr;
}

CQuorNoteView* PageSharingPanels::ViewFor(const Canvas& page)
{
    CQuorNoteView* view = ApplyingView();
    // The first panel with this page decides. A client not yet taken has no document and so gives
    // null, as does a current view on another document.
    for (const auto& shared : m_panels)
        if (pageOf(*shared->panel) == &page)
            return view && shared->document && view->GetDocument() == shared->document ? view : nullptr;
    return nullptr;
}

void PageSharingPanels::RemoteAddGraphic(Canvas& page, const std::string& archive)
{
    // The view is looked up inside the call, so m_panels is read on the UI thread. Capturing by
    // reference relies on Call returning only after the lambda has run. With no matching view the
    // graphic is dropped.
    UiThread::Call([&] {
        if (CQuorNoteView* view = ViewFor(page))
            view->OnRemoteAddGraphic(&page, archive);
    });
}

void PageSharingPanels::RemoteEraserPath(Canvas& page, const std::string& path)
{
    UiThread::Call([&] {
        if (CQuorNoteView* view = ViewFor(page))
            view->OnRemoteEraserPath(&page, path);
    });
}

void PageSharingPanels::RemoteErase(Canvas& page, UINT command)
{
    UiThread::Call([&] {
        if (CQuorNoteView* view = ViewFor(page))
            view->OnRemoteClearing(command, &page);
    });
}
