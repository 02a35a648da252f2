#pragma once
// The own tooltip of a small control: tool 1 over its client area, made inactive on first use
// and armed by SetTooltip; the control's message filter relays its input to it.

#include "platform/ui/CToolTipCtrl.h"

namespace ControlTooltip {

// Creates the tooltip once (inactive), adds tool 1 when it has none, sets its text, activates.
void Set(CToolTipCtrl& tooltip, CWnd& control, const QString& text);
void CreateOnce(CToolTipCtrl& tooltip, CWnd& control);
// The filter's steps for one message: a move over a hidden tooltip brings the panel up and
// refreshes the text, anything else hides a shown one; then the message is relayed.
void Relay(CToolTipCtrl& tooltip, CWnd& control, const QString& text, const MSG& msg);

} // namespace ControlTooltip
