/*
 * Mirrors a page that another computer shares. The base panel finds the server and runs the client
 * thread; pictures from that thread or from FetchPage() pass through TakePicture() to
 * ShowLatestPicture(), which draws them into m_pPicture, the bitmap a locked graphic shows on the
 * page. What is drawn on the mirror goes the other way, as commands through Client(). The latest
 * picture and its flags are shared between threads under the shared-page lock. PreparePage() has
 * to follow SetPage(), because pictures are dropped while the page lacks that graphic.
 */
#include "whiteboard/camera/network/CNetWorkPageClient.h"

#include "canvas/document/Canvas.h"
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/graphics/ImageGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/ui/UiThread.h"
#include "support/strings/Langtable.h"
#include "whiteboard/camera/network/NetworkPanelHost.h"
#include "whiteboard/camera/sharing/CmdClient.h"
#include "whiteboard/camera/sharing/LxCommands.h"

#include <QPainter>

namespace {

std::unique_ptr<paint::Bitmap> whitePicture(int width, int height)
{
    auto picture = std::make_unique<paint::Bitmap>(width, height);
    picture->MemoryImage().fill(Qt::white);
    return picture;
}

// The page's shared picture: its root graphic's first child, when it shows a picture.
ImageGraphic* sharedPicture(Canvas* page)
{
    if (!page || page->GetRootGraphic()->subgraphics.empty())
        return nullptr;
    // The cast gives null when the first child is another kind of graphic. Callers also compare
    // its picture with m_pPicture, as a page can begin with a picture of its own.
    return dynamic_cast<ImageGraphic*>(page->GetRootGraphic()->subgraphics.front());
}

} // namespace

CNetWorkPageClient::CNetWorkPageClient(
    std::filesystem::path installFolder, PageSharingHost& host, dnssd::Service& dnssd)
    : CNetWorkPanel(std::move(installFolder), host, dnssd)
    , m_pages(host)
{
    m_pClientPart = this;
    m_nMode = 2;
    m_strServiceType = "_quorplus._tcp";
    AddCommandHandler(IDC_TAKE_PAGE, [this] { OnTakePage(); });
}

void CNetWorkPageClient::OnTakePage()
{
    ShowWindow(SW_HIDE);
    m_pages.TakePage(*this, IsConnected());
    m_host.PostMenuCommand(ID_UPDATE_MENU_STATE);
}

CNetWorkPageClient::~CNetWorkPageClient()
{
    // The client thread hands pictures to this panel; it ends before the picture goes.
    StopClient();
    // Shows still queued hold only a weak pointer to this and do nothing once it has expired.
    m_alive.reset();
    // A page that outlives the panel keeps the picture it shows.
    if (ImageGraphic* shown = sharedPicture(m_pPage);
        shown && m_pPicture && shown->picture == m_pPicture.get()) {
        // The bitmap is given up without being freed, and the graphic is no longer marked as
        // borrowing it.
        m_pPicture.release();
        shown->sharedPicture = 0;
    }
}

BOOL CNetWorkPageClient::OnInitDialog()
{
    // CNetWorkPanel's own version is passed over, since it would set mode 0 and browse for
    // cameras. Mode and service type are set before InitCommon(), which starts the browse with
    // that type and picks a label by the mode.
    CLxBaseDialog::OnInitDialog();
    m_nMode = 2;
    m_strServiceType = "_quorplus._tcp";
    InitCommon();
    for (UINT id : {IDC_LABEL_SOURCE, IDC_LABEL_NAME, IDC_SERVER_NAME, IDC_START_STOP, IDC_START_SHARING,
             IDC_STOP_SHARING, IDC_QUALITY, IDC_LABEL_QUALITY, IDC_LABEL_REMOTE, IDC_REMOTE_ON,
             IDC_REMOTE_OFF, IDC_ENABLE, IDC_DISABLE})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
    SetWindowText(
        QString::fromUtf16(zynGetString(u"ClientPageDialog", u"staticClientPageTitle", u"Client Page")));
    m_status.SetWindowText(QStringLiteral("Shared page"));
    if (CWnd* take = GetDlgItem(IDC_TAKE_PAGE))
        take->SetWindowText(
            QString::fromUtf16(zynGetString(u"ClientPageDialog", u"btnTakePage", u"Take Page")));
    // The source list grows by 80 x 30; the take-page button comes under it.
    struct Place {
        UINT id;
        RECT rect;
    };
    static constexpr Place kPlaces[] = {
        {IDC_SOURCE_LIST, {8, 24, 202, 104}},
        {IDC_STATUS, {8, 108, 202, 124}},
        {IDC_TAKE_PAGE, {60, 130, 155, 156}},
        {IDC_CLOSE, {197, 2, 213, 18}},
    };
    for (const Place& p : kPlaces)
        if (CWnd* control = GetDlgItem(p.id))
            control->MoveWindow(p.rect);
    const RECT place = GetWindowRect();
    MoveWindow(place.left, place.top, 215, 175);
    return TRUE;
}

QImage CNetWorkPageClient::PagePicture() const
{
    CriticalSectionGuard lock(m_pages.SharedPageLock());
    return m_pagePicture;
}

void CNetWorkPageClient::PreparePage()
{
    if (!m_pPage)
        return;
    if (!m_pPicture)
        m_pPicture = whitePicture(1024, 768);
    auto* shown = new ImageGraphic(0, 0, m_pPage->size.Width, m_pPage->size.Height);
    shown->picture = m_pPicture.get();
    shown->sharedPicture = 1;
    LockItem& lock = shown->lockItem;
    lock.unselectable = lock.locked = lock.resizeLocked = lock.rotateLocked = lock.moveLocked
        = lock.eraseLocked = 1;
    // sharedPicture() looks only at the first child, so this graphic has to be the page's first.
    m_pPage->GetRootGraphic()->AddSubgraphic(shown);
}

// Bursts collapse into one show. If three pictures arrive before the UI thread gets its turn, the
// first posts a show, the other two only replace m_pagePicture, and that show draws the third and
// raises m_nPictures by one.
void CNetWorkPageClient::TakePicture(const QImage& picture)
{
    bool queue = false;
    {
        CriticalSectionGuard lock(m_pages.SharedPageLock());
        m_pagePicture = picture;
        m_bPictureShown = false;
        queue = !m_bShowQueued;
        m_bShowQueued = true;
    }
    if (!queue)
        return;
    if (UiThread::IsCurrent())
        return ShowLatestPicture();
    UiThread::Post([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (!alive.expired())
            ShowLatestPicture();
    });
}

void CNetWorkPageClient::ShowLatestPicture()
{
    QImage picture;
    {
        CriticalSectionGuard lock(m_pages.SharedPageLock());
        m_bShowQueued = false;
        // A direct call, as from OnWatchedPageServerGone(), may have shown the picture before the
        // queued call runs. The flag also starts as true, so the null picture before the first
        // arrival is not drawn.
        if (m_bPictureShown)
            return;
        m_bPictureShown = true;
        picture = m_pagePicture;
    }
    ImageGraphic* shown = sharedPicture(m_pPage);
    if (!shown || !m_pPicture || shown->picture != m_pPicture.get())
        return;
    const int width = picture.width(), height = picture.height();
    if (m_pPicture->MemoryImage().size() != picture.size()) {
        // A new size: the page and its picture graphic take it. Their change notices take the
        // graphic and observer locks, never inside the shared-page lock (the views take that
        // one inside their notices).
        std::unique_ptr<paint::Bitmap> resized = whitePicture(width, height);
        {
            CriticalSectionGuard lock(m_pages.SharedPageLock());
            // After the swap resized holds the old bitmap, which is freed at the end of the outer
            // block, when the graphic already points to the new one.
            std::swap(m_pPicture, resized);
            shown->picture = m_pPicture.get();
        }
        m_pPage->SetFrame(float(width), float(height));
        shown->frame.Width = float(width);
        shown->frame.Height = float(height);
    }
    {
        CriticalSectionGuard lock(m_pages.SharedPageLock());
        QPainter painter(&m_pPicture->MemoryImage());
        painter.drawImage(0, 0, picture);
    }
    ++m_nPictures;
    shown->subjectDidChanged();
}

// Returns false when the page does not show this panel's picture, and OnServiceRemoved() then goes
// on with its own handling. After a success m_pPicture is null, so a second call changes nothing.
bool CNetWorkPageClient::OnWatchedPageServerGone()
{
    // The client thread has ended: the last picture it took is the one the page keeps.
    ShowLatestPicture();
    ImageGraphic* shown = sharedPicture(m_pPage);
    if (!shown || !m_pPicture || shown->picture != m_pPicture.get())
        return false;
    // The page takes the picture; the graphic that showed it goes.
    m_pPage->SetBackgroundImage(m_pPicture.release(), 2, 2);
    m_pPage->GetRootGraphic()->RemoveGraphics(shown);
    delete shown;
    m_pPage->GetRootGraphic()->subjectDidChanged();
    m_pages.PageServerGone(*this);
    m_host.PostMenuCommand(ID_UPDATE_MENU_STATE);
    return true;
}

void CNetWorkPageClient::LeaveServer()
{
    // With the target name empty, a later removal notice for this server no longer matches in
    // OnServiceRemoved(). The client thread has to end before the page takes over the last
    // picture.
    m_sourceList.SetCurSel(-1);
    m_strTargetName.clear();
    m_strCurrentSource.clear();
    StopClient();
    OnWatchedPageServerGone();
}

// ConnectToServer() calls this once m_pClient is set and before the client thread starts, so the
// first picture need not wait for the page to change.
void CNetWorkPageClient::FetchPage()
{
    LxTelmir::GetContentCmd content;
    Client()->SendCmd(content);
    // The reply is the JPEG followed by a meta block of kSize bytes, so a reply no longer than
    // kSize holds no picture.
    if (!content.reply.success || content.reply.bytes.size() <= LxTelmir::PageImageMeta::kSize)
        return;
    const std::vector<BYTE>& bytes = content.reply.bytes;
    const size_t jpegLength = bytes.size() - LxTelmir::PageImageMeta::kSize;
    QImage picture;
    {
        CriticalSectionGuard lock(m_host.PictureLoadLock());
        picture.loadFromData(bytes.data(), int(jpegLength), "JPEG");
    }
    if (picture.isNull())
        return;
    // The meta is kept before the picture is taken, so AnnotationAllowed() already fits the
    // picture when it is shown.
    KeepPageMeta(bytes.data() + jpegLength, LxTelmir::PageImageMeta::kSize);
    TakePicture(picture);
    // A stroke far outside any page: the server announces a page change, and shares anew.
    LxTelmir::EraserCmd nudge;
    const std::string path = "M 9999.000000 9998.000000 L 9999.000000 9999.000000 W 8.000000";
    nudge.path.assign(path.begin(), path.end());
    Client()->SendCmd(nudge);
}

void CNetWorkPageClient::OnPagePicture(const QImage& picture, const BYTE*, size_t)
{
    // ClientThread() has already kept the meta block, so only the picture is needed here.
    TakePicture(picture);
}

bool CNetWorkPageClient::SendGraphic(Graphic& graphic)
{
    LxTelmir::CmdClient* client = Client();
    if (!client || !IsLive())
        return false;
    std::string text = GraphicArchive::SingleGraphicText(&graphic);
    // Without the line break that ends the document's text.
    for (int i = 0; i < 2 && !text.empty() && (text.back() == '\n' || text.back() == '\r'); ++i)
        text.pop_back();
    LxTelmir::SendGraphicCmd command;
    command.archive.assign(text.begin(), text.end());
    return client->SendCmd(command);
}

void CNetWorkPageClient::SendEraser(const std::string& path)
{
    LxTelmir::CmdClient* client = Client();
    if (!client || !IsLive())
        return;
    LxTelmir::EraserCmd command;
    command.path.assign(path.begin(), path.end());
    client->SendCmd(command);
}

bool CNetWorkPageClient::SendErase(int kind)
{
    LxTelmir::CmdClient* client = Client();
    if (!client || !IsLive())
        return false;
    LxTelmir::EraseCmd command;
    command.kind = kind;
    // The result of sending is not passed on: true means that a client was connected when the
    // command was handed over.
    client->SendCmd(command);
    return true;
}
