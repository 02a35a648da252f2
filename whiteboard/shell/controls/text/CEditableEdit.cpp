/*
 * Filters messages before the base class: the Enter key-down is consumed whether or not a hook is
 * set, and the rest reach the tooltip, created inactive on first need.
 */
#include "whiteboard/shell/controls/text/CEditableEdit.h"

#include "whiteboard/shell/controls/text/ControlTooltip.h"

void CEditableEdit::SetTooltip(const QString& text)
{
    ControlTooltip::Set(m_tooltip, *this, text);
}

BOOL CEditableEdit::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        if (m_pfnOnEnter)
            m_pfnOnEnter();
        return TRUE;
    }
    ControlTooltip::CreateOnce(m_tooltip, *this);
    m_tooltip.RelayEvent(msg);
    return CEdit::PreTranslateMessage(msg);
}
