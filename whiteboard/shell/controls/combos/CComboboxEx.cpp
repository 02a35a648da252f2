/*
 * Stops key-downs in PreTranslateMessage and wheel messages in WindowProc, each reported as
 * handled; other messages go to the base combo box.
 */
#include "whiteboard/shell/controls/combos/CComboboxEx.h"

BOOL CComboboxEx::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN)
        return TRUE;
    return CComboBox::PreTranslateMessage(msg);
}

LRESULT CComboboxEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEWHEEL)
        return 1;
    return CComboBox::WindowProc(message, wParam, lParam);
}
