/*
 * Answers whether Shift, Control or Alt is down, from the modifiers last handed to Remember joined
 * with Qt's current ones; other keys count as up.
 */
#include "platform/ui/KeyState.h"

#include <QGuiApplication>
#include <atomic>

namespace KeyState {

namespace {

std::atomic<int> lastModifiers{0};

Qt::KeyboardModifier modifierOf(int virtualKey)
{
    switch (virtualKey) {
    case VK_SHIFT:
        return Qt::ShiftModifier;
    case VK_CONTROL:
        return Qt::ControlModifier;
    case VK_MENU:
        return Qt::AltModifier;
    default:
        return Qt::NoModifier;
    }
}

} // namespace

int16_t GetKeyState(int virtualKey)
{
    const Qt::KeyboardModifier wanted = modifierOf(virtualKey);
    if (wanted == Qt::NoModifier)
        return 0;
    const int down = lastModifiers.load() | int(QGuiApplication::keyboardModifiers());
    // 0x8000 is the sign bit of the 16-bit result, so a key that is down reads as negative.
    return (down & wanted) ? int16_t(0x8000) : int16_t(0);
}

void Remember(Qt::KeyboardModifiers modifiers)
{
    lastModifiers.store(int(modifiers));
}

} // namespace KeyState
