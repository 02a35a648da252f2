/*
 * Simulates a USB device in memory. Submit keeps each transfer as a Pending, which ends through a
 * kernel timer whose DPC calls finish and then the transfer's done callback. Control, bulk and
 * interrupt transfers move their data when submitted, or when QueueIn brings what a read waits
 * for; isochronous ones get theirs in finish, after their last frame. Cancel, Abort, Stall and
 * Remove only force a status and set the timer again. mutex_ is held while the request handler and
 * the isochronous source run, but not during done.
 */
#include "platform/usbd/SimulatedUsbDevice.h"

#include "platform/wdm/BugCheck.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace usbd {

namespace {

constexpr LONGLONG kFrame = 10000; // one millisecond in 100 ns units

bool isIn(UCHAR endpoint)
{
    return endpoint & USB_ENDPOINT_DIRECTION_MASK;
}

// Bits 0 to 10 hold the packet size and bits 11 and 12 the extra transactions: 0x1400 is 1024
// bytes with 2 extra, so 3072.
ULONG bytesPerFrame(const USB_ENDPOINT_DESCRIPTOR& endpoint)
{
    return (endpoint.wMaxPacketSize & 0x7FF) * (1 + ((endpoint.wMaxPacketSize >> 11) & 3));
}

// Calls visit(interface, endpoint) for every endpoint of the configuration, each with the
// interface descriptor it belongs to; stops at a damaged descriptor.
template <typename Visit> void eachEndpoint(const std::vector<UCHAR>& configuration, Visit visit)
{
    // The references handed to visit point into the configuration's own bytes, so they last only
    // as long as that vector is unchanged.
    const USB_INTERFACE_DESCRIPTOR* interface = nullptr;
    for (size_t at = 0; at + 2 <= configuration.size();) {
        const UCHAR length = configuration[at];
        // A zero length would keep the loop in place for ever, and a length past the end would let
        // visit read outside the vector.
        if (length == 0 || at + length > configuration.size())
            return;
        const UCHAR type = configuration[at + 1];
        if (type == USB_INTERFACE_DESCRIPTOR_TYPE && length >= sizeof(USB_INTERFACE_DESCRIPTOR))
            interface = reinterpret_cast<const USB_INTERFACE_DESCRIPTOR*>(&configuration[at]);
        else if (type == USB_ENDPOINT_DESCRIPTOR_TYPE && length >= sizeof(USB_ENDPOINT_DESCRIPTOR)
            && interface)
            visit(*interface, *reinterpret_cast<const USB_ENDPOINT_DESCRIPTOR*>(&configuration[at]));
        at += length;
    }
}

} // namespace

// Allocated on its own and owned by pending_ until finish removes it, so the timer and DPC inside
// keep their addresses while the kernel model refers to them.
struct SimulatedUsbDevice::Pending {
    SimulatedUsbDevice* device;
    Transfer* transfer;
    KTIMER timer;
    KDPC dpc;
    std::optional<USBD_STATUS> forced; // ends it with this status and no data
    // A read that has found no data yet. Its timer is not set, so it stays until QueueIn, Cancel
    // or endAll schedules it.
    bool waitingForData = false;
    // Makes finish collect the packets' data instead of finding the result already written.
    bool isochronous = false;
    ULONG firstFrame = 0;
};

SimulatedUsbDevice::SimulatedUsbDevice(std::vector<UCHAR> deviceDescriptor, std::vector<UCHAR> configuration)
    : device_(std::move(deviceDescriptor))
    , configuration_(std::move(configuration))
    , start_(systemTime())
{
}

SimulatedUsbDevice::~SimulatedUsbDevice()
{
    // The timers of transfers still in flight would refer to freed memory, so the caller has to
    // end them all first.
    std::lock_guard lock(mutex_);
    if (!pending_.empty())
        wdm::BugCheck("a simulated USB device destroyed with transfers in flight", "~SimulatedUsbDevice");
}

LONGLONG SimulatedUsbDevice::systemTime() const
{
    LARGE_INTEGER now;
    KeQuerySystemTime(&now);
    return now.QuadPart;
}

ULONG SimulatedUsbDevice::CurrentFrame()
{
    // Frames count from 1: 25000 units (2.5 ms) after the start gives 2 + 1 = 3. Takes no lock, so
    // Submit can call it while holding mutex_.
    return ULONG((systemTime() - start_) / kFrame) + 1;
}

bool SimulatedUsbDevice::Connected()
{
    std::lock_guard lock(mutex_);
    return !removed_;
}

// Sets the timer that ends the transfer; setting it again replaces the earlier due time, which is
// how a cancelled transfer ends early. Needs mutex_ held, for delay_ and so that finish cannot
// remove the Pending meanwhile.
void SimulatedUsbDevice::schedule(Pending& pending, std::optional<LONGLONG> absoluteDue)
{
    LARGE_INTEGER due;
    if (absoluteDue)
        due.QuadPart = *absoluteDue + delay_;
    else
        due.QuadPart = delay_ ? -delay_ : 0;
    KeSetTimer(&pending.timer, due, &pending.dpc);
}

// Never calls done itself: a rejected transfer also goes through the timer, so callers see one way
// of ending for success and failure. The transfer and its buffer must stay valid until then.
void SimulatedUsbDevice::Submit(Transfer& transfer)
{
    auto owned = std::make_unique<Pending>();
    Pending& pending = *owned;
    pending.device = this;
    pending.transfer = &transfer;
    KeInitializeTimer(&pending.timer);
    KeInitializeDpc(&pending.dpc, complete, &pending);
    transfer.status = USBD_STATUS_PENDING;
    transfer.errorCount = 0;

    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(owned));
    const USB_ENDPOINT_DESCRIPTOR* endpoint
        = transfer.endpoint ? endpointInForce(transfer.endpoint) : nullptr;
    // The order decides which status wins: a removed device reports DEVICE_GONE even on a halted
    // endpoint. Endpoint 0 has no descriptor, so it is excluded from the last check.
    if (removed_)
        pending.forced = USBD_STATUS_DEVICE_GONE;
    else if (halted_[transfer.endpoint])
        pending.forced = USBD_STATUS_STALL_PID;
    else if (transfer.endpoint && !endpoint)
        pending.forced = USBD_STATUS_INVALID_PARAMETER;
    if (pending.forced) {
        schedule(pending, std::nullopt);
        return;
    }
    if (transfer.endpoint == 0) {
        // The request takes effect now and only its end is delayed. Cancelling it afterwards
        // changes the reported status but does not undo it.
        control(transfer);
        schedule(pending, std::nullopt);
        return;
    }
    if ((endpoint->bmAttributes & USB_ENDPOINT_TYPE_MASK) == USB_ENDPOINT_TYPE_ISOCHRONOUS) {
        const ULONG current = CurrentFrame();
        ULONG& next = nextIsoFrame_[transfer.endpoint];
        // As soon as possible means the next frame, or the one after the last transfer on this
        // endpoint, so that queued transfers follow each other without gap or overlap.
        const ULONG first = transfer.startAsap ? std::max(current + 1, next) : transfer.startFrame;
        if (first <= current) {
            pending.forced = USBD_STATUS_BAD_START_FRAME;
            schedule(pending, std::nullopt);
            return;
        }
        pending.isochronous = true;
        pending.firstFrame = first;
        transfer.startFrame = first;
        // A transfer without packets still takes one frame.
        const ULONG frames = ULONG(std::max<size_t>(transfer.packets.size(), 1));
        next = first + frames;
        // Due when the last frame is over: frames 11 to 18 end 18 ms after the start, when
        // CurrentFrame turns to 19.
        schedule(pending, start_ + LONGLONG(first + frames - 1) * kFrame);
        return;
    }
    if (isIn(transfer.endpoint)) {
        // Set before the attempt, because bulkIn clears it only if it finds data.
        pending.waitingForData = true;
        bulkIn(transfer, pending);
        return;
    }
    // The data is copied at submission, one entry for each transfer, and is accepted whole.
    out_[transfer.endpoint].emplace_back(transfer.buffer, transfer.buffer + transfer.length);
    transfer.status = USBD_STATUS_SUCCESS;
    schedule(pending, std::nullopt);
}

// Completes a read from the first queued chunk, or leaves it waiting when there is none. A chunk's
// end also ends the transfer, even if the buffer has room for more. Needs mutex_ held.
void SimulatedUsbDevice::bulkIn(Transfer& transfer, Pending& pending)
{
    auto& chunks = in_[transfer.endpoint];
    if (chunks.empty())
        return;
    std::vector<UCHAR>& chunk = chunks.front();
    const USB_ENDPOINT_DESCRIPTOR* endpoint = endpointInForce(transfer.endpoint);
    // At least 1, as the remainder below would otherwise divide by zero.
    const ULONG packet = std::max<ULONG>(endpoint->wMaxPacketSize & 0x7FF, 1);
    // length is the buffer's size on entry and the bytes received on return, so the size is saved
    // before it is overwritten.
    const ULONG room = transfer.length;
    const ULONG taken = ULONG(std::min<size_t>(room, chunk.size()));
    if (taken)
        std::memcpy(transfer.buffer, chunk.data(), taken);
    transfer.length = taken;
    transfer.status = USBD_STATUS_SUCCESS;
    // With 512-byte packets and a chunk of 1000, a 512-byte buffer takes one packet and leaves 488
    // for the next read; a 600-byte buffer has 88 bytes after the first packet, too few for the
    // second, so the rest of the chunk is dropped.
    if (chunk.size() > room && room % packet != 0) {
        // The device's next packet does not fit in what is left of the buffer.
        transfer.status = USBD_STATUS_BUFFER_OVERRUN;
        chunks.pop_front();
    } else if (chunk.size() > room) {
        chunk.erase(chunk.begin(), chunk.begin() + taken);
    } else {
        chunks.pop_front();
    }
    pending.waitingForData = false;
    schedule(pending, std::nullopt);
}

// Answers descriptor reads and device features itself and passes everything else, other standard
// requests included, to the handler; without a handler those stall. Runs with mutex_ held, so the
// handler must not call a method here that locks it.
void SimulatedUsbDevice::control(Transfer& transfer)
{
    const UsbSetup& setup = transfer.setup;
    const bool in = setup.bmRequestType & 0x80;
    const bool standard = ((setup.bmRequestType >> 5) & 3) == 0;
    std::vector<UCHAR> data;
    if (!in) {
        // The setup packet may announce more bytes than the buffer holds, so the smaller of the
        // two counts.
        const ULONG n = std::min<ULONG>(setup.wLength, transfer.length);
        data.assign(transfer.buffer, transfer.buffer + n);
    }
    USBD_STATUS status = USBD_STATUS_STALL_PID;
    if (standard && setup.bRequest == 6 && in) {
        data = descriptor(setup);
        status = data.empty() ? USBD_STATUS_STALL_PID : USBD_STATUS_SUCCESS;
    } else if (standard && setup.bRequest == 3 && (setup.bmRequestType & 0x1F) == 0) {
        // Request 3 is SET_FEATURE, and the zero low bits address it to the device. It is only
        // recorded, for FeaturesSet to return.
        features_.push_back(setup);
        status = USBD_STATUS_SUCCESS;
    } else if (handler_) {
        status = handler_(setup, data);
    }
    transfer.status = status;
    if (USBD_ERROR(status)) {
        transfer.length = 0;
        return;
    }
    if (!in) {
        transfer.length = ULONG(data.size());
        return;
    }
    // The device stops at wLength; the buffer may still be shorter than that.
    const ULONG sent = ULONG(std::min<size_t>(data.size(), setup.wLength));
    // An 18-byte descriptor read with wLength 64 into 8 bytes copies 8 and ends as an overrun;
    // with wLength 8 the same read succeeds, since the device itself stops there.
    const ULONG copied = std::min(sent, transfer.length);
    if (copied)
        std::memcpy(transfer.buffer, data.data(), copied);
    transfer.length = copied;
    if (sent > copied)
        transfer.status = USBD_STATUS_BUFFER_OVERRUN;
}

// An empty result means there is no such descriptor, which control turns into a stall.
std::vector<UCHAR> SimulatedUsbDevice::descriptor(const UsbSetup& setup) const
{
    const UCHAR type = setup.wValue >> 8;
    const UCHAR index = setup.wValue & 0xFF;
    if (type == USB_DEVICE_DESCRIPTOR_TYPE)
        return device_;
    if (type == USB_CONFIGURATION_DESCRIPTOR_TYPE)
        return index == 0 ? configuration_ : std::vector<UCHAR>{};
    if (type != USB_STRING_DESCRIPTOR_TYPE)
        return {};
    // String 0 lists the supported languages, here only 0x0409, US English.
    if (index == 0)
        return {4, USB_STRING_DESCRIPTOR_TYPE, 0x09, 0x04};
    const auto found = strings_.find(index);
    if (found == strings_.end())
        return {};
    // The length byte counts the two header bytes and two for each UTF-16 unit: "Maker" gives 12.
    std::vector<UCHAR> bytes{UCHAR(2 + 2 * found->second.size()), USB_STRING_DESCRIPTOR_TYPE};
    for (char16_t c : found->second) {
        bytes.push_back(UCHAR(c));
        bytes.push_back(UCHAR(c >> 8));
    }
    return bytes;
}

// Fills the packets by asking the source for each frame in turn, with mutex_ held. A packet's
// length is its room on entry and the bytes received on return.
void SimulatedUsbDevice::iso(Transfer& transfer)
{
    ULONG total = 0;
    transfer.errorCount = 0;
    for (size_t j = 0; j < transfer.packets.size(); ++j) {
        IsoPacket& packet = transfer.packets[j];
        const ULONG frame = transfer.startFrame + ULONG(j);
        std::optional<IsoFrame> sent = isoSource_ ? isoSource_(transfer.endpoint, frame) : std::nullopt;
        packet.status = USBD_STATUS_SUCCESS;
        // A frame in which the device sent nothing is an empty packet, not an error.
        if (!sent) {
            packet.length = 0;
            continue;
        }
        // The room is cut to what the buffer has from the offset on: offset 3000 and length 1023
        // in a 3500-byte buffer leave 500, and an offset past the end leaves 0.
        const ULONG room
            = packet.offset <= transfer.length ? std::min(packet.length, transfer.length - packet.offset) : 0;
        const ULONG copied = ULONG(std::min<size_t>(sent->bytes.size(), room));
        if (copied)
            std::memcpy(transfer.buffer + packet.offset, sent->bytes.data(), copied);
        packet.length = copied;
        packet.status = sent->bytes.size() > room ? USBD_STATUS_BUFFER_OVERRUN : sent->status;
        if (USBD_ERROR(packet.status))
            ++transfer.errorCount;
        total += copied;
    }
    // Written after the loop because the loop still needs the buffer's size in it.
    transfer.length = total;
    // One good packet is enough for success: 7 failures out of 8 only show in errorCount, 8 out of
    // 8 fail the transfer.
    transfer.status = transfer.errorCount && transfer.errorCount == transfer.packets.size()
        ? USBD_STATUS_ISOCH_REQUEST_FAILED
        : USBD_STATUS_SUCCESS;
}

void SimulatedUsbDevice::complete(PKDPC, PVOID context, PVOID, PVOID)
{
    auto* pending = static_cast<Pending*>(context);
    pending->device->finish(*pending);
}

void SimulatedUsbDevice::finish(Pending& pending)
{
    std::unique_ptr<Pending> owned;
    Transfer& transfer = *pending.transfer;
    {
        std::lock_guard lock(mutex_);
        const auto found = std::find_if(pending_.begin(), pending_.end(),
            [&](const std::unique_ptr<Pending>& p) { return p.get() == &pending; });
        if (found == pending_.end())
            return;
        // Cancel may have set the timer again after it expired. It must not stay set, since it
        // lies in the object freed when this returns.
        KeCancelTimer(&pending.timer);
        // A forced status also discards data already copied into the buffer, by reporting length
        // 0.
        if (pending.forced) {
            transfer.status = *pending.forced;
            transfer.length = 0;
            for (IsoPacket& packet : transfer.packets) {
                packet.length = 0;
                packet.status = *pending.forced;
            }
        } else if (pending.isochronous) {
            iso(transfer);
        }
        owned = std::move(*found);
        // Removed before done is called, so inside the callback Cancel no longer finds this
        // transfer.
        pending_.erase(found);
    }
    // Called without mutex_, so the callback can submit again. The transfer is not touched
    // afterwards, as its owner may reuse it.
    if (transfer.done)
        transfer.done(transfer);
}

// True means the transfer was still pending, not that it has ended: done follows from the timer,
// with the cancelled status. An isochronous transfer then no longer waits for its last frame.
bool SimulatedUsbDevice::Cancel(Transfer& transfer)
{
    std::lock_guard lock(mutex_);
    for (const auto& pending : pending_) {
        if (pending->transfer == &transfer) {
            pending->forced = USBD_STATUS_CANCELED;
            pending->waitingForData = false;
            schedule(*pending, std::nullopt);
            return true;
        }
    }
    return false;
}

// Forces the status on the transfers of one endpoint, or on those of all when none is given. Needs
// mutex_ held; pending_ keeps its entries, since only finish removes them.
void SimulatedUsbDevice::endAll(std::optional<UCHAR> endpoint, USBD_STATUS status)
{
    for (const auto& pending : pending_) {
        if (endpoint && pending->transfer->endpoint != *endpoint)
            continue;
        pending->forced = status;
        // Ended: data queued from now on is for the next transfer, not lost in this one.
        pending->waitingForData = false;
        schedule(*pending, std::nullopt);
    }
}

void SimulatedUsbDevice::Abort(UCHAR endpoint)
{
    std::lock_guard lock(mutex_);
    endAll(endpoint, USBD_STATUS_CANCELED);
}

USBD_STATUS SimulatedUsbDevice::ClearHalt(UCHAR endpoint)
{
    std::lock_guard lock(mutex_);
    if (removed_)
        return USBD_STATUS_DEVICE_GONE;
    // Only lets new transfers through; those that Stall ended have to be submitted again.
    halted_[endpoint] = false;
    return USBD_STATUS_SUCCESS;
}

// Returns a pointer into configuration_, or null when the device is not configured or the setting
// in force lacks the endpoint. An interface without an entry in alternates_ is at setting 0.
const USB_ENDPOINT_DESCRIPTOR* SimulatedUsbDevice::endpointInForce(UCHAR address) const
{
    if (configurationValue_ == 0)
        return nullptr;
    const USB_ENDPOINT_DESCRIPTOR* found = nullptr;
    eachEndpoint(configuration_,
        [&](const USB_INTERFACE_DESCRIPTOR& interface, const USB_ENDPOINT_DESCRIPTOR& endpoint) {
            const auto alternate = alternates_.find(interface.bInterfaceNumber);
            const UCHAR inForce = alternate == alternates_.end() ? 0 : alternate->second;
            if (!found && endpoint.bEndpointAddress == address && interface.bAlternateSetting == inForce)
                found = &endpoint;
        });
    return found;
}

// Takes the settings as an argument so that a choice can be checked before it is adopted. Bulk
// endpoints reserve nothing and are not counted.
ULONG SimulatedUsbDevice::periodicBytes(const std::map<UCHAR, UCHAR>& settings) const
{
    ULONG bytes = 0;
    eachEndpoint(configuration_,
        [&](const USB_INTERFACE_DESCRIPTOR& interface, const USB_ENDPOINT_DESCRIPTOR& endpoint) {
            const auto alternate = settings.find(interface.bInterfaceNumber);
            const UCHAR inForce = alternate == settings.end() ? 0 : alternate->second;
            const UCHAR type = endpoint.bmAttributes & USB_ENDPOINT_TYPE_MASK;
            if (interface.bAlternateSetting == inForce
                && (type == USB_ENDPOINT_TYPE_ISOCHRONOUS || type == USB_ENDPOINT_TYPE_INTERRUPT))
                bytes += bytesPerFrame(endpoint);
        });
    return bytes;
}

USBD_STATUS SimulatedUsbDevice::SetConfiguration(UCHAR configurationValue)
{
    std::lock_guard lock(mutex_);
    if (removed_)
        return USBD_STATUS_DEVICE_GONE;
    alternates_.clear();
    if (configurationValue == 0) {
        configurationValue_ = 0;
        return USBD_STATUS_SUCCESS;
    }
    const auto* configuration = reinterpret_cast<const USB_CONFIGURATION_DESCRIPTOR*>(configuration_.data());
    // The size is checked first, so the value is not read from a configuration too short to hold
    // it.
    if (configuration_.size() < sizeof(USB_CONFIGURATION_DESCRIPTOR)
        || configuration->bConfigurationValue != configurationValue)
        return USBD_STATUS_STALL_PID;
    // With no settings given, every interface counts at its setting 0.
    if (periodicBytes({}) > bandwidth_)
        return USBD_STATUS_NO_BANDWIDTH;
    configurationValue_ = configurationValue;
    return USBD_STATUS_SUCCESS;
}

USBD_STATUS SimulatedUsbDevice::SetInterface(UCHAR interfaceNumber, UCHAR alternateSetting)
{
    std::lock_guard lock(mutex_);
    if (removed_)
        return USBD_STATUS_DEVICE_GONE;
    if (configurationValue_ == 0)
        return USBD_STATUS_STALL_PID;
    auto* configuration = reinterpret_cast<PUSB_CONFIGURATION_DESCRIPTOR>(configuration_.data());
    // The three -1 arguments match any class, subclass and protocol; only interface and setting
    // have to exist.
    if (!USBD_ParseConfigurationDescriptorEx(
            configuration, configuration, interfaceNumber, alternateSetting, -1, -1, -1))
        return USBD_STATUS_STALL_PID;
    // Tried on a copy, so a refusal keeps the settings in force: with a bandwidth of 900, going
    // from a 768-byte endpoint to a 1023-byte one fails and the 768 stays.
    std::map<UCHAR, UCHAR> wanted = alternates_;
    wanted[interfaceNumber] = alternateSetting;
    if (periodicBytes(wanted) > bandwidth_)
        return USBD_STATUS_NO_BANDWIDTH;
    alternates_ = std::move(wanted);
    return USBD_STATUS_SUCCESS;
}

USBD_STATUS SimulatedUsbDevice::ResetPort()
{
    std::lock_guard lock(mutex_);
    if (removed_)
        return USBD_STATUS_DEVICE_GONE;
    // Only counted: configuration, settings and halts stay as they are.
    ++portResets_;
    return USBD_STATUS_SUCCESS;
}

void SimulatedUsbDevice::SetString(UCHAR index, const std::u16string& text)
{
    std::lock_guard lock(mutex_);
    strings_[index] = text;
}

void SimulatedUsbDevice::SetRequestHandler(RequestHandler handler)
{
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void SimulatedUsbDevice::QueueIn(UCHAR endpoint, std::vector<UCHAR> chunk)
{
    std::lock_guard lock(mutex_);
    in_[endpoint].push_back(std::move(chunk));
    // Offers the data to waiting reads in the order they were submitted; a 1024-byte chunk can
    // complete two 512-byte reads. No read is left waiting while data is queued, so a later one
    // cannot overtake it.
    for (const auto& pending : pending_) {
        if (pending->waitingForData && pending->transfer->endpoint == endpoint)
            bulkIn(*pending->transfer, *pending);
    }
}

size_t SimulatedUsbDevice::QueuedIn(UCHAR endpoint) const
{
    std::lock_guard lock(mutex_);
    const auto found = in_.find(endpoint);
    // Counts chunks, not bytes; a partly read chunk still counts as one.
    return found == in_.end() ? 0 : found->second.size();
}

std::vector<std::vector<UCHAR>> SimulatedUsbDevice::TakeOut(UCHAR endpoint)
{
    std::lock_guard lock(mutex_);
    // Hands over what was written, an entry for each transfer, and leaves the list empty for the
    // next call.
    return std::exchange(out_[endpoint], {});
}

void SimulatedUsbDevice::SetIsoSource(IsoSource source)
{
    std::lock_guard lock(mutex_);
    isoSource_ = std::move(source);
}

void SimulatedUsbDevice::Stall(UCHAR endpoint)
{
    std::lock_guard lock(mutex_);
    // Halted and ended under one lock, so no transfer can slip in between; later ones stall until
    // ClearHalt.
    halted_[endpoint] = true;
    endAll(endpoint, USBD_STATUS_STALL_PID);
}

void SimulatedUsbDevice::SetBandwidth(ULONG bytesPerFrame)
{
    std::lock_guard lock(mutex_);
    // Checked only when a configuration or setting is chosen, so a lower limit does not disturb
    // the one in force.
    bandwidth_ = bytesPerFrame;
}

void SimulatedUsbDevice::SetDelay(LONGLONG units)
{
    std::lock_guard lock(mutex_);
    // In 100 ns units, 10000 being one millisecond. It applies to timers set from now on, and for
    // isochronous transfers it comes on top of the end of their last frame.
    delay_ = units;
}

void SimulatedUsbDevice::Remove()
{
    std::lock_guard lock(mutex_);
    removed_ = true;
    endAll(std::nullopt, USBD_STATUS_DEVICE_GONE);
}

UCHAR SimulatedUsbDevice::Configuration() const
{
    std::lock_guard lock(mutex_);
    return configurationValue_;
}

UCHAR SimulatedUsbDevice::AlternateSetting(UCHAR interfaceNumber) const
{
    std::lock_guard lock(mutex_);
    const auto found = alternates_.find(interfaceNumber);
    // 0 also stands for an interface that was never set or does not exist.
    return found == alternates_.end() ? 0 : found->second;
}

std::vector<UsbSetup> SimulatedUsbDevice::FeaturesSet() const
{
    std::lock_guard lock(mutex_);
    return features_;
}

int SimulatedUsbDevice::PortResets() const
{
    std::lock_guard lock(mutex_);
    return portResets_;
}

} // namespace usbd
