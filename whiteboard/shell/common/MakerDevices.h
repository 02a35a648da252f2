#pragma once
// Which of the maker's devices a device-interface path names: a camera's video node or a pen
// receiver's HID node, by the USB ids in the path (compared in upper case).

#include <string_view>

enum class MakerDevice { None, Camera, Receiver };

MakerDevice ClassifyDevicePath(std::string_view path);
