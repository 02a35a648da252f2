#include "whiteboard/shell/common/MakerDevices.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// The command-channel cameras (products 01xx) and the UVC kinds (02xx) of the maker's
// camera vendor id; the pen receiver of its receiver vendor id.
constexpr std::string_view kCameraPatterns[] = {"VID_2C3A&PID_01", "VID_2C3A&PID_02"};
constexpr std::string_view kReceiverPattern = "VID_2A5C&PID_0206";
// A camera is a video node; the receiver shows one HID node per interface.
constexpr std::string_view kVideoMarker = "#VIDEO4LINUX#";
constexpr std::string_view kReceiverMarker = "#HIDRAW#";

} // namespace

MakerDevice ClassifyDevicePath(std::string_view path)
{
    std::string upper(path);
    std::transform(
        upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    const auto has = [&upper](std::string_view part) { return upper.find(part) != std::string::npos; };
    if (has(kReceiverPattern))
        return has(kReceiverMarker) ? MakerDevice::Receiver : MakerDevice::None;
    if (std::any_of(std::begin(kCameraPatterns), std::end(kCameraPatterns), has))
        return has(kVideoMarker) ? MakerDevice::Camera : MakerDevice::None;
    return MakerDevice::None;
}
