#pragma once
// Whether a modifier key is down, as GetKeyState answers it while a key message is handled:
// the state the last key event reported, or the keyboard's when the window system knows it.

#include "platform/ui/WindowMessages.h"

#include <Qt>

namespace KeyState {

// The high bit (0x8000) is set while VK_SHIFT, VK_CONTROL or VK_MENU is down; other keys read 0.
int16_t GetKeyState(int virtualKey);

// The filter step notes the modifiers of every key event it sees.
void Remember(Qt::KeyboardModifiers modifiers);

} // namespace KeyState
