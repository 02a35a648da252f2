#pragma once
// A page another computer shares, shown here: the server's pictures of its page arrive into
// the panel's page picture, and, while the server allows annotation, what is drawn on the
// mirror goes to the server as a graphic or an eraser stroke.

#include "whiteboard/camera/network/CNetWorkPanel.h"

#include <QImage>
#include <string>

class Canvas;
class Graphic;

class CNetWorkPageClient : public CNetWorkPanel {
public:
    CNetWorkPageClient(std::filesystem::path installFolder, NetworkPanelHost& host, dnssd::Service& dnssd);
    ~CNetWorkPageClient() override;

    BOOL OnInitDialog() override;
    void SetPage(Canvas* page) { m_pPage = page; }
    Canvas* Page() const { return m_pPage; }

    // Connected to a server: its pictures arrive.
    bool IsLive() const { return IsConnected(); }
    // The server lets this client draw on the page, as its last picture said.
    bool AnnotationAllowed() const { return RemotePageMeta().annotationAllowed != 0; }
    // The server's latest picture of its page (null before the first); read under the
    // shared-page lock.
    QImage PagePicture() const;
    int PicturesReceived() const { return m_nPictures; }

    // A graphic finished on the mirror, as single-graphic archive text; true when it went
    // out whole, and only then may the caller drop its own copy.
    bool SendGraphic(Graphic& graphic);
    void SendEraser(const std::string& path);

protected:
    void FetchPage() override;
    void OnPagePicture(const QImage& picture, const BYTE* meta, size_t metaLength) override;

private:
    void TakePicture(const QImage& picture);

    Canvas* m_pPage = nullptr;
    QImage m_pagePicture;
    std::atomic<int> m_nPictures{0};
};
