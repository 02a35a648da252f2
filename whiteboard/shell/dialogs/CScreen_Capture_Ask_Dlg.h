#pragma once
// The question whether to capture the screen as the background of the current page, centred
// on the primary screen and above other windows: Yes (IDOK) captures, No (IDCANCEL) does not.

#include "whiteboard/shell/dialogs/YesNoQuestion.h"

class CScreen_Capture_Ask_Dlg : public CDialog {
public:
    static constexpr UINT IDD = 7502;
    static constexpr UINT IDC_TEXT = IDC_QUESTION_TEXT;

    CScreen_Capture_Ask_Dlg();
    BOOL OnInitDialog() override;
};
