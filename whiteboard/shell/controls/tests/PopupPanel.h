#pragma once
// The template of a visible popup panel at a place of the screen, the parent of the controls a
// test creates.

#include "platform/ui/CDialog.h"

inline DialogTemplate popupPanelTemplate(RECT rect)
{
    DialogTemplate t;
    t.rect = rect;
    t.style = WS_POPUP | WS_VISIBLE;
    return t;
}
