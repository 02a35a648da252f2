/*
 * Runs the class and student editor on a working copy of the database, so the real file changes
 * only when SaveToDatabase copies the work back. Commands from buttons and menus go to m_model,
 * after which ShowClassList and ShowStudents redraw the two lists from it; list rows and model
 * indices must therefore match. Opening, closing and switching databases go through OpenDatabase
 * and CloseDatabase, which keep the paths, the factories and the working file in step. The
 * whiteboard program is told about saves and changes through NotifyWhiteboard, and it can ask for
 * a switch through OnCopyData.
 */
#include "manager/CClassManagement2.h"

#include "manager/CClassImport.h"
#include "manager/CClassmanagerApp.h"
#include "manager/CInputClassNameDlg.h"
#include "manager/ClassDatabaseFiles.h"
#include "manager/ClassEditorMenus.h"
#include "manager/ClassListExport.h"
#include "manager/ClassManagementText.h"
#include "manager/PictureButtons.h"
#include "manager/SaveDatabase.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenMetrics.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <cstdio>
#include <filesystem>

namespace {

const QString& kFolder = kClassManagementFolder;
// How long the whiteboard may take to take a notice; it may be waiting for us meanwhile.
constexpr DWORD kNoticeTimeoutMs = 10000;

constexpr PictureButton kButtons[] = {
    {CClassManagement2::IDC_ADD, "Add", {465, 10}, u"Add"},
    {CClassManagement2::IDC_DELETE, "Delete", {565, 10}, u"Delete"},
    {CClassManagement2::IDC_SAVE, "Save", {665, 10}, u"Save"},
    {CClassManagement2::IDC_ADD_CLASS, "AddFolder", {0, 530}, u"Add"},
    {CClassManagement2::IDC_DELETE_CLASS, "DeleteFolder", {65, 530}, u"Delete"},
};

DialogTemplate editorTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("ClassManagement");
    t.rect = RECT{0, 0, 770, 560};
    t.style = WS_CHILD;
    t.controls = {
        {CClassManagement2::IDC_FILE_LABEL, ControlKind::Static, RECT{20, 3, 76, 23},
            ClassManagementText(u"File", u"File"), {}, {}, SS_CENTERIMAGE},
        {CClassManagement2::IDC_EDIT_LABEL, ControlKind::Static, RECT{80, 3, 136, 23},
            ClassManagementText(u"Edit", u"Edit"), {}, {}, SS_CENTERIMAGE},
        {CClassManagement2::IDC_CLASS_LIST, ControlKind::Static, RECT{2, 26, 139, 529}, {}, {}, {}},
        {CClassManagement2::IDC_GRID, ControlKind::Static, RECT{173, 35, 753, 522}, {}, {}, {}},
    };
    // As in the import dialog, the real coordinates stay in the table and go to LoadPictureButton
    // in OnInitDialog.
    for (const PictureButton& button : kButtons)
        t.controls.push_back({button.id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}});
    return t;
}

// Replaces an existing target. With the error_code overload a failed copy returns false instead of
// throwing, and the UTF-16 paths keep names outside ASCII intact.
bool CopyOver(const QString& from, const QString& to)
{
    std::error_code error;
    return std::filesystem::copy_file(std::filesystem::path(from.toStdU16String()),
        std::filesystem::path(to.toStdU16String()), std::filesystem::copy_options::overwrite_existing, error);
}

} // namespace

// The working factory is dereferenced here, so the app must have created it before this window is
// built.
CClassManagement2::CClassManagement2(CClassmanagerApp& app)
    : CLxBaseDialog(editorTemplate())
    , m_app(app)
    , m_model(*app.m_pClassFactoryWork, app.m_strWorkDBPath)
{
    // Second half of a failed OpenDatabase: the path waits in m_strOpenFailure until this posted
    // message arrives.
    AddMessageHandler(kShowOpenFailure, [this](WPARAM, LPARAM) {
        Say(QStringLiteral("Could not open ") + m_strOpenFailure);
        return LRESULT(0);
    });
    AddCommandHandler(IDC_FILE_LABEL, [this] { OnFileLabel(); });
    AddCommandHandler(IDC_EDIT_LABEL, [this] { OnEditLabel(); });
    AddCommandHandler(IDC_ADD, [this] { OnAddStudent(); });
    AddCommandHandler(IDC_DELETE, [this] { OnDeleteStudents(); });
    AddCommandHandler(IDC_SAVE, [this] { OnSaveButton(); });
    AddCommandHandler(IDC_ADD_CLASS, [this] { OnClassButton(true); });
    AddCommandHandler(IDC_DELETE_CLASS, [this] { OnClassButton(false); });
    AddCommandHandler(EditorCommand::Open, [this] { OnFileOpen(); });
    AddCommandHandler(EditorCommand::Save, [this] { OnFileSave(); });
    AddCommandHandler(EditorCommand::SaveAs, [this] { OnFileSaveAs(); });
    AddCommandHandler(EditorCommand::Close, [this] { OnFileClose(); });
    AddCommandHandler(EditorCommand::AddClass, [this] { OnAddClass(); });
    AddCommandHandler(EditorCommand::RenameClass, [this] { OnRenameClass(); });
    AddCommandHandler(EditorCommand::DeleteClass, [this] { OnDeleteClass(); });
    AddCommandHandler(EditorCommand::Copy, [this] { OnCopyStudents(); });
    AddCommandHandler(EditorCommand::Paste, [this] { OnPasteStudents(); });
    AddCommandHandler(EditorCommand::Cut, [this] { OnCutStudents(); });
    AddCommandHandler(EditorCommand::Clear, [this] { OnDeleteStudents(); });
    AddCommandHandler(EditorCommand::SelectAll, [this] { OnSelectAllStudents(); });
    AddCommandHandler(EditorCommand::ExportExcel, [this] { ExportXls(); });
    // The txt export has the id right after ExportExcel.
    AddCommandHandler(EditorCommand::ExportExcel + 1, [this] { ExportText(false); });
    AddCommandHandler(EditorCommand::ExportCsv, [this] { ExportText(true); });
    // The import ids must stay consecutive in the order Excel, txt, csv, because the distance from
    // ImportExcel becomes the dialog's m_nFileType. The id is captured by value, so each handler
    // keeps its own.
    for (UINT id = EditorCommand::ImportExcel; id <= EditorCommand::ImportCsv; ++id)
        AddCommandHandler(id, [this, id] { OnImport(int(id - EditorCommand::ImportExcel)); });
}

CClassManagement2::~CClassManagement2() = default;

// The background is set once the base has created the window. A failed creation returns before
// that.
bool CClassManagement2::Create(CWnd* parent)
{
    if (!CLxBaseDialog::Create(parent))
        return false;
    SetBackgroundImage(m_app.InstallPath(kFolder + QStringLiteral("ClassManagement-Background.png")));
    return true;
}

void CClassManagement2::DoDataExchange()
{
    DDX_Control(IDC_FILE_LABEL, m_lblFile);
    DDX_Control(IDC_EDIT_LABEL, m_lblEdit);
    DDX_Control(IDC_CLASS_LIST, m_classList);
    DDX_Control(IDC_GRID, m_grid);
    DDX_Control(IDC_ADD, m_btnAdd);
    DDX_Control(IDC_DELETE, m_btnDelete);
    DDX_Control(IDC_SAVE, m_btnSave);
    DDX_Control(IDC_ADD_CLASS, m_btnAddClass);
    DDX_Control(IDC_DELETE_CLASS, m_btnDeleteClass);
}

// Ids not listed fall through to the delete-class button, so a new button needs its own case here
// as well as an entry in kButtons.
CHoverPNGButton& CClassManagement2::Button(UINT id)
{
    switch (id) {
    case IDC_ADD:
        return m_btnAdd;
    case IDC_DELETE:
        return m_btnDelete;
    case IDC_SAVE:
        return m_btnSave;
    case IDC_ADD_CLASS:
        return m_btnAddClass;
    default:
        return m_btnDeleteClass;
    }
}

BOOL CClassManagement2::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    for (const PictureButton& button : kButtons) {
        LoadPictureButton(Button(button.id), m_app, button);
    }
    m_lblFile.SetWindowText(ClassManagementText(u"File", u"File"));
    m_lblEdit.SetWindowText(ClassManagementText(u"Edit", u"Edit"));

    m_classList.InsertColumn(0, ClassManagementText(u"Class", u"Class"), 133);
    m_classList.SetItemIcon(QIcon(m_app.InstallPath(kFolder + QStringLiteral("ClassIcon.png"))));
    m_classList.SetEditableColumns({});
    // A click loads the class even if it is the current one, unlike the selection handler below.
    m_classList.m_pfnOnClick = [this](int row, int) {
        m_model.SelectClass(row);
        ShowStudents();
    };
    m_classList.m_pfnOnSelectionChanged = [this] {
        const std::vector<int> rows = m_classList.GetSelectedRows();
        // An empty selection keeps the current class on show, and a change that leaves the same
        // class in front needs no reload. With several rows selected the first one counts.
        if (rows.empty() || rows.front() == m_model.m_nSelectedClass)
            return;
        m_model.SelectClass(rows.front());
        ShowStudents();
    };
    m_classList.m_pfnOnRightClick = [this](int row) {
        // Set before the menu opens, so the chosen command works on the class under the pointer.
        m_model.m_nSelectedClass = row;
        RunMenuCommand(TrackEditorMenu(EditMenu(m_bDatabaseOpen), GetCursorPos(), this));
    };

    // Column 0 is a narrow blank one. The data sits in columns 1 to 4, and ShowStudents,
    // ExportTable and the edit handlers rely on these numbers.
    m_grid.InsertColumn(0, QString(), 15);
    m_grid.InsertColumn(1, ClassManagementText(u"Pen Number", u"Pen Number"), 90);
    m_grid.InsertColumn(2, ClassManagementText(u"FirstName", u"First Name"), 170);
    m_grid.InsertColumn(3, ClassManagementText(u"LastName", u"Last Name"), 170);
    m_grid.InsertColumn(4, ClassManagementText(u"Mark", u"Mark"), 130);
    m_grid.SetEditableColumns({1, 2, 3, 4});
    m_grid.m_pfnOnClick = [this](int row, int column) {
        m_nEditRow = row;
        m_nEditColumn = column;
    };
    m_grid.m_pfnOnBeginEdit = [this](int row, int column) {
        m_nEditRow = row;
        m_nEditColumn = column;
        // The text is kept now because the grid will hold the new one by the time OnGridEditEnd
        // needs both.
        m_strOldCellText = m_grid.GetItemText(row, column);
    };
    m_grid.m_pfnOnEndEdit = [this](int row, int column) { OnGridEditEnd(row, column); };
    m_grid.m_pfnOnHeaderClick = [this](int column) {
        // The model hears of a click on any column, but the grid is redrawn just for a data column
        // with a class selected.
        m_model.SortByColumn(column);
        if (m_model.m_nSelectedClass >= 0 && column != 0)
            ShowStudents();
    };
    m_grid.m_pfnOnRightClick
        = [this](int) { RunMenuCommand(TrackEditorMenu(GridMenu(), GetCursorPos(), this)); };

    // Clears the model and both lists before loading, so the window starts with the class names
    // and an empty grid.
    ResetEditor();
    m_model.LoadClassList();
    ShowClassList();
    SetWindowText(QStringLiteral("ClassManagement"));
    return TRUE;
}

BOOL CClassManagement2::PreTranslateMessage(MSG* msg)
{
    // Enter and Esc end the grid's in-place edits; elsewhere the skinned base keeps them.
    if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->hwnd == &m_grid)
        return CDialog::PreTranslateMessage(msg);
    return CLxBaseDialog::PreTranslateMessage(msg);
}

void CClassManagement2::OnPaint(QPainter& dc)
{
    CLxBaseDialog::OnPaint(dc);
    if (m_pBackground) {
        const RECT placed = GetWindowRect();
        // The window takes the size of its picture. Comparing first avoids asking for a resize
        // during every paint.
        if (placed.right - placed.left != m_pBackground->width()
            || placed.bottom - placed.top != m_pBackground->height())
            SetWindowPos(
                nullptr, 0, 0, m_pBackground->width(), m_pBackground->height(), SWP_NOMOVE | SWP_NOZORDER);
    }
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(11);
    dc.setFont(font);
    dc.setPen(QColor::fromRgba(0xFF000000));
    dc.drawText(QRect(175, 10, 280, 20), Qt::AlignLeft | Qt::AlignTop,
        ClassManagementText(u"StudentManagement", u"Student Management"));
}

// Rebuilds the list in the model's order, so row i is class i. Deleting the items drops the
// highlight, which is why the selected class is marked again; -1 means there is none.
void CClassManagement2::ShowClassList()
{
    m_classList.DeleteAllItems();
    const auto& entries = m_model.ClassEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        m_classList.InsertItem(int(i), entries[i].record.GetClassName());
    if (m_model.m_nSelectedClass >= 0)
        m_classList.SelectRow(m_model.m_nSelectedClass);
}

void CClassManagement2::ShowStudents()
{
    m_grid.DeleteAllItems();
    const auto& rows = m_model.GridRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        // The texts go to the row number InsertItem returns, not to the one asked for.
        const int row = m_grid.InsertItem(int(i), QString());
        m_grid.SetItemText(row, 1, rows[i].pen);
        m_grid.SetItemText(row, 2, rows[i].firstName);
        m_grid.SetItemText(row, 3, rows[i].lastName);
        m_grid.SetItemText(row, 4, rows[i].mark);
    }
}

// Empties the model and the widgets together, so no row is left that refers to a closed database.
// It does not touch m_bDatabaseOpen.
void CClassManagement2::ResetEditor()
{
    m_model.ResetEditor();
    m_nEditRow = -1;
    m_nEditColumn = -1;
    m_grid.DeleteAllItems();
    m_classList.DeleteAllItems();
}

void CClassManagement2::Say(const QString& text)
{
    MessageBox(this, text, QString(), MB_OK);
}

// Returns the button pressed. Callers go on for IDOK and treat any other answer as a refusal.
int CClassManagement2::Confirm(const QString& text)
{
    return MessageBox(this, text, ClassManagementText(u"ClassManagement", u"Class Management"), MB_OKCANCEL);
}

void CClassManagement2::RunMenuCommand(UINT id)
{
    // 0 means the menu was left without a choice. A command is posted rather than called, so it
    // runs after the click handler that opened the menu has returned.
    if (id != 0)
        PostMessage(WM_COMMAND, id, 0);
}

void CClassManagement2::OnFileLabel()
{
    // The menu opens at the lower left corner of the label, and its content depends on whether a
    // database is open.
    const RECT label = m_lblFile.GetWindowRect();
    RunMenuCommand(TrackEditorMenu(FileMenu(m_bDatabaseOpen), POINT{label.left, label.bottom}, this));
}

void CClassManagement2::OnEditLabel()
{
    // The class commands in this menu work on m_nSelectedClass, so its row is highlighted first to
    // show the user which class that is.
    if (m_model.m_nSelectedClass >= 0)
        m_classList.SelectRow(m_model.m_nSelectedClass);
    m_classList.SetFocus();
    const RECT label = m_lblEdit.GetWindowRect();
    RunMenuCommand(TrackEditorMenu(EditMenu(m_bDatabaseOpen), POINT{label.left, label.bottom}, this));
}

// Looks for a window of the whiteboard process: the CMenuDialog one normally, or one of any class
// when anyClass is set. With no such window the notice is dropped silently, since the editor can
// run without the whiteboard. The timeout limits how long this window can hang on a busy receiver.
void CClassManagement2::NotifyWhiteboard(ULONG_PTR code, bool anyClass)
{
    const auto board = anyClass ? FindWindowEndpoint(std::nullopt, u"boardapp")
                                : FindWindowEndpoint(u"CMenuDialog", u"boardapp");
    if (board)
        SendCopyDataFlag(*board, code, false, GetSafeHwnd(), kNoticeTimeoutMs);
}

// Copies the work into the real database. m_bSaved turns true after success and not before, so
// after a failure OnFileOpen and OnFileClose still ask about the unsaved edits.
bool CClassManagement2::SaveToDatabase()
{
    if (!SaveDatabase(m_app.m_strWorkDBPath, m_app.m_strClassDBPath)) {
        Say(ClassManagementText(u"SaveErrorMsg", u"The classes could not be saved into the database file:")
            + QLatin1Char('\n') + m_app.m_strClassDBPath);
        return false;
    }
    m_model.m_bSaved = true;
    return true;
}

// Makes a working copy of the file at path and opens that. An empty path, something that is not a
// regular file or a failed copy leaves the app's paths as they were, marks no database as open and
// returns false. The caller must have closed the previous database already, because its working
// path is overwritten here.
bool CClassManagement2::OpenDatabase(const QString& path)
{
    const QString work = WorkingCopyPath(m_app.m_szDocumentsFolder, path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !MakeWorkingCopy(path, work)) {
        // Posted: inside the whiteboard's request a box would keep the whiteboard waiting.
        m_strOpenFailure = path;
        PostMessage(kShowOpenFailure);
        m_bDatabaseOpen = false;
        return false;
    }
    // OpenFactories takes no arguments, so both paths have to be in place before the call.
    m_app.m_strClassDBPath = path;
    m_app.m_strWorkDBPath = work;
    m_app.OpenFactories();
    m_bDatabaseOpen = true;
    return true;
}

// Drops the working copy together with any edits not saved from it. Callers that want to keep them
// run SaveToDatabase first. m_bDatabaseOpen is left to the caller: OpenDatabase sets it either
// way, and OnFileClose clears it itself.
void CClassManagement2::CloseDatabase()
{
    // The factories close first, so the file is no longer in use when it is removed.
    m_app.CloseFactories();
    if (!m_app.m_strWorkDBPath.isEmpty())
        QFile::remove(m_app.m_strWorkDBPath);
    ResetEditor();
}

// The model must load first, since both lists are drawn from it.
void CClassManagement2::AfterDatabaseChange()
{
    m_model.LoadClassList();
    ShowClassList();
    ShowStudents();
}

std::optional<FileChooserResult> CClassManagement2::ChooseDatabaseFile(FileChooserKind kind)
{
    FileChooserRequest request;
    request.kind = kind;
    request.owner = this;
    const bool open = kind == FileChooserKind::Open;
    request.filters
        = open ? QStringLiteral("Zel Database (*.db)|*.db||") : QStringLiteral("Database file(*.db)|*.db||");
    request.defaultExtension = QStringLiteral("db");
    // Opening needs a file that exists. Saving may name a new one and asks before replacing an old
    // one.
    request.fileMustExist = open;
    request.overwritePrompt = !open;
    request.hideReadOnly = true;
    return ChooseFile(request);
}

void CClassManagement2::OnFileOpen()
{
    // OK saves and goes on. Throwing the edits away is not offered here, while OnFileClose has a
    // third answer for that.
    if (!m_model.m_bSaved) {
        // Cancel keeps the edits and the open database.
        if (Confirm(ClassManagementText(u"FileOpenWarningMsg", u"Do you want to save this file?")) != IDOK)
            return;
        if (!SaveToDatabase())
            return;
    }
    const auto chosen = ChooseDatabaseFile(FileChooserKind::Open);
    // Backing out at this point keeps the current database open, with its edits already saved.
    if (!chosen)
        return;
    // The old database is gone before the new one is tried, so a failed open ends with an empty
    // editor and no database.
    CloseDatabase();
    if (!OpenDatabase(chosen->path))
        return;
    AfterDatabaseChange();
    // Written after a successful open, so the stored path names the database that is really in
    // use. The whiteboard hears of the change last.
    WriteManagementDatabasePath(m_app.m_szDocumentsFolder, m_app.m_strClassDBPath);
    NotifyWhiteboard(kDatabaseChanged);
}

void CClassManagement2::OnFileSave()
{
    if (SaveToDatabase())
        NotifyWhiteboard(kDatabaseSaved);
}

void CClassManagement2::OnSaveButton()
{
    // The button is there even with no database open, and then does nothing.
    if (m_app.m_pClassFactoryWork->IsOpen())
        OnFileSave();
}

// Saves into the current database first and then copies that file to the new name, so the old file
// receives the edits too. The editor then moves over to the new file.
void CClassManagement2::OnFileSaveAs()
{
    const auto chosen = ChooseDatabaseFile(FileChooserKind::Save);
    if (!chosen)
        return;
    // Choosing the current file is a plain save: a file cannot be copied over itself.
    if (chosen->path == m_app.m_strClassDBPath) {
        OnFileSave();
        return;
    }
    if (!SaveToDatabase())
        return;
    if (!CopyOver(m_app.m_strClassDBPath, chosen->path)) {
        Say(QStringLiteral("File Save error"));
        return;
    }
    // The old working copy is removed while its path is still known, because OpenDatabase replaces
    // that path. CloseDatabase is not used here, since it would also clear the lists, whose
    // content stays the same.
    m_app.CloseFactories();
    QFile::remove(m_app.m_strWorkDBPath);
    OpenDatabase(chosen->path);
    WriteManagementDatabasePath(m_app.m_szDocumentsFolder, m_app.m_strClassDBPath);
    NotifyWhiteboard(kDatabaseChanged);
}

// Leaves the result in m_bMayClose: false when the user cancels or the save fails, true once the
// database is closed. Yes saves, No drops the edits with the working copy, and closing the box in
// any other way counts as Cancel.
void CClassManagement2::OnFileClose()
{
    if (!m_model.m_bSaved) {
        const int answer
            = MessageBox(this, ClassManagementText(u"FileOpenWarningMsg", u"Do you want to save this file?"),
                ClassManagementText(u"ClassManagement", u"Class Management"), MB_YESNOCANCEL);
        if (answer == IDYES) {
            if (!SaveToDatabase()) {
                m_bMayClose = false;
                return;
            }
            // Here any window of the whiteboard process will do as the receiver, not just its
            // CMenuDialog.
            NotifyWhiteboard(kDatabaseSaved, true);
        } else if (answer != IDNO) {
            m_bMayClose = false;
            return;
        }
    }
    CloseDatabase();
    m_bDatabaseOpen = false;
    m_bMayClose = true;
}

// Follows the whiteboard to the database it has recorded. The lists are refreshed after success
// alone; the failure message comes later through the posted kShowOpenFailure.
void CClassManagement2::OpenFromWhiteboardPath()
{
    if (OpenDatabase(ReadWhiteboardDatabasePath(m_app.m_szDocumentsFolder)))
        AfterDatabaseChange();
}

BOOL CClassManagement2::OnCopyData(CWnd*, const COPYDATASTRUCT* data)
{
    // Other codes are answered with TRUE and otherwise ignored.
    if (data->dwData != kSwitchDatabase)
        return TRUE;
    // A message with data asks for the edits to be saved before the switch, and kSwitched is sent
    // back when that save worked. Without data the switch goes ahead without saving.
    if (data->cbData != 0 && SaveToDatabase())
        NotifyWhiteboard(kSwitched);
    CloseDatabase();
    OpenFromWhiteboardPath();
    return TRUE;
}

void CClassManagement2::OnClassButton(bool add)
{
    // The two class buttons stay reachable without a database, whereas the menus are built with
    // m_bDatabaseOpen, so the check is made here.
    if (!m_bDatabaseOpen) {
        Say(ClassManagementText(u"NoDBErrorMsg", u"Please open a database."));
        return;
    }
    if (add)
        OnAddClass();
    else
        OnDeleteClass();
}

void CClassManagement2::OnAddClass()
{
    // The second argument is 0 for a new class and 1 for a rename. The dialog gets the model, and
    // the name is read from it after OK.
    CInputClassNameDlg dialog(m_model, 0);
    if (dialog.DoModal(this) != IDOK)
        return;
    m_model.AddClass(dialog.m_strClassName);
    ShowClassList();
    ShowStudents();
    m_classList.SetFocus();
}

void CClassManagement2::OnRenameClass()
{
    if (m_model.m_nSelectedClass < 0) {
        Say(ClassManagementText(u"ClassNameRenameErrMsg", u"Please select a class to rename."));
        return;
    }
    CInputClassNameDlg dialog(m_model, 1);
    if (dialog.DoModal(this) != IDOK)
        return;
    m_model.RenameClass(dialog.m_strClassName);
    // A new name moves no rows, so changing one cell is enough and the selection stays as it is.
    m_classList.SetItemText(m_model.m_nSelectedClass, 0, dialog.m_strClassName);
}

void CClassManagement2::OnDeleteClass()
{
    if (m_model.m_nSelectedClass < 0) {
        Say(ClassManagementText(u"ClassNameDeleteErrMsg", u"Please select a class to delete."));
        return;
    }
    if (Confirm(ClassManagementText(u"DeleteWarningMsg", u"Are you sure to delete?")) != IDOK)
        return;
    m_model.DeleteClass();
    // Deleting shifts the indices of later classes, so the whole list is rebuilt along with the
    // grid.
    ShowClassList();
    ShowStudents();
}

void CClassManagement2::OnAddStudent()
{
    // The model returns a text when it refuses and nothing when it worked. The grid is redrawn in
    // both cases, and the class row is marked again.
    if (const auto refusal = m_model.AddStudent())
        Say(*refusal);
    ShowStudents();
    if (m_model.m_nSelectedClass >= 0)
        m_classList.SelectRow(m_model.m_nSelectedClass);
}

// Also serves the Clear command and the second half of Cut. Missing class, missing rows and the
// question are handled in that order, so the user is not asked to confirm something that cannot
// happen.
void CClassManagement2::OnDeleteStudents()
{
    if (m_model.m_nSelectedClass < 0) {
        Say(ClassManagementText(u"NoClassSelectedMsg", u"Please select a class."));
        return;
    }
    const std::vector<int> rows = m_grid.GetSelectedRows();
    if (rows.empty()) {
        Say(ClassManagementText(
            u"NoStudentSelectedMsg", u"Please select the student in the list to delete."));
        return;
    }
    if (Confirm(ClassManagementText(u"DeleteWarningMsg", u"Are you sure to delete?")) != IDOK)
        return;
    // These are grid row numbers. They fit the model because ShowStudents fills the grid in the
    // order of GridRows.
    m_model.DeleteStudents(rows);
    ShowStudents();
}

void CClassManagement2::OnCopyStudents()
{
    if (const auto refusal = m_model.CopyStudents(m_grid.GetSelectedRows()))
        Say(*refusal);
}

// Deleting asks its own question, so answering Cancel there turns the cut into a plain copy.
void CClassManagement2::OnCutStudents()
{
    OnCopyStudents();
    OnDeleteStudents();
}

void CClassManagement2::OnPasteStudents()
{
    if (const auto refusal = m_model.PasteStudents())
        Say(*refusal);
    ShowStudents();
}

void CClassManagement2::OnSelectAllStudents()
{
    // The model and the grid are both told, as neither call here passes the selection to the
    // other.
    m_model.SelectAllStudents();
    for (int row = 0; row < m_grid.GetItemCount(); ++row)
        m_grid.SelectRow(row, row == 0);
    m_grid.SetFocus();
}

ClassListTable CClassManagement2::ExportTable(const std::vector<QString>& headings)
{
    // The first row of the table holds the headings, and the four texts that follow match them in
    // order. The blank grid column 0 is left out.
    ClassListTable table{headings};
    // The grid as it shows now, its count read again before each row.
    for (int row = 0; row < m_grid.GetItemCount(); ++row)
        table.push_back({m_grid.GetItemText(row, 1), m_grid.GetItemText(row, 2), m_grid.GetItemText(row, 3),
            m_grid.GetItemText(row, 4)});
    return table;
}

// Returns nothing both when no class is selected and when the user cancels. The first case has
// shown its message by then, so callers simply stop.
std::optional<QString> CClassManagement2::ChooseExportFile(const QString& filters, const QString& extension)
{
    if (m_model.m_nSelectedClass < 0) {
        Say(ClassManagementText(u"SelectClassWarningMsg", u"Please select a class."));
        return std::nullopt;
    }
    FileChooserRequest request;
    request.kind = FileChooserKind::Save;
    request.owner = this;
    request.filters = filters;
    request.defaultExtension = extension;
    request.overwritePrompt = true;
    request.hideReadOnly = true;
    const auto chosen = ChooseFile(request);
    if (!chosen)
        return std::nullopt;
    return chosen->path;
}

void CClassManagement2::ExportXls()
{
    // This is the same test CClassImport uses to choose between reading by headings and reading by
    // position.
    const bool newer = FindExcelVersion() >= 12;
    const auto path
        = ChooseExportFile(newer ? QStringLiteral("Excel file (*.xls)|*.xls|Excel file (*.xlsx)|*.xlsx||")
                                 : QStringLiteral("Excel file (*.xls)|*.xls||"),
            newer ? QStringLiteral("xls|xlsx") : QStringLiteral("xls"));
    if (!path)
        return;
    // The newer route writes the fixed English headings; the file is of the kind its name says.
    QString error;
    if (!WriteClassListWorkbook(
            *path, ExportTable(newer ? EnglishClassListHeadings() : LocalisedClassListHeadings()), error)) {
        // The exact error goes to stderr, while the user sees a general message.
        std::fprintf(stderr, "classmanager: %s: %s\n", qPrintable(*path), qPrintable(error));
        MessageBox(this,
            newer ? QStringLiteral("Create Excel Error.")
                  : ClassManagementText(u"ExportExcelFileErrMsg", u"Unable to export to Excel file !!"),
            QStringLiteral("Error"), MB_OK | MB_ICONERROR);
    }
}

void CClassManagement2::ExportText(bool csv)
{
    const auto path = ChooseExportFile(
        csv ? QStringLiteral("csv file (*.csv)|*.csv||") : QStringLiteral("txt file (*.txt)|*.txt||"),
        csv ? QStringLiteral("csv") : QStringLiteral("txt"));
    if (!path)
        return;
    QString error;
    // The writer is given the path and the table but not the csv flag, which here decides just the
    // filter and the default extension.
    if (!WriteClassListText(*path, ExportTable(LocalisedClassListHeadings()), error))
        Say(ClassManagementText(u"ExportFileErrMsg", u"The file could not be written:") + QLatin1Char(' ')
            + error);
}

void CClassManagement2::OnImport(int fileType)
{
    // The names are taken in row order, so a row chosen in the import dialog stands for the same
    // class in the model.
    std::vector<QString> names;
    for (int row = 0; row < m_classList.GetItemCount(); ++row)
        names.push_back(m_classList.GetItemText(row, 0));
    CClassImport dialog(m_app, m_model, std::move(names));
    // Must be set before DoModal, because OnInitDialog picks the title by it.
    dialog.m_nFileType = fileType;
    dialog.DoModal(this);
    // Whatever the dialog stored shows, even after a message kept it open.
    ShowClassList();
    ShowStudents();
}

// The model judges the edit from the old text, saved when editing began, and the new one. Its
// outcome says what the cell shall show, which need not be what was typed, so the cell is written
// back in every case. The cell is put right before a message appears.
void CClassManagement2::OnGridEditEnd(int row, int column)
{
    const ClassEditorModel::EditOutcome outcome
        = m_model.EditCell(row, column, m_strOldCellText, m_grid.GetItemText(row, column));
    m_grid.SetItemText(row, column, outcome.cellText);
    if (!outcome.message.isEmpty())
        Say(outcome.message);
}
