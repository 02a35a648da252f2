#pragma once
// The request blocks a program hands the camera's USB command-channel driver and the
// interface information it gets back, little-endian, byte for byte. The channel driver
// (drivers/usbchannel) reads them with these decoders and the camera SDK's paths write them
// with these encoders, so both sides agree on every byte.
//
// Blocks (byte offsets):
// - control request, exactly 10 bytes: direction at 0 (0 host to device, else device to
//   host), type at 1 (1 class, 2 vendor), recipient at 2 (0 device, 1 interface, 2 endpoint,
//   3 other), request at 4, value at 6, index at 8 (bytes 3 and 5 not read);
// - simple vendor request, 9 bytes: request at 0, value at 2, index at 4, length at 6,
//   direction at 8 (byte 1 not read);
// - string descriptor request, at least 4 bytes: index at 0, language id at 2;
// - interface choice, 2 bytes: interface number, alternate setting;
// - feature request, exactly 4 bytes: feature selector at 0, index at 2;
// - isochronous request, exactly 20 bytes: pipe number, packet size, packet count, packets
//   per transfer, transfers in flight (32-bit each);
// - pipe number: 32-bit at 0; firmware address: exactly 2 bytes.
// Interface information: a 16-byte header (length 16-bit at 0, interface number, alternate
// setting, class, subclass, protocol, a reserved byte, the interface handle 32-bit at 8, the
// pipe count 32-bit at 12), then 20 bytes a pipe (maximum packet 16-bit, endpoint address,
// interval, pipe type 32-bit: 0 control, 1 isochronous, 2 bulk, 3 interrupt; handle, maximum
// transfer and flags 32-bit each). Isochronous data comes back as the packets' payloads
// followed by 12 bytes a packet: offset, length, status (32-bit each).

#include "platform/usb/CommandChannelDevice.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace usb {

inline constexpr uint8_t kRequestTypeClass = 1;
inline constexpr uint8_t kRequestTypeVendor = 2;
inline constexpr uint8_t kRecipientDevice = 0;
inline constexpr uint8_t kRecipientInterface = 1;
inline constexpr uint8_t kRecipientEndpoint = 2;
inline constexpr uint8_t kRecipientOther = 3;

inline constexpr size_t kSimpleVendorRequestSize = 9;
inline constexpr size_t kStringRequestSize = 4;
inline constexpr size_t kInterfaceChoiceSize = 2;
inline constexpr size_t kFeatureRequestSize = 4;
inline constexpr size_t kIsoRequestSize = 20;
inline constexpr size_t kPipeNumberSize = 4;
inline constexpr size_t kFirmwareAddressSize = 2;
inline constexpr size_t kIsoPacketRecordSize = 12;
inline constexpr size_t kDriverVersionSize = 6;

struct ControlRequest {
    bool toHost = false;
    uint8_t type = kRequestTypeVendor;
    uint8_t recipient = kRecipientDevice;
    uint8_t request = 0;
    uint16_t value = 0;
    uint16_t index = 0;
    friend bool operator==(const ControlRequest&, const ControlRequest&) = default;
};
VendorRequestBlock EncodeControlRequest(const ControlRequest& request);
// Nothing unless the block is exactly 10 bytes; type and recipient are the caller's to check.
std::optional<ControlRequest> DecodeControlRequest(const uint8_t* block, size_t size);
// A camera command (request 1, host to device) or inquiry (request 2, device to host) to
// "other", its four bytes in value and index, low byte first.
ControlRequest CameraControlRequest(bool inquiry, const std::array<uint8_t, 4>& bytes);

struct SimpleVendorRequest {
    uint8_t request = 0;
    uint16_t value = 0;
    uint16_t index = 0;
    uint16_t length = 0;
    bool toHost = false;
    friend bool operator==(const SimpleVendorRequest&, const SimpleVendorRequest&) = default;
};
std::array<uint8_t, kSimpleVendorRequestSize> EncodeSimpleVendorRequest(const SimpleVendorRequest& request);
std::optional<SimpleVendorRequest> DecodeSimpleVendorRequest(const uint8_t* block, size_t size);

struct StringRequest {
    uint8_t index = 0;
    uint16_t languageId = 0;
    friend bool operator==(const StringRequest&, const StringRequest&) = default;
};
std::array<uint8_t, kStringRequestSize> EncodeStringRequest(const StringRequest& request);
std::optional<StringRequest> DecodeStringRequest(const uint8_t* block, size_t size);

struct InterfaceChoice {
    uint8_t number = 0;
    uint8_t alternate = 0;
    friend bool operator==(const InterfaceChoice&, const InterfaceChoice&) = default;
};
std::optional<InterfaceChoice> DecodeInterfaceChoice(const uint8_t* block, size_t size);

struct FeatureRequest {
    uint16_t selector = 0;
    uint16_t index = 0;
    friend bool operator==(const FeatureRequest&, const FeatureRequest&) = default;
};
std::array<uint8_t, kFeatureRequestSize> EncodeFeatureRequest(const FeatureRequest& request);
std::optional<FeatureRequest> DecodeFeatureRequest(const uint8_t* block, size_t size);

struct IsoRequest {
    uint32_t pipe = 0;
    uint32_t packetSize = 0;
    uint32_t packetCount = 0;
    uint32_t packetsPerTransfer = 0;
    uint32_t transfersInFlight = 0;
    friend bool operator==(const IsoRequest&, const IsoRequest&) = default;
};
std::array<uint8_t, kIsoRequestSize> EncodeIsoRequest(const IsoRequest& request);
std::optional<IsoRequest> DecodeIsoRequest(const uint8_t* block, size_t size);

// Nothing when the block is shorter than its 4 bytes.
std::optional<uint32_t> DecodePipeNumber(const uint8_t* block, size_t size);
// Nothing unless the block is exactly 2 bytes.
std::optional<uint16_t> DecodeFirmwareAddress(const uint8_t* block, size_t size);

struct PipeRecord {
    uint16_t maxPacket = 0;
    uint8_t endpoint = 0;
    uint8_t interval = 0;
    uint32_t type = 0;
    uint32_t handle = 0;
    uint32_t maxTransfer = 0;
    uint32_t flags = 0;
    friend bool operator==(const PipeRecord&, const PipeRecord&) = default;
};

struct InterfaceRecord {
    uint8_t number = 0;
    uint8_t alternate = 0;
    uint8_t interfaceClass = 0;
    uint8_t subClass = 0;
    uint8_t protocol = 0;
    uint32_t handle = 0;
    std::vector<PipeRecord> pipes;
    friend bool operator==(const InterfaceRecord&, const InterfaceRecord&) = default;
};
std::vector<uint8_t> EncodeInterfaceInformation(const InterfaceRecord& record);
// Nothing when the bytes hold no whole record: a header whose length is below 16, above the
// bytes given, or too short for its pipes.
std::optional<InterfaceRecord> DecodeInterfaceInformation(const uint8_t* bytes, size_t size);

} // namespace usb
