#pragma once
// The document camera's USB command channel: descriptors, the pipe list, bulk reads and the
// vendor requests that carry camera commands. One device at most exists per machine.

#include <array>
#include <cstddef>
#include <cstdint>

namespace usb {

// {direction, request type, recipient, reserved, request, reserved, value (16-bit LE),
// index (16-bit LE)}: direction 1 is device to host.
using VendorRequestBlock = std::array<uint8_t, 10>;

// Sizes of the interface information the channel hands out: a 16-byte header, then one
// 20-byte record per pipe {max packet (16), endpoint (8), interval (8), type (32; 2 = bulk),
// handle (32), max transfer (32), flags (32)}.
inline constexpr size_t kInterfaceHeaderSize = 16;
inline constexpr size_t kPipeRecordSize = 20;
inline constexpr uint32_t kPipeTypeBulk = 2;

class CommandChannelDevice {
public:
    virtual ~CommandChannelDevice() = default;

    // False when no command-channel camera is attached.
    virtual bool Open() = 0;
    virtual void Close() = 0;

    // The 18-byte device descriptor.
    virtual bool ReadDeviceDescriptor(uint8_t* out, size_t size) = 0;
    // The first `size` bytes of the configuration descriptor.
    virtual bool ReadConfigDescriptor(uint8_t* out, size_t size) = 0;
    // Two 32-bit values of the USB stack's version; callers keep them without reading them.
    virtual bool ReadStackVersion(uint8_t* out, size_t size) = 0;
    // As much of string descriptor `index` as fits (byte 0 is its full length); false when
    // the buffer is empty or the descriptor cannot be read.
    virtual bool ReadStringDescriptor(uint8_t index, uint16_t languageId, uint8_t* out, size_t size) = 0;
    // The interface information laid out as above; its first 16-bit field is its length.
    virtual bool ReadInterfaceInformation(uint8_t* out, size_t size) = 0;
    // One bulk or interrupt transfer from pipe `pipe` of the interface information.
    virtual bool ReadPipe(uint32_t pipe, uint8_t* out, size_t size, size_t* received) = 0;
    // The same transfer when nobody will look at its bytes: the device still sends them, but
    // what lands in `scratch` is unspecified.
    virtual bool SkipPipe(uint32_t pipe, uint8_t* scratch, size_t size, size_t* received) = 0;
    // A control request on the default pipe; `data` takes the data stage of a device-to-host
    // request (at most 64 bytes) and is ignored for host-to-device requests.
    virtual bool VendorRequest(const VendorRequestBlock& block, uint8_t* data, size_t size) = 0;
};

} // namespace usb
