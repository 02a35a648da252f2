/*
 * Runs USB transfers and device setup on libusb and reports the results as USBD status codes.
 * Submit wraps each transfer in a Pending and hands it to libusb; the event thread's callback
 * queues a DPC, and the DPC runs finish, which fills in the result, frees the Pending and calls
 * done. Failed submissions take the same route. mutex_ guards the pending list, the claimed
 * interfaces and the endpoint table. That table is built from the configuration and alternate
 * settings in force, so SetConfiguration must come before transfers to endpoints other than 0.
 */
#include "platform/usbd/LibusbUsbDevice.h"

#include "platform/wdm/BugCheck.h"
#include "platform/wdm/Timer.h"

#include <algorithm>
#include <cstring>
#include <libusb.h>

namespace usbd {

namespace {

// Control transfers alone get a time limit; the others pass 0, which libusb takes as none.
constexpr unsigned kControlTimeoutMs = 5000;
constexpr LONGLONG kFrameUnits = 10000; // a millisecond in 100 ns units

class System final : public LibusbApi {
public:
    int init(libusb_context** context) override { return libusb_init(context); }
    void exit(libusb_context* context) override { libusb_exit(context); }
    ssize_t getDeviceList(libusb_context* context, libusb_device*** list) override
    {
        return libusb_get_device_list(context, list);
    }
    void freeDeviceList(libusb_device** list, int unreference) override
    {
        libusb_free_device_list(list, unreference);
    }
    int getDeviceDescriptor(libusb_device* device, libusb_device_descriptor* descriptor) override
    {
        return libusb_get_device_descriptor(device, descriptor);
    }
    int getConfigDescriptorByValue(
        libusb_device* device, uint8_t configurationValue, libusb_config_descriptor** configuration) override
    {
        return libusb_get_config_descriptor_by_value(device, configurationValue, configuration);
    }
    void freeConfigDescriptor(libusb_config_descriptor* configuration) override
    {
        libusb_free_config_descriptor(configuration);
    }
    int open(libusb_device* device, libusb_device_handle** handle) override
    {
        return libusb_open(device, handle);
    }
    void close(libusb_device_handle* handle) override { libusb_close(handle); }
    libusb_device* getDevice(libusb_device_handle* handle) override { return libusb_get_device(handle); }
    int setAutoDetachKernelDriver(libusb_device_handle* handle, int enable) override
    {
        return libusb_set_auto_detach_kernel_driver(handle, enable);
    }
    int setConfiguration(libusb_device_handle* handle, int configuration) override
    {
        return libusb_set_configuration(handle, configuration);
    }
    int claimInterface(libusb_device_handle* handle, int interfaceNumber) override
    {
        return libusb_claim_interface(handle, interfaceNumber);
    }
    int releaseInterface(libusb_device_handle* handle, int interfaceNumber) override
    {
        return libusb_release_interface(handle, interfaceNumber);
    }
    int setInterfaceAltSetting(
        libusb_device_handle* handle, int interfaceNumber, int alternateSetting) override
    {
        return libusb_set_interface_alt_setting(handle, interfaceNumber, alternateSetting);
    }
    int clearHalt(libusb_device_handle* handle, unsigned char endpoint) override
    {
        return libusb_clear_halt(handle, endpoint);
    }
    int resetDevice(libusb_device_handle* handle) override { return libusb_reset_device(handle); }
    libusb_transfer* allocTransfer(int isoPackets) override { return libusb_alloc_transfer(isoPackets); }
    void freeTransfer(libusb_transfer* transfer) override { libusb_free_transfer(transfer); }
    int submitTransfer(libusb_transfer* transfer) override { return libusb_submit_transfer(transfer); }
    int cancelTransfer(libusb_transfer* transfer) override { return libusb_cancel_transfer(transfer); }
    int handleEventsTimeout(libusb_context* context, timeval* timeout) override
    {
        // With no completion flag to watch, the call returns when events were handled or the time
        // is up.
        return libusb_handle_events_timeout_completed(context, timeout, nullptr);
    }
    void interruptEventHandler(libusb_context* context) override { libusb_interrupt_event_handler(context); }
};

LONGLONG systemTimeNow()
{
    LARGE_INTEGER now;
    KeQuerySystemTime(&now);
    return now.QuadPart;
}

USBD_STATUS statusOfTransfer(libusb_transfer_status status)
{
    switch (status) {
    case LIBUSB_TRANSFER_COMPLETED:
        return USBD_STATUS_SUCCESS;
    case LIBUSB_TRANSFER_CANCELLED:
        return USBD_STATUS_CANCELED;
    case LIBUSB_TRANSFER_STALL:
        return USBD_STATUS_STALL_PID;
    case LIBUSB_TRANSFER_NO_DEVICE:
        return USBD_STATUS_DEVICE_GONE;
    case LIBUSB_TRANSFER_OVERFLOW:
        return USBD_STATUS_BUFFER_OVERRUN;
    // A time-out, a general error and a code not listed here all look the same to the caller.
    case LIBUSB_TRANSFER_TIMED_OUT:
    case LIBUSB_TRANSFER_ERROR:
    default:
        return USBD_STATUS_DEV_NOT_RESPONDING;
    }
}

// libusb's callback, on the event thread: the transfer ends in the DPC its user data names.
void LIBUSB_CALL transferCallback(libusb_transfer* usb)
{
    // Nothing else happens here, so the caller's done runs in the DPC and not inside libusb's
    // event handling.
    KeInsertQueueDpc(static_cast<PKDPC>(usb->user_data), nullptr, nullptr);
}

} // namespace

std::unique_ptr<LibusbApi> SystemLibusb()
{
    return std::make_unique<System>();
}

// A transfer handed to libusb. Control requests and isochronous packets go through a buffer
// of ours (setup packet first; packets one after another, as libusb lays them out).
struct LibusbUsbDevice::Pending {
    LibusbUsbDevice* device = nullptr;
    // The caller's object; it must stay alive until done is called.
    Transfer* transfer = nullptr;
    // Null when the endpoint was unknown or the allocation failed; otherwise finish frees it.
    libusb_transfer* usb = nullptr;
    // libusb works on this memory while the transfer runs, so it is not resized after the fill
    // call.
    std::vector<UCHAR> bounce;
    ULONG dataRoom = 0; // control: the data stage's length
    bool control = false;
    // Queued by address, so a Pending must not move; pending_ holds pointers to keep it in place.
    KDPC dpc{};
    USBD_STATUS failed = USBD_STATUS_SUCCESS; // set when the submission failed
};

// Takes the first matching device that opens; if one of two equal devices cannot be opened, the
// other is tried. Returns null on failure, with nothing left open.
std::unique_ptr<LibusbUsbDevice> LibusbUsbDevice::Open(
    std::unique_ptr<LibusbApi> api, USHORT vendorId, USHORT productId)
{
    libusb_context* context = nullptr;
    if (api->init(&context) != 0)
        return nullptr;
    libusb_device** list = nullptr;
    const ssize_t count = api->getDeviceList(context, &list);
    libusb_device_handle* handle = nullptr;
    for (ssize_t i = 0; i < count && !handle; ++i) {
        libusb_device_descriptor descriptor{};
        if (api->getDeviceDescriptor(list[i], &descriptor) != 0)
            continue;
        if (descriptor.idVendor != vendorId || descriptor.idProduct != productId)
            continue;
        if (api->open(list[i], &handle) != 0)
            handle = nullptr;
    }
    // The 1 drops the list's references; an open handle keeps its own on its device. A failed list
    // call gives a negative count, and the loop above does not run.
    if (list)
        api->freeDeviceList(list, 1);
    if (!handle) {
        api->exit(context);
        return nullptr;
    }
    // Lets claimInterface take an interface over from a kernel driver. The result is ignored,
    // since not every platform supports this.
    api->setAutoDetachKernelDriver(handle, 1);
    return std::unique_ptr<LibusbUsbDevice>(new LibusbUsbDevice(std::move(api), context, handle));
}

LibusbUsbDevice::LibusbUsbDevice(
    std::unique_ptr<LibusbApi> api, libusb_context* context, libusb_device_handle* handle)
    : api_(std::move(api))
    , context_(context)
    , handle_(handle)
    , opened_(systemTimeNow())
{
    events_ = std::thread([this] { events(); });
}

LibusbUsbDevice::~LibusbUsbDevice()
{
    {
        std::lock_guard lock(mutex_);
        // A transfer still in flight would end in finish on a destroyed object.
        if (!pending_.empty())
            wdm::BugCheck("a libusb device closed with transfers in flight", "~LibusbUsbDevice");
        for (int interfaceNumber : claimed_)
            api_->releaseInterface(handle_, interfaceNumber);
    }
    // The flag comes before the wake-up, so the woken loop sees it and ends. The thread must be
    // joined before the handle and context it works on go away.
    stop_ = true;
    api_->interruptEventHandler(context_);
    events_.join();
    api_->close(handle_);
    api_->exit(context_);
}

void LibusbUsbDevice::events()
{
    while (!stop_) {
        // 100,000 microseconds, so the flag is looked at about every 100 ms even if no transfer
        // ends.
        timeval timeout{0, 100000};
        api_->handleEventsTimeout(context_, &timeout);
    }
}

// Besides translating, this notes a lost device: connected_ goes false when a result passed
// through here says the device is gone.
USBD_STATUS LibusbUsbDevice::statusOf(int error)
{
    switch (error) {
    case LIBUSB_SUCCESS:
        return USBD_STATUS_SUCCESS;
    case LIBUSB_ERROR_NO_DEVICE:
        connected_ = false;
        return USBD_STATUS_DEVICE_GONE;
    case LIBUSB_ERROR_PIPE:
        return USBD_STATUS_STALL_PID;
    case LIBUSB_ERROR_INVALID_PARAM:
    case LIBUSB_ERROR_NOT_FOUND:
        return USBD_STATUS_INVALID_PARAMETER;
    case LIBUSB_ERROR_TIMEOUT:
        return USBD_STATUS_DEV_NOT_RESPONDING;
    case LIBUSB_ERROR_OVERFLOW:
        return USBD_STATUS_BUFFER_OVERRUN;
    default:
        return USBD_STATUS_REQUEST_FAILED;
    }
}

// Returns no status: an unknown endpoint, a failed allocation and a refused submission are each
// recorded in the Pending and reported through done, like a normal end.
void LibusbUsbDevice::Submit(Transfer& transfer)
{
    auto owned = std::make_unique<Pending>();
    Pending& pending = *owned;
    pending.device = this;
    pending.transfer = &transfer;
    KeInitializeDpc(&pending.dpc, ended, &pending);
    // Set before libusb has the transfer, because it may end before Submit returns.
    transfer.status = USBD_STATUS_PENDING;
    transfer.errorCount = 0;

    // Held until Submit returns: finish needs this lock to remove the Pending, so a transfer that
    // ends at once cannot free it while it is still in use here.
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(owned));
    const auto type = endpointTypes_.find(transfer.endpoint);
    if (transfer.endpoint != 0 && type == endpointTypes_.end()) {
        pending.failed = USBD_STATUS_INVALID_PARAMETER;
        KeInsertQueueDpc(&pending.dpc, nullptr, nullptr);
        return;
    }
    if (transfer.endpoint == 0) {
        pending.control = true;
        const UsbSetup& setup = transfer.setup;
        // The smaller of the two lengths wins. With wLength 255 and room for 18, the setup packet
        // asks for 18 and the bounce buffer is 8 + 18 = 26 bytes.
        pending.dataRoom = std::min<ULONG>(setup.wLength, transfer.length);
        pending.bounce.assign(LIBUSB_CONTROL_SETUP_SIZE + pending.dataRoom, 0);
        libusb_fill_control_setup(pending.bounce.data(), setup.bmRequestType, setup.bRequest, setup.wValue,
            setup.wIndex, USHORT(pending.dataRoom));
        if (!(setup.bmRequestType & 0x80) && pending.dataRoom)
            std::memcpy(pending.bounce.data() + LIBUSB_CONTROL_SETUP_SIZE, transfer.buffer, pending.dataRoom);
        pending.usb = api_->allocTransfer(0);
        if (pending.usb)
            libusb_fill_control_transfer(pending.usb, handle_, pending.bounce.data(), transferCallback,
                &pending.dpc, kControlTimeoutMs);
    } else if (type->second == USB_ENDPOINT_TYPE_ISOCHRONOUS) {
        ULONG total = 0;
        for (const IsoPacket& packet : transfer.packets)
            total += packet.length;
        // Packets sit back to back here, while in the caller's buffer each has its own offset. Two
        // 100-byte packets at offsets 0 and 1024 go to 0 and 100.
        pending.bounce.assign(total, 0);
        const int packets = int(transfer.packets.size());
        pending.usb = api_->allocTransfer(packets);
        if (pending.usb) {
            libusb_fill_iso_transfer(pending.usb, handle_, transfer.endpoint, pending.bounce.data(),
                int(total), packets, transferCallback, &pending.dpc, 0);
            for (int j = 0; j < packets; ++j)
                pending.usb->iso_packet_desc[j].length = transfer.packets[size_t(j)].length;
            // Only outgoing data is gathered now; incoming packets are spread out in finish.
            if (!(transfer.endpoint & USB_ENDPOINT_DIRECTION_MASK)) {
                ULONG at = 0;
                for (const IsoPacket& packet : transfer.packets) {
                    if (packet.length)
                        std::memcpy(
                            pending.bounce.data() + at, transfer.buffer + packet.offset, packet.length);
                    at += packet.length;
                }
            }
        }
        // An estimate from the clock, not a frame number from the bus. CurrentFrame takes no lock,
        // so it can be called here.
        transfer.startFrame = CurrentFrame() + 1;
    } else {
        // Bulk and interrupt transfers use the caller's buffer directly, so it must stay valid
        // until done.
        pending.usb = api_->allocTransfer(0);
        if (pending.usb) {
            if (type->second == USB_ENDPOINT_TYPE_INTERRUPT)
                libusb_fill_interrupt_transfer(pending.usb, handle_, transfer.endpoint, transfer.buffer,
                    int(transfer.length), transferCallback, &pending.dpc, 0);
            else
                libusb_fill_bulk_transfer(pending.usb, handle_, transfer.endpoint, transfer.buffer,
                    int(transfer.length), transferCallback, &pending.dpc, 0);
        }
    }
    if (!pending.usb) {
        pending.failed = USBD_STATUS_REQUEST_FAILED;
        KeInsertQueueDpc(&pending.dpc, nullptr, nullptr);
        return;
    }
    const int submitted = api_->submitTransfer(pending.usb);
    if (submitted != 0) {
        // The libusb transfer stays in the Pending and is freed by finish.
        pending.failed = statusOf(submitted);
        KeInsertQueueDpc(&pending.dpc, nullptr, nullptr);
    }
}

void LibusbUsbDevice::ended(PKDPC, PVOID context, PVOID, PVOID)
{
    auto* pending = static_cast<Pending*>(context);
    pending->device->finish(*pending);
}

void LibusbUsbDevice::finish(Pending& pending)
{
    Transfer& transfer = *pending.transfer;
    libusb_transfer* usb = pending.usb;
    // libusb did not take this transfer, so no data moved and the lengths must not keep the
    // requested sizes.
    if (pending.failed != USBD_STATUS_SUCCESS || !usb) {
        transfer.status = pending.failed;
        transfer.length = 0;
        for (IsoPacket& packet : transfer.packets) {
            packet.length = 0;
            packet.status = pending.failed;
        }
    } else {
        transfer.status = statusOfTransfer(usb->status);
        if (usb->status == LIBUSB_TRANSFER_NO_DEVICE)
            connected_ = false;
        const ULONG actual = ULONG(std::max(usb->actual_length, 0));
        if (pending.control) {
            // libusb counts the data stage only.
            const ULONG copied = std::min(actual, pending.dataRoom);
            if (actual > pending.dataRoom)
                transfer.status = USBD_STATUS_BUFFER_OVERRUN;
            if ((transfer.setup.bmRequestType & 0x80) && copied)
                std::memcpy(transfer.buffer, pending.bounce.data() + LIBUSB_CONTROL_SETUP_SIZE, copied);
            transfer.length = copied;
        } else if (usb->type == LIBUSB_TRANSFER_TYPE_ISOCHRONOUS) {
            ULONG at = 0, total = 0;
            for (size_t j = 0; j < transfer.packets.size(); ++j) {
                IsoPacket& packet = transfer.packets[j];
                const libusb_iso_packet_descriptor& done = usb->iso_packet_desc[j];
                // packet.length is the room going in and the bytes moved coming out, so it is read
                // before it is overwritten.
                const ULONG room = packet.length;
                packet.status = statusOfTransfer(done.status);
                ULONG length = done.actual_length;
                if (length > room) {
                    length = room;
                    packet.status = USBD_STATUS_BUFFER_OVERRUN;
                }
                if ((transfer.endpoint & USB_ENDPOINT_DIRECTION_MASK) && length)
                    std::memcpy(transfer.buffer + packet.offset, pending.bounce.data() + at, length);
                packet.length = length;
                if (USBD_ERROR(packet.status))
                    ++transfer.errorCount;
                // Moves by the room and not by the bytes received, as libusb leaves each packet at
                // its requested place. With two 100-byte packets and only 40 bytes in the first,
                // the second still starts at 100.
                at += room;
                total += length;
            }
            transfer.length = total;
        } else {
            // On overrun the length stays as requested, the most the buffer holds.
            if (actual > transfer.length)
                transfer.status = USBD_STATUS_BUFFER_OVERRUN;
            else
                transfer.length = actual;
        }
    }
    std::unique_ptr<Pending> owned;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock, so Cancel and Abort cannot reach the libusb transfer once it
        // is about to be freed. The Pending lives on in owned, which keeps the bounce buffer until
        // the libusb transfer is gone.
        const auto found = std::find_if(pending_.begin(), pending_.end(),
            [&](const std::unique_ptr<Pending>& p) { return p.get() == &pending; });
        owned = std::move(*found);
        pending_.erase(found);
    }
    if (usb)
        api_->freeTransfer(usb);
    // Last and outside the lock, so done may submit again; the transfer is not touched after it.
    if (transfer.done)
        transfer.done(transfer);
}

// True means that the cancel was accepted, not that the transfer has ended; the end still comes
// through done. Failed submissions are passed over, as their DPC is already queued.
bool LibusbUsbDevice::Cancel(Transfer& transfer)
{
    std::lock_guard lock(mutex_);
    for (const auto& pending : pending_) {
        if (pending->transfer == &transfer && pending->usb && pending->failed == USBD_STATUS_SUCCESS)
            return api_->cancelTransfer(pending->usb) == 0;
    }
    return false;
}

// Does not wait: the transfers on the endpoint still end through done.
void LibusbUsbDevice::Abort(UCHAR endpoint)
{
    std::lock_guard lock(mutex_);
    for (const auto& pending : pending_) {
        if (pending->transfer->endpoint == endpoint && pending->usb && pending->failed == USBD_STATUS_SUCCESS)
            api_->cancelTransfer(pending->usb);
    }
}

USBD_STATUS LibusbUsbDevice::ClearHalt(UCHAR endpoint)
{
    return statusOf(api_->clearHalt(handle_, endpoint));
}

// The caller holds mutex_. The table is emptied first, so if the configuration cannot be read only
// endpoint 0 accepts transfers.
void LibusbUsbDevice::readEndpointTypes()
{
    endpointTypes_.clear();
    libusb_config_descriptor* configuration = nullptr;
    if (configurationValue_ == 0
        || api_->getConfigDescriptorByValue(api_->getDevice(handle_), configurationValue_, &configuration)
            != 0
        || !configuration)
        return;
    for (int i = 0; i < configuration->bNumInterfaces; ++i) {
        const libusb_interface& interface = configuration->interface[i];
        for (int a = 0; a < interface.num_altsetting; ++a) {
            const libusb_interface_descriptor& setting = interface.altsetting[a];
            // An interface with no recorded choice is at setting 0. If endpoint 0x81 exists only
            // in setting 1, it enters the table after SetInterface picks that setting.
            const auto inForce = alternates_.find(setting.bInterfaceNumber);
            if (setting.bAlternateSetting != (inForce == alternates_.end() ? 0 : inForce->second))
                continue;
            for (int e = 0; e < setting.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
                endpointTypes_[endpoint.bEndpointAddress] = endpoint.bmAttributes & USB_ENDPOINT_TYPE_MASK;
            }
        }
    }
    api_->freeConfigDescriptor(configuration);
}

USBD_STATUS LibusbUsbDevice::SetConfiguration(UCHAR configurationValue)
{
    std::lock_guard lock(mutex_);
    // Interfaces are given back before the change and the recorded state is cleared, so a failed
    // change leaves the object unconfigured instead of describing the old configuration.
    for (int interfaceNumber : claimed_)
        api_->releaseInterface(handle_, interfaceNumber);
    claimed_.clear();
    alternates_.clear();
    endpointTypes_.clear();
    configurationValue_ = 0;
    const USBD_STATUS status
        = statusOf(api_->setConfiguration(handle_, configurationValue ? int(configurationValue) : -1));
    if (USBD_ERROR(status) || configurationValue == 0)
        return status;
    configurationValue_ = configurationValue;
    libusb_config_descriptor* configuration = nullptr;
    if (api_->getConfigDescriptorByValue(api_->getDevice(handle_), configurationValue, &configuration) != 0
        || !configuration)
        return USBD_STATUS_REQUEST_FAILED;
    // A failed claim does not stop the loop: the rest are still tried, and the last failure is
    // returned.
    USBD_STATUS claimedAll = USBD_STATUS_SUCCESS;
    for (int i = 0; i < configuration->bNumInterfaces; ++i) {
        if (configuration->interface[i].num_altsetting < 1)
            continue;
        const int number = configuration->interface[i].altsetting[0].bInterfaceNumber;
        const USBD_STATUS claimed = statusOf(api_->claimInterface(handle_, number));
        if (USBD_SUCCESS(claimed))
            claimed_.push_back(number);
        else
            claimedAll = claimed;
    }
    api_->freeConfigDescriptor(configuration);
    // alternates_ is empty now, so this lists the endpoints of each interface's setting 0.
    readEndpointTypes();
    return claimedAll;
}

USBD_STATUS LibusbUsbDevice::SetInterface(UCHAR interfaceNumber, UCHAR alternateSetting)
{
    std::lock_guard lock(mutex_);
    const USBD_STATUS status
        = statusOf(api_->setInterfaceAltSetting(handle_, interfaceNumber, alternateSetting));
    if (USBD_ERROR(status))
        return status;
    // Recorded only after success, and before the table is rebuilt, since readEndpointTypes reads
    // it.
    alternates_[interfaceNumber] = alternateSetting;
    readEndpointTypes();
    return status;
}

USBD_STATUS LibusbUsbDevice::ResetPort()
{
    return statusOf(api_->resetDevice(handle_));
}

ULONG LibusbUsbDevice::CurrentFrame()
{
    // Whole milliseconds since opening, plus 1, so the count starts at 1: 25.4 ms gives 26.
    return ULONG((systemTimeNow() - opened_) / kFrameUnits) + 1;
}

bool LibusbUsbDevice::Connected()
{
    // Goes false when a call or a transfer reports the loss; an idle device is not polled here.
    return connected_;
}

} // namespace usbd
