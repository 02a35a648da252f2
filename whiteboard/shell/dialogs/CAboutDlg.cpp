/*
 * Builds the dialog from an in-memory template, attaches its member controls, then looks up
 * translations for the template's words and streams the legal text from disk. DoDataExchange loads
 * the logos and attaches the controls, so it has to run before ApplyTexts and StreamLegalText use
 * them. Paths are joined in Windows form from one install folder that the whole process shares.
 * OnPaint draws the white field and the logos, and the transparent texts let that field show.
 */
#include "whiteboard/shell/dialogs/CAboutDlg.h"

#include "platform/settings/WindowsPath.h"
#include "support/strings/Langtable.h"
#include "whiteboard/shell/controls/SkinPicture.h"

#include <QPainter>
#include <fstream>

namespace {

DialogTemplate aboutTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("About Quor+");
    t.rect = RECT{0, 0, 584, 468};
    t.style = WS_POPUP | WS_CAPTION;
    const auto text = [](UINT id, RECT rect, const char* words) {
        return DialogControl{id, ControlKind::Static, rect, QString::fromUtf8(words), {}, {}};
    };
    // These words are also the fallbacks: ApplyTexts reads them back from the controls as the
    // default of each lookup. The version date has no lookup and keeps what stands here.
    t.controls = {text(CAboutDlg::IDC_PRODUCT_NAME, RECT{250, 26, 560, 50}, "Quor+"),
        text(CAboutDlg::IDC_VERSION_LABEL, RECT{250, 56, 310, 76}, "Version"),
        text(CAboutDlg::IDC_VERSION_DATE, RECT{312, 56, 560, 76}, "1.0, December 2026"),
        text(CAboutDlg::IDC_DESCRIPTION, RECT{250, 86, 560, 106}, "Classroom whiteboard and document camera"),
        text(CAboutDlg::IDC_PRODUCT_INFO, RECT{250, 112, 560, 132}, "Product information: see Quor+ Online"),
        text(CAboutDlg::IDC_RIGHTS, RECT{180, 250, 560, 270}, "Copyright (C) 2026. All rights reserved."),
        text(CAboutDlg::IDC_WARNING, RECT{180, 274, 560, 294},
            "Protected by copyright law; see the terms below."),
        {CAboutDlg::IDC_LEGAL_TEXT, ControlKind::RichEdit, RECT{10, 312, 574, 422}, {}, {}, {}},
        {IDOK, ControlKind::Button, RECT{484, 432, 574, 458}, QStringLiteral("Close"), {}, {}}};
    return t;
}

// The install folder, kept once for every About dialog of the process.
const std::filesystem::path& sharedInstallFolder(const std::filesystem::path& folder)
{
    // Initialised by the first call only; a different folder passed later is ignored, even for a
    // dialog constructed with it.
    static const std::filesystem::path kept = folder;
    return kept;
}

QString aboutInstallPath(const std::filesystem::path& folder, const char* relative)
{
    // Plain concatenation, so the relative part has to bring its own leading backslash.
    return QString::fromStdU16String(folder.u16string()) + QString::fromUtf8(relative);
}

DWORD readChunk(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* transferred)
{
    auto& file = *reinterpret_cast<std::ifstream*>(cookie);
    // A short read at the end sets the stream's fail state, but gcount still tells the bytes
    // delivered. With requests of 4096 bytes, a 5000-byte file gives 4096, 904, then 0, and 0 ends
    // the streaming.
    file.read(reinterpret_cast<char*>(buffer), cb);
    *transferred = LONG(file.gcount());
    return 0;
}

} // namespace

CAboutDlg::CAboutDlg(std::filesystem::path installFolder)
    : CDialog(aboutTemplate())
    , m_installFolder(std::move(installFolder))
{
    SetTextColours();
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::SetTextColours()
{
    for (CStaticTrans* text : {&m_strDescription, &m_strVersionDate, &m_strProductInfo, &m_strRights,
             &m_strProductName, &m_strVersionLabel, &m_strWarning}) {
        text->m_crText = 0;
        text->m_crBack = kTransparentBack;
    }
}

void CAboutDlg::DoDataExchange()
{
    const std::filesystem::path& install = sharedInstallFolder(m_installFolder);
    m_pProductLogo = std::make_unique<QImage>(
        LoadSkinPicture(aboutInstallPath(install, "\\ToolBarDialogImage\\Quor Plus Logo.png")));
    m_pMakerLogo = std::make_unique<QImage>(
        LoadSkinPicture(aboutInstallPath(install, "\\ToolBarDialogImage\\Quor_logo for about page.png")));
    DDX_Control(IDC_DESCRIPTION, m_strDescription);
    DDX_Control(IDC_VERSION_DATE, m_strVersionDate);
    DDX_Control(IDC_PRODUCT_INFO, m_strProductInfo);
    DDX_Control(IDC_RIGHTS, m_strRights);
    DDX_Control(IDC_PRODUCT_NAME, m_strProductName);
    DDX_Control(IDC_VERSION_LABEL, m_strVersionLabel);
    DDX_Control(IDC_WARNING, m_strWarning);
    DDX_Control(IDOK, m_btnClose);
    DDX_Control(IDC_LEGAL_TEXT, m_editLegal);
    // Puts black on transparent back, so colours set on these texts before the exchange do not
    // last.
    SetTextColours();
}

BOOL CAboutDlg::OnInitDialog()
{
    // The base class goes first, because the two steps after it work on the attached controls.
    CDialog::OnInitDialog();
    ApplyTexts();
    StreamLegalText();
    return TRUE;
}

void CAboutDlg::ApplyTexts()
{
    const std::pair<CStaticTrans*, const char16_t*> texts[]
        = {{&m_strProductName, u"Quor+"}, {&m_strDescription, u"Utility"}, {&m_strVersionLabel, u"Version"},
            {&m_strProductInfo, u"LatestProductInformation"}, {&m_strRights, u"Copyright"},
            {&m_strWarning, u"Warning"}};
    for (const auto& [control, key] : texts) {
        // A named copy, since the pointer passed as the default must stay valid until the result
        // has been converted.
        const std::u16string current = control->GetWindowText().toStdU16String();
        control->SetWindowText(QString::fromUtf16(zynGetString(u"CopyRightString", key, current.c_str())));
    }
}

void CAboutDlg::StreamLegalText()
{
    const QString path = aboutInstallPath(sharedInstallFolder(m_installFolder),
        "\\Config\\Intellectual Property Information for Quor Information Quor.rtf");
    // Binary mode hands the file's bytes to the RTF reader unchanged.
    std::ifstream file(nativePath(path.toStdU16String()), std::ios::binary);
    if (!file)
        return;
    EDITSTREAM stream;
    // The callback gets the local file by address; StreamIn finishes before the file goes out of
    // scope.
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&file);
    stream.pfnCallback = readChunk;
    m_editLegal.StreamIn(SF_RTF, stream);
}

void CAboutDlg::OnPaint(QPainter& dc)
{
    // Covers x 10 to 574 and y 10 to 303, so it ends above the legal text, which starts at 312.
    // The logos are drawn after it, or the fill would hide them.
    dc.fillRect(QRect(10, 10, 564, 293), Qt::white);
    if (m_pProductLogo)
        dc.drawImage(30, 20, *m_pProductLogo);
    if (m_pMakerLogo)
        dc.drawImage(30, 240, *m_pMakerLogo);
}
