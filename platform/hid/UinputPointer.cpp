/*
 * Sends relative motion and left or right button changes to a lazily made uinput mouse, one locked
 * call at a time, and ends each call's events with a sync.
 */
#include "platform/hid/UinputPointer.h"

#include <linux/uinput.h>
#include <sys/ioctl.h>

namespace hid {

bool UinputPointer::EnsureDevice()
{
    return device_.Ensure("suite pen pointer", [](int fd) {
        return ioctl(fd, UI_SET_EVBIT, EV_KEY) == 0 && ioctl(fd, UI_SET_KEYBIT, BTN_LEFT) == 0
            && ioctl(fd, UI_SET_KEYBIT, BTN_RIGHT) == 0 && ioctl(fd, UI_SET_EVBIT, EV_REL) == 0
            && ioctl(fd, UI_SET_RELBIT, REL_X) == 0 && ioctl(fd, UI_SET_RELBIT, REL_Y) == 0;
    });
}

bool UinputPointer::SendMouseInput(const MOUSEINPUT& input)
{
    std::lock_guard lock(mutex_);
    if (!EnsureDevice())
        return false;
    bool ok = true;
    if (input.dwFlags & MOUSEEVENTF_MOVE) {
        // Emit comes before "&& ok" so that a failed step does not skip the later ones, such as a
        // button release.
        ok = Emit(EV_REL, REL_X, input.dx) && ok;
        ok = Emit(EV_REL, REL_Y, input.dy) && ok;
    }
    if (input.dwFlags & MOUSEEVENTF_LEFTDOWN)
        ok = Emit(EV_KEY, BTN_LEFT, 1) && ok;
    if (input.dwFlags & MOUSEEVENTF_LEFTUP)
        ok = Emit(EV_KEY, BTN_LEFT, 0) && ok;
    if (input.dwFlags & MOUSEEVENTF_RIGHTDOWN)
        ok = Emit(EV_KEY, BTN_RIGHT, 1) && ok;
    if (input.dwFlags & MOUSEEVENTF_RIGHTUP)
        ok = Emit(EV_KEY, BTN_RIGHT, 0) && ok;
    // Motion and buttons of one call share this sync, so readers get them as one packet.
    return Emit(EV_SYN, SYN_REPORT, 0) && ok;
}

} // namespace hid
