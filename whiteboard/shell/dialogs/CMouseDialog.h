#pragma once
// The question before leaving virtual transparency for mouse mode, at the top edge of the
// screen: Yes (IDOK) deletes the background and goes on, No (IDCANCEL) stays.

#include "whiteboard/shell/dialogs/YesNoQuestion.h"

class CMouseDialog : public CDialog {
public:
    static constexpr UINT IDD = 8171;
    static constexpr UINT IDC_TEXT = IDC_QUESTION_TEXT;

    CMouseDialog();
    BOOL OnInitDialog() override;
};
