#pragma once
// Page sharing in the running program. "Share This Page..." makes the current view's page a
// page server that other computers watch; "Shared Page..." opens a page client whose page
// mirrors another computer's shared page until the user takes it into the document. The
// panels are kept here; a document's page entry only names its panel. A panel ends before
// the page it reads can go: when its page leaves the document, when the document's pages
// are replaced, and when the program ends.
//
// The clients' drawing reaches the server's page through the view of the current pane, on
// the UI thread, while the panel's server thread waits.

#include "canvas/document/Subject.h"
#include "whiteboard/camera/network/NetworkPanelHost.h"

#include <memory>
#include <vector>

class CMainFrame;
class CNetWorkPanel;
class CQuorNoteApp;
class CQuorNoteDoc;
class CQuorNoteView;

namespace dnssd {
class Service;
}

class PageSharingPanels : public PageSharingHost {
public:
    // The panels' windows are children of the application's menu panel.
    PageSharingPanels(CQuorNoteApp& app, dnssd::Service& dnssd);
    ~PageSharingPanels() override;

    // Command 4036: the page server of the current view's page, made once and shown centred
    // over the view. Nothing on a page that mirrors another computer's page.
    void OnSharePageAsServer(CQuorNoteDoc& document, CQuorNoteView& view);
    // Command 6583: a new page client with its own blank page, shown centred over the view.
    void OnSharePageAsClient(CQuorNoteDoc& document, CQuorNoteView& view);

    // The page-sharing change subject: page servers share their page again when it notifies.
    void PageChanged();
    // The page (null: every page of the document) leaves the document: its panel goes.
    void EndSharing(CQuorNoteDoc& document, Canvas* page);
    // The most recently opened client that is not taken yet, or null.
    CNetWorkPanel* CurrentClient() const { return m_pClient; }
    size_t PanelCount() const { return m_panels.size(); }

    // PageSharingHost.
    CriticalSection& DocumentLock() override;
    CriticalSection& PictureLoadLock() override { return m_pictureLoad; }
    CriticalSection& SharedPageLock() override;
    void PostMenuCommand(UINT command) override;
    void ShowWaitingWindow(int x, int y) override;
    void HideWaitingWindow() override;
    bool ShuttingDown() override;
    void RemoteAddGraphic(Canvas& page, const std::string& archive) override;
    void RemoteEraserPath(Canvas& page, const std::string& path) override;
    void RemoteErase(Canvas& page, UINT command) override;
    void TakePage(CNetWorkPanel& client, bool connected) override;
    void PageServerGone(CNetWorkPanel& client) override;

private:
    struct Shared {
        std::unique_ptr<CNetWorkPanel> panel;
        // The document whose entry names the panel; null while a client's page is its own.
        CQuorNoteDoc* document = nullptr;
        // A client's page until it is taken into the document.
        std::unique_ptr<Canvas> ownPage;
    };

    Shared* Find(const CNetWorkPanel& panel);
    void ShowOverView(CNetWorkPanel& panel, CQuorNoteView& view);
    // Ends the panel's threads, forgets it in its page entry and deletes it.
    void Remove(std::vector<std::unique_ptr<Shared>>::iterator at);
    // The current pane's view.
    CQuorNoteView* ApplyingView() const;
    // The current view when it shows the document the page shares from; null otherwise.
    CQuorNoteView* ViewFor(const Canvas& page);

    CQuorNoteApp& m_app;
    dnssd::Service& m_dnssd;
    CriticalSection m_pictureLoad;
    Subject m_changes;
    std::vector<std::unique_ptr<Shared>> m_panels;
    CNetWorkPanel* m_pClient = nullptr;
};
