/*
 * Takes a student list from a chosen file into the classes picked in the dialog. Both import
 * buttons end in RunImport, which checks the path and the rows, then picks a reader by
 * m_nFileType. The reader fills m_import, and StoreRows hands those rows to the editor's model for
 * m_selectedClasses. A step that fails shows its message and returns false, and the dialog closes
 * with IDOK just when the whole chain returned true.
 */
#include "manager/CClassImport.h"

#include "manager/CClassmanagerApp.h"
#include "manager/ClassEditorModel.h"
#include "manager/ClassManagementText.h"
#include "manager/DialogPlacement.h"
#include "manager/PictureButtons.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramFonts.h"

#include <QFont>
#include <cstdio>
#include <memory>

namespace {

constexpr PictureButton kImportButtons[] = {
    {CClassImport::IDC_IMPORT, "Import", {10, 282}, u"Import"},
    {CClassImport::IDC_IMPORT_ALL, "ImportAll", {135, 282}, u"Import All"},
    {IDCANCEL, "End", {260, 282}, u"Close"},
};

DialogTemplate importTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Import");
    t.rect = RECT{0, 0, 380, 322};
    t.style = WS_POPUP | WS_CAPTION;
    t.controls = {
        {CClassImport::IDC_CLASS_LIST, ControlKind::Static, RECT{10, 10, 370, 232}, {}, {}, {}},
        {CClassImport::IDC_FILE_PATH, ControlKind::Edit, RECT{10, 242, 330, 268}, {}, {}, {}},
        {CClassImport::IDC_BROWSE, ControlKind::Button, RECT{336, 242, 370, 268}, QStringLiteral("..."), {},
            {}},
    };
    // The picture buttons start at 1 by 1 pixel. OnInitDialog passes the same table entries, with
    // their coordinates, to LoadPictureButton.
    for (const PictureButton& button : kImportButtons)
        t.controls.push_back({button.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

} // namespace

// The app and the model are held by reference and must outlive the dialog. The names are moved in
// and become the rows of the class list.
CClassImport::CClassImport(CClassmanagerApp& app, ClassEditorModel& model, std::vector<QString> classNames)
    : CDialog(importTemplate())
    , m_app(app)
    , m_model(model)
    , m_classNames(std::move(classNames))
{
    AddCommandHandler(IDC_BROWSE, [this] { OnBrowse(); });
    AddCommandHandler(IDC_IMPORT, [this] { OnImport(); });
    AddCommandHandler(IDC_IMPORT_ALL, [this] { OnImportAll(); });
}

void CClassImport::DoDataExchange()
{
    DDX_Control(IDC_CLASS_LIST, m_classList);
    DDX_Control(IDC_FILE_PATH, m_filePath);
    DDX_Control(IDC_IMPORT, m_btnImport);
    DDX_Control(IDC_IMPORT_ALL, m_btnImportAll);
    DDX_Control(IDCANCEL, m_btnClose);
}

// Any id other than the two import buttons gives the close button, which is how the IDCANCEL entry
// of kImportButtons finds its control.
CHoverPNGButton& CClassImport::Button(UINT id)
{
    return id == IDC_IMPORT ? m_btnImport : id == IDC_IMPORT_ALL ? m_btnImportAll : m_btnClose;
}

BOOL CClassImport::OnInitDialog()
{
    CDialog::OnInitDialog();
    CentreOverOwner(*this);
    for (const PictureButton& button : kImportButtons) {
        CHoverPNGButton& control = Button(button.id);
        LoadPictureButton(control, m_app, button);
        // The key doubles as the fallback text, so the caption reads the same as the key when no
        // translation is found.
        const QString text = ClassManagementText(button.tooltipKey, button.tooltipKey);
        // The pictures carry no words: the button says what it does, not only its tooltip.
        control.m_pFont = std::make_unique<QFont>(ProgramFonts::DialogFont());
        control.SetTextColor(0xFFFFFFFF);
        control.SetSelectedTextColor(0xFFFFFFFF);
        control.SetCaption(text);
    }
    // The order follows m_nFileType: 0 is Excel, 1 is txt, 2 is csv.
    static constexpr const char16_t* kTitles[][2] = {
        {u"ImportFromExcel", u"Import From Excel File"},
        {u"ImportFromTxt", u"Import From txt File"},
        {u"ImportFromCsv", u"Import From csv File"},
    };
    // An unknown type falls back to txt, as OnBrowse and RunImport also do: type 5 gets the txt
    // title, the txt filter and ImportTxt.
    const int type = m_nFileType >= 0 && m_nFileType <= 2 ? m_nFileType : 1;
    SetWindowText(ClassManagementText(kTitles[type][0], kTitles[type][1]));

    m_classList.InsertColumn(0, ClassManagementText(u"Class", u"Class"), 348);
    m_classList.SetItemIcon(
        QIcon(m_app.InstallPath(kClassManagementFolder + QStringLiteral("ClassIcon.png"))));
    m_classList.SetEditableColumns({});
    // Row i must stay class i of the editor, because RunImport passes row numbers on as the
    // classes to fill.
    for (size_t i = 0; i < m_classNames.size(); ++i)
        m_classList.InsertItem(int(i), m_classNames[i]);
    m_filePath.SetWindowText(m_strFilePath);
    return TRUE;
}

void CClassImport::Say(const QString& text)
{
    MessageBox(this, text, QString(), MB_OK);
}

void CClassImport::OnBrowse()
{
    FileChooserRequest request;
    request.kind = FileChooserKind::Open;
    request.owner = this;
    // The version test has to agree with the one in ImportExcelXls: .xlsx is offered just when the
    // reader for 12 and up will run.
    const QString excel = FindExcelVersion() < 12
        ? QStringLiteral("Excel file (*.xls)|*.xls||")
        : QStringLiteral("Excel file (*.xls)|*.xls|Excel file (*.xlsx)|*.xlsx||");
    request.filters = m_nFileType == 0 ? excel
        : m_nFileType == 2             ? QStringLiteral("csv file (*.csv)|*.csv||")
                                       : QStringLiteral("txt file (*.txt)|*.txt||");
    request.fileMustExist = true;
    request.hideReadOnly = true;
    const auto chosen = ChooseFile(request);
    // Cancelling keeps the path that was there before.
    if (!chosen)
        return;
    m_strFilePath = chosen->path;
    m_filePath.SetWindowText(m_strFilePath);
}

void CClassImport::OnImport()
{
    RunImport(m_classList.GetSelectedRows());
}

// Takes each row of the list, whatever is selected.
void CClassImport::OnImportAll()
{
    std::vector<int> rows(m_classList.GetItemCount());
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(i);
    RunImport(rows);
}

void CClassImport::RunImport(const std::vector<int>& rows)
{
    // The path may have been typed instead of browsed for, so the edit box decides and not the
    // member.
    m_strFilePath = m_filePath.GetWindowText();
    if (m_strFilePath.isEmpty()) {
        Say(ClassManagementText(u"ImportFileFailMsg", u"Please select a file to import."));
        return;
    }
    // Cleared before the check, so a refused attempt does not leave the classes of an earlier one
    // behind.
    m_selectedClasses.clear();
    // Reached with nothing selected, and also by Import All when the editor has no classes.
    if (rows.empty()) {
        Say(ClassManagementText(u"ImportSelectionFailMsg", u"Please select class folder to import."));
        return;
    }
    m_selectedClasses = rows;
    const bool stored = m_nFileType == 0 ? ImportExcelXls() : m_nFileType == 2 ? ImportCsv() : ImportTxt();
    if (stored)
        EndDialog(IDOK);
}

// With version 12 or higher both .xls and .xlsx files are read by their headings in
// ImportExcelXlsx. Below that, columns are taken by position.
bool CClassImport::ImportExcelXls()
{
    if (FindExcelVersion() >= 12)
        return ImportExcelXlsx();
    const WorkbookRead read = ReadWorkbook(m_strFilePath);
    if (!read.workbook) {
        Say(ClassManagementText(u"ExcelFileLoadErrMsg", u"Can't load execl file"));
        return false;
    }
    // A sheet of the wrong shape stores nothing and leaves the dialog open for another file.
    if (const auto message = m_import.ImportWorkbookByPosition(*read.workbook)) {
        Say(*message);
        return false;
    }
    return StoreRows();
}

bool CClassImport::ImportExcelXlsx()
{
    const WorkbookRead read = ReadWorkbook(m_strFilePath);
    if (!read.workbook) {
        // Unlike the older route, this message includes the reader's own error text.
        Say(QStringLiteral("Fail Connnect to:%1").arg(read.error));
        return false;
    }
    if (const auto message = m_import.ImportWorkbookByHeader(*read.workbook)) {
        Say(*message);
        return false;
    }
    return StoreRows();
}

bool CClassImport::ImportTxt()
{
    return ImportTextList(StudentListKind::Text);
}

bool CClassImport::ImportCsv()
{
    return ImportTextList(StudentListKind::Csv);
}

// Shared by txt and csv, which differ in the kind handed to the parser. The question comes before
// the file is read, so Cancel leaves both the file and m_import untouched and the dialog open.
bool CClassImport::ImportTextList(StudentListKind kind)
{
    if (MessageBox(this,
            ClassManagementText(
                u"MustSaveUnicode", u"Please make sure the file has been saved to unicode format. Continue?"),
            QString(), MB_OKCANCEL)
        != IDOK)
        return false;
    // The import calls return a message when they fail and nothing when they succeed, so entering
    // this branch means failure.
    if (const auto message = m_import.ImportText(m_strFilePath, kind)) {
        Say(*message);
        return false;
    }
    return StoreRows();
}

// Last step of every route. It relies on m_import having just been filled and on m_selectedClasses
// set by RunImport.
bool CClassImport::StoreRows()
{
    if (const auto message = m_import.StoreRows(m_model, m_selectedClasses)) {
        Say(*message);
        return false;
    }
    return true;
}
