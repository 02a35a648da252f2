#pragma once
// A page another computer shares, shown here: the server's pictures of its page arrive into
// the panel's page picture, and, while the server allows annotation, what is drawn on the
// mirror goes to the server as a graphic or an eraser stroke.

#include "whiteboard/camera/network/CNetWorkPanel.h"

#include <QImage>
#include <memory>
#include <string>

class Canvas;
class PageSharingHost;
class Graphic;

namespace paint {
class Bitmap;
}

class CNetWorkPageClient : public CNetWorkPanel, public PageClientPart {
public:
    // The panel when it shows another computer's page, else null.
    static CNetWorkPageClient* Of(CNetWorkPanel* panel)
    {
        return panel && panel->m_nMode == 2 ? dynamic_cast<CNetWorkPageClient*>(panel) : nullptr;
    }

    CNetWorkPageClient(std::filesystem::path installFolder, PageSharingHost& host, dnssd::Service& dnssd);
    ~CNetWorkPageClient() override;

    BOOL OnInitDialog() override;
    void SetPage(Canvas* page) { m_pPage = page; }
    Canvas* Page() const { return m_pPage; }
    // Gives the page its shared picture: a locked picture graphic over the whole page, white
    // until the server's first picture, drawn into by every picture that arrives.
    void PreparePage();

    // Connected to a server: its pictures arrive.
    bool IsLive() const { return IsConnected(); }
    // The server lets this client draw on the page, as its last picture said.
    bool AnnotationAllowed() const { return RemotePageMeta().annotationAllowed != 0; }
    // The server's latest picture of its page (null before the first); read under the
    // shared-page lock.
    QImage PagePicture() const;
    // Pictures the page has shown so far.
    int PicturesReceived() const { return m_nPictures; }

    // A graphic finished on the mirror, as single-graphic archive text; true when it went
    // out whole, and only then may the caller drop its own copy.
    bool SendGraphic(Graphic& graphic);
    void SendEraser(const std::string& path);
    // A clearing of the server's page (LxTelmir::EraseCmd kinds 0 to 4); true when it went
    // to a connected server.
    bool SendErase(int kind);
    // The take-page button: the page goes into the document, or, when no server is watched,
    // away.
    void OnTakePage();
    // The indicator's click: the watching ends and the last picture stays as the page's
    // background.
    void LeaveServer();

protected:
    void FetchPage() override;
    void OnPagePicture(const QImage& picture, const BYTE* meta, size_t metaLength) override;
    // The server went away: its last picture stays as the page's background.
    bool OnWatchedPageServerGone() override;

private:
    // A picture for the page, from any thread: kept as the latest, and shown by the UI
    // thread, which alone changes the page and tells its observers (the views, the document's
    // modified flag). Pictures that come faster than the UI thread shows them are dropped
    // but the latest.
    void TakePicture(const QImage& picture);
    // UI thread: the latest picture not shown yet goes into the page.
    void ShowLatestPicture();

    Canvas* m_pPage = nullptr;
    // Under the shared-page lock: the latest picture, whether the page shows it yet, and
    // whether the UI thread was asked to.
    QImage m_pagePicture;
    bool m_bPictureShown = true;
    bool m_bShowQueued = false;
    // The picture the page's shared-picture graphic shows (it borrows it).
    std::unique_ptr<paint::Bitmap> m_pPicture;
    std::atomic<int> m_nPictures{0};
    PageSharingHost& m_pages;
    // Work queued for the UI thread finds the panel gone once this is.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
