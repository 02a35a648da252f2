#pragma once
// The warning that too many windows are open, run by the document commands when a new or
// opened document would exceed the open frames' limit.

#include "platform/ui/CDialog.h"

class CProject_Warning_Dialog : public CDialog {
public:
    static constexpr UINT IDD = 8161;
    static constexpr UINT IDC_TEXT = 0xFFFF;

    CProject_Warning_Dialog();
};
