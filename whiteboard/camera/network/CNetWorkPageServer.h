#pragma once
// A page shared with other computers: at every change of the page it renders the page to a
// JPEG picture and multicasts it with the page's size and whether clients may annotate; it
// answers a client's request for the current picture, and hands the clients' graphics,
// eraser strokes and clearings to the application for the page. Everything a client sends
// to change the page is refused while remote annotation is off.

#include "canvas/document/Observer.h"
#include "whiteboard/camera/network/CNetWorkPanel.h"

class Canvas;
class PageSharingHost;

class CNetWorkPageServer : public CNetWorkPanel, public PageServerPart, public Observer {
public:
    // Larger graphic archives and longer eraser paths are dropped unread.
    static constexpr size_t kMaxGraphicBytes = 5242879;
    static constexpr size_t kMaxEraserChars = 2047;
    static constexpr size_t kMaxJpegBytes = 1048576;

    CNetWorkPageServer(std::filesystem::path installFolder, PageSharingHost& host, dnssd::Service& dnssd);
    ~CNetWorkPageServer() override;

    BOOL OnInitDialog() override;
    void SetPage(Canvas* page) { m_pPage = page; }
    Canvas* Page() const { return m_pPage; }

    // The page changed (the page-sharing change subject, or the page itself).
    void getSubjectDidChanged(const Subject* subject) override;
    void OnPageChanged();

    void OnGetContent(LxTelmir::GetContentCmd& command) override;
    void OnSendGraphic(const BYTE* bytes, size_t length) override;
    void OnErase(int kind) override;
    void OnEraser(const BYTE* bytes, size_t length) override;

    // The page as a JPEG picture and its meta block; false when it does not encode.
    bool RenderPage(std::vector<BYTE>& jpeg, LxTelmir::PageImageMeta& meta);

    void OnSharingChanged() override { OnPageChanged(); }

private:
    Canvas* m_pPage = nullptr;
    PageSharingHost& m_pages;
};
