/*
 * Keeps a list of software capture devices and opens handles on them: streams, property channels,
 * register interfaces and UVC controls. A device is found by its node string, which Add() builds
 * from its place in the list. Handles share ownership of the simulated camera, so commands, status
 * reads and frames all reach the same camera object. Property requests and register writes go into
 * a log that the channels and register interfaces share under its own mutex; the device list
 * itself has no lock.
 */
#include "platform/capture/SimulatedCaptureDevices.h"

#include "platform/base/ByteOrder.h"
#include "platform/capture/CameraControls.h"
#include "platform/capture/CameraProperty.h"
#include "platform/capture/ExtensionUnitControl.h"
#include "platform/capture/SimulatedCaptureStream.h"
#include "platform/capture/SimulatedUvcCamera.h"
#include "platform/usb/SimulatedCamera.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace capture {

namespace {

// The stream of a device whose camera answers commands: each sample is a frame leaving that
// camera, so the status block read meanwhile is the frame's own.
class CameraStream : public SimulatedCaptureStream {
public:
    CameraStream(std::shared_ptr<usb::SimulatedCamera> camera, std::vector<StreamFormat> formats,
        double framesPerSecond)
        : SimulatedCaptureStream(std::move(formats), framesPerSecond)
        , camera_(std::move(camera))
    {
    }

    bool Start(SampleHandler handler) override
    {
        // An empty handler has to be refused here: once wrapped in the lambda below it would look
        // set to the base class's own check.
        if (!handler)
            return false;
        // The lambda holds its own reference to the camera, because camera_ is destroyed before
        // the base destructor stops the thread that runs the lambda.
        return SimulatedCaptureStream::Start(
            [camera = camera_, handler = std::move(handler)](const uint8_t* data, size_t length) {
                camera->StartFrame();
                handler(data, length);
            });
    }

private:
    std::shared_ptr<usb::SimulatedCamera> camera_;
};

} // namespace

class SimulatedCaptureDevices::SimulatedPropertyChannel : public PropertyChannel {
public:
    SimulatedPropertyChannel(std::shared_ptr<usb::SimulatedCamera> camera, std::shared_ptr<Log> log)
        : camera_(std::move(camera))
        , log_(std::move(log))
    {
    }

    // Takes the property set from the start of `in`, the id at 16, the flags at 20 and the value
    // from 24. Commands and inquiries arrive as sets; an inquiry's answer waits in lastReply_
    // until a get of kPropertyReply fetches it, so both must use the same channel. Combinations
    // not handled here return false.
    bool Request(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) override
    {
        if (!in || !out || inSize < kPropertyHeaderSize + 4 || outSize < kPropertyHeaderSize + 4)
            return false;
        {
            // Logged before the property set is checked, so requests refused later are recorded
            // too; those with short buffers are not.
            std::lock_guard lock(log_->mutex);
            log_->propertyRequests.emplace_back(in, in + inSize);
        }
        if (!std::equal(kCameraCommandPropertySet.begin(), kCameraCommandPropertySet.end(), in))
            return false;
        const uint32_t id = readLE32(in + 16);
        const uint32_t flags = readLE32(in + 20);
        std::memcpy(out, in, kPropertyHeaderSize);
        const usb::SimulatedCamera::Bytes4 value{in[24], in[25], in[26], in[27]};
        if (flags == kPropertySet && id == kPropertyCommand)
            return camera_->Command(value);
        if (flags == kPropertySet && id == kPropertyInquiry)
            return camera_->Inquiry(value, lastReply_);
        if (flags != kPropertyGet)
            return false;
        if (id == kPropertyReply && outSize >= 34) {
            std::copy(lastReply_.begin(), lastReply_.end(), out + 28);
            return true;
        }
        if (id == kPropertyStatus) {
            const std::vector<uint8_t> block = camera_->StatusBlock();
            // A buffer too short for the block gets the block's first bytes, and the request still
            // succeeds.
            std::memcpy(out + 28, block.data(), std::min(block.size(), outSize - 28));
            return true;
        }
        if (id == kPropertyStillImage)
            return Still(out, outSize);
        return false;
    }

private:
    // Puts the length at 24, a flag at 28 that is 1 when there is no image, and the image from 32.
    // An image of 1000 bytes therefore needs a buffer of 1032; a smaller one fails, while an empty
    // image succeeds with length 0.
    bool Still(uint8_t* out, size_t outSize)
    {
        const std::vector<uint8_t> image = camera_->StillImage();
        if (outSize < 32 + image.size())
            return false;
        writeLE32(out + 24, uint32_t(image.size()));
        writeLE32(out + 28, image.empty() ? 1 : 0);
        if (!image.empty())
            std::memcpy(out + 32, image.data(), image.size());
        return true;
    }

    std::shared_ptr<usb::SimulatedCamera> camera_;
    std::shared_ptr<Log> log_;
    usb::SimulatedCamera::Reply lastReply_{};
};

// The camera reads a write to (code x 256 + p1) as its command or inquiry; a read returns the
// reply's first four bytes.
class SimulatedCaptureDevices::SimulatedRegisterInterface : public RegisterInterface {
public:
    SimulatedRegisterInterface(std::shared_ptr<usb::SimulatedCamera> camera, std::shared_ptr<Log> log)
        : camera_(std::move(camera))
        , log_(std::move(log))
    {
    }

    bool Write(uint32_t address, uint32_t data) override
    {
        {
            std::lock_guard lock(log_->mutex);
            log_->registerWrites.emplace_back(address, data);
        }
        // Address 0xA305 with data 0x0102 becomes A3 05 01 02; bits above the low 16 of either are
        // dropped.
        const usb::SimulatedCamera::Bytes4 bytes{
            uint8_t(address >> 8), uint8_t(address), uint8_t(data >> 8), uint8_t(data)};
        // Cleared first so that no bytes of an earlier reply survive. A first byte from 0xA0 up is
        // a command, and only that byte is echoed, so the next Read() gives 0x000000A3 for the
        // example above; lower values are inquiries that fill last_.
        last_.fill(0);
        if (bytes[0] >= 0xA0) {
            last_[0] = bytes[0];
            return camera_->Command(bytes);
        }
        return camera_->Inquiry(bytes, last_);
    }

    bool Read(uint32_t, uint32_t* value) override
    {
        if (!value)
            return false;
        *value = readLE32(last_.data());
        return true;
    }

private:
    std::shared_ptr<usb::SimulatedCamera> camera_;
    std::shared_ptr<Log> log_;
    usb::SimulatedCamera::Reply last_{};
};

VideoInputInfo SimulatedCaptureDevices::Add(std::u16string friendlyName, uint16_t vendorId,
    uint16_t productId, std::shared_ptr<usb::SimulatedCamera> camera, CommandPath path,
    std::string description)
{
    Device device{{std::move(friendlyName), {}, {}, vendorId, productId}, std::move(description),
        std::move(camera), path, SimulatedCaptureStream::StandardFormats(), 0, nullptr};
    char ids[64];
    // Vendor 0x1234 and product 0x00AB on the first device give the node sim:video0 and the
    // display name sim:video0#usb#vid_1234&pid_00ab. No method removes a device, so the list size
    // gives each node a fresh number.
    std::snprintf(ids, sizeof ids, "#usb#vid_%04x&pid_%04x", vendorId, productId);
    device.info.node = "sim:video" + std::to_string(devices_.size());
    device.info.displayName = device.info.node + ids;
    devices_.push_back(std::move(device));
    return devices_.back().info;
}

void SimulatedCaptureDevices::SetStream(
    size_t index, std::vector<StreamFormat> formats, double framesPerSecond)
{
    if (index >= devices_.size())
        return;
    // Streams copy the formats when they are opened, so only streams opened later see the change.
    devices_[index].formats = std::move(formats);
    devices_[index].framesPerSecond = framesPerSecond;
}

std::unique_ptr<CaptureStream> SimulatedCaptureDevices::OpenStream(const VideoInputInfo& info)
{
    for (const Device& device : devices_) {
        if (device.info.node != info.node)
            continue;
        if (device.camera)
            return std::make_unique<CameraStream>(device.camera, device.formats, device.framesPerSecond);
        return std::make_unique<SimulatedCaptureStream>(device.formats, device.framesPerSecond);
    }
    return nullptr;
}

void SimulatedCaptureDevices::SetUvcCamera(size_t index, std::shared_ptr<SimulatedUvcCamera> camera)
{
    if (index < devices_.size())
        devices_[index].uvc = std::move(camera);
}

// The pointer leads into devices_, so a later Add() can invalidate it; callers use it at once and
// don't keep it.
const SimulatedCaptureDevices::Device* SimulatedCaptureDevices::Find(const VideoInputInfo& info) const
{
    for (const Device& device : devices_) {
        if (device.info.node == info.node)
            return &device;
    }
    return nullptr;
}

std::unique_ptr<CameraControls> SimulatedCaptureDevices::OpenControls(const VideoInputInfo& info)
{
    const Device* device = Find(info);
    return device && device->uvc ? device->uvc->OpenControls() : nullptr;
}

std::unique_ptr<ExtensionUnitControl> SimulatedCaptureDevices::OpenExtensionUnit(
    const VideoInputInfo& info, const ExtensionUnitCode& code)
{
    const Device* device = Find(info);
    return device && device->uvc ? device->uvc->OpenUnit(code) : nullptr;
}

std::vector<VideoInputInfo> SimulatedCaptureDevices::VideoInputs()
{
    std::vector<VideoInputInfo> inputs;
    for (const Device& device : devices_)
        inputs.push_back(device.info);
    return inputs;
}

// Gives the node as the interface path, which is the string OpenPropertyChannel() compares its
// argument with.
std::vector<CaptureInterfaceInfo> SimulatedCaptureDevices::CaptureInterfaces()
{
    std::vector<CaptureInterfaceInfo> interfaces;
    for (const Device& device : devices_)
        interfaces.push_back({device.info.node, device.description});
    return interfaces;
}

// Opens only devices added for the property channel path. Each call makes a channel with a blank
// last reply of its own, but with the common log.
std::unique_ptr<PropertyChannel> SimulatedCaptureDevices::OpenPropertyChannel(const std::string& path)
{
    for (const Device& device : devices_) {
        if (device.info.node == path && device.path == CommandPath::PropertyChannel)
            return std::make_unique<SimulatedPropertyChannel>(device.camera, log_);
    }
    return nullptr;
}

bool SimulatedCaptureDevices::CanOpen(const VideoInputInfo& info)
{
    for (const Device& device : devices_) {
        if (device.info.node == info.node)
            return true;
    }
    return false;
}

std::unique_ptr<RegisterInterface> SimulatedCaptureDevices::OpenRegisterInterface(const VideoInputInfo& info)
{
    for (const Device& device : devices_) {
        if (device.info.node == info.node && device.path == CommandPath::RegisterInterface)
            return std::make_unique<SimulatedRegisterInterface>(device.camera, log_);
    }
    return nullptr;
}

// Returns a copy taken under the log's mutex, as open channels may still be adding to the log.
std::vector<std::vector<uint8_t>> SimulatedCaptureDevices::PropertyRequests() const
{
    std::lock_guard lock(log_->mutex);
    return log_->propertyRequests;
}

std::vector<std::pair<uint32_t, uint32_t>> SimulatedCaptureDevices::RegisterWrites() const
{
    std::lock_guard lock(log_->mutex);
    return log_->registerWrites;
}

} // namespace capture
