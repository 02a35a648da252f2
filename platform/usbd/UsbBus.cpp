/*
 * Turns the internal requests a function driver sends down its stack into calls on a UsbDevice and
 * completes the IRPs with the outcome. busInternalControl passes URBs to submitUrb, which checks
 * length and connection before it picks a handler; selections finish on the spot, while transfers
 * go out through startTransfer and come back through transferDone. PortState, one per plugged
 * device, is the shared state: a selection creates the pipe handles by which later transfers find
 * their endpoint, so bulk, interrupt and isochronous transfers need a configuration first. UsbBus
 * loads the driver, creates a PortState in Plug and deletes it in Unplug.
 */
#include "platform/usbd/UsbBus.h"

#include "platform/usbd/Urb.h"
#include "platform/wdm/BugCheck.h"
#include "platform/wdm/PnpManager.h"
#include "platform/wdm/Power.h"
#include "platform/wdm/SpinLock.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <new>
#include <vector>

namespace usbd {

namespace {

// What a pipe handle resolves to. The type decides which transfer URBs the pipe accepts, and the
// interface number lets a selection drop the pipes of one interface and keep the others.
struct PipeRecord {
    UCHAR endpoint;
    UCHAR type; // USB_ENDPOINT_TYPE_
    UCHAR interfaceNumber;
};

struct PortState;

// A transfer URB the device holds.
struct InFlight {
    PortState* port;
    PIRP irp;
    PURB urb;
    Transfer transfer;
    // Kept apart from transfer.packets because a packet's length there is the room on the way out
    // and the received length on the way back.
    std::vector<ULONG> rooms; // isochronous: each packet's room before the device ran
};

// An abort waiting for its endpoint to fall idle. It holds the endpoint address, which is what
// transfers in flight carry too; the URB is found again through the IRP's stack location.
struct AbortWait {
    PIRP irp;
    UCHAR endpoint;
};

// What the bus knows of one device: the configuration in force, its pipes, the URBs in
// flight. Lives behind the physical device object's extension.
struct PortState {
    UsbDevice* device = nullptr;
    // Held for every change to pipes, inFlight and aborts. Let it go before submitting or aborting
    // on the device and before completing an IRP: both can lead back into transferDone or a driver
    // that sends the next URB, and a spin lock can't be taken twice by its holder.
    KSPIN_LOCK lock = 0;
    // Set without the lock, hence atomic. It only feeds the port status; submitUrb doesn't look at
    // it.
    std::atomic<bool> enabled{true};
    std::vector<UCHAR> configuration; // the descriptor the driver selected with
    // Zero while no configuration is in force, which makes selectInterface refuse.
    USBD_CONFIGURATION_HANDLE configurationHandle = 0;
    // One counter for configuration, interface and pipe handles, starting at 1 so that none is
    // zero at first. On a new port, selecting one interface with two pipes gives interface 1,
    // pipes 2 and 3, then configuration 4.
    ULONG nextHandle = 1;
    std::map<USBD_PIPE_HANDLE, PipeRecord> pipes;
    std::list<std::unique_ptr<InFlight>> inFlight;
    std::vector<AbortWait> aborts;
};

// The extension holds only a pointer to the PortState, hence the double dereference. Plug stores
// it and Unplug deletes what it points at, so this is valid only between the two.
PortState& portOf(PDEVICE_OBJECT device)
{
    return **static_cast<PortState**>(device->DeviceExtension);
}

NTSTATUS ntStatusOf(USBD_STATUS status)
{
    switch (status) {
    case USBD_STATUS_SUCCESS:
        return STATUS_SUCCESS;
    case USBD_STATUS_CANCELED:
        return STATUS_CANCELLED;
    case USBD_STATUS_DEVICE_GONE:
        return STATUS_DEVICE_NOT_CONNECTED;
    // Three causes share one NTSTATUS; a driver tells them apart by the status in the URB header.
    case USBD_STATUS_INVALID_PARAMETER:
    case USBD_STATUS_INVALID_PIPE_HANDLE:
    case USBD_STATUS_INVALID_URB_FUNCTION:
        return STATUS_INVALID_PARAMETER;
    case USBD_STATUS_NO_BANDWIDTH:
        return STATUS_INSUFFICIENT_RESOURCES;
    case USBD_STATUS_BUFFER_OVERRUN:
        return STATUS_DEVICE_DATA_ERROR;
    default:
        return USBD_SUCCESS(status) ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
    }
}

NTSTATUS completeIrp(PIRP irp, NTSTATUS status)
{
    irp->IoStatus.Status = status;
    // Byte counts travel back in the URB, so Information stays zero even for transfers.
    irp->IoStatus.Information = 0;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    // The status comes from the parameter because the IRP may be freed once it has been completed.
    return status;
}

NTSTATUS endUrb(PIRP irp, PURB urb, USBD_STATUS status)
{
    // Must precede the completion, after which the driver may free or reuse the URB.
    urb->UrbHeader.Status = status;
    return completeIrp(irp, ntStatusOf(status));
}

// The plain pointer wins over the MDL when both are given. Null means neither was given or the MDL
// could not be mapped; callers reject that when there are bytes to move.
UCHAR* bufferOf(PVOID buffer, PMDL mdl)
{
    if (buffer)
        return static_cast<UCHAR*>(buffer);
    if (mdl)
        return static_cast<UCHAR*>(MmGetSystemAddressForMdlSafe(mdl, NormalPagePriority));
    return nullptr;
}

// The endpoint descriptors of an interface descriptor, up to the next interface.
std::vector<const USB_ENDPOINT_DESCRIPTOR*> endpointsOf(
    const std::vector<UCHAR>& configuration, const USB_INTERFACE_DESCRIPTOR* interface)
{
    // The pointers refer into the configuration's bytes, so they last only while that vector keeps
    // its storage.
    std::vector<const USB_ENDPOINT_DESCRIPTOR*> endpoints;
    const auto* at = reinterpret_cast<const UCHAR*>(interface) + interface->bLength;
    const UCHAR* end = configuration.data() + configuration.size();
    // Two bytes must be there before length and type are read, and the whole descriptor must fit.
    // A zero length would never advance, so it ends the walk. For a 9-byte interface at offset 9
    // of a 32-byte configuration with two 7-byte endpoints, the walk visits 18 and 25 and stops at
    // 32. Descriptors of other types are stepped over by their length.
    while (at + 2 <= end && at[0] != 0 && at + at[0] <= end) {
        if (at[1] == USB_INTERFACE_DESCRIPTOR_TYPE)
            break;
        if (at[1] == USB_ENDPOINT_DESCRIPTOR_TYPE && at[0] >= sizeof(USB_ENDPOINT_DESCRIPTOR))
            endpoints.push_back(reinterpret_cast<const USB_ENDPOINT_DESCRIPTOR*>(at));
        at += at[0];
    }
    return endpoints;
}

// The descriptor of the interface and alternate setting a record asks for, provided the
// record has room for its pipes.
const USB_INTERFACE_DESCRIPTOR* describedInterface(
    std::vector<UCHAR>& configuration, const USBD_INTERFACE_INFORMATION& info, ULONG room)
{
    // The room is tested first, because reading the record's own fields is only valid once its
    // fixed head is known to fit.
    if (room < offsetof(USBD_INTERFACE_INFORMATION, Pipes) || info.Length > room)
        return nullptr;
    auto* descriptor = reinterpret_cast<PUSB_CONFIGURATION_DESCRIPTOR>(configuration.data());
    const USB_INTERFACE_DESCRIPTOR* interface = USBD_ParseConfigurationDescriptorEx(
        descriptor, descriptor, info.InterfaceNumber, info.AlternateSetting, -1, -1, -1);
    if (!interface)
        return nullptr;
    // fillInterface writes one entry per endpoint into Pipes without a check of its own, so this
    // test is what bounds it. A record with room for one pipe is refused when the setting has two
    // endpoints.
    if (info.Length < GET_USBD_INTERFACE_SIZE(ULONG(endpointsOf(configuration, interface).size())))
        return nullptr;
    return interface;
}

// Fills the record from the descriptor and gives its pipes new handles (those the
// interface had before are gone).
void fillInterface(
    PortState& port, USBD_INTERFACE_INFORMATION& info, const USB_INTERFACE_DESCRIPTOR& interface)
{
    // Only this interface's pipes go, so selecting another setting leaves the handles of its
    // neighbours working. The caller holds the port lock.
    for (auto it = port.pipes.begin(); it != port.pipes.end();)
        it = it->second.interfaceNumber == interface.bInterfaceNumber ? port.pipes.erase(it) : std::next(it);
    const auto endpoints = endpointsOf(port.configuration, &interface);
    info.Class = interface.bInterfaceClass;
    info.SubClass = interface.bInterfaceSubClass;
    info.Protocol = interface.bInterfaceProtocol;
    info.Reserved = 0;
    // Handles are drawn afresh at each selection, so one from before finds nothing in pipes
    // instead of reaching an endpoint of the new setting.
    info.InterfaceHandle = port.nextHandle++;
    info.NumberOfPipes = ULONG(endpoints.size());
    for (size_t i = 0; i < endpoints.size(); ++i) {
        const USB_ENDPOINT_DESCRIPTOR& endpoint = *endpoints[i];
        USBD_PIPE_INFORMATION& pipe = info.Pipes[i];
        pipe.MaximumPacketSize = endpoint.wMaxPacketSize;
        pipe.EndpointAddress = endpoint.bEndpointAddress;
        pipe.Interval = endpoint.bInterval;
        pipe.PipeType = USBD_PIPE_TYPE(endpoint.bmAttributes & USB_ENDPOINT_TYPE_MASK);
        pipe.PipeHandle = port.nextHandle++;
        // This field is input as well as output: a limit the driver set is kept, and only zero
        // gets the default.
        if (pipe.MaximumTransferSize == 0)
            pipe.MaximumTransferSize = USBD_DEFAULT_MAXIMUM_TRANSFER_SIZE;
        port.pipes[pipe.PipeHandle]
            = PipeRecord{endpoint.bEndpointAddress, UCHAR(pipe.PipeType), interface.bInterfaceNumber};
    }
}

USBD_STATUS selectConfiguration(PortState& port, _URB_SELECT_CONFIGURATION& select)
{
    // No descriptor means unconfigure. The pipes and the handle are dropped whatever the device
    // answers, and the device's status still goes back to the driver.
    if (!select.ConfigurationDescriptor) {
        const USBD_STATUS status = port.device->SetConfiguration(0);
        KIRQL old;
        KeAcquireSpinLock(&port.lock, &old);
        port.pipes.clear();
        KeReleaseSpinLock(&port.lock, old);
        port.configuration.clear();
        port.configurationHandle = 0;
        return status;
    }
    const USB_CONFIGURATION_DESCRIPTOR& header = *select.ConfigurationDescriptor;
    if (header.bLength < sizeof(USB_CONFIGURATION_DESCRIPTOR)
        || header.wTotalLength < sizeof(USB_CONFIGURATION_DESCRIPTOR))
        return USBD_STATUS_INVALID_PARAMETER;
    // The bus keeps its own copy, since later interface selections look up their descriptors in it
    // after this URB has completed.
    std::vector<UCHAR> configuration(reinterpret_cast<const UCHAR*>(&header),
        reinterpret_cast<const UCHAR*>(&header) + header.wTotalLength);
    // The records, each within what Hdr.Length leaves after the fixed part.
    const ULONG fixed = UrbLength32(URB_FUNCTION_SELECT_CONFIGURATION);
    // submitUrb has already compared the length with the fixed part plus the first record's head.
    // Each record then uses up its own Length: with 60 bytes of room and a first record of 40, the
    // second must fit in 20.
    ULONG room = select.Hdr.Length - fixed;
    auto* at = reinterpret_cast<UCHAR*>(&select.Interface);
    std::vector<std::pair<USBD_INTERFACE_INFORMATION*, const USB_INTERFACE_DESCRIPTOR*>> records;
    // Swapped in before parsing because the records keep pointers into this buffer, and
    // fillInterface later measures them against port.configuration. Swapping moves the storage
    // without copying, so the old bytes can be put back just as cheaply.
    std::swap(port.configuration, configuration);
    for (UCHAR i = 0; i < header.bNumInterfaces; ++i) {
        auto* info = reinterpret_cast<USBD_INTERFACE_INFORMATION*>(at);
        const USB_INTERFACE_DESCRIPTOR* interface = describedInterface(port.configuration, *info, room);
        if (!interface) {
            // All records are checked before the device is called, so a bad one leaves the former
            // configuration, its pipes and its handle in force.
            std::swap(port.configuration, configuration);
            return USBD_STATUS_INVALID_PARAMETER;
        }
        records.emplace_back(info, interface);
        room -= info->Length;
        at += info->Length;
    }
    USBD_STATUS status = port.device->SetConfiguration(header.bConfigurationValue);
    for (const auto& [info, interface] : records) {
        // A configured device starts with setting 0 on its interfaces, so only other settings need
        // a request. After the first failure the remaining ones are skipped.
        if (USBD_SUCCESS(status) && interface->bAlternateSetting != 0)
            status = port.device->SetInterface(interface->bInterfaceNumber, interface->bAlternateSetting);
    }
    KIRQL old;
    KeAcquireSpinLock(&port.lock, &old);
    // Past this point the old handles are void even if the device refused, because it may have
    // left its former configuration. A failure therefore ends in the unconfigured state, not in
    // the previous one.
    port.pipes.clear();
    if (USBD_SUCCESS(status)) {
        for (const auto& [info, interface] : records)
            fillInterface(port, *info, *interface);
    }
    KeReleaseSpinLock(&port.lock, old);
    if (USBD_ERROR(status)) {
        port.configuration.clear();
        port.configurationHandle = 0;
        return status;
    }
    port.configurationHandle = port.nextHandle++;
    select.ConfigurationHandle = port.configurationHandle;
    return USBD_STATUS_SUCCESS;
}

USBD_STATUS selectInterface(PortState& port, _URB_SELECT_INTERFACE& select)
{
    // The zero test comes first so that a zero handle from the driver can't match the zero that
    // marks an unconfigured port.
    if (!port.configurationHandle || select.ConfigurationHandle != port.configurationHandle)
        return USBD_STATUS_INVALID_PARAMETER;
    const ULONG room = select.Hdr.Length - UrbLength32(URB_FUNCTION_SELECT_INTERFACE);
    const USB_INTERFACE_DESCRIPTOR* interface = describedInterface(
        port.configuration, select.Interface, room);
    if (!interface)
        return USBD_STATUS_INVALID_PARAMETER;
    // The interface's pipes go away: none of them may have a transfer in flight.
    KIRQL old;
    KeAcquireSpinLock(&port.lock, &old);
    // A flight records its endpoint and not its handle, so the match goes through the pipe table:
    // a transfer on 0x81 blocks the selection if this interface owns a pipe at 0x81. Transfers of
    // other interfaces don't count.
    const bool busy
        = std::any_of(port.inFlight.begin(), port.inFlight.end(), [&](const std::unique_ptr<InFlight>& f) {
              return std::any_of(port.pipes.begin(), port.pipes.end(), [&](const auto& pipe) {
                  return pipe.second.interfaceNumber == interface->bInterfaceNumber
                      && pipe.second.endpoint == f->transfer.endpoint;
              });
          });
    KeReleaseSpinLock(&port.lock, old);
    if (busy)
        return USBD_STATUS_REQUEST_FAILED;
    const USBD_STATUS status
        = port.device->SetInterface(interface->bInterfaceNumber, interface->bAlternateSetting);
    // The pipe table is still untouched here, so after a refusal the driver's old handles keep
    // working.
    if (USBD_ERROR(status))
        return status;
    KeAcquireSpinLock(&port.lock, &old);
    fillInterface(port, select.Interface, *interface);
    KeReleaseSpinLock(&port.lock, old);
    return USBD_STATUS_SUCCESS;
}

// The pointer leads into the map and is good only until a selection changes it; the transfer
// handlers copy the record before they release the lock.
const PipeRecord* pipeOf(PortState& port, USBD_PIPE_HANDLE handle)
{
    const auto found = port.pipes.find(handle);
    return found == port.pipes.end() ? nullptr : &found->second;
}

// Completes the aborts whose pipes have nothing left in flight; called with the lock held,
// gives back the IRPs to complete once it is released.
std::vector<PIRP> abortsDone(PortState& port)
{
    std::vector<PIRP> done;
    for (auto it = port.aborts.begin(); it != port.aborts.end();) {
        const UCHAR endpoint = it->endpoint;
        // With two transfers on the endpoint, the end of the first leaves the abort waiting and
        // the end of the second releases it.
        const bool busy = std::any_of(port.inFlight.begin(), port.inFlight.end(),
            [&](const std::unique_ptr<InFlight>& f) { return f->transfer.endpoint == endpoint; });
        if (busy) {
            ++it;
            continue;
        }
        done.push_back(it->irp);
        it = port.aborts.erase(it);
    }
    return done;
}

// The device ended a transfer: its results go into the URB, bounded by the URB's buffer.
void transferDone(InFlight& flight)
{
    PortState& port = *flight.port;
    // Takes over the record so that flight, a reference into it, stays valid until this function
    // returns.
    std::unique_ptr<InFlight> owned;
    std::vector<PIRP> aborts;
    KIRQL old;
    KeAcquireSpinLock(&port.lock, &old);
    const auto found = std::find_if(port.inFlight.begin(), port.inFlight.end(),
        [&](const std::unique_ptr<InFlight>& f) { return f.get() == &flight; });
    if (found == port.inFlight.end())
        wdm::BugCheck("a USB transfer ended twice", "UsbBus transfer done");
    owned = std::move(*found);
    port.inFlight.erase(found);
    // Comes after the erase, so the transfer that just ended no longer holds back its own abort.
    aborts = abortsDone(port);
    KeReleaseSpinLock(&port.lock, old);

    Transfer& transfer = flight.transfer;
    PURB urb = flight.urb;
    USBD_STATUS status = transfer.status;
    const USHORT function = urb->UrbHeader.Function;
    const bool control
        = function != URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER && function != URB_FUNCTION_ISOCH_TRANSFER;
    // The URB still holds the size the driver gave, as it is overwritten only below. If 64 bytes
    // were offered and the device reports 80, the length becomes 64 and the status an overrun.
    const ULONG room = control ? urb->UrbControlVendorClassRequest.TransferBufferLength
                               : urb->UrbBulkOrInterruptTransfer.TransferBufferLength;
    ULONG length = transfer.length;
    if (function != URB_FUNCTION_ISOCH_TRANSFER && length > room) {
        length = room;
        status = USBD_STATUS_BUFFER_OVERRUN;
    }
    switch (function) {
    case URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER:
        urb->UrbBulkOrInterruptTransfer.TransferBufferLength = length;
        break;
    case URB_FUNCTION_ISOCH_TRANSFER: {
        _URB_ISOCH_TRANSFER& iso = urb->UrbIsochronousTransfer;
        ULONG total = 0;
        ULONG errors = 0;
        for (size_t j = 0; j < transfer.packets.size(); ++j) {
            const IsoPacket& packet = transfer.packets[j];
            USBD_ISO_PACKET_DESCRIPTOR& out = iso.IsoPacket[j];
            // Each packet is cut to its own room: 200 bytes reported for a room of 192 give a
            // length of 192, an overrun status and one more error. The driver's offsets are left
            // alone, so the data stays where each packet began.
            out.Length = std::min(packet.length, flight.rooms[j]);
            out.Status = packet.length > flight.rooms[j] ? USBD_STATUS_BUFFER_OVERRUN : packet.status;
            if (USBD_ERROR(out.Status))
                ++errors;
            total += out.Length;
        }
        iso.StartFrame = transfer.startFrame;
        iso.ErrorCount = errors;
        iso.TransferBufferLength = total;
        // Single bad packets don't fail the URB: 3 errors in 8 packets end in success with an
        // ErrorCount of 3, and 8 in 8 end as a failed request. An error of the transfer as a whole
        // is kept.
        if (USBD_SUCCESS(status) && errors && errors == transfer.packets.size())
            status = USBD_STATUS_ISOCH_REQUEST_FAILED;
        break;
    }
    default: // the control requests share the layout of the vendor and class one
        urb->UrbControlVendorClassRequest.TransferBufferLength = length;
        break;
    }
    // A completed IRP must not have a cancel routine left. If cancellation has already claimed it,
    // cancelTransfer finds no matching flight and does nothing.
    IoSetCancelRoutine(flight.irp, nullptr);
    endUrb(flight.irp, urb, status);
    // The transfer's own IRP is completed first, so the driver gets its last transfer back before
    // the abort that waited for it.
    for (PIRP irp : aborts)
        endUrb(irp, static_cast<PURB>(IoGetCurrentIrpStackLocation(irp)->Parameters.Others.Argument1),
            USBD_STATUS_SUCCESS);
}

void cancelTransfer(PDEVICE_OBJECT device, PIRP irp)
{
    // The I/O manager calls a cancel routine with the cancel spin lock held, and the routine has
    // to release it at the saved level.
    IoReleaseCancelSpinLock(irp->CancelIrql);
    PortState& port = portOf(device);
    KIRQL old;
    // Holding the lock across Cancel keeps the flight alive, as transferDone needs the same lock
    // to remove it. The IRP is not completed here; that happens when the device ends the transfer.
    KeAcquireSpinLock(&port.lock, &old);
    for (const auto& flight : port.inFlight) {
        if (flight->irp == irp)
            port.device->Cancel(flight->transfer);
    }
    KeReleaseSpinLock(&port.lock, old);
}

// Hands the transfer to the device; the IRP stays pending until it ends.
NTSTATUS startTransfer(PortState& port, PIRP irp, PURB urb, Transfer transfer, std::vector<ULONG> rooms = {})
{
    auto owned = std::make_unique<InFlight>();
    InFlight& flight = *owned;
    flight.port = &port;
    flight.irp = irp;
    flight.urb = urb;
    flight.transfer = std::move(transfer);
    flight.rooms = std::move(rooms);
    // The callback captures a reference to the heap record, whose address stays the same when its
    // unique_ptr moves into the list.
    flight.transfer.done = [&flight](Transfer&) { transferDone(flight); };
    urb->UrbHeader.Status = USBD_STATUS_PENDING;
    // Once marked, the IRP obliges the dispatch routine to return STATUS_PENDING, even on the path
    // below that completes it at once.
    IoMarkIrpPending(irp);
    KIRQL old;
    KeAcquireSpinLock(&port.lock, &old);
    IoSetCancelRoutine(irp, cancelTransfer);
    // Covers an IRP cancelled before its routine was set. Getting the routine back means nobody
    // else will act on it, so it is completed here. Getting null means cancelTransfer has been
    // claimed and needs the port lock, so the flight is listed for it to find.
    if (irp->Cancel && IoSetCancelRoutine(irp, nullptr)) {
        KeReleaseSpinLock(&port.lock, old);
        endUrb(irp, urb, USBD_STATUS_CANCELED);
        return STATUS_PENDING;
    }
    // Listed before Submit, because the device may end the transfer inside that call and
    // transferDone stops the system if it can't find the flight. For the same reason nothing
    // touches flight after Submit.
    port.inFlight.push_back(std::move(owned));
    KeReleaseSpinLock(&port.lock, old);
    port.device->Submit(flight.transfer);
    return STATUS_PENDING;
}

NTSTATUS controlRequest(PortState& port, PIRP irp, PURB urb)
{
    _URB_CONTROL_VENDOR_OR_CLASS_REQUEST& request = urb->UrbControlVendorClassRequest;
    Transfer transfer;
    transfer.endpoint = 0;
    transfer.length = request.TransferBufferLength;
    transfer.buffer = bufferOf(request.TransferBuffer, request.TransferBufferMDL);
    // The setup packet's length field has 16 bits, so a longer request could not be expressed.
    if (transfer.length > 0xFFFF || (transfer.length && !transfer.buffer))
        return endUrb(irp, urb, USBD_STATUS_INVALID_PARAMETER);
    const USHORT function = urb->UrbHeader.Function;
    if (function == URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE) {
        const _URB_CONTROL_DESCRIPTOR_REQUEST& descriptor = urb->UrbControlDescriptorRequest;
        // The value field carries the descriptor type in its high byte and the index in its low
        // byte: type 3 with index 2 gives 0x0302.
        transfer.setup = UsbSetup{0x80, 6, USHORT(descriptor.DescriptorType << 8 | descriptor.Index),
            descriptor.LanguageId, USHORT(transfer.length)};
    } else if (function == URB_FUNCTION_SET_FEATURE_TO_DEVICE) {
        const _URB_CONTROL_FEATURE_REQUEST& feature = urb->UrbControlFeatureRequest;
        transfer.setup = UsbSetup{0x00, 3, feature.FeatureSelector, feature.Index, 0};
        transfer.buffer = nullptr;
        transfer.length = 0;
        // This request has no data stage. transferDone reads its bound from this field, so zero
        // makes it treat a reported byte as an overrun.
        urb->UrbControlVendorClassRequest.TransferBufferLength = 0;
    } else {
        const bool vendor = function == URB_FUNCTION_VENDOR_DEVICE
            || function == URB_FUNCTION_VENDOR_INTERFACE || function == URB_FUNCTION_VENDOR_ENDPOINT
            || function == URB_FUNCTION_VENDOR_OTHER;
        UCHAR recipient = 0;
        switch (function) {
        case URB_FUNCTION_VENDOR_INTERFACE:
        case URB_FUNCTION_CLASS_INTERFACE:
            recipient = 1;
            break;
        case URB_FUNCTION_VENDOR_ENDPOINT:
        case URB_FUNCTION_CLASS_ENDPOINT:
            recipient = 2;
            break;
        case URB_FUNCTION_VENDOR_OTHER:
        case URB_FUNCTION_CLASS_OTHER:
            recipient = 3;
            break;
        default:
            break;
        }
        const UCHAR direction = (request.TransferFlags & USBD_TRANSFER_DIRECTION_IN) ? 0x80 : 0x00;
        // The request type byte joins direction, kind and recipient. A class request to an
        // interface that reads is 0x80 | 0x20 | 1 = 0xA1; a vendor request to the device that
        // writes is 0x40.
        transfer.setup = UsbSetup{
            UCHAR(direction | (vendor ? 0x40 : 0x20) | recipient | request.RequestTypeReservedBits),
            request.Request, request.Value, request.Index, USHORT(transfer.length)};
    }
    return startTransfer(port, irp, urb, std::move(transfer));
}

NTSTATUS bulkTransfer(PortState& port, PIRP irp, PURB urb)
{
    _URB_BULK_OR_INTERRUPT_TRANSFER& bulk = urb->UrbBulkOrInterruptTransfer;
    KIRQL old;
    KeAcquireSpinLock(&port.lock, &old);
    const PipeRecord* pipe = pipeOf(port, bulk.PipeHandle);
    // Copied under the lock because a selection may erase the record afterwards; from there on the
    // pointer serves only as a found flag.
    const PipeRecord record = pipe ? *pipe : PipeRecord{};
    KeReleaseSpinLock(&port.lock, old);
    if (!pipe || (record.type != USB_ENDPOINT_TYPE_BULK && record.type != USB_ENDPOINT_TYPE_INTERRUPT))
        return endUrb(irp, urb, USBD_STATUS_INVALID_PIPE_HANDLE);
    Transfer transfer;
    transfer.endpoint = record.endpoint;
    transfer.length = bulk.TransferBufferLength;
    transfer.buffer = bufferOf(bulk.TransferBuffer, bulk.TransferBufferMDL);
    if (transfer.length && !transfer.buffer)
        return endUrb(irp, urb, USBD_STATUS_INVALID_PARAMETER);
    return startTransfer(port, irp, urb, std::move(transfer));
}

NTSTATUS isochronousTransfer(PortState& port, PIRP irp, PURB urb)
{
    _URB_ISOCH_TRANSFER& iso = urb->UrbIsochronousTransfer;
    KIRQL old;
    KeAcquireSpinLock(&port.lock, &old);
    const PipeRecord* pipe = pipeOf(port, iso.PipeHandle);
    const PipeRecord record = pipe ? *pipe : PipeRecord{};
    KeReleaseSpinLock(&port.lock, old);
    if (!pipe || record.type != USB_ENDPOINT_TYPE_ISOCHRONOUS)
        return endUrb(irp, urb, USBD_STATUS_INVALID_PIPE_HANDLE);
    Transfer transfer;
    transfer.endpoint = record.endpoint;
    transfer.length = iso.TransferBufferLength;
    transfer.buffer = bufferOf(iso.TransferBuffer, iso.TransferBufferMDL);
    transfer.startAsap = iso.TransferFlags & USBD_START_ISO_TRANSFER_ASAP;
    transfer.startFrame = iso.StartFrame;
    const ULONG packets = iso.NumberOfPackets;
    // A buffer is needed even for a zero length, unlike in bulkTransfer, and the packet count has
    // to be between 1 and 1024.
    if (!transfer.buffer || packets == 0 || packets > 1024)
        return endUrb(irp, urb, USBD_STATUS_INVALID_PARAMETER);
    // Each packet's room reaches the next one's offset; offsets must rise within the buffer.
    std::vector<ULONG> rooms(packets);
    for (ULONG j = 0; j < packets; ++j) {
        const ULONG offset = iso.IsoPacket[j].Offset;
        // The last packet runs to the end of the buffer. Offsets 0, 192 and 384 in 500 bytes give
        // rooms of 192, 192 and 116. Offsets 0, 400 and 300 fail at the second packet, where 400
        // lies beyond 300. Equal offsets pass and give a room of zero.
        const ULONG end = j + 1 < packets ? iso.IsoPacket[j + 1].Offset : transfer.length;
        if (offset > end || end > transfer.length)
            return endUrb(irp, urb, USBD_STATUS_INVALID_PARAMETER);
        rooms[j] = end - offset;
        transfer.packets.push_back(IsoPacket{offset, rooms[j], USBD_STATUS_PENDING});
    }
    return startTransfer(port, irp, urb, std::move(transfer), std::move(rooms));
}

NTSTATUS abortPipe(PortState& port, PIRP irp, PURB urb)
{
    KIRQL old;
    KeAcquireSpinLock(&port.lock, &old);
    const PipeRecord* pipe = pipeOf(port, urb->UrbPipeRequest.PipeHandle);
    if (!pipe) {
        KeReleaseSpinLock(&port.lock, old);
        return endUrb(irp, urb, USBD_STATUS_INVALID_PIPE_HANDLE);
    }
    const UCHAR endpoint = pipe->endpoint;
    // Status and pending mark are set before the abort is queued, because another thread's
    // transferDone may complete it as soon as the lock is released.
    urb->UrbHeader.Status = USBD_STATUS_PENDING;
    IoMarkIrpPending(irp);
    port.aborts.push_back(AbortWait{irp, endpoint});
    // Collected before the device is told. An idle endpoint puts this abort in done, to be
    // completed below; otherwise it stays queued, and the transfers that Abort ends release it
    // through transferDone.
    const std::vector<PIRP> done = abortsDone(port);
    KeReleaseSpinLock(&port.lock, old);
    port.device->Abort(endpoint);
    for (PIRP finished : done)
        endUrb(finished,
            static_cast<PURB>(IoGetCurrentIrpStackLocation(finished)->Parameters.Others.Argument1),
            USBD_STATUS_SUCCESS);
    return STATUS_PENDING;
}

// The second argument for UrbLength32, whose unit depends on the function: a packet count for
// isochronous transfers, bytes for the selections.
ULONG variablePartOf(PURB urb)
{
    switch (urb->UrbHeader.Function) {
    case URB_FUNCTION_ISOCH_TRANSFER:
        return urb->UrbIsochronousTransfer.NumberOfPackets;
    case URB_FUNCTION_SELECT_CONFIGURATION:
        // The records are bounded by Length itself; the first one's head must be there.
        return urb->UrbSelectConfiguration.ConfigurationDescriptor
            ? offsetof(USBD_INTERFACE_INFORMATION, Pipes)
            : 0;
    case URB_FUNCTION_SELECT_INTERFACE:
        return offsetof(USBD_INTERFACE_INFORMATION, Pipes);
    default:
        return 0;
    }
}

NTSTATUS submitUrb(PortState& port, PIRP irp, PURB urb)
{
    // Without a URB there is no header to put a status in, so only the IRP carries the error.
    if (!urb)
        return completeIrp(irp, STATUS_INVALID_PARAMETER);
    const USHORT function = urb->UrbHeader.Function;
    const ULONG least = UrbLength32(function, variablePartOf(urb));
    // A zero size stands for a function the length table doesn't know. It is tested first, since
    // no Length could be below it.
    if (least == 0)
        return endUrb(irp, urb, USBD_STATUS_INVALID_URB_FUNCTION);
    if (urb->UrbHeader.Length < least)
        return endUrb(irp, urb, USBD_STATUS_INVALID_PARAMETER);
    if (!port.device->Connected())
        return endUrb(irp, urb, USBD_STATUS_DEVICE_GONE);
    switch (function) {
    case URB_FUNCTION_SELECT_CONFIGURATION: {
        KIRQL old;
        KeAcquireSpinLock(&port.lock, &old);
        // Every transfer counts here, control requests included, whereas selectInterface looks
        // only at the pipes of its interface.
        const bool busy = !port.inFlight.empty();
        KeReleaseSpinLock(&port.lock, old);
        // The pipes change under transfers still in flight otherwise.
        if (busy)
            return endUrb(irp, urb, USBD_STATUS_REQUEST_FAILED);
        return endUrb(irp, urb, selectConfiguration(port, urb->UrbSelectConfiguration));
    }
    case URB_FUNCTION_SELECT_INTERFACE:
        return endUrb(irp, urb, selectInterface(port, urb->UrbSelectInterface));
    case URB_FUNCTION_ABORT_PIPE:
        return abortPipe(port, irp, urb);
    case URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL: {
        const PipeRecord* pipe = pipeOf(port, urb->UrbPipeRequest.PipeHandle);
        if (!pipe)
            return endUrb(irp, urb, USBD_STATUS_INVALID_PIPE_HANDLE);
        return endUrb(irp, urb, port.device->ClearHalt(pipe->endpoint));
    }
    case URB_FUNCTION_GET_CURRENT_FRAME_NUMBER:
        urb->UrbGetCurrentFrameNumber.FrameNumber = port.device->CurrentFrame();
        return endUrb(irp, urb, USBD_STATUS_SUCCESS);
    case URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER:
        return bulkTransfer(port, irp, urb);
    case URB_FUNCTION_ISOCH_TRANSFER:
        return isochronousTransfer(port, irp, urb);
    default:
        return controlRequest(port, irp, urb);
    }
}

NTSTATUS busInternalControl(PDEVICE_OBJECT device, PIRP irp)
{
    PortState& port = portOf(device);
    PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
    PVOID argument = location->Parameters.Others.Argument1;
    switch (location->Parameters.DeviceIoControl.IoControlCode) {
    case IOCTL_INTERNAL_USB_SUBMIT_URB:
        return submitUrb(port, irp, static_cast<PURB>(argument));
    case IOCTL_INTERNAL_USB_RESET_PORT: {
        const USBD_STATUS status = port.device->ResetPort();
        // Only a successful reset enables the port again. The configuration, its handles and its
        // pipes are left as they were.
        if (USBD_SUCCESS(status))
            port.enabled = true;
        return completeIrp(irp, ntStatusOf(status));
    }
    case IOCTL_INTERNAL_USB_GET_PORT_STATUS: {
        if (!argument)
            return completeIrp(irp, STATUS_INVALID_PARAMETER);
        // Enabled is reported only together with connected, so a port whose device is gone reads
        // as zero even if it was never disabled.
        const bool connected = port.device->Connected();
        *static_cast<ULONG*>(argument)
            = (connected ? USBD_PORT_CONNECTED : 0) | (connected && port.enabled ? USBD_PORT_ENABLED : 0);
        return completeIrp(irp, STATUS_SUCCESS);
    }
    case IOCTL_INTERNAL_USB_ENABLE_PORT:
        if (!port.device->Connected())
            return completeIrp(irp, STATUS_DEVICE_NOT_CONNECTED);
        port.enabled = true;
        return completeIrp(irp, STATUS_SUCCESS);
    default:
        return completeIrp(irp, STATUS_INVALID_DEVICE_REQUEST);
    }
}

NTSTATUS busPnp(PDEVICE_OBJECT, PIRP irp)
{
    PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
    switch (location->MinorFunction) {
    // Starting and removing need no work here: the PortState lives from Plug to Unplug, so a
    // remove request doesn't free it.
    case IRP_MN_START_DEVICE:
    case IRP_MN_STOP_DEVICE:
    case IRP_MN_REMOVE_DEVICE:
    case IRP_MN_SURPRISE_REMOVAL:
        return completeIrp(irp, STATUS_SUCCESS);
    case IRP_MN_QUERY_CAPABILITIES: {
        PDEVICE_CAPABILITIES capabilities = location->Parameters.DeviceCapabilities.Capabilities;
        capabilities->DeviceState[PowerSystemWorking] = PowerDeviceD0;
        // Every sleeping state up to shutdown maps to D3; only the working state keeps the device
        // in D0.
        for (int s = PowerSystemSleeping1; s < PowerSystemMaximum; ++s)
            capabilities->DeviceState[s] = PowerDeviceD3;
        capabilities->Removable = 1;
        capabilities->SurpriseRemovalOK = 1;
        return completeIrp(irp, STATUS_SUCCESS);
    }
    default: {
        // A bus driver completes requests it doesn't handle with the status they arrived with, so
        // what the drivers above have set is preserved.
        const NTSTATUS status = irp->IoStatus.Status;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
        return status;
    }
    }
}

NTSTATUS busPower(PDEVICE_OBJECT, PIRP irp)
{
    // Has to be called before the power IRP is completed, so that the next one can be delivered.
    PoStartNextPowerIrp(irp);
    return completeIrp(irp, STATUS_SUCCESS);
}

NTSTATUS busEntry(PDRIVER_OBJECT driver, PUNICODE_STRING)
{
    driver->MajorFunction[IRP_MJ_INTERNAL_DEVICE_CONTROL] = busInternalControl;
    driver->MajorFunction[IRP_MJ_PNP] = busPnp;
    driver->MajorFunction[IRP_MJ_POWER] = busPower;
    return STATUS_SUCCESS;
}

} // namespace

UsbBus::UsbBus()
{
    const NTSTATUS status = wdm::LoadDriver(busEntry, u"usbbus", &driver_);
    if (!NT_SUCCESS(status))
        wdm::BugCheck("the USB bus driver could not be loaded", "UsbBus");
}

UsbBus::~UsbBus()
{
    // DeviceObject heads the driver's list of device objects, so it is null only after each Plug
    // has been matched by an Unplug.
    if (driver_->DeviceObject)
        wdm::BugCheck("a USB bus unloaded with devices plugged in", "~UsbBus");
    wdm::UnloadDriver(driver_);
}

PDEVICE_OBJECT UsbBus::Plug(UsbDevice& device, std::u16string_view instanceId)
{
    PDEVICE_OBJECT pdo = nullptr;
    const NTSTATUS status
        = IoCreateDevice(driver_, sizeof(PortState*), nullptr, FILE_DEVICE_USB, 0, false, &pdo);
    if (!NT_SUCCESS(status))
        return nullptr;
    auto* port = new PortState;
    port->device = &device;
    KeInitializeSpinLock(&port->lock);
    *static_cast<PortState**>(pdo->DeviceExtension) = port;
    // Cleared only after the extension points at a finished PortState, because from then on other
    // drivers may attach and send requests.
    pdo->Flags &= ~DO_DEVICE_INITIALIZING;
    wdm::SetDeviceInstanceId(pdo, instanceId);
    return pdo;
}

void UsbBus::Unplug(PDEVICE_OBJECT physicalDevice)
{
    PortState* port = &portOf(physicalDevice);
    // Deleting the port now would leave the device's done callbacks with a dangling port, and the
    // waiting IRPs would never complete.
    if (!port->inFlight.empty() || !port->aborts.empty())
        wdm::BugCheck("a USB device unplugged with requests in flight", "UsbBus::Unplug");
    delete port;
    IoDeleteDevice(physicalDevice);
}

void UsbBus::DisablePort(PDEVICE_OBJECT physicalDevice)
{
    portOf(physicalDevice).enabled = false;
}

} // namespace usbd
