/*
 * Carries the command channel over libusb. Open finds a matching camera, records the endpoints of
 * its first interface and claims that interface; the reads and requests need the handle this
 * leaves and fail without it. The recorded list serves both ReadInterfaceInformation, which
 * describes it, and ReadPipe, which takes positions in it. Close undoes all of this and also
 * cleans up after an Open that got only part of the way.
 */
#include "platform/usb/LibusbCommandChannelDevice.h"

#include "platform/base/ByteOrder.h"
#include "platform/usb/ChannelBlocks.h"
#include "platform/usb/MakerIds.h"

#include <algorithm>
#include <cstring>
#include <libusb.h>

namespace usb {

namespace {

constexpr unsigned kTimeoutMs = 1000;
// Upper limit for the data stage of a device-to-host request; VendorRequest shortens larger
// buffers to it.
constexpr size_t kMaxControlData = 64;
// The frame reader asks for whole frames; the channel announces that it can carry them.
constexpr uint32_t kMaxTransfer = 0x180000;

} // namespace

LibusbCommandChannelDevice::~LibusbCommandChannelDevice()
{
    Close();
}

bool LibusbCommandChannelDevice::Open()
{
    // Opening twice is harmless: the existing handle, claim and pipe list stay as they are.
    if (handle_)
        return true;
    if (!context_ && libusb_init(&context_) != 0) {
        context_ = nullptr;
        return false;
    }
    if (FindAndOpen())
        return true;
    // The search may have left a context, or even an open handle whose interface could not be
    // claimed. Close drops both, so a later Open starts from nothing.
    Close();
    return false;
}

bool LibusbCommandChannelDevice::FindAndOpen()
{
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context_, &list);
    // Stops at the first matching camera that opens; one that matches but cannot be opened is
    // passed over for the next.
    for (ssize_t i = 0; i < count && !handle_; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(list[i], &descriptor) != 0)
            continue;
        if (!isChannelCamera(descriptor.idVendor, descriptor.idProduct))
            continue;
        if (libusb_open(list[i], &handle_) != 0)
            handle_ = nullptr;
    }
    // The 1 also drops the list's reference on each device. The opened one lives on because its
    // handle holds a reference of its own.
    if (list)
        libusb_free_device_list(list, 1);
    if (!handle_)
        return false;
    // Must come before the claim, since it sets the interface number that is claimed. Its failure
    // is not fatal here: the pipe list is then empty and ReadPipe refuses every number.
    ReadPipes();
    // Has to be set before the claim, which is when libusb detaches a kernel driver bound to the
    // interface; releasing the interface attaches it again.
    libusb_set_auto_detach_kernel_driver(handle_, 1);
    claimed_ = libusb_claim_interface(handle_, interfaceNumber_) == 0;
    return claimed_;
}

void LibusbCommandChannelDevice::ReadPipes()
{
    pipes_.clear();
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(libusb_get_device(handle_), &config) != 0 || !config)
        return;
    if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
        const libusb_interface_descriptor& alt = config->interface[0].altsetting[0];
        interfaceNumber_ = alt.bInterfaceNumber;
        for (int e = 0; e < alt.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor& ep = alt.endpoint[e];
            // The low two attribute bits are the transfer type, numbered like the pipe type of the
            // interface information (2 bulk, 3 interrupt), so they need no translation later.
            pipes_.push_back(
                {ep.bEndpointAddress, uint8_t(ep.bmAttributes & 0x03), ep.wMaxPacketSize, ep.bInterval});
        }
    }
    libusb_free_config_descriptor(config);
}

void LibusbCommandChannelDevice::Close()
{
    // The order matters: the interface is released while the handle is still open, and the handle
    // is closed before its context goes. Cleared members make a second call do nothing, as when
    // the destructor follows an explicit Close.
    if (handle_) {
        if (claimed_)
            libusb_release_interface(handle_, interfaceNumber_);
        libusb_close(handle_);
    }
    handle_ = nullptr;
    claimed_ = false;
    pipes_.clear();
    if (context_)
        libusb_exit(context_);
    context_ = nullptr;
}

bool LibusbCommandChannelDevice::ReadDeviceDescriptor(uint8_t* out, size_t size)
{
    if (!handle_ || !out || size == 0)
        return false;
    const int n = libusb_get_descriptor(handle_, LIBUSB_DT_DEVICE, 0, out, int(std::min<size_t>(size, 18)));
    return n > 0;
}

bool LibusbCommandChannelDevice::ReadConfigDescriptor(uint8_t* out, size_t size)
{
    if (!handle_ || !out || size == 0)
        return false;
    return libusb_get_descriptor(handle_, LIBUSB_DT_CONFIG, 0, out, int(std::min<size_t>(size, 255))) > 0;
}

bool LibusbCommandChannelDevice::ReadStackVersion(uint8_t* out, size_t size)
{
    if (!handle_ || !out || size < 8)
        return false;
    const libusb_version* version = libusb_get_version();
    // Major goes in the upper half and minor in the lower, so major 1, minor 0 gives 0x00010000;
    // micro fills the second value.
    writeLE32(out, uint32_t(version->major) << 16 | version->minor);
    writeLE32(out + 4, version->micro);
    return true;
}

bool LibusbCommandChannelDevice::ReadStringDescriptor(
    uint8_t index, uint16_t languageId, uint8_t* out, size_t size)
{
    if (!handle_ || !out || size == 0)
        return false;
    if (languageId == 0) {
        // Language 0 means "the device's first language", as the channel driver reads it.
        uint8_t languages[4]{};
        // String descriptor 0 lists the languages: length, type, then 16-bit ids from byte 2, so 4
        // bytes hold the first. If fewer arrive, the request goes ahead with language 0.
        if (libusb_get_string_descriptor(handle_, 0, 0, languages, sizeof languages) >= 4)
            languageId = readLE16(languages + 2);
    }
    // Read into a full-size buffer first, so a short caller buffer still receives the true length
    // in byte 0: for an 18-byte descriptor and size 2, two bytes are copied and the first is 18.
    uint8_t descriptor[255]{};
    const int n = libusb_get_string_descriptor(handle_, index, languageId, descriptor, sizeof descriptor);
    if (n < 2)
        return false;
    std::memcpy(out, descriptor, std::min<size_t>(size, size_t(n)));
    return true;
}

bool LibusbCommandChannelDevice::ReadInterfaceInformation(uint8_t* out, size_t size)
{
    InterfaceRecord record;
    record.number = interfaceNumber_;
    for (size_t i = 0; i < pipes_.size(); ++i) {
        // Handles count from 1, while ReadPipe takes the position counted from 0: the first record
        // has handle 1 and is read as pipe 0.
        record.pipes.push_back({pipes_[i].maxPacket, pipes_[i].endpoint, pipes_[i].interval, pipes_[i].type,
            uint32_t(i + 1), kMaxTransfer, 0});
    }
    const std::vector<uint8_t> info = EncodeInterfaceInformation(record);
    // All or nothing: with two pipes, a buffer under 56 bytes gets no bytes at all.
    if (!handle_ || !out || size < info.size())
        return false;
    std::memcpy(out, info.data(), info.size());
    return true;
}

bool LibusbCommandChannelDevice::ReadPipe(uint32_t pipe, uint8_t* out, size_t size, size_t* received)
{
    if (!handle_ || pipe >= pipes_.size() || !out)
        return false;
    const Pipe& p = pipes_[pipe];
    if (!(p.endpoint & LIBUSB_ENDPOINT_IN))
        return false;
    int transferred = 0;
    // Stands for pipes that are neither bulk nor interrupt: no transfer is made, the received
    // count is 0 and the call fails.
    int result = LIBUSB_ERROR_NOT_SUPPORTED;
    if (p.type == LIBUSB_TRANSFER_TYPE_BULK)
        result = libusb_bulk_transfer(handle_, p.endpoint, out, int(size), &transferred, kTimeoutMs);
    else if (p.type == LIBUSB_TRANSFER_TYPE_INTERRUPT)
        result = libusb_interrupt_transfer(handle_, p.endpoint, out, int(size), &transferred, kTimeoutMs);
    // Set even when the transfer fails, so a caller can see how much came in before a timeout. The
    // refusals above leave it untouched.
    if (received)
        *received = size_t(transferred);
    return result == 0;
}

// The bus delivers the bytes whether or not they are wanted: they go where they would have gone.
bool LibusbCommandChannelDevice::SkipPipe(uint32_t pipe, uint8_t* scratch, size_t size, size_t* received)
{
    return ReadPipe(pipe, scratch, size, received);
}

bool LibusbCommandChannelDevice::VendorRequest(const VendorRequestBlock& block, uint8_t* data, size_t size)
{
    if (!handle_)
        return false;
    // Used below without a test because the block type is always 10 bytes, the one size the
    // decoder accepts.
    const std::optional<ControlRequest> request = DecodeControlRequest(block.data(), block.size());
    const bool toHost = request->toHost;
    // Builds the USB request type byte: direction in bit 7, type in bits 5 and 6, recipient below.
    // A vendor request to "other" gives 0x80 | 0x40 | 0x03 = 0xC3 towards the host and 0x43
    // towards the device.
    const uint8_t requestType = uint8_t((toHost ? LIBUSB_ENDPOINT_IN : LIBUSB_ENDPOINT_OUT)
        | (request->type & 0x03) << 5 | (request->recipient & 0x1F));
    const uint16_t value = request->value;
    const uint16_t index = request->index;
    if (!toHost)
        return libusb_control_transfer(
                   handle_, requestType, request->request, value, index, nullptr, 0, kTimeoutMs)
            >= 0;
    if (!data || size == 0)
        return false;
    const uint16_t length = uint16_t(std::min(size, kMaxControlData));
    // A reply shorter than asked for still counts as success, and its length is not passed on.
    return libusb_control_transfer(
               handle_, requestType, request->request, value, index, data, length, kTimeoutMs)
        >= 0;
}

} // namespace usb
