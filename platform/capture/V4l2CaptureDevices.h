#pragma once
// Video-input devices of V4L2, read from sysfs: the primary node of each video4linux device,
// its card name, and the ids of the USB device it hangs on. A UVC camera whose extension
// unit carries the camera property set offers it as its property channel; the register
// interface of older capture drivers has no counterpart here.

#include "platform/capture/CaptureDevices.h"

#include <filesystem>

namespace capture {

class V4l2CaptureDevices : public CaptureDevices {
public:
    // sysfsRoot stands for "/sys" and deviceRoot for "/dev", so tests can use trees of their own.
    explicit V4l2CaptureDevices(
        std::filesystem::path sysfsRoot = "/sys", std::filesystem::path deviceRoot = "/dev");

    std::vector<VideoInputInfo> VideoInputs() override;
    std::vector<CaptureInterfaceInfo> CaptureInterfaces() override;
    std::unique_ptr<PropertyChannel> OpenPropertyChannel(const std::string& path) override;
    bool CanOpen(const VideoInputInfo& device) override;
    std::unique_ptr<RegisterInterface> OpenRegisterInterface(const VideoInputInfo& device) override;
    std::unique_ptr<CaptureStream> OpenStream(const VideoInputInfo& device) override;
    std::unique_ptr<CameraControls> OpenControls(const VideoInputInfo& device) override;
    std::unique_ptr<ExtensionUnitControl> OpenExtensionUnit(
        const VideoInputInfo& device, const ExtensionUnitCode& code) override;

private:
    struct Node {
        VideoInputInfo info;
        std::string description;
        std::filesystem::path usbDevice; // empty when the node is not on USB
    };
    std::vector<Node> Scan() const;
    bool ReadUsbParent(const std::filesystem::path& classDir, Node& node) const;
    std::unique_ptr<ExtensionUnitControl> OpenUnit(const std::string& node, const ExtensionUnitCode& code);

    std::filesystem::path sysfsRoot_;
    std::filesystem::path deviceRoot_;
};

} // namespace capture
