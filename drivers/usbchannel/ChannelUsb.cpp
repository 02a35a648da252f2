// The channel's USB operations: URBs sent down the stack and waited for, the descriptors,
// the configuration at start, interface selection, vendor requests, pipe requests and bulk
// transfers.

#include "drivers/usbchannel/UsbChannel.h"
#include "platform/wdm/Pool.h"

#include <cstring>

namespace usbchannel {

namespace {

// The whole configuration is first asked for in a buffer of this size.
constexpr ULONG kFirstConfigurationBuffer = 265;

// The memory is not cleared; callers zero or fill it themselves. Null when the pool is exhausted.
template <typename T> T* usbAllocate(SIZE_T bytes)
{
    return static_cast<T*>(ExAllocatePoolWithTag(NonPagedPool, bytes, kChannelTag));
}

// A copy of the interface information the bus filled in, kept until the next selection.
void keepInterface(ChannelExtension& channel, const USBD_INTERFACE_INFORMATION& selected)
{
    // The source lies inside a URB that the caller frees right afterwards. Length covers the pipe
    // array too, so the pipe handles come along.
    auto* copy = usbAllocate<USBD_INTERFACE_INFORMATION>(selected.Length);
    if (!copy)
        return;
    std::memcpy(copy, &selected, selected.Length);
    // The old copy goes only after the new one is filled. Pointers into the former
    // channel.interface are invalid from here on.
    if (channel.interface)
        ExFreePoolWithTag(channel.interface, kChannelTag);
    channel.interface = copy;
}

// An internal request to the bus below with the URB (or nothing) as its argument, waited for.
NTSTATUS callBusAndWait(ChannelExtension& channel, ULONG code, PURB urb)
{
    // Event and status block live on this stack, which is possible only because the function does
    // not return while the request is pending. It has to run at PASSIVE_LEVEL, as
    // IoBuildDeviceIoControlRequest requires.
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, false);
    IO_STATUS_BLOCK result{};
    PIRP irp = IoBuildDeviceIoControlRequest(
        code, channel.lowerDevice, nullptr, 0, nullptr, 0, true, &done, &result);
    if (!irp)
        return STATUS_INSUFFICIENT_RESOURCES;
    // The bus driver looks for the URB in Argument1 of its own stack location, which is still the
    // next one before IoCallDriver.
    IoGetNextIrpStackLocation(irp)->Parameters.Others.Argument1 = urb;
    if (IoCallDriver(channel.lowerDevice, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, false, nullptr);
    return result.Status;
}

} // namespace

// Joins two results: that of the IRP and the one the bus leaves in the URB header. A failed IRP
// keeps its status, while a good IRP with a USBD error becomes STATUS_UNSUCCESSFUL.
NTSTATUS SubmitUrb(ChannelExtension& channel, PURB urb)
{
    const NTSTATUS status = callBusAndWait(channel, IOCTL_INTERNAL_USB_SUBMIT_URB, urb);
    // Interlocked because the isochronous completion routine stores here as well. A URB without an
    // error leaves the earlier value standing.
    if (USBD_ERROR(urb->UrbHeader.Status))
        InterlockedExchange(&channel.lastUsbError, urb->UrbHeader.Status);
    if (NT_SUCCESS(status) && USBD_ERROR(urb->UrbHeader.Status))
        return STATUS_UNSUCCESSFUL;
    return status;
}

// Reads up to length bytes. The bus replaces TransferBufferLength with the number that arrived,
// which is handed back in received; on failure received is 0, so callers need not tell the cases
// apart before comparing sizes.
NTSTATUS GetDescriptor(ChannelExtension& channel, UCHAR type, UCHAR index, USHORT language, PVOID buffer,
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
    const NTSTATUS status = SubmitUrb(channel, &urb);
    *received = NT_SUCCESS(status) ? request.TransferBufferLength : 0;
    return status;
}

// Returns a descriptor the caller frees with kChannelTag, or null with a failure in status. If the
// first buffer is too small, the length the device reported sizes a second one: with a total of
// 400, the first read stops at 265 and the second asks for 400.
PUSB_CONFIGURATION_DESCRIPTOR ReadWholeConfiguration(ChannelExtension& channel, NTSTATUS* status)
{
    ULONG size = kFirstConfigurationBuffer;
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto* descriptor = usbAllocate<USB_CONFIGURATION_DESCRIPTOR>(size);
        if (!descriptor) {
            *status = STATUS_NO_MEMORY;
            return nullptr;
        }
        ULONG received = 0;
        *status
            = GetDescriptor(channel, USB_CONFIGURATION_DESCRIPTOR_TYPE, 0, 0, descriptor, size, &received);
        // The buffer was not cleared, so wTotalLength is looked at only when the whole header has
        // arrived.
        const ULONG total = received >= sizeof(USB_CONFIGURATION_DESCRIPTOR) ? descriptor->wTotalLength : 0;
        if (!NT_SUCCESS(*status) || total < sizeof(USB_CONFIGURATION_DESCRIPTOR)) {
            ExFreePoolWithTag(descriptor, kChannelTag);
            // A read that succeeded but brought too little still has to give a failure status
            // along with the null.
            if (NT_SUCCESS(*status))
                *status = STATUS_UNSUCCESSFUL;
            return nullptr;
        }
        // Growing is allowed once. A device that reports a still larger total the second time
        // fails the check below instead of keeping the loop going.
        if (total > size && attempt == 0) {
            ExFreePoolWithTag(descriptor, kChannelTag);
            size = total;
            continue;
        }
        // Whoever parses the result walks wTotalLength bytes, so all of them must have been
        // received.
        if (total > received) {
            ExFreePoolWithTag(descriptor, kChannelTag);
            *status = STATUS_UNSUCCESSFUL;
            return nullptr;
        }
        return descriptor;
    }
    *status = STATUS_UNSUCCESSFUL;
    return nullptr;
}

NTSTATUS StartChannel(ChannelExtension& channel)
{
    channel.linkCreated = true;
    // The buffer is kept in the channel and used again if the channel is started another time.
    if (!channel.deviceDescriptor) {
        channel.deviceDescriptor = usbAllocate<USB_DEVICE_DESCRIPTOR>(sizeof(USB_DEVICE_DESCRIPTOR));
        if (!channel.deviceDescriptor)
            return STATUS_NO_MEMORY;
    }
    std::memset(channel.deviceDescriptor, 0, sizeof(USB_DEVICE_DESCRIPTOR));
    ULONG received = 0;
    const NTSTATUS deviceStatus = GetDescriptor(channel, USB_DEVICE_DESCRIPTOR_TYPE, 0, 0,
        channel.deviceDescriptor, sizeof(USB_DEVICE_DESCRIPTOR), &received);
    if (!NT_SUCCESS(deviceStatus))
        return deviceStatus;

    // Just the header is read first, to learn wTotalLength before allocating.
    USB_CONFIGURATION_DESCRIPTOR head{};
    NTSTATUS status
        = GetDescriptor(channel, USB_CONFIGURATION_DESCRIPTOR_TYPE, 0, 0, &head, sizeof(head), &received);
    if (!NT_SUCCESS(status))
        return status;
    if (received < sizeof(head) || head.wTotalLength < sizeof(head))
        return STATUS_DEVICE_DATA_ERROR;
    // Room to spare behind the descriptor, as the device may report a little more.
    const ULONG room = ULONG(head.wTotalLength) + 16;
    auto* configuration = usbAllocate<USB_CONFIGURATION_DESCRIPTOR>(room);
    if (!configuration)
        return STATUS_NO_MEMORY;
    status = GetDescriptor(channel, USB_CONFIGURATION_DESCRIPTOR_TYPE, 0, 0, configuration, room, &received);
    // Fewer bytes than the header announced would let the parser run into memory that was never
    // filled.
    if (NT_SUCCESS(status) && received < head.wTotalLength)
        status = STATUS_DEVICE_DATA_ERROR;
    PURB urb = nullptr;
    USBD_INTERFACE_LIST_ENTRY list[2] = {};
    if (NT_SUCCESS(status)) {
        // The -1 arguments match anything, so this finds the first interface in the descriptor.
        // The second list entry stays zero and ends the list.
        list[0].InterfaceDescriptor
            = USBD_ParseConfigurationDescriptorEx(configuration, configuration, -1, -1, -1, -1, -1);
        urb = list[0].InterfaceDescriptor ? USBD_CreateConfigurationRequestEx(configuration, list) : nullptr;
        if (!list[0].InterfaceDescriptor)
            status = STATUS_DEVICE_DATA_ERROR;
        else if (!urb)
            status = STATUS_NO_MEMORY;
    }
    // The URB exists only if all steps before it succeeded.
    if (urb) {
        // USBD_CreateConfigurationRequestEx points the list entry into the URB itself, so this
        // reference is valid only until the URB is freed.
        USBD_INTERFACE_INFORMATION& interface = *list[0].Interface;
        // Set before submitting, since the bus reads the limit while it opens the pipes.
        for (ULONG p = 0; p < interface.NumberOfPipes; ++p)
            interface.Pipes[p].MaximumTransferSize = kChannelMaxTransfer;
        status = SubmitUrb(channel, urb);
        if (NT_SUCCESS(status)) {
            // SelectInterface needs this handle later, so a successful start has to come before
            // it.
            channel.configurationHandle = urb->UrbSelectConfiguration.ConfigurationHandle;
            keepInterface(channel, interface);
        }
        // Allocated by the USBD library and not by usbAllocate, hence the different tag.
        ExFreePoolWithTag(urb, kUsbdUrbTag);
    }
    // Freed after the submission, because the URB refers to this descriptor.
    ExFreePoolWithTag(configuration, kChannelTag);
    return NT_SUCCESS(status) ? deviceStatus : status;
}

// Reads the configuration again to learn how many endpoints the wanted setting has, since the URB
// must have room for that many pipes. The interface kept in the channel is replaced only after the
// bus accepted the selection.
NTSTATUS SelectInterface(ChannelExtension& channel, UCHAR number, UCHAR alternate)
{
    NTSTATUS status = STATUS_SUCCESS;
    PUSB_CONFIGURATION_DESCRIPTOR configuration = ReadWholeConfiguration(channel, &status);
    if (!configuration)
        return status;
    // Number and alternate setting must match; class, subclass and protocol are left open by the
    // -1 arguments.
    PUSB_INTERFACE_DESCRIPTOR descriptor
        = USBD_ParseConfigurationDescriptorEx(configuration, configuration, number, alternate, -1, -1, -1);
    if (!descriptor) {
        ExFreePoolWithTag(configuration, kChannelTag);
        return STATUS_INVALID_PARAMETER;
    }
    const ULONG pipes = descriptor->bNumEndpoints;
    const ULONG size = ULONG(offsetof(_URB_SELECT_INTERFACE, Interface)) + GET_USBD_INTERFACE_SIZE(pipes);
    // Never smaller than a full URB, although a setting with few pipes needs less; the clearing
    // below uses the same size.
    auto* urb = usbAllocate<URB>(size > sizeof(URB) ? size : sizeof(URB));
    if (!urb) {
        ExFreePoolWithTag(configuration, kChannelTag);
        return STATUS_NO_MEMORY;
    }
    std::memset(urb, 0, size > sizeof(URB) ? size : sizeof(URB));
    _URB_SELECT_INTERFACE& select = urb->UrbSelectInterface;
    select.Hdr.Length = USHORT(size);
    select.Hdr.Function = URB_FUNCTION_SELECT_INTERFACE;
    select.ConfigurationHandle = channel.configurationHandle;
    select.Interface.Length = GET_USBD_INTERFACE_SIZE(pipes);
    select.Interface.InterfaceNumber = number;
    select.Interface.AlternateSetting = alternate;
    select.Interface.NumberOfPipes = pipes;
    for (ULONG p = 0; p < pipes; ++p)
        select.Interface.Pipes[p].MaximumTransferSize = kChannelMaxTransfer;
    status = SubmitUrb(channel, urb);
    // The bus has by now written the new pipe handles into the URB, and they must be copied out
    // before it is freed.
    if (NT_SUCCESS(status))
        keepInterface(channel, select.Interface);
    ExFreePoolWithTag(urb, kChannelTag);
    ExFreePoolWithTag(configuration, kChannelTag);
    return status;
}

// Selecting a configuration with a null descriptor is how USB drivers put the device back into its
// unconfigured state.
NTSTATUS UnconfigureChannel(ChannelExtension& channel)
{
    URB urb{};
    urb.UrbSelectConfiguration.Hdr.Length = sizeof(_URB_SELECT_CONFIGURATION);
    urb.UrbSelectConfiguration.Hdr.Function = URB_FUNCTION_SELECT_CONFIGURATION;
    urb.UrbSelectConfiguration.ConfigurationDescriptor = nullptr;
    return SubmitUrb(channel, &urb);
}

// A control request to the device itself, not to an interface or endpoint. With toHost a reply
// shorter than length counts as success, and transferred, which may be null, tells how much came.
NTSTATUS VendorDeviceRequest(ChannelExtension& channel, UCHAR request, USHORT value, USHORT index,
    bool toHost, PVOID data, ULONG length, ULONG* transferred)
{
    URB urb{};
    _URB_CONTROL_VENDOR_OR_CLASS_REQUEST& vendor = urb.UrbControlVendorClassRequest;
    vendor.Hdr.Length = sizeof(vendor);
    vendor.Hdr.Function = URB_FUNCTION_VENDOR_DEVICE;
    vendor.TransferFlags = (toHost ? USBD_TRANSFER_DIRECTION_IN : USBD_TRANSFER_DIRECTION_OUT)
        | (toHost ? USBD_SHORT_TRANSFER_OK : 0);
    // A request without a data stage gets no buffer, whatever pointer the caller passed.
    vendor.TransferBuffer = length ? data : nullptr;
    vendor.TransferBufferLength = length;
    vendor.Request = request;
    vendor.Value = value;
    vendor.Index = index;
    const NTSTATUS status = SubmitUrb(channel, &urb);
    if (transferred)
        *transferred = NT_SUCCESS(status) ? vendor.TransferBufferLength : 0;
    return status;
}

// For the functions that need nothing but a pipe handle, such as the abort in AbortAllPipes.
NTSTATUS PipeRequest(ChannelExtension& channel, USHORT function, USBD_PIPE_HANDLE pipe)
{
    URB urb{};
    urb.UrbPipeRequest.Hdr.Length = sizeof(_URB_PIPE_REQUEST);
    urb.UrbPipeRequest.Hdr.Function = function;
    urb.UrbPipeRequest.PipeHandle = pipe;
    return SubmitUrb(channel, &urb);
}

// The pipe's endpoint address decides the direction: 0x81 has the direction bit set and reads,
// 0x02 writes. The wait has no timeout, so a silent device holds the caller until the transfer is
// ended some other way, for instance by aborting the pipe.
NTSTATUS BulkTransfer(ChannelExtension& channel, const USBD_PIPE_INFORMATION& pipe, PVOID buffer,
    ULONG length, ULONG* transferred)
{
    URB urb{};
    _URB_BULK_OR_INTERRUPT_TRANSFER& transfer = urb.UrbBulkOrInterruptTransfer;
    transfer.Hdr.Length = sizeof(transfer);
    transfer.Hdr.Function = URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER;
    transfer.PipeHandle = pipe.PipeHandle;
    transfer.TransferFlags = USBD_SHORT_TRANSFER_OK
        | ((pipe.EndpointAddress & USB_ENDPOINT_DIRECTION_MASK) ? USBD_TRANSFER_DIRECTION_IN : 0);
    transfer.TransferBuffer = buffer;
    transfer.TransferBufferLength = length;
    const NTSTATUS status = SubmitUrb(channel, &urb);
    if (transferred)
        *transferred = NT_SUCCESS(status) ? transfer.TransferBufferLength : 0;
    return status;
}

NTSTATUS ResetPort(ChannelExtension& channel)
{
    // Goes around SubmitUrb, which reads the URB header after the call; here there is no URB.
    return callBusAndWait(channel, IOCTL_INTERNAL_USB_RESET_PORT, nullptr);
}

void AbortAllPipes(ChannelExtension& channel)
{
    // Nothing is kept until an interface has been selected, so there are no pipes to abort before
    // that.
    if (!channel.interface)
        return;
    // The results are dropped so that one pipe's failure does not keep the others from being
    // aborted. Transfers pending on a pipe then complete as failed, which also ends a running
    // stream in itemDone.
    for (ULONG p = 0; p < channel.interface->NumberOfPipes; ++p)
        PipeRequest(channel, URB_FUNCTION_ABORT_PIPE, channel.interface->Pipes[p].PipeHandle);
}

} // namespace usbchannel
