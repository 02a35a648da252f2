/*
 * Sends UVC extension unit requests to the uvcvideo driver, each as a control query ioctl on the
 * owned descriptor. Setting, reading and asking for a length share one helper that adds the unit
 * number, so they differ only in request code and buffer.
 */
#include "platform/capture/V4l2ExtensionUnitControl.h"

#include "platform/base/ByteOrder.h"

#include <cerrno>
#include <linux/usb/video.h>
#include <linux/uvcvideo.h>
#include <sys/ioctl.h>
#include <vector>

namespace capture {

V4l2ExtensionUnitControl::V4l2ExtensionUnitControl(UniqueFd fd, uint8_t unit)
    : fd_(std::move(fd))
    , unit_(unit)
{
}

bool V4l2ExtensionUnitControl::Query(uint8_t selector, uint8_t request, uint8_t* data, uint16_t size)
{
    uvc_xu_control_query query{};
    query.unit = unit_;
    query.selector = selector;
    query.query = request;
    query.size = size;
    query.data = data;
    int result = 0;
    // A signal can interrupt the ioctl, so EINTR is tried again; another error ends the loop and
    // becomes false.
    do {
        result = ::ioctl(fd_.get(), UVCIOC_CTRL_QUERY, &query);
    } while (result < 0 && errno == EINTR);
    return result == 0;
}

bool V4l2ExtensionUnitControl::SetCurrent(uint8_t selector, const uint8_t* data, uint16_t size)
{
    // The driver takes a writable buffer even for a set.
    std::vector<uint8_t> copy(data, data + size);
    return Query(selector, UVC_SET_CUR, copy.data(), size);
}

bool V4l2ExtensionUnitControl::GetCurrent(uint8_t selector, uint8_t* data, uint16_t size)
{
    return Query(selector, UVC_GET_CUR, data, size);
}

bool V4l2ExtensionUnitControl::GetLength(uint8_t selector, uint16_t* length)
{
    // The length arrives as two bytes, low byte first: 04 01 reads as 0x0104, or 260. A failed
    // query leaves *length untouched.
    uint8_t bytes[2] = {};
    if (!length || !Query(selector, UVC_GET_LEN, bytes, sizeof bytes))
        return false;
    *length = readLE16(bytes);
    return true;
}

} // namespace capture
