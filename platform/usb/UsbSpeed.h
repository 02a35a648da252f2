#pragma once
// The bus speed of the maker's command-channel camera, read from sysfs.

#include <filesystem>

namespace usb {

// 0 low speed (or no such camera), 1 full speed, 2 high speed or faster.
int channelCameraSpeed();
// The folder that stands for "/sys"; an empty path restores it. For tests.
void SetSysfsRoot(const std::filesystem::path& root);

} // namespace usb
