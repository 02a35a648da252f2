#include "platform/hid/UinputPointer.h"

#include <cstring>
#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace hid {

UinputPointer::~UinputPointer()
{
    if (fd_)
        ioctl(fd_.get(), UI_DEV_DESTROY);
}

bool UinputPointer::EnsureDevice()
{
    if (fd_)
        return true;
    if (failed_)
        return false;
    failed_ = true;
    UniqueFd device(open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (!device)
        return false;
    const int fd = device.get();
    bool ok = ioctl(fd, UI_SET_EVBIT, EV_KEY) == 0 && ioctl(fd, UI_SET_KEYBIT, BTN_LEFT) == 0
        && ioctl(fd, UI_SET_KEYBIT, BTN_RIGHT) == 0 && ioctl(fd, UI_SET_EVBIT, EV_REL) == 0
        && ioctl(fd, UI_SET_RELBIT, REL_X) == 0 && ioctl(fd, UI_SET_RELBIT, REL_Y) == 0;
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    std::strncpy(setup.name, "suite pen pointer", UINPUT_MAX_NAME_SIZE - 1);
    ok = ok && ioctl(fd, UI_DEV_SETUP, &setup) == 0 && ioctl(fd, UI_DEV_CREATE) == 0;
    if (!ok)
        return false;
    fd_ = std::move(device);
    failed_ = false;
    return true;
}

bool UinputPointer::Emit(WORD type, WORD code, int value)
{
    input_event event{};
    event.type = type;
    event.code = code;
    event.value = value;
    return write(fd_.get(), &event, sizeof event) == ssize_t(sizeof event);
}

bool UinputPointer::SendMouseInput(const MOUSEINPUT& input)
{
    std::lock_guard lock(mutex_);
    if (!EnsureDevice())
        return false;
    bool ok = true;
    if (input.dwFlags & MOUSEEVENTF_MOVE) {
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
    return Emit(EV_SYN, SYN_REPORT, 0) && ok;
}

} // namespace hid
