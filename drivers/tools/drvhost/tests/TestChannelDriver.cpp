// The smallest command-channel driver drvhost can talk to: one camera, named "TarvexUSB0",
// started with its device and configuration descriptors and the first interface selected;
// it serves the codes drvhost sends (descriptors, the stack version, strings, the pipe list
// and class or vendor control requests) through URBs to the bus below it, and nothing more.

#include "drivers/tools/drvhost/CommandChannel.h"
#include "platform/usbd/Urb.h"
#include "platform/usbd/UsbDescriptors.h"
#include "platform/usbd/Usbd.h"
#include "platform/wdm/Device.h"
#include "platform/wdm/Dispatcher.h"
#include "platform/wdm/Pnp.h"
#include "platform/wdm/Pool.h"

#include <algorithm>
#include <cstring>

namespace {

// Marks the configuration buffer and the kept interface information. Each is freed with this same
// tag, while the URB that the USBD helper builds is freed with kUsbdUrbTag.
constexpr ULONG kChannelTag = 0x68435454; // "TTCh"

// State of the one device, living in its device object's extension. IoCreateDevice hands it over
// zeroed, so `started` is false and `interface` null until a start succeeds in filling them.
// `lower` is set when the device is added, and the remaining fields by the start request.
struct ChannelExtension {
    PDEVICE_OBJECT lower;
    bool started;
    USB_DEVICE_DESCRIPTOR device;
    PUSBD_INTERFACE_INFORMATION interface; // pool
};

ChannelExtension& channelOf(PDEVICE_OBJECT device)
{
    return *static_cast<ChannelExtension*>(device->DeviceExtension);
}

// Completes the request and returns the same status, so a dispatch routine can end with one call.
// The status comes back from the parameter because the IRP may no longer be touched after
// IoCompleteRequest.
NTSTATUS finishChannelRequest(PIRP irp, NTSTATUS status, ULONG_PTR information = 0)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

// A URB whose own status is an error fails the request even when the bus completed it.
NTSTATUS submitChannelUrb(ChannelExtension& channel, PURB urb)
{
    // Event and status block are on this stack, so the function must not return before the bus has
    // completed the request. That is why the wait below has no timeout.
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, false);
    IO_STATUS_BLOCK status{};
    PIRP irp = IoBuildDeviceIoControlRequest(
        IOCTL_INTERNAL_USB_SUBMIT_URB, channel.lower, nullptr, 0, nullptr, 0, true, &done, &status);
    if (!irp)
        return STATUS_INSUFFICIENT_RESOURCES;
    // The internal submit code carries no buffers. The bus finds the URB in Argument1 of its own
    // stack location, which is the next one as seen from here.
    IoGetNextIrpStackLocation(irp)->Parameters.Others.Argument1 = urb;
    if (IoCallDriver(channel.lower, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, false, nullptr);
    if (NT_SUCCESS(status.Status) && USBD_ERROR(urb->UrbHeader.Status))
        return STATUS_UNSUCCESSFUL;
    // The result is taken from the status block, since IoCallDriver may have returned only
    // STATUS_PENDING.
    return status.Status;
}

// Reads one descriptor into `buffer`, which must hold `length` bytes. `received` is always set: to
// the length the URB carries after completion, or to 0 on failure. The URB can be a local because
// submitChannelUrb waits for its completion.
NTSTATUS channelDescriptor(ChannelExtension& channel, UCHAR type, UCHAR index, USHORT language, PVOID buffer,
    ULONG length, ULONG* received)
{
    URB urb{};
    _URB_CONTROL_DESCRIPTOR_REQUEST& request = urb.UrbControlDescriptorRequest;
    request.Hdr.Length = sizeof(request);
    request.Hdr.Function = URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE;
    request.DescriptorType = type;
    request.Index = index;
    request.LanguageId = language;
    request.TransferBuffer = buffer;
    request.TransferBufferLength = length;
    const NTSTATUS status = submitChannelUrb(channel, &urb);
    *received = NT_SUCCESS(status) ? request.TransferBufferLength : 0;
    return status;
}

// Caches the device descriptor, then reads the configuration in two steps, because its full size
// is known only from the header. It then selects the first interface found and keeps a copy of the
// resulting interface information for the pipe list. Runs only after the bus below has started.
NTSTATUS startChannel(ChannelExtension& channel)
{
    ULONG received = 0;
    NTSTATUS status = channelDescriptor(
        channel, USB_DEVICE_DESCRIPTOR_TYPE, 0, 0, &channel.device, sizeof(channel.device), &received);
    if (!NT_SUCCESS(status))
        return status;
    USB_CONFIGURATION_DESCRIPTOR head{};
    status
        = channelDescriptor(channel, USB_CONFIGURATION_DESCRIPTOR_TYPE, 0, 0, &head, sizeof(head), &received);
    // A total length below the header's own 9 bytes cannot be a valid configuration, so a read
    // that succeeded is still turned into an error. With a total of 32, the next read allocates
    // and asks for 32 bytes.
    if (!NT_SUCCESS(status) || head.wTotalLength < sizeof(head))
        return NT_SUCCESS(status) ? STATUS_DEVICE_DATA_ERROR : status;
    auto* configuration = static_cast<PUSB_CONFIGURATION_DESCRIPTOR>(
        ExAllocatePoolWithTag(NonPagedPool, head.wTotalLength, kChannelTag));
    if (!configuration)
        return STATUS_INSUFFICIENT_RESOURCES;
    status = channelDescriptor(
        channel, USB_CONFIGURATION_DESCRIPTOR_TYPE, 0, 0, configuration, head.wTotalLength, &received);
    PURB urb = nullptr;
    // The second entry stays zero: its null descriptor ends the list for
    // USBD_CreateConfigurationRequestEx.
    USBD_INTERFACE_LIST_ENTRY list[2] = {};
    if (NT_SUCCESS(status)) {
        // The -1 arguments match any interface number, alternate setting, class, subclass and
        // protocol, so the first interface descriptor is taken.
        list[0].InterfaceDescriptor
            = USBD_ParseConfigurationDescriptorEx(configuration, configuration, -1, -1, -1, -1, -1);
        urb = list[0].InterfaceDescriptor ? USBD_CreateConfigurationRequestEx(configuration, list) : nullptr;
        status = urb ? submitChannelUrb(channel, urb) : STATUS_DEVICE_DATA_ERROR;
    }
    if (NT_SUCCESS(status)) {
        // This points into the URB, so it must be copied before the URB is freed below. Length
        // covers the pipe entries that follow the fixed part, which sizeof would not.
        const PUSBD_INTERFACE_INFORMATION selected = list[0].Interface;
        channel.interface = static_cast<PUSBD_INTERFACE_INFORMATION>(
            ExAllocatePoolWithTag(NonPagedPool, selected->Length, kChannelTag));
        if (channel.interface)
            std::memcpy(channel.interface, selected, selected->Length);
    }
    if (urb)
        ExFreePoolWithTag(urb, kUsbdUrbTag);
    ExFreePoolWithTag(configuration, kChannelTag);
    return status;
}

// The 10-byte control request block; the data stage is the output buffer.
NTSTATUS controlRequest(ChannelExtension& channel, PIRP irp, const UCHAR* block, ULONG blockLength,
    ULONG outputLength, ULONG_PTR* transferred)
{
    if (blockLength != 10)
        return STATUS_INVALID_PARAMETER;
    // Row is the request type less one, column the recipient. Type 2 with recipient 0 gives
    // URB_FUNCTION_VENDOR_DEVICE.
    static constexpr USHORT kFunctions[2][4] = {
        {URB_FUNCTION_CLASS_DEVICE, URB_FUNCTION_CLASS_INTERFACE, URB_FUNCTION_CLASS_ENDPOINT,
            URB_FUNCTION_CLASS_OTHER},
        {URB_FUNCTION_VENDOR_DEVICE, URB_FUNCTION_VENDOR_INTERFACE, URB_FUNCTION_VENDOR_ENDPOINT,
            URB_FUNCTION_VENDOR_OTHER},
    };
    const UCHAR type = block[1], recipient = block[2];
    // Keeps both table indexes in range. Type 0 would otherwise index row -1; the recipient is
    // unsigned and needs only the upper bound.
    if (type < 1 || type > 2 || recipient > 3)
        return STATUS_INVALID_PARAMETER;
    PVOID data = nullptr;
    // A request without a data stage goes out with a null buffer and length 0. Otherwise the
    // caller's output buffer is reached through the MDL, whichever way the data flows.
    if (outputLength) {
        data = irp->MdlAddress ? MmGetSystemAddressForMdlSafe(irp->MdlAddress, 0) : nullptr;
        if (!data)
            return STATUS_INSUFFICIENT_RESOURCES;
    }
    URB urb{};
    _URB_CONTROL_VENDOR_OR_CLASS_REQUEST& request = urb.UrbControlVendorClassRequest;
    request.Hdr.Length = sizeof(request);
    request.Hdr.Function = kFunctions[type - 1][recipient];
    // A nonzero first byte means device to host. Short transfers are accepted, so a device may
    // answer with less than the buffer holds.
    request.TransferFlags
        = (block[0] ? USBD_TRANSFER_DIRECTION_IN : USBD_TRANSFER_DIRECTION_OUT) | USBD_SHORT_TRANSFER_OK;
    request.TransferBuffer = data;
    request.TransferBufferLength = outputLength;
    request.Request = block[4];
    // Value and index are little-endian: bytes 0C 02 make 0x020C.
    request.Value = USHORT(block[6] | block[7] << 8);
    request.Index = USHORT(block[8] | block[9] << 8);
    const NTSTATUS status = submitChannelUrb(channel, &urb);
    *transferred = NT_SUCCESS(status) ? request.TransferBufferLength : 0;
    return status;
}

// Each case completes the IRP exactly once, through finishChannelRequest. `buffer` is the system
// buffer, shared by input and output, so input must be read before output is written.
NTSTATUS channelDeviceControl(PDEVICE_OBJECT device, PIRP irp)
{
    ChannelExtension& channel = channelOf(device);
    PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
    const ULONG inputLength = location->Parameters.DeviceIoControl.InputBufferLength;
    const ULONG outputLength = location->Parameters.DeviceIoControl.OutputBufferLength;
    auto* buffer = static_cast<UCHAR*>(irp->AssociatedIrp.SystemBuffer);
    ULONG received = 0;
    switch (location->Parameters.DeviceIoControl.IoControlCode) {
    case IOCTL_TARVEXUSB_GET_DEVICE_DESCRIPTOR: {
        // Answered from the copy cached at start, without bus traffic. The descriptor has 18
        // bytes: a caller offering 64 gets 18, one offering 8 gets the first 8.
        const ULONG length = std::min<ULONG>(outputLength, sizeof(channel.device));
        std::memcpy(buffer, &channel.device, length);
        return finishChannelRequest(irp, STATUS_SUCCESS, length);
    }
    case IOCTL_TARVEXUSB_GET_CONFIG_DESCRIPTOR:
        channelDescriptor(channel, USB_CONFIGURATION_DESCRIPTOR_TYPE, 0, 0, buffer, outputLength, &received);
        return finishChannelRequest(irp, STATUS_SUCCESS, received);
    case IOCTL_TARVEXUSB_GET_USBD_VERSION: {
        USBD_VERSION_INFORMATION version{};
        // The version is given whole or not at all, unlike the descriptors, which are cut to the
        // caller's length.
        if (outputLength < sizeof(version))
            return finishChannelRequest(irp, STATUS_UNSUCCESSFUL);
        USBD_GetUSBDIVersion(&version);
        std::memcpy(buffer, &version, sizeof(version));
        return finishChannelRequest(irp, STATUS_SUCCESS, sizeof(version));
    }
    case IOCTL_TARVEXUSB_GET_STRING_DESCRIPTOR: {
        if (inputLength < 4 || outputLength == 0)
            return finishChannelRequest(irp, STATUS_INVALID_PARAMETER);
        // Index and language are taken out first, because the descriptor is then written over the
        // same buffer. Bytes 2 and 3 are the language, low byte first: 09 04 is 0x0409.
        const UCHAR index = buffer[0];
        const USHORT language = USHORT(buffer[2] | buffer[3] << 8);
        channelDescriptor(
            channel, USB_STRING_DESCRIPTOR_TYPE, index, language, buffer, outputLength, &received);
        return finishChannelRequest(irp, received ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL, received);
    }
    case IOCTL_TARVEXUSB_GET_PIPE_INFO: {
        // Without kept interface information the answer is an empty success.
        const ULONG length = channel.interface ? std::min<ULONG>(outputLength, channel.interface->Length) : 0;
        if (length)
            std::memcpy(buffer, channel.interface, length);
        return finishChannelRequest(irp, STATUS_SUCCESS, length);
    }
    case IOCTL_TARVEXUSB_CONTROL_REQUEST: {
        ULONG_PTR transferred = 0;
        const NTSTATUS status = controlRequest(channel, irp, buffer, inputLength, outputLength, &transferred);
        return finishChannelRequest(irp, status, transferred);
    }
    default:
        return finishChannelRequest(irp, STATUS_INVALID_PARAMETER);
    }
}

// Opening the device fails until a start has succeeded.
NTSTATUS channelCreate(PDEVICE_OBJECT device, PIRP irp)
{
    return finishChannelRequest(irp, channelOf(device).started ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL);
}

NTSTATUS channelClose(PDEVICE_OBJECT, PIRP irp)
{
    return finishChannelRequest(irp, STATUS_SUCCESS);
}

// Returning STATUS_MORE_PROCESSING_REQUIRED halts completion here, so channelPnp owns the start
// IRP again and can finish it after its own work. `context` is the event on channelPnp's stack.
NTSTATUS channelStartDone(PDEVICE_OBJECT, PIRP, PVOID context)
{
    KeSetEvent(static_cast<PKEVENT>(context), IO_NO_INCREMENT, false);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

NTSTATUS channelPnp(PDEVICE_OBJECT device, PIRP irp)
{
    ChannelExtension& channel = channelOf(device);
    switch (IoGetCurrentIrpStackLocation(irp)->MinorFunction) {
    case IRP_MN_START_DEVICE: {
        KEVENT done;
        KeInitializeEvent(&done, NotificationEvent, false);
        // The stack location is copied rather than skipped, because the completion routine needs a
        // location of its own below this one.
        IoCopyCurrentIrpStackLocationToNext(irp);
        IoSetCompletionRoutine(irp, channelStartDone, &done, true, true, true);
        if (IoCallDriver(channel.lower, irp) == STATUS_PENDING)
            KeWaitForSingleObject(&done, Executive, KernelMode, false, nullptr);
        NTSTATUS status = irp->IoStatus.Status;
        // The device can answer descriptor requests only once the bus driver has started it, so
        // the driver's own start comes second.
        if (NT_SUCCESS(status))
            status = startChannel(channel);
        channel.started = NT_SUCCESS(status);
        return finishChannelRequest(irp, status);
    }
    case IRP_MN_REMOVE_DEVICE: {
        IoSkipCurrentIrpStackLocation(irp);
        // The lower driver completes this IRP, so only the returned status is used afterwards. The
        // extension goes away with the device object, so IoDeleteDevice comes last, after
        // `interface` and `lower` have been used.
        const NTSTATUS status = IoCallDriver(channel.lower, irp);
        if (channel.interface)
            ExFreePoolWithTag(channel.interface, kChannelTag);
        UNICODE_STRING link;
        RtlInitUnicodeString(&link, u"\\DosDevices\\TarvexUSB0");
        IoDeleteSymbolicLink(&link);
        IoDetachDevice(channel.lower);
        IoDeleteDevice(device);
        return status;
    }
    default:
        IoSkipCurrentIrpStackLocation(irp);
        return IoCallDriver(channel.lower, irp);
    }
}

NTSTATUS channelPower(PDEVICE_OBJECT device, PIRP irp)
{
    // Must be called while this driver's stack location is still current, so before the skip.
    PoStartNextPowerIrp(irp);
    IoSkipCurrentIrpStackLocation(irp);
    return PoCallDriver(channelOf(device).lower, irp);
}

NTSTATUS channelAddDevice(PDRIVER_OBJECT driver, PDEVICE_OBJECT pdo)
{
    UNICODE_STRING name, link;
    RtlInitUnicodeString(&name, u"\\Device\\TarvexUSB0");
    RtlInitUnicodeString(&link, u"\\DosDevices\\TarvexUSB0");
    PDEVICE_OBJECT device = nullptr;
    NTSTATUS status
        = IoCreateDevice(driver, sizeof(ChannelExtension), &name, FILE_DEVICE_UNKNOWN, 0, false, &device);
    if (!NT_SUCCESS(status))
        return status;
    status = IoCreateSymbolicLink(&link, &name);
    if (!NT_SUCCESS(status)) {
        // Undoes the creation, so a failed add leaves no device behind.
        IoDeleteDevice(device);
        return status;
    }
    ChannelExtension& channel = channelOf(device);
    channel.lower = IoAttachDeviceToDeviceStack(device, pdo);
    device->Flags |= DO_DIRECT_IO;
    // Cleared last, once `lower` is set. For devices made in AddDevice the driver has to clear
    // this flag itself.
    device->Flags &= ~DO_DEVICE_INITIALIZING;
    return STATUS_SUCCESS;
}

} // namespace

// C linkage and default visibility keep the entry point exported under its plain name, while
// everything else here stays local to the unnamed namespace.
extern "C" __attribute__((visibility("default"))) NTSTATUS DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING)
{
    driver->DriverExtension->AddDevice = channelAddDevice;
    driver->MajorFunction[IRP_MJ_CREATE] = channelCreate;
    driver->MajorFunction[IRP_MJ_CLOSE] = channelClose;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = channelDeviceControl;
    driver->MajorFunction[IRP_MJ_PNP] = channelPnp;
    driver->MajorFunction[IRP_MJ_POWER] = channelPower;
    return STATUS_SUCCESS;
}
