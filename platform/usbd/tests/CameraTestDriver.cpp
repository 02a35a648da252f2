/*
 * A function driver for a camera, with two readers that tests call directly to stream pictures
 * through it. Starting the device reads its descriptors, selects the configuration and keeps the
 * resulting interface record in the device extension; the readers take their pipe handles from
 * that record, so they need a started device. Control and bulk requests block in submitSync until
 * they end, while isochronous streaming keeps two reusable IRPs going in turn.
 */
#include "platform/usbd/tests/CameraTestDriver.h"

#include "platform/wdm/PnpManager.h"
#include "platform/wdm/Pool.h"

#include <cstring>

namespace usbdtest {

namespace {

constexpr ULONG kCameraTag = 0x6D614354; // "TCam"
constexpr ULONG kIsoPackets = 64;

CameraDriverExtension& cameraOf(PDEVICE_OBJECT device)
{
    return *static_cast<CameraDriverExtension*>(device->DeviceExtension);
}

NTSTATUS finishRequest(PIRP irp, NTSTATUS status)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = 0;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

// The event and status block live on this stack frame and completion writes to both, so the wait
// has no timeout. The I/O manager frees the IRP, which is therefore not touched after
// IoCallDriver. Results such as the transferred length are left in urb for the caller.
NTSTATUS submitSync(CameraDriverExtension& camera, PURB urb)
{
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, false);
    IO_STATUS_BLOCK status{};
    PIRP irp = IoBuildDeviceIoControlRequest(
        IOCTL_INTERNAL_USB_SUBMIT_URB, camera.lower, nullptr, 0, nullptr, 0, true, &done, &status);
    if (!irp)
        return STATUS_INSUFFICIENT_RESOURCES;
    IoGetNextIrpStackLocation(irp)->Parameters.Others.Argument1 = urb;
    if (IoCallDriver(camera.lower, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, false, nullptr);
    return status.Status;
}

// TransferBufferLength goes down as the room in buffer and comes back as the bytes moved, so
// success alone does not mean a full descriptor; callers compare received.
NTSTATUS getDescriptor(CameraDriverExtension& camera, UCHAR type, PVOID buffer, ULONG length, ULONG* received)
{
    URB urb{};
    _URB_CONTROL_DESCRIPTOR_REQUEST& request = urb.UrbControlDescriptorRequest;
    request.Hdr.Length = sizeof(request);
    request.Hdr.Function = URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE;
    request.DescriptorType = type;
    request.TransferBuffer = buffer;
    request.TransferBufferLength = length;
    const NTSTATUS status = submitSync(camera, &urb);
    *received = request.TransferBufferLength;
    return status;
}

NTSTATUS vendorRequest(CameraDriverExtension& camera, UCHAR request, USHORT value, USHORT index, PVOID buffer,
    ULONG length, bool in, ULONG* received = nullptr)
{
    URB urb{};
    _URB_CONTROL_VENDOR_OR_CLASS_REQUEST& vendor = urb.UrbControlVendorClassRequest;
    vendor.Hdr.Length = sizeof(vendor);
    vendor.Hdr.Function = URB_FUNCTION_VENDOR_DEVICE;
    vendor.TransferFlags
        = (in ? USBD_TRANSFER_DIRECTION_IN : USBD_TRANSFER_DIRECTION_OUT) | USBD_SHORT_TRANSFER_OK;
    vendor.TransferBuffer = buffer;
    vendor.TransferBufferLength = length;
    vendor.Request = request;
    vendor.Value = value;
    vendor.Index = index;
    const NTSTATUS status = submitSync(camera, &urb);
    if (received)
        *received = vendor.TransferBufferLength;
    return status;
}

// The old record is freed before the copy, so interface must not be the one the extension holds.
// Length covers the pipes too: 16 bytes with none, 36 with one, 56 with two. If the allocation
// fails, camera.interface is left null.
void keepInterface(CameraDriverExtension& camera, const USBD_INTERFACE_INFORMATION& interface)
{
    if (camera.interface)
        ExFreePoolWithTag(camera.interface, kCameraTag);
    camera.interface = static_cast<PUSBD_INTERFACE_INFORMATION>(
        ExAllocatePoolWithTag(NonPagedPool, interface.Length, kCameraTag));
    if (camera.interface)
        std::memcpy(camera.interface, &interface, interface.Length);
}

NTSTATUS startCamera(CameraDriverExtension& camera)
{
    ULONG received = 0;
    NTSTATUS status
        = getDescriptor(camera, USB_DEVICE_DESCRIPTOR_TYPE, &camera.device, sizeof(camera.device), &received);
    if (!NT_SUCCESS(status) || received != sizeof(camera.device))
        return NT_SUCCESS(status) ? STATUS_DEVICE_DATA_ERROR : status;
    // The 9-byte head is read first to learn wTotalLength, which sizes the buffer for the second,
    // full read.
    USB_CONFIGURATION_DESCRIPTOR head{};
    status = getDescriptor(camera, USB_CONFIGURATION_DESCRIPTOR_TYPE, &head, sizeof(head), &received);
    if (!NT_SUCCESS(status) || received != sizeof(head) || head.wTotalLength < sizeof(head))
        return NT_SUCCESS(status) ? STATUS_DEVICE_DATA_ERROR : status;
    camera.configuration = static_cast<PUSB_CONFIGURATION_DESCRIPTOR>(
        ExAllocatePoolWithTag(NonPagedPool, head.wTotalLength, kCameraTag));
    if (!camera.configuration)
        return STATUS_INSUFFICIENT_RESOURCES;
    status = getDescriptor(
        camera, USB_CONFIGURATION_DESCRIPTOR_TYPE, camera.configuration, head.wTotalLength, &received);
    if (!NT_SUCCESS(status) || received != head.wTotalLength)
        return NT_SUCCESS(status) ? STATUS_DEVICE_DATA_ERROR : status;

    // At most three of the four entries are filled, so the last keeps its null
    // InterfaceDescriptor, which marks the end of the list.
    USBD_INTERFACE_LIST_ENTRY list[4] = {};
    const UCHAR interfaces = std::min<UCHAR>(camera.configuration->bNumInterfaces, 3);
    for (UCHAR i = 0; i < interfaces; ++i)
        list[i].InterfaceDescriptor = USBD_ParseConfigurationDescriptorEx(
            camera.configuration, camera.configuration, i, 0, -1, -1, -1);
    PURB urb = USBD_CreateConfigurationRequestEx(camera.configuration, list);
    if (!urb)
        return STATUS_INSUFFICIENT_RESOURCES;
    // The interface records lie inside the request block, so first is valid only until the block
    // is freed; keepInterface copies it before that.
    PUSBD_INTERFACE_INFORMATION first = list[0].Interface;
    for (ULONG p = 0; p < first->NumberOfPipes; ++p)
        first->Pipes[p].MaximumTransferSize = p == 0 ? 0x8000 : 0xFFFFFFFF;
    status = submitSync(camera, urb);
    if (NT_SUCCESS(status)) {
        camera.configurationHandle = urb->UrbSelectConfiguration.ConfigurationHandle;
        keepInterface(camera, *first);
    }
    ExFreePoolWithTag(urb, kUsbdUrbTag);
    if (!NT_SUCCESS(status))
        return status;

    UCHAR reply[64] = {};
    status = vendorRequest(camera, 2, '1', 0, reply, sizeof(reply), true, &received);
    // The inquiry is optional: if it fails or returns fewer than two bytes, the model code is 0
    // and the start still succeeds.
    camera.modelCode = NT_SUCCESS(status) && received >= 2 ? reply[1] : 0;
    return STATUS_SUCCESS;
}

// Returning STATUS_MORE_PROCESSING_REQUIRED stops the completion here, so the IRP stays with this
// driver: cameraPnp can finish it later, and sendIso can use it again.
NTSTATUS signalDone(PDEVICE_OBJECT, PIRP, PVOID context)
{
    KeSetEvent(static_cast<PKEVENT>(context), IO_NO_INCREMENT, false);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

// The stack location is copied, not skipped, because a completion routine is set in the next one.
// On return the caller still has to complete the IRP.
NTSTATUS forwardAndWait(CameraDriverExtension& camera, PIRP irp)
{
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, false);
    IoCopyCurrentIrpStackLocationToNext(irp);
    IoSetCompletionRoutine(irp, signalDone, &done, true, true, true);
    if (IoCallDriver(camera.lower, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, false, nullptr);
    return irp->IoStatus.Status;
}

NTSTATUS cameraPnp(PDEVICE_OBJECT device, PIRP irp)
{
    CameraDriverExtension& camera = cameraOf(device);
    switch (IoGetCurrentIrpStackLocation(irp)->MinorFunction) {
    case IRP_MN_START_DEVICE: {
        NTSTATUS status = forwardAndWait(camera, irp);
        if (NT_SUCCESS(status))
            status = startCamera(camera);
        return finishRequest(irp, status);
    }
    case IRP_MN_REMOVE_DEVICE: {
        // With its configuration descriptor left null, a select-configuration request unconfigures
        // the device. It goes down before the remove request, while the lower drivers can still
        // take it; its result does not hold up the removal.
        URB unconfigure{};
        unconfigure.UrbSelectConfiguration.Hdr.Length = sizeof(_URB_SELECT_CONFIGURATION);
        unconfigure.UrbSelectConfiguration.Hdr.Function = URB_FUNCTION_SELECT_CONFIGURATION;
        submitSync(camera, &unconfigure);
        IoSkipCurrentIrpStackLocation(irp);
        const NTSTATUS status = IoCallDriver(camera.lower, irp);
        if (camera.configuration)
            ExFreePoolWithTag(camera.configuration, kCameraTag);
        if (camera.interface)
            ExFreePoolWithTag(camera.interface, kCameraTag);
        IoDetachDevice(camera.lower);
        // camera lies in this device's extension, so the deletion comes last and nothing reads
        // camera after it.
        IoDeleteDevice(device);
        return status;
    }
    default:
        IoSkipCurrentIrpStackLocation(irp);
        return IoCallDriver(camera.lower, irp);
    }
}

NTSTATUS cameraPower(PDEVICE_OBJECT device, PIRP irp)
{
    // This has to be called while the current stack location is still this driver's, hence before
    // the skip.
    PoStartNextPowerIrp(irp);
    IoSkipCurrentIrpStackLocation(irp);
    return PoCallDriver(cameraOf(device).lower, irp);
}

NTSTATUS cameraAddDevice(PDRIVER_OBJECT driver, PDEVICE_OBJECT pdo)
{
    PDEVICE_OBJECT device = nullptr;
    const NTSTATUS status = IoCreateDevice(
        driver, sizeof(CameraDriverExtension), nullptr, FILE_DEVICE_UNKNOWN, 0, false, &device);
    if (!NT_SUCCESS(status))
        return status;
    CameraDriverExtension& camera = cameraOf(device);
    // Null pointers in the extension mean nothing is allocated yet; keepInterface and the remove
    // branch rely on this.
    std::memset(&camera, 0, sizeof(camera));
    camera.self = device;
    camera.lower = IoAttachDeviceToDeviceStack(device, pdo);
    device->Flags &= ~DO_DEVICE_INITIALIZING;
    return STATUS_SUCCESS;
}

NTSTATUS cameraEntry(PDRIVER_OBJECT driver, PUNICODE_STRING)
{
    driver->DriverExtension->AddDevice = cameraAddDevice;
    driver->MajorFunction[IRP_MJ_PNP] = cameraPnp;
    driver->MajorFunction[IRP_MJ_POWER] = cameraPower;
    return STATUS_SUCCESS;
}

// Puts the value together byte by byte, so at needs no alignment: 00 02 00 00 gives 0x200, or 512.
ULONG readLE32(const UCHAR* at)
{
    return ULONG(at[0]) | ULONG(at[1]) << 8 | ULONG(at[2]) << 16 | ULONG(at[3]) << 24;
}

// The length is compared first, so a shorter packet is rejected before either mark is read. tail
// is where the closing mark begins: 60 of 64 bytes in a bulk header, 32 of 36 in an isochronous
// one.
bool isHeader(const UCHAR* at, ULONG length, ULONG size, ULONG tail)
{
    return length == size && std::memcmp(at, "Begi", 4) == 0 && std::memcmp(at + tail, "nImg", 4) == 0;
}

NTSTATUS bulkRead(CameraDriverExtension& camera, const USBD_PIPE_INFORMATION& pipe, UCHAR* buffer,
    ULONG length, ULONG* received)
{
    URB urb{};
    _URB_BULK_OR_INTERRUPT_TRANSFER& bulk = urb.UrbBulkOrInterruptTransfer;
    bulk.Hdr.Length = sizeof(bulk);
    bulk.Hdr.Function = URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER;
    bulk.PipeHandle = pipe.PipeHandle;
    bulk.TransferFlags = USBD_TRANSFER_DIRECTION_IN | USBD_SHORT_TRANSFER_OK;
    bulk.TransferBuffer = buffer;
    bulk.TransferBufferLength = length;
    const NTSTATUS status = submitSync(camera, &urb);
    *received = bulk.TransferBufferLength;
    return status;
}

// One isochronous transfer of the stream, sent again and again.
struct IsoRecord {
    PIRP irp;
    PURB urb;
    UCHAR* buffer;
    // Clear while the transfer is in flight. As a notification event it stays set after
    // completion, so further waits pass at once until sendIso clears it.
    KEVENT done;
};

// The record must not be in flight, since its request block, IRP and event are all set up anew. A
// startFrame of 0 asks for the next free frame.
void sendIso(
    CameraDriverExtension& camera, IsoRecord& record, const USBD_PIPE_INFORMATION& pipe, ULONG startFrame)
{
    // The low 11 bits of an endpoint's packet size are the bytes; the bits above count extra
    // transactions. 0x1400 gives 0x400, or 1024 bytes.
    const ULONG packet = pipe.MaximumPacketSize & 0x7FF;
    std::memset(record.urb, 0, GET_ISO_URB_SIZE(kIsoPackets));
    _URB_ISOCH_TRANSFER& iso = record.urb->UrbIsochronousTransfer;
    iso.Hdr.Length = GET_ISO_URB_SIZE(kIsoPackets);
    iso.Hdr.Function = URB_FUNCTION_ISOCH_TRANSFER;
    iso.PipeHandle = pipe.PipeHandle;
    iso.TransferFlags = USBD_TRANSFER_DIRECTION_IN | USBD_SHORT_TRANSFER_OK
        | (startFrame ? 0 : USBD_START_ISO_TRANSFER_ASAP);
    iso.StartFrame = startFrame;
    iso.TransferBuffer = record.buffer;
    iso.TransferBufferLength = packet * kIsoPackets;
    iso.NumberOfPackets = kIsoPackets;
    // Each packet has a fixed slot, so a short one leaves a gap: with 768-byte packets, packet 2
    // starts at 1536 whatever packet 1 held.
    for (ULONG j = 0; j < kIsoPackets; ++j)
        iso.IsoPacket[j].Offset = j * packet;
    // Reuse resets the IRP, so the request and the completion routine have to be set again for
    // each sending.
    IoReuseIrp(record.irp, STATUS_SUCCESS);
    PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(record.irp);
    next->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
    next->Parameters.DeviceIoControl.IoControlCode = IOCTL_INTERNAL_USB_SUBMIT_URB;
    next->Parameters.Others.Argument1 = record.urb;
    // Cleared before the IRP goes down; clearing later could erase the signal of a transfer that
    // has already ended.
    KeClearEvent(&record.done);
    IoSetCompletionRoutine(record.irp, signalDone, &record.done, true, true, true);
    IoCallDriver(camera.lower, record.irp);
}

// Setting 0 is taken to have no pipe and any other exactly one. A refused selection, for lack of
// bandwidth for example, leaves the kept interface record as it was.
NTSTATUS selectAlternate(CameraDriverExtension& camera, UCHAR alternateSetting)
{
    const ULONG pipes = alternateSetting ? 1 : 0;
    const size_t size = offsetof(_URB_SELECT_INTERFACE, Interface) + GET_USBD_INTERFACE_SIZE(pipes);
    auto* urb
        = static_cast<PURB>(ExAllocatePoolWithTag(NonPagedPool, std::max(size, sizeof(URB)), kCameraTag));
    if (!urb)
        return STATUS_INSUFFICIENT_RESOURCES;
    std::memset(urb, 0, std::max(size, sizeof(URB)));
    _URB_SELECT_INTERFACE& select = urb->UrbSelectInterface;
    select.Hdr.Length = USHORT(size);
    select.Hdr.Function = URB_FUNCTION_SELECT_INTERFACE;
    select.ConfigurationHandle = camera.configurationHandle;
    select.Interface.Length = GET_USBD_INTERFACE_SIZE(pipes);
    select.Interface.InterfaceNumber = 0;
    select.Interface.AlternateSetting = alternateSetting;
    select.Interface.NumberOfPipes = pipes;
    const NTSTATUS status = submitSync(camera, urb);
    if (NT_SUCCESS(status))
        keepInterface(camera, select.Interface);
    ExFreePoolWithTag(urb, kCameraTag);
    return status;
}

} // namespace

PDRIVER_OBJECT LoadCameraTestDriver()
{
    PDRIVER_OBJECT driver = nullptr;
    wdm::LoadDriver(cameraEntry, u"usbdtestcamera", &driver);
    return driver;
}

// The reference points into the extension of the device attached directly above physicalDevice, so
// it ends with that device's removal.
CameraDriverExtension& CameraDriverOf(PDEVICE_OBJECT physicalDevice)
{
    return cameraOf(physicalDevice->AttachedDevice);
}

// Each frame takes two reads: a header with the sizes, then the data. Frames read before a failure
// stay in frames.
NTSTATUS ReadBulkFrames(CameraDriverExtension& camera, int count, std::vector<std::vector<UCHAR>>& frames)
{
    if (!camera.interface || camera.interface->NumberOfPipes < 2)
        return STATUS_INVALID_DEVICE_REQUEST;
    const USBD_PIPE_INFORMATION pipe = camera.interface->Pipes[1];
    const ULONG packet = pipe.MaximumPacketSize;
    NTSTATUS status = vendorRequest(camera, 3, 1, 2, nullptr, 0, false);
    if (!NT_SUCCESS(status))
        return status;
    constexpr ULONG kLargest = 0x180000;
    auto* buffer = static_cast<UCHAR*>(ExAllocatePoolWithTag(NonPagedPool, kLargest, kCameraTag));
    if (!buffer)
        return STATUS_INSUFFICIENT_RESOURCES;
    for (int i = 0; i < count && NT_SUCCESS(status); ++i) {
        ULONG received = 0;
        status = bulkRead(camera, pipe, buffer, packet, &received);
        if (!NT_SUCCESS(status))
            break;
        const ULONG total = readLE32(buffer + 4);
        const ULONG payload = readLE32(buffer + 8);
        // total must be whole packets that fit the buffer; payload is the part of it that is kept.
        // 70001 bytes in 512-byte packets need a total of at least 70144, or 137 packets.
        if (!isHeader(buffer, received, 64, 60) || total > kLargest || total % packet || payload > total) {
            status = STATUS_DEVICE_DATA_ERROR;
            break;
        }
        status = bulkRead(camera, pipe, buffer, total, &received);
        if (NT_SUCCESS(status) && received < payload)
            status = STATUS_DEVICE_DATA_ERROR;
        if (NT_SUCCESS(status))
            frames.emplace_back(buffer, buffer + payload);
    }
    ExFreePoolWithTag(buffer, kCameraTag);
    // Sent after a failed read as well; the read's error then outranks the result of stopping.
    const NTSTATUS stopped = vendorRequest(camera, 3, 0, 2, nullptr, 0, false);
    return NT_SUCCESS(status) ? stopped : status;
}

// Call it with frames empty, as count is compared with its whole size, and with a nonzero setting,
// as Pipes[0] is read. Two transfers take turns, so one is queued while the other's packets are
// sorted out.
NTSTATUS ReadIsochronousFrames(
    CameraDriverExtension& camera, UCHAR alternateSetting, int count, std::vector<std::vector<UCHAR>>& frames)
{
    NTSTATUS status = selectAlternate(camera, alternateSetting);
    if (!NT_SUCCESS(status))
        return status;
    const USBD_PIPE_INFORMATION pipe = camera.interface->Pipes[0];
    const ULONG packet = pipe.MaximumPacketSize & 0x7FF;
    URB now{};
    now.UrbGetCurrentFrameNumber.Hdr.Length = sizeof(_URB_GET_CURRENT_FRAME_NUMBER);
    now.UrbGetCurrentFrameNumber.Hdr.Function = URB_FUNCTION_GET_CURRENT_FRAME_NUMBER;
    status = submitSync(camera, &now);
    if (!NT_SUCCESS(status))
        return status;

    IsoRecord records[2] = {};
    for (IsoRecord& record : records) {
        record.irp = IoAllocateIrp(camera.lower->StackSize, false);
        record.urb = static_cast<PURB>(
            ExAllocatePoolWithTag(NonPagedPool, GET_ISO_URB_SIZE(kIsoPackets), kCameraTag));
        record.buffer
            = static_cast<UCHAR*>(ExAllocatePoolWithTag(NonPagedPool, packet * kIsoPackets, kCameraTag));
        KeInitializeEvent(&record.done, NotificationEvent, false);
    }
    // Ten frames of lead keep the start from being past when the request arrives. The transfers
    // cover adjoining frames: at frame 100 the first takes 110 to 173, the second 174 to 237.
    const ULONG first = now.UrbGetCurrentFrameNumber.FrameNumber + 10;
    sendIso(camera, records[0], pipe, first);
    sendIso(camera, records[1], pipe, first + kIsoPackets);

    // The picture being put together; data before the first header is not a whole picture.
    std::vector<UCHAR> picture;
    ULONG announced = 0;
    bool inPicture = false;
    for (int turn = 0; NT_SUCCESS(status) && int(frames.size()) < count; turn ^= 1) {
        IsoRecord& record = records[turn];
        KeWaitForSingleObject(&record.done, Executive, KernelMode, false, nullptr);
        status = record.irp->IoStatus.Status;
        if (!NT_SUCCESS(status))
            break;
        const _URB_ISOCH_TRANSFER& iso = record.urb->UrbIsochronousTransfer;
        for (ULONG j = 0; j < iso.NumberOfPackets; ++j) {
            const USBD_ISO_PACKET_DESCRIPTOR& done = iso.IsoPacket[j];
            // A failed packet adds nothing, so its picture falls short of the announced size and
            // is dropped at the next header.
            const ULONG length = USBD_ERROR(done.Status) ? 0 : done.Length;
            const UCHAR* data = record.buffer + done.Offset;
            if (isHeader(data, length, 36, 32)) {
                // A picture is finished only when the next header arrives, so three pictures need
                // at least four headers. One transfer can hold several headers, hence the second
                // look at count.
                if (inPicture && picture.size() == announced && int(frames.size()) < count)
                    frames.push_back(picture);
                picture.clear();
                announced = readLE32(data + 8);
                inPicture = true;
            } else if (inPicture) {
                picture.insert(picture.end(), data, data + length);
            }
        }
        // Once there are enough pictures the record is not sent again; its event stays set and the
        // wait below passes at once.
        if (int(frames.size()) < count)
            sendIso(camera, record, pipe, 0);
    }
    // The other transfer is still in flight.
    for (IsoRecord& record : records) {
        // The bus may write to the buffer and request block until the event is set, so nothing is
        // freed earlier.
        KeWaitForSingleObject(&record.done, Executive, KernelMode, false, nullptr);
        IoFreeIrp(record.irp);
        ExFreePoolWithTag(record.urb, kCameraTag);
        ExFreePoolWithTag(record.buffer, kCameraTag);
    }
    // Going back to the setting without endpoints also replaces the kept interface record, so it
    // then has no pipes.
    const NTSTATUS back = selectAlternate(camera, 0);
    return NT_SUCCESS(status) ? back : status;
}

} // namespace usbdtest
