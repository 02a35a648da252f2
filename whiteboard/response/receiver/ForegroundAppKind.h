#pragma once
// What kind of program is in front, for the second pen model's custom buttons and the
// presentation keys: 1 the whiteboard (its main frame, a window owned by its menu panel, or a
// title with "boardapp"), 2 the second whiteboard ("Quor+2"), 3 a slide show ("PowerPoint"),
// 4 a media player ("Windows Media Player"), 5 the device manager ("Device Management", or the
// title exactly "Dialog"), 0 anything else or nothing known. The class names compare without
// regard to case, the titles with it; the rules run in that order and the first match wins.

#include "platform/ui/ForegroundWindow.h"

#include <optional>
#include <string_view>

int ForegroundAppKindOf(
    const std::optional<ForegroundWindowInfo>& window, std::u16string_view mainFrameClass);
// Of the window ForegroundWindow names now.
int GetForegroundAppKind(std::u16string_view mainFrameClass);
