/*
 * Collects the destination folder and page range for a web page export and leaves the result in
 * m_choice for the caller. The range is held in m_nMode, which SetMode keeps in step with the
 * three radio buttons. OnOK checks the folder first, then parses the typed selection if that mode
 * is chosen, and closes the dialog once both are accepted.
 */
#include "whiteboard/shell/menu/CExportWebPages.h"

#include "support/strings/Langtable.h"
#include "whiteboard/shell/menu/ExportImageRules.h"

namespace {

constexpr const char16_t* kWebSection = u"ExportWebPages";

QString webText(const char16_t* key, const char16_t* english)
{
    return QString::fromUtf16(zynGetString(kWebSection, key, english));
}

DialogTemplate exportWebPagesTemplate()
{
    using E = CExportWebPages;
    DialogTemplate t;
    t.title = QStringLiteral("Export Web Pages");
    t.rect = RECT{0, 0, 400, 214};
    t.style = WS_POPUP | WS_CAPTION;
    const auto control = [&t](UINT id, ControlKind kind, RECT rect, DWORD style = 0, QString text = {}) {
        t.controls.push_back({id, kind, rect, std::move(text), {}, {}, style});
    };
    control(E::IDC_LABEL_FOLDER, ControlKind::Static, RECT{12, 14, 388, 34});
    control(E::IDC_FOLDER, ControlKind::Edit, RECT{12, 38, 298, 60}, ES_AUTOHSCROLL);
    control(E::IDC_BROWSE, ControlKind::Button, RECT{306, 36, 388, 62});
    control(E::IDC_LABEL_RANGE, ControlKind::Static, RECT{12, 74, 388, 94});
    // These three use BS_RADIOBUTTON, which does not check or clear itself on a click; SetMode
    // does that for the whole group.
    control(E::IDC_ALL, ControlKind::Button, RECT{24, 98, 200, 120}, BS_RADIOBUTTON);
    control(E::IDC_CURRENT, ControlKind::Button, RECT{24, 122, 200, 144}, BS_RADIOBUTTON);
    control(E::IDC_SELECTION_MODE, ControlKind::Button, RECT{24, 146, 150, 168}, BS_RADIOBUTTON);
    control(E::IDC_SELECTION, ControlKind::Edit, RECT{152, 146, 268, 168}, ES_AUTOHSCROLL);
    // The sample text is set here because this control is not among the labels that OnInitDialog
    // fills.
    control(E::IDC_EXAMPLE, ControlKind::Static, RECT{276, 146, 388, 168}, 0, QStringLiteral("Ex: 1,2,4-7"));
    control(IDOK, ControlKind::Button, RECT{216, 178, 298, 204});
    control(IDCANCEL, ControlKind::Button, RECT{306, 178, 388, 204});
    return t;
}

} // namespace

CExportWebPages::CExportWebPages(int pageCount)
    : CDialog(exportWebPagesTemplate())
    , m_pfnChooseFolder(exportimage::ChooseExportFolder)
    , m_nPageCount(pageCount)
{
    AddCommandHandler(IDC_BROWSE, [this] { OnBrowse(); });
    // The numbers passed here are the ones OnOK casts to WebExportChoice::Scope.
    AddCommandHandler(IDC_ALL, [this] { SetMode(0); });
    AddCommandHandler(IDC_CURRENT, [this] { SetMode(1); });
    AddCommandHandler(IDC_SELECTION_MODE, [this] { SetMode(2); });
}

void CExportWebPages::DoDataExchange()
{
    DDX_Control(IDC_FOLDER, m_editFolder);
    DDX_Control(IDC_SELECTION, m_editSelection);
    DDX_Control(IDC_ALL, m_radioAll);
    DDX_Control(IDC_CURRENT, m_radioCurrent);
    DDX_Control(IDC_SELECTION_MODE, m_radioSelection);
}

BOOL CExportWebPages::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(webText(u"ExportWebPagesTitle", u"Export Web Pages"));
    const struct {
        UINT id;
        const char16_t* key;
        const char16_t* english;
    } labels[] = {{IDC_LABEL_FOLDER, u"Destinationfolder", u"Destination folder:"},
        {IDC_BROWSE, u"Browse", u"Browse"}, {IDC_LABEL_RANGE, u"PageRange", u"Page Range"},
        {IDC_ALL, u"All", u"All"}, {IDC_CURRENT, u"CurrentPage", u"Current Page"},
        {IDC_SELECTION_MODE, u"Selection", u"Selection"}, {IDOK, u"OK", u"OK"},
        {IDCANCEL, u"Cancel", u"Cancel"}};
    for (const auto& l : labels)
        if (CWnd* item = GetDlgItem(l.id))
            item->SetWindowText(webText(l.key, l.english));
    // Sets the starting range to all pages and checks its button, as the template leaves the three
    // unchecked.
    SetMode(0);
    CenterWindow();
    return TRUE;
}

void CExportWebPages::SetMode(int mode)
{
    // OnOK reads this member and not the buttons, so a change of range has to go through SetMode.
    m_nMode = mode;
    m_radioAll.SetCheck(mode == 0 ? BST_CHECKED : BST_UNCHECKED);
    m_radioCurrent.SetCheck(mode == 1 ? BST_CHECKED : BST_UNCHECKED);
    m_radioSelection.SetCheck(mode == 2 ? BST_CHECKED : BST_UNCHECKED);
}

void CExportWebPages::OnBrowse()
{
    const QString folder = m_pfnChooseFolder(
        this, webText(u"SelectDirectory", u"Please select a directory for exported webpages"));
    // An empty answer leaves a folder that was typed or chosen earlier in place.
    if (!folder.isEmpty())
        m_editFolder.SetWindowText(folder);
}

void CExportWebPages::OnOK()
{
    const QString folder = m_editFolder.GetWindowText();
    if (folder.isEmpty()) {
        exportimage::SayInExportDialog(this,
            webText(
                u"DestinationFolderErrorMsg", u"Please enter destination folder for exported web pages."));
        return;
    }
    // The section name lets the helper use this dialog's texts. On false the dialog stays open and
    // m_choice is untouched.
    if (!exportimage::AcceptOrCreateFolder(this, folder, kWebSection))
        return;
    WebExportChoice choice;
    choice.folder = folder;
    // The cast needs the enumerators of Scope to have the values 0, 1 and 2 in the order all,
    // current page, selection.
    choice.scope = WebExportChoice::Scope(m_nMode);
    // The selection field is read in this mode alone, so text left in it does not matter when all
    // pages or the current page is chosen.
    if (m_nMode == 2) {
        // A negative page count skips the parser and gives no pages, which ends in the same
        // message as a selection that cannot be read.
        const auto pages = m_nPageCount < 0
            ? std::nullopt
            : exportimage::ParsePageSelection(m_editSelection.GetWindowText(), m_nPageCount);
        if (!pages) {
            exportimage::SayInExportDialog(this, webText(u"SelectRangeErrorMsg", u"Invalid Selection Range"));
            return;
        }
        choice.pages = *pages;
    }
    // Assigned after the last check, so a refused OK never leaves a half-filled choice behind.
    m_choice = choice;
    CDialog::OnOK();
}
