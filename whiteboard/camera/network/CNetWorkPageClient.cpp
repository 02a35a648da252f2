#include "whiteboard/camera/network/CNetWorkPageClient.h"

#include "canvas/graphics/GraphicArchive.h"
#include "support/strings/Langtable.h"
#include "whiteboard/camera/network/NetworkPanelHost.h"
#include "whiteboard/camera/sharing/CmdClient.h"
#include "whiteboard/camera/sharing/LxCommands.h"

CNetWorkPageClient::CNetWorkPageClient(
    std::filesystem::path installFolder, NetworkPanelHost& host, dnssd::Service& dnssd)
    : CNetWorkPanel(std::move(installFolder), host, dnssd)
{
    m_nMode = 2;
    m_strServiceType = "_quorplus._tcp";
}

CNetWorkPageClient::~CNetWorkPageClient()
{
    // The client thread draws into this panel's picture; it ends before the picture goes.
    StopClient();
}

BOOL CNetWorkPageClient::OnInitDialog()
{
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
    const RECT place = GetWindowRect();
    MoveWindow(place.left, place.top, 215, 175);
    return TRUE;
}

QImage CNetWorkPageClient::PagePicture() const
{
    CriticalSectionGuard lock(m_host.SharedPageLock());
    return m_pagePicture;
}

void CNetWorkPageClient::TakePicture(const QImage& picture)
{
    {
        CriticalSectionGuard lock(m_host.SharedPageLock());
        m_pagePicture = picture;
    }
    ++m_nPictures;
}

void CNetWorkPageClient::FetchPage()
{
    LxTelmir::GetContentCmd content;
    Client()->SendCmd(content);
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
