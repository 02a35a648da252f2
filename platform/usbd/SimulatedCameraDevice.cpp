/*
 * Presents a usb::SimulatedCamera as a USB device by wrapping a SimulatedUsbDevice that does the
 * transfer work. Bus calls are forwarded to it, and it calls back into request for control
 * requests and into isoPacket for each isochronous frame. Bulk frames are pushed in by QueueFrame,
 * while isochronous pictures are worked out from the frame number on demand. Both callbacks run
 * under the inner device's lock and isoPacket then takes mutex_, so the lock order is inner device
 * first.
 */
#include "platform/usbd/SimulatedCameraDevice.h"

#include "platform/usb/MakerIds.h"

#include <algorithm>
#include <cstring>

namespace usbd {

namespace {

constexpr ULONG kBulkPacket = 512;
constexpr USHORT kIsoPackets[3] = {768, 1023, 1022}; // alternate settings 1 to 3

// Low byte first whatever the host's byte order: 0x00012345 is stored as 45 23 01 00.
void putLE32(UCHAR* at, ULONG value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = UCHAR(value >> (8 * i));
}

} // namespace

std::vector<UCHAR> SimulatedCameraDevice::DeviceDescriptor(USHORT productId)
{
    const USHORT vendor = usb::kMakerVendorId;
    // The 1 and 2 near the end are string indexes and must match the SetString calls in the
    // constructor; the 0 after them means no serial number.
    return {18, USB_DEVICE_DESCRIPTOR_TYPE, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 64, UCHAR(vendor),
        UCHAR(vendor >> 8), UCHAR(productId), UCHAR(productId >> 8), 0x00, 0x01, 1, 2, 0, 1};
}

std::vector<UCHAR> SimulatedCameraDevice::ConfigurationDescriptor(CameraTransport transport)
{
    // The total length in bytes 2 and 3 stays zero until all interfaces are appended. Byte 5 is
    // the configuration value that SetConfiguration has to be given, 1.
    std::vector<UCHAR> bytes = {9, USB_CONFIGURATION_DESCRIPTOR_TYPE, 0, 0, 1, 1, 0, 0x80, 250};
    if (transport == CameraTransport::Bulk) {
        const UCHAR bulk[] = {
            9, USB_INTERFACE_DESCRIPTOR_TYPE, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0, //
            7, USB_ENDPOINT_DESCRIPTOR_TYPE, 0x81, USB_ENDPOINT_TYPE_BULK, 0x00, 0x02, 0, //
            7, USB_ENDPOINT_DESCRIPTOR_TYPE, kFrameEndpoint, USB_ENDPOINT_TYPE_BULK, 0x00, 0x02, 0, //
        };
        bytes.insert(bytes.end(), std::begin(bulk), std::end(bulk));
    } else {
        // Setting 0 has no endpoint, so selecting the configuration needs no periodic bandwidth;
        // only SetInterface does.
        const UCHAR none[] = {9, USB_INTERFACE_DESCRIPTOR_TYPE, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
        bytes.insert(bytes.end(), std::begin(none), std::end(none));
        for (UCHAR alternate = 1; alternate <= 3; ++alternate) {
            const USHORT packet = kIsoPackets[alternate - 1];
            const UCHAR setting[] = {
                9, USB_INTERFACE_DESCRIPTOR_TYPE, 0, alternate, 1, 0xFF, 0xFF, 0xFF, 0, //
                7, USB_ENDPOINT_DESCRIPTOR_TYPE, kIsoEndpoint, USB_ENDPOINT_TYPE_ISOCHRONOUS, UCHAR(packet),
                UCHAR(packet >> 8), 1, //
            };
            bytes.insert(bytes.end(), std::begin(setting), std::end(setting));
        }
    }
    // 32 bytes for bulk (9 + 9 + 7 + 7) and 66 for isochronous (9 + 9 + 3 x 16), low byte first.
    bytes[2] = UCHAR(bytes.size());
    bytes[3] = UCHAR(bytes.size() >> 8);
    return bytes;
}

SimulatedCameraDevice::SimulatedCameraDevice(
    usb::SimulatedCamera& camera, CameraTransport transport, USHORT productId)
    : camera_(camera)
    , usb_(DeviceDescriptor(productId), ConfigurationDescriptor(transport))
{
    usb_.SetString(1, u"Maker");
    usb_.SetString(2, u"Document Camera");
    // The callbacks capture this and use the camera and picture state, so they are installed in
    // the body, when every member exists.
    usb_.SetRequestHandler(
        [this](const UsbSetup& setup, std::vector<UCHAR>& data) { return request(setup, data); });
    usb_.SetIsoSource([this](UCHAR, ULONG frame) { return isoPacket(frame); });
}

// Runs inside the inner device's Submit with its lock held, so it must not call into usb_.
USBD_STATUS SimulatedCameraDevice::request(const UsbSetup& setup, std::vector<UCHAR>& data)
{
    const bool in = setup.bmRequestType & 0x80;
    // Bits 5 and 6 of the request type give its kind; 2 is a vendor request.
    if (((setup.bmRequestType >> 5) & 3) != 2)
        return USBD_STATUS_STALL_PID;
    const usb::SimulatedCamera::Bytes4 word
        = {UCHAR(setup.wValue), UCHAR(setup.wValue >> 8), UCHAR(setup.wIndex), UCHAR(setup.wIndex >> 8)};
    bool answered = false;
    switch (setup.bRequest) {
    case 1:
        answered = !in && camera_.Command(word);
        // The length reported for an OUT request is the size of data afterwards, so this ends the
        // transfer with length 0.
        data.clear();
        break;
    case 2: {
        usb::SimulatedCamera::Reply reply{};
        answered = in && camera_.Inquiry(word, reply);
        data.assign(reply.begin(), reply.end());
        break;
    }
    case 3:
        answered = camera_.StreamingRequest(setup.wValue, setup.wIndex);
        data.clear();
        break;
    case 4:
        answered = in && camera_.Descriptor(setup.wValue, setup.wIndex, data);
        break;
    default:
        break;
    }
    return answered ? USBD_STATUS_SUCCESS : USBD_STATUS_STALL_PID;
}

void SimulatedCameraDevice::QueueFrame(const std::vector<UCHAR>& payload)
{
    // Rounds up to whole packets: a payload of 1000 bytes gives 1024, one of 1024 stays 1024.
    const ULONG total = ULONG((payload.size() + kBulkPacket - 1) / kBulkPacket * kBulkPacket);
    std::vector<UCHAR> header(kBulkHeaderSize, 0);
    std::memcpy(header.data(), "Begi", 4);
    putLE32(&header[4], total);
    putLE32(&header[8], ULONG(payload.size()));
    const std::vector<uint8_t> status = camera_.StatusBlock();
    // The status block fills bytes 12 to 59 and must end before the mark at 60; a shorter one
    // leaves zeros behind it.
    std::copy_n(status.begin(), std::min<size_t>(status.size(), 48), header.begin() + 12);
    std::memcpy(&header[60], "nImg", 4);
    std::vector<UCHAR> data = payload;
    data.resize(total, 0);
    // Queued as two chunks because one IN transfer never takes bytes from more than one; the
    // reader gets the header on its own, then the padded payload.
    usb_.QueueIn(kFrameEndpoint, std::move(header));
    usb_.QueueIn(kFrameEndpoint, std::move(data));
}

void SimulatedCameraDevice::SetPictureSize(USHORT width, USHORT height)
{
    std::lock_guard lock(mutex_);
    width_ = width;
    height_ = height;
    // Forgets the cached picture. Its number may still match, but its buffer has the old size and
    // the slices cut from it would be wrong.
    pictureNumber_ = 0xFFFFFFFF;
}

ULONG SimulatedCameraDevice::packetsPerPicture() const
{
    if (packetSize_ == 0)
        return 0;
    const ULONG payload = ULONG(width_) * height_ * 2;
    // One header packet plus the payload rounded up: 1024 x 768 is 1572864 bytes, which takes 1538
    // packets of 1023 bytes, so 1539 in all.
    return 1 + (payload + packetSize_ - 1) / packetSize_;
}

ULONG SimulatedCameraDevice::PacketsPerPicture() const
{
    std::lock_guard lock(mutex_);
    return packetsPerPicture();
}

std::optional<SimulatedUsbDevice::IsoFrame> SimulatedCameraDevice::isoPacket(ULONG frame)
{
    std::lock_guard lock(mutex_);
    const ULONG packets = packetsPerPicture();
    if (packets == 0)
        return std::nullopt;
    // With 1539 packets a picture, frame 3080 is picture 2, index 2: its second payload packet,
    // starting at byte 1023.
    const ULONG number = frame / packets;
    const ULONG index = frame % packets;
    const ULONG payload = ULONG(width_) * height_ * 2;
    SimulatedUsbDevice::IsoFrame sent;
    if (index == 0) {
        sent.bytes.assign(kIsoHeaderSize, 0);
        std::memcpy(sent.bytes.data(), "Begi", 4);
        putLE32(&sent.bytes[8], payload);
        const std::vector<uint8_t> status = camera_.StatusBlock();
        std::copy_n(status.begin(), std::min<size_t>(status.size(), 20), sent.bytes.begin() + 12);
        std::memcpy(&sent.bytes[32], "nImg", 4);
        return sent;
    }
    // The picture is made once, at the first payload packet asked for, and later packets are cut
    // from the copy. The initial 0xFFFFFFFF matches no real number here, since a picture with
    // payload takes at least two frames.
    if (number != pictureNumber_) {
        picture_.resize(payload);
        camera_.FillFrame(picture_.data(), picture_.size(), number);
        pictureNumber_ = number;
    }
    const ULONG at = (index - 1) * packetSize_;
    // The last packet carries what is left: 513 bytes at offset 1572351 in the 1023-byte case.
    const ULONG length = std::min(packetSize_, payload - at);
    sent.bytes.assign(picture_.begin() + at, picture_.begin() + at + length);
    return sent;
}

void SimulatedCameraDevice::Submit(Transfer& transfer)
{
    usb_.Submit(transfer);
}

bool SimulatedCameraDevice::Cancel(Transfer& transfer)
{
    return usb_.Cancel(transfer);
}

void SimulatedCameraDevice::Abort(UCHAR endpoint)
{
    usb_.Abort(endpoint);
}

USBD_STATUS SimulatedCameraDevice::ClearHalt(UCHAR endpoint)
{
    return usb_.ClearHalt(endpoint);
}

USBD_STATUS SimulatedCameraDevice::SetConfiguration(UCHAR configurationValue)
{
    const USBD_STATUS status = usb_.SetConfiguration(configurationValue);
    if (USBD_SUCCESS(status)) {
        // mutex_ is taken only after the call into usb_ has returned; holding it across the call
        // could deadlock with isoPacket, which takes the two locks the other way round.
        std::lock_guard lock(mutex_);
        packetSize_ = 0;
    }
    return status;
}

USBD_STATUS SimulatedCameraDevice::SetInterface(UCHAR interfaceNumber, UCHAR alternateSetting)
{
    const USBD_STATUS status = usb_.SetInterface(interfaceNumber, alternateSetting);
    if (USBD_SUCCESS(status)) {
        std::lock_guard lock(mutex_);
        // No check of the transport is needed: a bulk camera has no settings 1 to 3 in its
        // descriptors, so usb_ refuses them before this point.
        packetSize_ = alternateSetting >= 1 && alternateSetting <= 3 && interfaceNumber == 0
            ? kIsoPackets[alternateSetting - 1]
            : 0;
    }
    return status;
}

USBD_STATUS SimulatedCameraDevice::ResetPort()
{
    return usb_.ResetPort();
}

ULONG SimulatedCameraDevice::CurrentFrame()
{
    return usb_.CurrentFrame();
}

bool SimulatedCameraDevice::Connected()
{
    return usb_.Connected();
}

} // namespace usbd
