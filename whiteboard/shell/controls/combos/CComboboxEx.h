#pragma once
// A combo box that only the mouse changes: every key-down is swallowed and the wheel ignored.

#include "platform/ui/CComboBox.h"

class CComboboxEx : public CComboBox {
public:
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Both mouse-only combo boxes filter this way.
namespace MouseOnlyCombo {
inline BOOL Swallows(const MSG& msg)
{
    return msg.message == WM_KEYDOWN;
}
inline bool IgnoresMessage(UINT message)
{
    return message == WM_MOUSEWHEEL;
}
} // namespace MouseOnlyCombo
