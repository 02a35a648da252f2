#pragma once
// Which class answers: asked before the first vote or the first use of several student pens in
// a run. "No Selection" first, then the class database's classes; OK selects the chosen class
// (none for "No Selection"), Cancel changes nothing.

#include "platform/ui/CDialog.h"
#include "whiteboard/shell/controls/combos/CComboboxEx.h"

class CManagementDB;

class CChooseClassDialog : public CDialog {
public:
    static constexpr UINT IDD = 3115;
    static constexpr UINT IDC_PROMPT = 5061;
    static constexpr UINT IDC_CLASS = 5062;

    // classes: null while no class database is open (only "No Selection" is offered).
    explicit CChooseClassDialog(CManagementDB* classes);
    ~CChooseClassDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Also when the class manager changed the classes while the dialog is open.
    void FillClassCombo();

    CComboboxEx m_cbClass;

private:
    CManagementDB* m_pClasses;
};
