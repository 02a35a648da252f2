#pragma once
// The class name dialog of the class editor: it proposes the name of a new class (or shows
// the selected class's name for a rename), refuses an empty name, forbidden characters and a
// name another class holds, and hands the accepted name back.

#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"

class ClassEditorModel;

class CInputClassNameDlg : public CDialog {
public:
    static constexpr UINT IDD = 146;
    static constexpr UINT IDC_NAME = 1037;

    // renameMode: 1 renames the model's selected class, 0 adds a class.
    CInputClassNameDlg(ClassEditorModel& model, int renameMode);

    QString m_strClassName;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange() override;

private:
    ClassEditorModel& m_model;
    int m_nRenameMode;
    CEdit m_name;
};
