#pragma once
// Capture devices in software, each backed by a simulated camera that answers on the path
// chosen for it: the camera property channel, the register interface, or neither (a UVC
// camera, controlled through the video device itself).

#include "platform/capture/CaptureDevices.h"
#include "platform/capture/CaptureStream.h"

#include <mutex>

namespace usb {
class SimulatedCamera;
}

namespace capture {

class SimulatedUvcCamera;

class SimulatedCaptureDevices : public CaptureDevices {
public:
    enum class CommandPath { None, PropertyChannel, RegisterInterface };

    struct Device {
        VideoInputInfo info;
        std::string description;
        std::shared_ptr<usb::SimulatedCamera> camera;
        CommandPath path;
        std::vector<StreamFormat> formats;
        double framesPerSecond = 0; // 0: the rate of the format set
        std::shared_ptr<SimulatedUvcCamera> uvc;
    };

    // Adds a device at the end of the enumeration order and returns how it is listed.
    VideoInputInfo Add(std::u16string friendlyName, uint16_t vendorId, uint16_t productId,
        std::shared_ptr<usb::SimulatedCamera> camera, CommandPath path, std::string description = {});

    // What the stream of device `index` (in enumeration order) offers, and at what rate it
    // sends; a device starts with SimulatedCaptureStream's standard formats at their rate.
    void SetStream(size_t index, std::vector<StreamFormat> formats, double framesPerSecond = 0);

    // Gives device `index` the standard controls and the extension unit of a UVC camera;
    // without one it has neither.
    void SetUvcCamera(size_t index, std::shared_ptr<SimulatedUvcCamera> camera);

    std::vector<VideoInputInfo> VideoInputs() override;
    std::vector<CaptureInterfaceInfo> CaptureInterfaces() override;
    std::unique_ptr<PropertyChannel> OpenPropertyChannel(const std::string& path) override;
    bool CanOpen(const VideoInputInfo& device) override;
    std::unique_ptr<RegisterInterface> OpenRegisterInterface(const VideoInputInfo& device) override;
    std::unique_ptr<CaptureStream> OpenStream(const VideoInputInfo& device) override;
    std::unique_ptr<CameraControls> OpenControls(const VideoInputInfo& device) override;
    std::unique_ptr<ExtensionUnitControl> OpenExtensionUnit(
        const VideoInputInfo& device, const ExtensionUnitCode& code) override;

    // Every property request the devices received (the input buffers), oldest first.
    std::vector<std::vector<uint8_t>> PropertyRequests() const;
    // Every register write as {address, data}, oldest first.
    std::vector<std::pair<uint32_t, uint32_t>> RegisterWrites() const;

private:
    struct Log {
        std::mutex mutex;
        std::vector<std::vector<uint8_t>> propertyRequests;
        std::vector<std::pair<uint32_t, uint32_t>> registerWrites;
    };
    class SimulatedPropertyChannel;
    class SimulatedRegisterInterface;

    const Device* Find(const VideoInputInfo& device) const;

    std::vector<Device> devices_;
    std::shared_ptr<Log> log_ = std::make_shared<Log>();
};

} // namespace capture
