/*
 * Asks for a link's address and name in a modal dialog built from a template in code. AskForLink
 * is the way in: it seeds the dialog with the initial values, runs it and hands back the values
 * stored on OK. On cancel the caller gets nothing, even though the address may already have been
 * updated while typing.
 */
#include "whiteboard/shell/menu/CURL_Dialog.h"

#include "support/strings/Langtable.h"

#include <utility>

namespace {

QString urlText(const char16_t* key, const char16_t* english)
{
    return QString::fromUtf16(zynGetString(u"URLDialog", key, english));
}

DialogTemplate urlTemplate()
{
    using U = CURL_Dialog;
    DialogTemplate t;
    t.title = QStringLiteral(" Insert Link");
    t.rect = RECT{0, 0, 420, 124};
    t.style = WS_POPUP | WS_CAPTION;
    const auto control = [&t](UINT id, ControlKind kind, RECT rect, DWORD style, const char* text) {
        t.controls.push_back({id, kind, rect, QString::fromUtf8(text), {}, {}, style});
    };
    control(U::IDC_LABEL_URL, ControlKind::Static, RECT{12, 16, 92, 36}, 0, "URL");
    control(U::IDC_ADDRESS, ControlKind::Edit, RECT{96, 14, 408, 36}, ES_AUTOHSCROLL, "");
    control(U::IDC_LABEL_NAME, ControlKind::Static, RECT{12, 50, 92, 70}, 0, "Name");
    control(U::IDC_NAME, ControlKind::Edit, RECT{96, 48, 408, 70}, ES_AUTOHSCROLL, "");
    control(IDOK, ControlKind::Button, RECT{226, 86, 310, 112}, 0, "OK");
    control(IDCANCEL, ControlKind::Button, RECT{318, 86, 408, 112}, 0, "Cancel");
    return t;
}

} // namespace

CURL_Dialog::CURL_Dialog(LinkChoice values)
    : CDialog(urlTemplate())
    , m_values(std::move(values))
{
    AddCommandHandler(IDC_ADDRESS, EN_CHANGE, [this] { m_values.address = m_editAddress.GetWindowText(); });
}

void CURL_Dialog::DoDataExchange()
{
    DDX_Control(IDC_ADDRESS, m_editAddress);
    DDX_Control(IDC_NAME, m_editName);
}

BOOL CURL_Dialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The EN_CHANGE handler added in the constructor relies on these notices.
    m_editAddress.SendChangeNotices(true);
    // The template's own texts are the keys.
    SetWindowText(urlText(u"Insert Link", u" Insert Link"));
    // For these four controls the key doubles as the English text; a control that is not found is
    // skipped.
    for (const auto& [id, key] : {std::pair<UINT, const char16_t*>{IDOK, u"OK"}, {IDCANCEL, u"Cancel"},
             {IDC_LABEL_NAME, u"Name"}, {IDC_LABEL_URL, u"URL"}})
        if (CWnd* item = GetDlgItem(id))
            item->SetWindowText(urlText(key, key));
    m_editAddress.SetWindowText(m_values.address);
    m_editName.SetWindowText(m_values.name);
    CenterWindow();
    return TRUE;
}

void CURL_Dialog::OnOK()
{
    // The name is taken from its field only here, and both are stored before the base class
    // handles OK.
    m_values = {m_editAddress.GetWindowText(), m_editName.GetWindowText()};
    CDialog::OnOK();
}

std::optional<LinkChoice> AskForLink(CWnd* owner, const LinkChoice& initial)
{
    CURL_Dialog dialog(initial);
    if (dialog.DoModal(owner) != int(IDOK))
        return std::nullopt;
    return dialog.m_values;
}
