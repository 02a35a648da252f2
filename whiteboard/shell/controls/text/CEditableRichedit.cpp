/*
 * Consumes the Enter key-down, with or without a hook, so no line break is inserted.
 */
#include "whiteboard/shell/controls/text/CEditableRichedit.h"

BOOL CEditableRichedit::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        if (m_pfnOnEnter)
            m_pfnOnEnter();
        return TRUE;
    }
    return CRichEditCtrl::PreTranslateMessage(msg);
}
