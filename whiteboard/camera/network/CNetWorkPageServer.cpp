/*
 * Shares one page with other computers. A change notice or a start of sharing leads to
 * OnPageChanged(), which has RenderPage() draw and encode the page and multicasts the result;
 * OnGetContent() sends the same picture to a single client on request. Commands from clients
 * arrive through the base panel's command server and are passed to the PageSharingHost, provided
 * m_bRemoteControl is on. The page is drawn under the shared-page lock, while the sender is looked
 * up under the document lock.
 */
#include "whiteboard/camera/network/CNetWorkPageServer.h"

#include "canvas/document/Canvas.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "support/strings/Langtable.h"
#include "whiteboard/camera/network/NetworkPanelHost.h"
#include "whiteboard/camera/sharing/LxCommands.h"
#include "whiteboard/camera/sharing/MulticastImageProvider.h"

#include <QBuffer>
#include <QImage>

namespace {

// The view's commands for a client's clearing, by erase kind.
UINT clearingCommand(int kind)
{
    switch (kind) {
    case 0:
        return 18; // the background
    case 2:
        return 17; // shapes and lines
    case 3:
        return 16; // freehand strokes
    case 4:
        return 19; // the whole page
    // Kind 1 and unknown kinds give 0, which OnErase() takes as nothing to clear.
    default:
        return 0;
    }
}

} // namespace

CNetWorkPageServer::CNetWorkPageServer(
    std::filesystem::path installFolder, PageSharingHost& host, dnssd::Service& dnssd)
    : CNetWorkPanel(std::move(installFolder), host, dnssd)
    , m_pages(host)
{
    m_pServerPart = this;
    m_nMode = 1;
    m_strServiceType = "_quorplus._tcp";
    m_nQuality = 50;
}

CNetWorkPageServer::~CNetWorkPageServer()
{
    // The server thread can call this class's handlers, so it has to end before this part of the
    // object goes; the base destructor would stop it too late.
    StopServerThread();
}

BOOL CNetWorkPageServer::OnInitDialog()
{
    // CNetWorkPanel's own version is passed over, because it would set the camera mode and service
    // type. Both values below have to stand before InitCommon() browses with them.
    CLxBaseDialog::OnInitDialog();
    m_nMode = 1;
    m_strServiceType = "_quorplus._tcp";
    InitCommon();
    for (UINT id : {IDC_SOURCE_LIST, IDC_LABEL_SOURCE, IDC_START_SHARING, IDC_STOP_SHARING, IDC_QUALITY,
             IDC_LABEL_QUALITY, IDC_ENABLE, IDC_DISABLE, IDC_TAKE_PAGE})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
    // The camera panel's places lie below this panel's edge.
    struct Place {
        UINT id;
        RECT rect;
    };
    static constexpr Place kPlaces[] = {
        {IDC_LABEL_NAME, {10, 22, 150, 38}},
        {IDC_SERVER_NAME, {10, 40, 290, 60}},
        {IDC_LABEL_REMOTE, {10, 66, 150, 82}},
        {IDC_REMOTE_ON, {150, 66, 220, 82}},
        {IDC_REMOTE_OFF, {222, 66, 292, 82}},
        {IDC_STATUS, {10, 88, 290, 104}},
        {IDC_START_STOP, {100, 108, 200, 132}},
        {IDC_CLOSE, {282, 2, 298, 18}},
    };
    for (const Place& p : kPlaces)
        if (CWnd* control = GetDlgItem(p.id))
            control->MoveWindow(p.rect);
    m_nQuality = 50;
    SetWindowText(
        QString::fromUtf16(zynGetString(u"ServerPageDialog", u"staticServerPageTitle", u"Server Page")));
    const RECT place = GetWindowRect();
    MoveWindow(place.left, place.top, 300, 140);
    return TRUE;
}

void CNetWorkPageServer::getSubjectDidChanged(const Subject*)
{
    OnPageChanged();
}

bool CNetWorkPageServer::RenderPage(std::vector<BYTE>& jpeg, LxTelmir::PageImageMeta& meta)
{
    if (!m_pPage)
        return false;
    const int width = int(m_pPage->size.Width), height = int(m_pPage->size.Height);
    if (width <= 0 || height <= 0)
        return false;
    paint::Bitmap bitmap(width, height, paint::PixelFormat32bppARGB);
    {
        // Only the drawing holds the lock; the encoding below works on the private bitmap.
        CriticalSectionGuard lock(m_pages.SharedPageLock());
        paint::Graphics graphics(&bitmap);
        m_pPage->UpdateDrawForExportImage(graphics, float(width), float(height));
    }
    FillCapabilityV2();
    meta.annotationAllowed = m_bRemoteControl ? 1 : 0;
    // Only the low 16 bits of each side travel: 1024 stays 1024, 70000 becomes 4464.
    meta.width = WORD(width & 0xFFFF);
    meta.height = WORD(height & 0xFFFF);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, hence RGB32. On a failure, or above kMaxJpegBytes, jpeg is left
    // as it was although meta is already filled, so callers may use neither.
    if (!bitmap.ToQImage().convertToFormat(QImage::Format_RGB32).save(&out, "JPEG", m_nQuality)
        || bytes.isEmpty() || size_t(bytes.size()) > kMaxJpegBytes)
        return false;
    jpeg.assign(bytes.begin(), bytes.end());
    return true;
}

void CNetWorkPageServer::OnPageChanged()
{
    {
        CriticalSectionGuard lock(m_host.DocumentLock());
        // Nothing is rendered without a sender. The call OnSharingChanged() makes after a stop
        // ends here too.
        if (!Sender())
            return;
    }
    std::vector<BYTE> jpeg;
    LxTelmir::PageImageMeta meta;
    if (!RenderPage(jpeg, meta))
        return;
    BYTE block[LxTelmir::PageImageMeta::kSize];
    meta.Encode(block);
    SendImage(block, sizeof block, jpeg.data(), jpeg.size());
}

void CNetWorkPageServer::OnGetContent(LxTelmir::GetContentCmd& command)
{
    {
        CriticalSectionGuard lock(m_host.DocumentLock());
        if (!Sender() || !m_pPage)
            return;
    }
    std::vector<BYTE> reply;
    LxTelmir::PageImageMeta meta;
    if (!RenderPage(reply, meta))
        return;
    // The old length is kept because the meta block goes right behind the JPEG, and FetchPage()
    // splits the two again by subtracting kSize.
    const size_t jpegLength = reply.size();
    reply.resize(jpegLength + LxTelmir::PageImageMeta::kSize);
    meta.Encode(reply.data() + jpegLength);
    command.SendReply(reply.data(), reply.size());
}

void CNetWorkPageServer::OnSendGraphic(const BYTE* bytes, size_t length)
{
    // The switch on this panel decides what a client may change, not the client.
    if (!m_bRemoteControl || !m_pPage || length > kMaxGraphicBytes)
        return;
    // The bytes are copied with their length, so the archive text needs no terminating zero.
    m_pages.RemoteAddGraphic(*m_pPage, std::string(reinterpret_cast<const char*>(bytes), length));
}

void CNetWorkPageServer::OnEraser(const BYTE* bytes, size_t length)
{
    if (!m_bRemoteControl || !m_pPage)
        return;
    // The limit below counts UTF-16 units after decoding, not bytes: 2047 letters é take 4094
    // bytes and pass, while 2048 ASCII letters do not.
    std::string path(reinterpret_cast<const char*>(bytes), length);
    // A path that does not fit arrives empty, and erases nothing.
    if (QString::fromUtf8(path.data(), qsizetype(path.size())).size() > qsizetype(kMaxEraserChars))
        path.clear();
    m_pages.RemoteEraserPath(*m_pPage, path);
}

void CNetWorkPageServer::OnErase(int kind)
{
    // The flag is raised for refused clearings too. A return added before the reset below would
    // leave it raised.
    m_bRemoteCommandInProgress = 1;
    const UINT command = clearingCommand(kind);
    if (m_pPage && m_bRemoteControl && command)
        m_pages.RemoteErase(*m_pPage, command);
    m_bRemoteCommandInProgress = 0;
}
