#pragma once
// The class and student editor "ClassManagement", a child of "Management System": the class
// list, the student grid of the selected class, the File and Edit menus, and the database
// files (open, save, save as, close), always edited on a working copy. The whiteboard finds it
// by its title to hand over the database (777, answered 222) and hears of each change (168)
// and save (1000).

#include "manager/CGridListCtrl.h"
#include "manager/CTransparentStatic.h"
#include "manager/ClassEditorModel.h"
#include "platform/ui/FileChooser.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <optional>

class CClassmanagerApp;

class CClassManagement2 : public CLxBaseDialog {
public:
    static constexpr UINT IDD = 144;
    static constexpr UINT IDC_CLASS_LIST = 1007;
    static constexpr UINT IDC_GRID = 1050;
    static constexpr UINT IDC_ADD = 1051;
    static constexpr UINT IDC_DELETE = 1036;
    static constexpr UINT IDC_SAVE = 1046;
    static constexpr UINT IDC_ADD_CLASS = 1062;
    static constexpr UINT IDC_DELETE_CLASS = 1004;
    static constexpr UINT IDC_FILE_LABEL = 1053;
    static constexpr UINT IDC_EDIT_LABEL = 1054;
    // Codes to and from the whiteboard.
    static constexpr ULONG_PTR kDatabaseChanged = 168;
    static constexpr ULONG_PTR kDatabaseSaved = 1000;
    static constexpr ULONG_PTR kSwitchDatabase = 777;
    static constexpr ULONG_PTR kSwitched = 222;
    // Shows that a database could not be opened, once no request of the whiteboard waits.
    static constexpr UINT kShowOpenFailure = WM_USER + 1;

    explicit CClassManagement2(CClassmanagerApp& app);
    ~CClassManagement2() override;

    bool Create(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override { }
    void OnCancel() override { }
    BOOL PreTranslateMessage(MSG* msg) override;

    ClassEditorModel& Model() { return m_model; }
    CGridListCtrl& ClassList() { return m_classList; }
    CGridListCtrl& Grid() { return m_grid; }
    CHoverPNGButton& Button(UINT id);
    bool DatabaseOpen() const { return m_bDatabaseOpen; }

    // The result of the last Close: false when the user cancelled it.
    bool m_bMayClose = false;

    // The database commands.
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileClose();
    void OnSaveButton();
    // Writes the working copy into the database file; false, after saying so, on a failure.
    bool SaveToDatabase();
    // Closes the four factories and deletes the working copy; the editor is emptied.
    void CloseDatabase();
    void OpenFromWhiteboardPath();
    void ResetEditor();

    // The class and student commands.
    void OnAddClass();
    void OnRenameClass();
    void OnDeleteClass();
    void OnAddStudent();
    void OnDeleteStudents();
    void OnCopyStudents();
    void OnPasteStudents();
    void OnCutStudents();
    void OnSelectAllStudents();
    // The student list import: 0 an Excel workbook, 1 a .txt list, 2 a .csv list.
    void OnImport(int fileType);

    // Shows the model's lists.
    void ShowClassList();
    void ShowStudents();

protected:
    void DoDataExchange() override;
    void OnPaint(QPainter& dc) override;
    BOOL OnCopyData(CWnd* from, const COPYDATASTRUCT* data) override;

private:
    // Opens path on a fresh working copy; false (and no database open) when there is none.
    bool OpenDatabase(const QString& path);
    void AfterDatabaseChange();
    std::optional<FileChooserResult> ChooseDatabaseFile(FileChooserKind kind);
    void NotifyWhiteboard(ULONG_PTR code, bool anyClass = false);
    void OnFileLabel();
    void OnEditLabel();
    void RunMenuCommand(UINT id);
    void OnClassButton(bool add);
    void OnGridEditEnd(int row, int column);
    // The class list export: the table the grid shows under the headings, the file to write.
    std::vector<std::vector<QString>> ExportTable(const std::vector<QString>& headings);
    std::optional<QString> ChooseExportFile(const QString& filters, const QString& extension);
    void ExportXls();
    void ExportText(bool csv);
    int Confirm(const QString& text);
    void Say(const QString& text);

    CClassmanagerApp& m_app;
    ClassEditorModel m_model;
    CHoverPNGButton m_btnAdd;
    CHoverPNGButton m_btnDelete;
    CHoverPNGButton m_btnSave;
    CHoverPNGButton m_btnAddClass;
    CHoverPNGButton m_btnDeleteClass;
    CTransparentStatic m_lblFile;
    CTransparentStatic m_lblEdit;
    CGridListCtrl m_grid;
    CGridListCtrl m_classList;
    bool m_bDatabaseOpen = true;
    int m_nEditRow = -1;
    int m_nEditColumn = -1;
    QString m_strOldCellText;
    QString m_strOpenFailure;
};
