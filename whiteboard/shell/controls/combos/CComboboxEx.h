#pragma once
// A combo box that only the mouse changes: every key-down is swallowed and the wheel ignored.

#include "platform/ui/CComboBox.h"

class CComboboxEx : public CComboBox {
public:
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
