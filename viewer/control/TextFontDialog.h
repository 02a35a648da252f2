#pragma once
// The standard font dialog of the text tool: face, style, size, underline and strike-out, and
// the text colour from the dialog's sixteen colours.

#include "viewer/control/ControlPanelRules.h"

#include <optional>

class CWnd;

namespace viewer {

// Nothing when the user cancelled.
std::optional<ChosenFont> ChooseFontWithColour(const ChosenFont& initial, CWnd* owner);

} // namespace viewer
