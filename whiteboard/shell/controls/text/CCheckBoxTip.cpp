/*
 * Keeps the tip text beside the tooltip because Relay writes it again before the tip shows;
 * messages then continue to CButton.
 */
#include "whiteboard/shell/controls/text/CCheckBoxTip.h"

#include "whiteboard/shell/controls/text/ControlTooltip.h"

void CCheckBoxTip::SetTooltip(const QString& text)
{
    m_strTooltip = text;
    ControlTooltip::Set(m_tooltip, *this, text);
}

BOOL CCheckBoxTip::PreTranslateMessage(MSG* msg)
{
    ControlTooltip::Relay(m_tooltip, *this, m_strTooltip, *msg);
    return CButton::PreTranslateMessage(msg);
}
