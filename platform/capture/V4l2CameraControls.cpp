/*
 * Reads, sets and queries picture controls by ioctl on the V4L2 descriptor it owns. idsOf turns a
 * VideoControl into the id of its value and, for white balance and focus, the id of an automatic
 * switch; Get and Set then go through Read and Write, while Range asks the driver directly.
 * Nothing is cached, and without a valid descriptor the calls fail.
 */
#include "platform/capture/V4l2CameraControls.h"

#include <cerrno>
#include <linux/videodev2.h>
#include <sys/ioctl.h>

namespace capture {

namespace {

struct ControlIds {
    uint32_t value;
    uint32_t automatic; // 0: the control has no automatic mode
};

ControlIds idsOf(VideoControl control)
{
    switch (control) {
    case VideoControl::Brightness:
        return {V4L2_CID_BRIGHTNESS, 0};
    case VideoControl::Contrast:
        return {V4L2_CID_CONTRAST, 0};
    case VideoControl::Saturation:
        return {V4L2_CID_SATURATION, 0};
    case VideoControl::WhiteBalance:
        return {V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_AUTO_WHITE_BALANCE};
    case VideoControl::Focus:
        return {V4L2_CID_FOCUS_ABSOLUTE, V4L2_CID_FOCUS_AUTO};
    }
    return {0, 0};
}

// Repeats a call that a signal broke off, so EINTR does not reach the callers as a failure.
int xioctl(int fd, unsigned long request, void* arg)
{
    int result;
    do
        result = ::ioctl(fd, request, arg);
    while (result < 0 && errno == EINTR);
    return result;
}

} // namespace

V4l2CameraControls::V4l2CameraControls(UniqueFd fd)
    : fd_(std::move(fd))
{
}

bool V4l2CameraControls::Read(uint32_t id, long& value) const
{
    v4l2_control c{id, 0};
    if (!fd_ || xioctl(fd_.get(), VIDIOC_G_CTRL, &c) < 0)
        return false;
    value = c.value;
    return true;
}

bool V4l2CameraControls::Write(uint32_t id, long value) const
{
    v4l2_control c{id, int32_t(value)};
    return fd_ && xioctl(fd_.get(), VIDIOC_S_CTRL, &c) == 0;
}

bool V4l2CameraControls::Get(VideoControl control, long& value, ControlMode& mode)
{
    const ControlIds ids = idsOf(control);
    if (!Read(ids.value, value))
        return false;
    long automatic = 0;
    // A switch that cannot be read counts as manual, so a camera without one still reports its
    // value.
    mode = (ids.automatic && Read(ids.automatic, automatic) && automatic) ? ControlMode::Automatic
                                                                          : ControlMode::Manual;
    return true;
}

bool V4l2CameraControls::Set(VideoControl control, long value, ControlMode mode)
{
    const ControlIds ids = idsOf(control);
    if (mode == ControlMode::Automatic)
        return ids.automatic && Write(ids.automatic, 1);
    // The value is refused while the camera still runs the control itself.
    if (ids.automatic)
        Write(ids.automatic, 0);
    // This write alone decides the result: a camera without the switch fails the write before it,
    // yet may still take the value.
    return Write(ids.value, value);
}

bool V4l2CameraControls::Range(VideoControl control, ControlRange& range)
{
    const ControlIds ids = idsOf(control);
    v4l2_queryctrl q{};
    q.id = ids.value;
    if (!fd_ || xioctl(fd_.get(), VIDIOC_QUERYCTRL, &q) < 0 || (q.flags & V4L2_CTRL_FLAG_DISABLED))
        return false;
    range = {q.minimum, q.maximum, q.step, q.default_value, false};
    if (ids.automatic) {
        v4l2_queryctrl a{};
        a.id = ids.automatic;
        // A missing or disabled switch only clears this flag; the value's range still stands.
        range.canBeAutomatic
            = xioctl(fd_.get(), VIDIOC_QUERYCTRL, &a) == 0 && !(a.flags & V4L2_CTRL_FLAG_DISABLED);
    }
    return true;
}

} // namespace capture
