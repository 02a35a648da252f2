#pragma once
// The capture devices of the machine as camera discovery sees them: video-input devices with
// their names and USB ids, capture device interfaces with their descriptions, and the two
// command paths some capture drivers offer beside the video (a property channel and a
// register interface); for UVC cameras also their standard controls and extension units.

#include "platform/capture/UvcExtensionUnits.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class CameraControls;
class CaptureStream;
class ExtensionUnitControl;

struct VideoInputInfo {
    std::u16string friendlyName;
    // Identifies the device; a USB device's carries its ids as "vid_xxxx&pid_xxxx".
    std::string displayName;
    std::string node; // the device file, "/dev/video0"
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

struct CaptureInterfaceInfo {
    std::string path;
    std::string description; // 8-bit text; empty when the device has none
};

// The camera property channel of a capture driver: one request is a 160-byte property
// buffer in and out, as the camera SDK lays them out.
class PropertyChannel {
public:
    virtual ~PropertyChannel() = default;
    virtual bool Request(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) = 0;
};

// The register interface of older capture drivers: a write of (address, data), and a read of
// the 32-bit value at an address.
class RegisterInterface {
public:
    virtual ~RegisterInterface() = default;
    virtual bool Write(uint32_t address, uint32_t data) = 0;
    virtual bool Read(uint32_t address, uint32_t* value) = 0;
};

class CaptureDevices {
public:
    virtual ~CaptureDevices() = default;
    // Video-input devices in enumeration order.
    virtual std::vector<VideoInputInfo> VideoInputs() = 0;
    // Capture device interfaces in enumeration order.
    virtual std::vector<CaptureInterfaceInfo> CaptureInterfaces() = 0;
    // Null when the path has no property channel.
    virtual std::unique_ptr<PropertyChannel> OpenPropertyChannel(const std::string& path) = 0;
    // Whether the device can be opened for reading and writing now.
    virtual bool CanOpen(const VideoInputInfo& device) = 0;
    // Null when the device has no register interface.
    virtual std::unique_ptr<RegisterInterface> OpenRegisterInterface(const VideoInputInfo& device) = 0;
    // The device's video stream; null when it cannot be opened.
    virtual std::unique_ptr<CaptureStream> OpenStream(const VideoInputInfo& device) = 0;
    // The device's standard controls; null when it cannot be opened.
    virtual std::unique_ptr<CameraControls> OpenControls(const VideoInputInfo& device) = 0;
    // The device's extension unit with that code; null when it has none.
    virtual std::unique_ptr<ExtensionUnitControl> OpenExtensionUnit(
        const VideoInputInfo& device, const ExtensionUnitCode& code)
        = 0;
};

// The devices the camera SDK uses: those a test installed; else, with SUITE_SIMULATED_CAMERA=1,
// a simulated set, empty while the simulated camera sits on the command channel, else its one
// capture device with that camera behind the property channel; else V4L2's.
std::shared_ptr<CaptureDevices> CurrentCaptureDevices();
// Installs a device set in place of the default; null restores the default.
void SetCaptureDevices(std::shared_ptr<CaptureDevices> devices);

} // namespace capture
