#include "whiteboard/shell/controls/combos/CComboboxEx.h"

BOOL CComboboxEx::PreTranslateMessage(MSG* msg)
{
    if (MouseOnlyCombo::Swallows(*msg))
        return TRUE;
    return CComboBox::PreTranslateMessage(msg);
}

LRESULT CComboboxEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (MouseOnlyCombo::IgnoresMessage(message))
        return 1;
    return CComboBox::WindowProc(message, wParam, lParam);
}
