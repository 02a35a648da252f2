#pragma once
// The command channel of a simulated camera: the descriptors and pipe list of a channel
// camera, vendor requests answered by the camera, and bulk reads that alternate an 18-byte
// status header and a 1024 x 768 YUY2 frame. Frames come at a set rate, each carrying its
// sequence number (from 0) in its first four bytes.

#include "platform/usb/CommandChannelDevice.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace usb {

class SimulatedCamera;

class SimulatedCommandChannelDevice : public CommandChannelDevice {
public:
    // Without a camera the port is empty and never opens.
    explicit SimulatedCommandChannelDevice(std::shared_ptr<SimulatedCamera> camera);

    bool Open() override;
    void Close() override;
    bool ReadDeviceDescriptor(uint8_t* out, size_t size) override;
    bool ReadConfigDescriptor(uint8_t* out, size_t size) override;
    bool ReadStackVersion(uint8_t* out, size_t size) override;
    bool ReadStringDescriptor(uint8_t index, uint16_t languageId, uint8_t* out, size_t size) override;
    bool ReadInterfaceInformation(uint8_t* out, size_t size) override;
    bool ReadPipe(uint32_t pipe, uint8_t* out, size_t size, size_t* received) override;
    // Paced and numbered as a read, but the picture is not drawn.
    bool SkipPipe(uint32_t pipe, uint8_t* scratch, size_t size, size_t* received) override;
    bool VendorRequest(const VendorRequestBlock& block, uint8_t* data, size_t size) override;

    // Every vendor request block received, oldest first.
    std::vector<VendorRequestBlock> Requests() const;
    // Makes the interface-information query fail, so the channel cannot be initialised.
    void BreakInterfaceQuery() { interfaceBroken_ = true; }
    // Frames per second of the bulk pipe; 30 unless set.
    void SetFrameRate(double framesPerSecond);
    // The next `count` frame transfers fail; the transfers made before the first of them.
    uint32_t FailNextFrames(int count);
    // Frame transfers made so far, failed ones included.
    uint32_t FramesSent() const;
    // Frame transfers whose picture was drawn.
    uint32_t PicturesDrawn() const;

private:
    bool Transfer(uint32_t pipe, uint8_t* out, size_t size, size_t* received, bool draw);

    std::shared_ptr<SimulatedCamera> camera_;
    mutable std::mutex mutex_;
    std::vector<VendorRequestBlock> requests_;
    bool open_ = false;
    bool interfaceBroken_ = false;
    bool headerNext_ = true;
    std::chrono::steady_clock::duration framePeriod_ = std::chrono::milliseconds(33);
    std::chrono::steady_clock::time_point nextFrame_{};
    uint32_t sequence_ = 0;
    uint32_t drawn_ = 0;
    int failFrames_ = 0;
};

} // namespace usb
