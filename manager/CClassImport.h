#pragma once
// The student list import dialog "Import": the classes of the editor to choose from, the file
// to read (an Excel workbook, a .txt or a .csv list, as the editor's command chose), and
// Import (the chosen classes), Import All and Close. A bad line's message leaves the dialog
// open for another file or other classes; a stored import ends it.

#include "manager/CGridListCtrl.h"
#include "manager/StudentListImport.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"

class CClassmanagerApp;
class ClassEditorModel;

class CClassImport : public CDialog {
public:
    static constexpr UINT IDD = 151;
    static constexpr UINT IDC_CLASS_LIST = 1007;
    static constexpr UINT IDC_FILE_PATH = 1037;
    static constexpr UINT IDC_BROWSE = 1036;
    static constexpr UINT IDC_IMPORT = 1048;
    static constexpr UINT IDC_IMPORT_ALL = 1004;

    // classNames: the editor's class list, in its order.
    CClassImport(CClassmanagerApp& app, ClassEditorModel& model, std::vector<QString> classNames);

    BOOL OnInitDialog() override;
    void OnOK() override { }

    void OnBrowse();
    void OnImport();
    void OnImportAll();

    CGridListCtrl& ClassList() { return m_classList; }
    CHoverPNGButton& Button(UINT id);

    QString m_strFilePath;
    int m_nFileType = 1;
    std::vector<int> m_selectedClasses;

protected:
    void DoDataExchange() override;

private:
    void RunImport(const std::vector<int>& rows);
    bool ImportExcelXls();
    bool ImportExcelXlsx();
    bool ImportTxt();
    bool ImportCsv();
    bool ImportTextList(StudentListKind kind);
    bool StoreRows();
    void Say(const QString& text);

    CClassmanagerApp& m_app;
    ClassEditorModel& m_model;
    std::vector<QString> m_classNames;
    StudentListImport m_import;
    CGridListCtrl m_classList;
    CEdit m_filePath;
    CHoverPNGButton m_btnImport;
    CHoverPNGButton m_btnImportAll;
    CHoverPNGButton m_btnClose;
};
