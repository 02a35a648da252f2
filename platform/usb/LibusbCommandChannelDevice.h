/*
 * Declares a CommandChannelDevice that keeps its libusb context, device handle, claim state and
 * pipe table as members, so they last from one call to the next.
 */
#pragma once
// The command channel of a real camera over libusb: the first attached device with one of
// the maker's channel-camera ids, its first interface claimed.

#include "platform/usb/CommandChannelDevice.h"

#include <vector>

// Forward declarations are enough for pointer members and keep the libusb header out of every file
// that includes this one.
struct libusb_context;
struct libusb_device_handle;

namespace usb {

class LibusbCommandChannelDevice : public CommandChannelDevice {
public:
    LibusbCommandChannelDevice() = default;
    ~LibusbCommandChannelDevice() override;
    // Copying is deleted because a copy would hold the same raw context and handle pointers as its
    // source.
    LibusbCommandChannelDevice(const LibusbCommandChannelDevice&) = delete;
    LibusbCommandChannelDevice& operator=(const LibusbCommandChannelDevice&) = delete;

    bool Open() override;
    void Close() override;
    bool ReadDeviceDescriptor(uint8_t* out, size_t size) override;
    bool ReadConfigDescriptor(uint8_t* out, size_t size) override;
    bool ReadStackVersion(uint8_t* out, size_t size) override;
    bool ReadStringDescriptor(uint8_t index, uint16_t languageId, uint8_t* out, size_t size) override;
    bool ReadInterfaceInformation(uint8_t* out, size_t size) override;
    bool ReadPipe(uint32_t pipe, uint8_t* out, size_t size, size_t* received) override;
    bool SkipPipe(uint32_t pipe, uint8_t* scratch, size_t size, size_t* received) override;
    bool VendorRequest(const VendorRequestBlock& block, uint8_t* data, size_t size) override;

private:
    // One entry per pipe; the endpoint byte follows the USB convention, with bit 7 set for the IN
    // direction.
    struct Pipe {
        uint8_t endpoint;
        uint8_t type; // libusb transfer type
        uint16_t maxPacket;
        uint8_t interval;
    };

    bool FindAndOpen();
    void ReadPipes();

    libusb_context* context_ = nullptr;
    libusb_device_handle* handle_ = nullptr;
    // Tracked apart from handle_ because libusb opens a device and claims its interface in
    // separate steps.
    bool claimed_ = false;
    uint8_t interfaceNumber_ = 0;
    std::vector<Pipe> pipes_;
};

} // namespace usb
