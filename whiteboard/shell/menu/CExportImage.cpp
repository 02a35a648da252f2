/*
 * Collects and checks the settings for exporting pages as pictures; the export itself is left to
 * whoever reads m_choice. OnInitDialog fills the lists and proposes a file name from the window
 * title, and OnPageChoice swaps that name when the page choice changes. OnOK runs its checks in
 * turn, returning at the first that fails, and stores the choice just before closing. The list
 * positions are passed on as plain indexes, so the order in which the lists are filled matters.
 */
#include "whiteboard/shell/menu/CExportImage.h"

#include "support/strings/Langtable.h"
#include "whiteboard/shell/menu/ExportImageRules.h"

#include <QWidget>

namespace {

// The section is also handed to AcceptOrCreateFolder, so that helper works with this dialog's
// texts.
constexpr const char16_t* kExportSection = u"ExportImage";

QString exportText(const char16_t* key, const char16_t* english)
{
    return QString::fromUtf16(zynGetString(kExportSection, key, english));
}

DialogTemplate exportImageTemplate()
{
    using E = CExportImage;
    DialogTemplate t;
    t.title = QStringLiteral("Export Image File");
    t.rect = RECT{0, 0, 380, 216};
    t.style = WS_POPUP | WS_CAPTION;
    // Labels share one column and a height of 22: y = 14 gives the rectangle 12, 14, 128, 36.
    // Their texts are set in OnInitDialog.
    const auto label = [&t](UINT id, int y) {
        t.controls.push_back({id, ControlKind::Static, RECT{12, y, 128, y + 22}, {}, {}, {}});
    };
    const auto control = [&t](UINT id, ControlKind kind, RECT rect, DWORD style = 0) {
        t.controls.push_back({id, kind, rect, {}, {}, {}, style});
    };
    label(E::IDC_LABEL_FOLDER, 14);
    control(E::IDC_FOLDER, ControlKind::Edit, RECT{132, 14, 282, 36}, ES_AUTOHSCROLL);
    control(E::IDC_BROWSE, ControlKind::Button, RECT{288, 12, 368, 38});
    label(E::IDC_LABEL_NAME, 46);
    control(E::IDC_FILE_NAME, ControlKind::Edit, RECT{132, 46, 368, 68}, ES_AUTOHSCROLL);
    label(E::IDC_LABEL_PAGES, 78);
    control(E::IDC_PAGES, ControlKind::Button, RECT{132, 78, 282, 100}, CBS_DROPDOWNLIST);
    label(E::IDC_LABEL_TYPE, 110);
    control(E::IDC_TYPE, ControlKind::Button, RECT{132, 110, 282, 132}, CBS_DROPDOWNLIST);
    label(E::IDC_LABEL_SIZE, 142);
    control(E::IDC_SIZE, ControlKind::Button, RECT{132, 142, 282, 164}, CBS_DROPDOWNLIST);
    control(IDOK, ControlKind::Button, RECT{196, 178, 276, 204});
    control(IDCANCEL, ControlKind::Button, RECT{288, 178, 368, 204});
    return t;
}

} // namespace

CExportImage::CExportImage(QString windowTitle)
    : CDialog(exportImageTemplate())
    , m_strWindowTitle(std::move(windowTitle))
{
    // Held in a member so that it can be replaced after construction; OnBrowse calls whatever is
    // set here.
    m_pfnChooseFolder = exportimage::ChooseExportFolder;
    AddCommandHandler(IDC_BROWSE, [this] { OnBrowse(); });
    AddCommandHandler(IDC_PAGES, CBN_SELCHANGE, [this] { OnPageChoice(); });
}

void CExportImage::DoDataExchange()
{
    DDX_Control(IDC_FOLDER, m_editFolder);
    DDX_Control(IDC_FILE_NAME, m_editFileName);
    DDX_Control(IDC_PAGES, m_comboPages);
    DDX_Control(IDC_TYPE, m_comboType);
    DDX_Control(IDC_SIZE, m_comboSize);
}

BOOL CExportImage::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(exportText(u"ExportImageTitle", u"Export Image File"));
    // Kept in a member so that OnPageChoice can put it back when the user returns to the current
    // page.
    m_strDefaultName = exportimage::CurrentPageName(m_strWindowTitle);
    m_editFileName.SetWindowText(m_strDefaultName);
    for (const QString& type : exportimage::PictureTypes())
        m_comboType.AddString(type);
    for (const QString& size : exportimage::PictureSizes())
        m_comboSize.AddString(size);
    // The order is fixed: index 0 is the current page and index 1 all pages, which OnPageChoice
    // and ChoiceOf rely on.
    m_comboPages.AddString(exportText(u"Currentpage", u"Current page"));
    m_comboPages.AddString(exportText(u"AllPages", u"All pages"));
    // Selecting index 0 for the pages agrees with the current page's name already placed in the
    // file name field.
    for (CComboBox* list : {&m_comboType, &m_comboSize, &m_comboPages})
        list->SetCurSel(0);
    const struct {
        UINT id;
        const char16_t* key;
        const char16_t* english;
    } labels[] = {{IDC_LABEL_FOLDER, u"Destinationfolder", u"Destination folder:"},
        {IDC_LABEL_NAME, u"FileName", u"File Name:"}, {IDC_LABEL_PAGES, u"PagetoExport", u"Page to export:"},
        {IDC_LABEL_TYPE, u"ImageType", u"Image Type:"}, {IDC_LABEL_SIZE, u"Size", u"Size:"},
        {IDC_BROWSE, u"Browse", u"Browse"}, {IDOK, u"OK", u"OK"}, {IDCANCEL, u"Cancel", u"Cancel"}};
    for (const auto& l : labels)
        if (CWnd* item = GetDlgItem(l.id))
            item->SetWindowText(exportText(l.key, l.english));
    CenterWindow();
    return TRUE;
}

void CExportImage::OnPageChoice()
{
    // Each change of the page choice replaces the file name, including one the user has typed.
    m_editFileName.SetWindowText(
        m_comboPages.GetCurSel() == 1 ? exportimage::TitleName(m_strWindowTitle) : m_strDefaultName);
}

void CExportImage::OnBrowse()
{
    const QString folder = m_pfnChooseFolder(
        this, exportText(u"SelectDirectory", u"Please select a directory for the exported image"));
    if (!folder.isEmpty())
        m_editFolder.SetWindowText(folder);
}

void CExportImage::OnOK()
{
    const QString folder = m_editFolder.GetWindowText();
    const QString name = m_editFileName.GetWindowText();
    // The two tests for empty fields come before AcceptOrCreateFolder, so the user is not asked
    // about a folder while the form is still incomplete.
    if (folder.isEmpty()) {
        exportimage::SayInExportDialog(this,
            exportText(u"DestinationFolderErrorMsg", u"Please enter destination folder for exported image."));
        return;
    }
    if (name.isEmpty()) {
        exportimage::SayInExportDialog(
            this, exportText(u"FileNameErrorMsg", u"Please enter file name for exported image."));
        return;
    }
    // On false the dialog stays open and no further message is given here.
    if (!exportimage::AcceptOrCreateFolder(this, folder, kExportSection))
        return;
    if (!exportimage::FileNameValid(name)) {
        exportimage::SayInExportDialog(
            this, name + exportText(u"FileNameInvalidMsg", u" is an invalid file name"));
        return;
    }
    // The three list indexes go in unchanged, so ChoiceOf must read them in the order of
    // PictureTypes, PictureSizes and the two page entries. A refused OK returns earlier and leaves
    // m_choice as it was.
    m_choice = exportimage::ChoiceOf(
        folder, name, m_comboPages.GetCurSel(), m_comboType.GetCurSel(), m_comboSize.GetCurSel());
    CDialog::OnOK();
}
