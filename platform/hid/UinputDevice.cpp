/*
 * Creates a uinput device at most once, writes single events to it and destroys it along with the
 * object that owns it.
 */
#include "platform/hid/UinputDevice.h"

#include <cstring>
#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace hid {

UinputDevice::~UinputDevice()
{
    if (fd_)
        ioctl(fd_.get(), UI_DEV_DESTROY);
}

bool UinputDevice::Ensure(const char* name, const std::function<bool(int fd)>& configure)
{
    if (fd_)
        return true;
    if (failed_)
        return false;
    // Set before the attempt, so each early return below leaves it set and later calls give up at
    // once. Only a device that was really created clears it.
    failed_ = true;
    UniqueFd device(open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (!device)
        return false;
    const int fd = device.get();
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    std::strncpy(setup.name, name, UINPUT_MAX_NAME_SIZE - 1);
    if (!configure(fd) || ioctl(fd, UI_DEV_SETUP, &setup) != 0 || ioctl(fd, UI_DEV_CREATE) != 0)
        return false;
    fd_ = std::move(device);
    failed_ = false;
    return true;
}

bool UinputDevice::Emit(WORD type, WORD code, int value)
{
    input_event event{};
    event.type = type;
    event.code = code;
    event.value = value;
    return fd_ && write(fd_.get(), &event, sizeof event) == ssize_t(sizeof event);
}

} // namespace hid
