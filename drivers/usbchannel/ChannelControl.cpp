// The channel's device-control codes: each request block read, turned into its URBs, and
// the request completed with its status and byte count. The byte count never exceeds the
// caller's output length, whatever the code reports.

#include "drivers/usbchannel/UsbChannel.h"
#include "drivers/usbchannel/UsbChannelIoctl.h"
#include "platform/base/ByteOrder.h"
#include "platform/usb/ChannelBlocks.h"
#include "platform/wdm/Pool.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace usbchannel {

namespace {

// One device-control call as its handler sees it. A handler returns the status and leaves its byte
// count in information, which starts at 0, so a path that sets nothing reports nothing. For the
// buffered codes the input and the output share system, so a handler must decode its block before
// it writes a reply there.
struct Request {
    ChannelExtension& channel;
    PIRP irp;
    ULONG inLength;
    ULONG outLength;
    UCHAR* system; // the buffered codes' buffer; the direct codes' input
    ULONG_PTR information = 0;
};

// The direct codes' data buffer, the caller's output; NULL when it is empty.
UCHAR* dataBuffer(Request& r)
{
    // NULL also comes back when the mapping fails. Callers that allow an empty buffer therefore
    // test outLength as well, to tell the two apart.
    if (!r.irp->MdlAddress || r.outLength == 0)
        return nullptr;
    return static_cast<UCHAR*>(MmGetSystemAddressForMdlSafe(r.irp->MdlAddress, NormalPagePriority));
}

bool bulkOrInterrupt(const USBD_PIPE_INFORMATION& pipe)
{
    return pipe.PipeType == UsbdPipeTypeBulk || pipe.PipeType == UsbdPipeTypeInterrupt;
}

// The pipe the block names in the selected interface: STATUS_UNSUCCESSFUL without one,
// STATUS_INVALID_PARAMETER for a number not below its pipe count.
NTSTATUS pipeOf(ChannelExtension& channel, std::optional<uint32_t> number, const USBD_PIPE_INFORMATION** pipe)
{
    // The number comes straight from a decoder, so a block too short to decode arrives empty and
    // is refused like a number out of range. With 3 pipes, 0 to 2 pass. The pointer is set only on
    // success and points into channel.interface, so it lives no longer than that.
    if (!channel.interface)
        return STATUS_UNSUCCESSFUL;
    if (!number || *number >= channel.interface->NumberOfPipes)
        return STATUS_INVALID_PARAMETER;
    *pipe = &channel.interface->Pipes[*number];
    return STATUS_SUCCESS;
}

// A reply longer than the caller's buffer is cut and still succeeds: an 18-byte device descriptor
// with an output length of 8 copies 8 bytes and reports 8. With no output length the buffer isn't
// touched.
NTSTATUS copyOut(Request& r, const void* from, ULONG length)
{
    const ULONG count = std::min(length, r.outLength);
    if (count)
        std::memcpy(r.system, from, count);
    r.information = count;
    return STATUS_SUCCESS;
}

NTSTATUS configDescriptor(Request& r)
{
    // The read's status is not passed on; the caller learns the outcome only from the byte count,
    // which stays 0 when there is no output buffer.
    ULONG received = 0;
    if (r.outLength)
        GetDescriptor(r.channel, USB_CONFIGURATION_DESCRIPTOR_TYPE, 0, 0, r.system, r.outLength, &received);
    r.information = received;
    return STATUS_SUCCESS;
}

// The block and the data stage share r.system. The block's fields are decoded into a copy first,
// so a device-to-host stage may overwrite it. The length is held against the larger of the two
// lengths because the I/O manager allocates a buffered code's buffer at that size.
NTSTATUS simpleVendorRequest(Request& r)
{
    const std::optional<usb::SimpleVendorRequest> block
        = usb::DecodeSimpleVendorRequest(r.system, r.inLength);
    if (!block)
        return STATUS_INVALID_PARAMETER;
    // The data stage is the request's own buffer from its first byte.
    if (block->length > std::max(r.inLength, r.outLength))
        return STATUS_INVALID_PARAMETER;
    ULONG transferred = 0;
    const NTSTATUS status = VendorDeviceRequest(r.channel, block->request, block->value, block->index,
        block->toHost, r.system, block->length, &transferred);
    // Only data that came from the device is returned; a host-to-device request reports 0 bytes.
    r.information = block->toHost ? transferred : 0;
    return status;
}

NTSTATUS fullConfigDescriptor(Request& r)
{
    NTSTATUS status = STATUS_SUCCESS;
    // The descriptor is a pool block that this function owns, so it is copied out before it is
    // freed. Without one the request succeeds with 0 bytes.
    PUSB_CONFIGURATION_DESCRIPTOR descriptor = ReadWholeConfiguration(r.channel, &status);
    if (!descriptor)
        return STATUS_SUCCESS;
    copyOut(r, descriptor, descriptor->wTotalLength);
    ExFreePoolWithTag(descriptor, kChannelTag);
    return STATUS_SUCCESS;
}

// Writes one byte to the CPU control address: 1 holds the CPU, 0 lets it run. The count is set to
// 1 whatever the status, and UsbChannelDeviceControl cuts it to 0 for a caller without an output
// buffer.
NTSTATUS cpuControl(Request& r, UCHAR hold)
{
    UCHAR byte = hold;
    const NTSTATUS status
        = VendorDeviceRequest(r.channel, kFirmwareRequest, kCpuControlAddress, 0, false, &byte, 1, nullptr);
    r.information = 1;
    return status;
}

// The CPU held, then the image's whole 64-byte blocks from address 0; a shorter tail is not
// sent. Every block is sent even after one fails; the last one's status is the answer.
NTSTATUS firmwareDownload(Request& r)
{
    // This status is the answer only if the image has no whole block, since each block sent
    // replaces it. The CPU is still held at the end; the caller starts it with the run code.
    NTSTATUS status = cpuControl(r, 1);
    // An image of 200 bytes gives 3 blocks, at addresses 0, 64 and 128. The last 8 bytes stay
    // unsent and the count is 192.
    const ULONG blocks = r.inLength / kFirmwareBlock;
    for (ULONG k = 0; k < blocks; ++k) {
        status = VendorDeviceRequest(r.channel, kFirmwareRequest, USHORT(k * kFirmwareBlock), 0, false,
            r.system + k * kFirmwareBlock, kFirmwareBlock, nullptr);
    }
    r.information = blocks * kFirmwareBlock;
    return status;
}

// The caller's bytes from the address on, 64 a block and the last one shorter; the first
// failing block ends it. The CPU is left as it is.
NTSTATUS firmwareWrite(Request& r)
{
    // The address is in the buffered input and the bytes are in the direct buffer, so two buffers
    // are read here. Without either, nothing is sent.
    const std::optional<uint16_t> address = usb::DecodeFirmwareAddress(r.system, r.inLength);
    UCHAR* data = dataBuffer(r);
    if (!address || !data)
        return STATUS_SUCCESS;
    // For 150 bytes at address 0x100 the blocks are 64 bytes at 0x100, 64 at 0x140 and 22 at
    // 0x180.
    for (ULONG offset = 0; offset < r.outLength; offset += kFirmwareBlock) {
        const ULONG length = std::min(kFirmwareBlock, r.outLength - offset);
        const NTSTATUS status = VendorDeviceRequest(
            r.channel, kFirmwareRequest, USHORT(*address + offset), 0, false, data + offset, length, nullptr);
        if (!NT_SUCCESS(status))
            break;
    }
    return STATUS_SUCCESS;
}

// The pipe number becomes a handle through pipeOf, so a bad number fails here before any URB is
// built.
NTSTATUS resetOrAbortPipe(Request& r, USHORT function)
{
    const USBD_PIPE_INFORMATION* pipe = nullptr;
    const NTSTATUS status = pipeOf(r.channel, usb::DecodePipeNumber(r.system, r.inLength), &pipe);
    if (!NT_SUCCESS(status))
        return status;
    const NTSTATUS result = PipeRequest(r.channel, function, pipe->PipeHandle);
    // An abort reports success whatever the bus answered; a reset passes its result on.
    return function == URB_FUNCTION_ABORT_PIPE ? STATUS_SUCCESS : result;
}

NTSTATUS selectInterface(Request& r)
{
    const std::optional<usb::InterfaceChoice> choice = usb::DecodeInterfaceChoice(r.system, r.inLength);
    if (!choice)
        return STATUS_INVALID_PARAMETER;
    // Success tells the caller that the block was well formed; the outcome of the selection itself
    // isn't reported.
    SelectInterface(r.channel, choice->number, choice->alternate);
    return STATUS_SUCCESS;
}

NTSTATUS stringDescriptor(Request& r)
{
    const std::optional<usb::StringRequest> block = usb::DecodeStringRequest(r.system, r.inLength);
    // An output buffer is required, as the descriptor is read straight into it, over the request
    // block that has just been decoded.
    if (!block || r.outLength == 0)
        return STATUS_INVALID_PARAMETER;
    ULONG received = 0;
    GetDescriptor(r.channel, USB_STRING_DESCRIPTOR_TYPE, block->index, block->languageId, r.system,
        r.outLength, &received);
    r.information = received;
    // The bytes received decide the status, not what GetDescriptor returned.
    return received ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}

NTSTATUS pipeInfo(Request& r)
{
    if (!r.channel.interface)
        return STATUS_SUCCESS;
    // Length is the structure's own size with its pipes, so a caller with a large enough buffer
    // gets the whole pipe table. With no interface selected the answer is success and 0 bytes.
    return copyOut(r, r.channel.interface, r.channel.interface->Length);
}

// The caller's buffer in 2 MiB pieces, one after another; the first failure ends it. On
// success the length asked for is reported, whatever the device moved.
NTSTATUS bulkTransfer(Request& r)
{
    const USBD_PIPE_INFORMATION* pipe = nullptr;
    NTSTATUS status = pipeOf(r.channel, usb::DecodePipeNumber(r.system, r.inLength), &pipe);
    if (!NT_SUCCESS(status))
        return status;
    if (!bulkOrInterrupt(*pipe))
        return STATUS_INVALID_PARAMETER;
    if (!pipe->PipeHandle)
        return STATUS_UNSUCCESSFUL;
    // The pipe's limit is held against the whole request, not against each piece.
    if (r.outLength > pipe->MaximumTransferSize)
        return STATUS_INVALID_PARAMETER;
    UCHAR* data = dataBuffer(r);
    // An empty transfer is allowed: data is NULL, the loop doesn't run and the request succeeds
    // with 0 bytes. NULL with a length means the mapping failed.
    if (r.outLength && !data)
        return STATUS_INSUFFICIENT_RESOURCES;
    // A 5 MiB buffer goes as pieces of 2, 2 and 1 MiB. If the second fails, its status is returned
    // and the count stays 0, although the first was moved.
    for (ULONG offset = 0; offset < r.outLength; offset += kBulkPiece) {
        status = BulkTransfer(
            r.channel, *pipe, data + offset, std::min(kBulkPiece, r.outLength - offset), nullptr);
        if (!NT_SUCCESS(status))
            return status;
    }
    r.information = r.outLength;
    return STATUS_SUCCESS;
}

NTSTATUS frameNumber(Request& r)
{
    if (r.outLength < 4)
        return STATUS_INVALID_PARAMETER;
    // Zeroed, so a frame number that nobody filled in reads as 0 and is reported as a failure
    // below.
    URB urb{};
    urb.UrbGetCurrentFrameNumber.Hdr.Length = sizeof(_URB_GET_CURRENT_FRAME_NUMBER);
    urb.UrbGetCurrentFrameNumber.Hdr.Function = URB_FUNCTION_GET_CURRENT_FRAME_NUMBER;
    const NTSTATUS status = SubmitUrb(r.channel, &urb);
    const ULONG frame = urb.UrbGetCurrentFrameNumber.FrameNumber;
    if (!NT_SUCCESS(status) || frame == 0)
        return STATUS_UNSUCCESSFUL;
    writeLE32(r.system, frame);
    r.information = 4;
    return STATUS_SUCCESS;
}

NTSTATUS controlRequest(Request& r)
{
    const std::optional<usb::ControlRequest> block = usb::DecodeControlRequest(r.system, r.inLength);
    if (!block)
        return STATUS_INVALID_PARAMETER;
    // The row is the request type less one and the column is the recipient. Type 2 with recipient
    // 1 takes row 1, column 1: URB_FUNCTION_VENDOR_INTERFACE.
    static constexpr USHORT kFunctions[2][4] = {
        {URB_FUNCTION_CLASS_DEVICE, URB_FUNCTION_CLASS_INTERFACE, URB_FUNCTION_CLASS_ENDPOINT,
            URB_FUNCTION_CLASS_OTHER},
        {URB_FUNCTION_VENDOR_DEVICE, URB_FUNCTION_VENDOR_INTERFACE, URB_FUNCTION_VENDOR_ENDPOINT,
            URB_FUNCTION_VENDOR_OTHER},
    };
    // Keeps both indexes inside the table. A standard request, type 0, would index row -1, so it
    // is refused.
    if (block->type < usb::kRequestTypeClass || block->type > usb::kRequestTypeVendor
        || block->recipient > usb::kRecipientOther)
        return STATUS_INVALID_PARAMETER;
    // A request without a data stage has no output length and goes on with a NULL buffer; only a
    // failed mapping ends it here.
    UCHAR* data = dataBuffer(r);
    if (r.outLength && !data)
        return STATUS_INSUFFICIENT_RESOURCES;
    URB urb{};
    _URB_CONTROL_VENDOR_OR_CLASS_REQUEST& request = urb.UrbControlVendorClassRequest;
    request.Hdr.Length = sizeof(request);
    request.Hdr.Function = kFunctions[block->type - 1][block->recipient];
    request.TransferFlags
        = (block->toHost ? USBD_TRANSFER_DIRECTION_IN : USBD_TRANSFER_DIRECTION_OUT) | USBD_SHORT_TRANSFER_OK;
    request.TransferBuffer = data;
    // The data stage's length is the caller's output length in both directions; the block holds
    // only the setup fields.
    request.TransferBufferLength = r.outLength;
    request.Request = block->request;
    request.Value = block->value;
    request.Index = block->index;
    const NTSTATUS status = SubmitUrb(r.channel, &urb);
    // The bus driver overwrites TransferBufferLength with the bytes it moved, so after a success
    // this is the real count, not the one asked for.
    r.information = NT_SUCCESS(status) ? request.TransferBufferLength : 0;
    return status;
}

NTSTATUS lastError(Request& r)
{
    if (r.outLength < 4)
        return STATUS_UNSUCCESSFUL;
    // Exchanging 0 for 0 changes nothing and serves as an atomic read, so asking for the error
    // doesn't clear it.
    writeLE32(r.system, ULONG(InterlockedCompareExchange(&r.channel.lastUsbError, 0, 0)));
    r.information = 4;
    return STATUS_SUCCESS;
}

// The isochronous block's pipe, checked for an isochronous pipe with a handle and for sizes
// that make whole transfers.
NTSTATUS isoPipe(Request& r, const usb::IsoRequest& block, const USBD_PIPE_INFORMATION** pipe)
{
    // The pipe's state is tested before the sizes, so a block with several faults reports the
    // pipe's first.
    NTSTATUS status = pipeOf(r.channel, block.pipe, pipe);
    if (!NT_SUCCESS(status))
        return status;
    if ((*pipe)->PipeType != UsbdPipeTypeIsochronous)
        return STATUS_INVALID_PARAMETER;
    if (!(*pipe)->PipeHandle)
        return STATUS_UNSUCCESSFUL;
    // The product is made in 64 bits so that large counts can't wrap to a small one. With 8
    // packets a transfer and 4 transfers in flight the group is 32: 64 packets pass, 48 are
    // refused. The test for 0 must stay ahead of the remainder, which would otherwise divide by
    // zero.
    const ULONGLONG group = ULONGLONG(block.packetsPerTransfer) * block.transfersInFlight;
    if (group == 0 || block.packetSize == 0 || block.packetCount == 0 || block.packetCount % group != 0)
        return STATUS_INVALID_PARAMETER;
    // A transfer's packets must fit its URB's 16-bit length, the packets' bytes a ring.
    if (GET_ISO_URB_SIZE(1) + (ULONGLONG(block.packetsPerTransfer) - 1) * sizeof(USBD_ISO_PACKET_DESCRIPTOR)
            > 0xFFFF
        || ULONGLONG(block.packetCount) * (block.packetSize + ULONGLONG(usb::kIsoPacketRecordSize))
            > 0xFFFFFFFF)
        return STATUS_INVALID_PARAMETER;
    return STATUS_SUCCESS;
}

// Each packet takes its data and one record, so 64 packets of 1024 bytes need 65536 bytes and 64
// records. The sum is 64 bits wide, because readIsoBuffer uses it without isoPipe's limits.
ULONGLONG isoReplySize(const usb::IsoRequest& block)
{
    return ULONGLONG(block.packetCount) * (ULONGLONG(block.packetSize) + usb::kIsoPacketRecordSize);
}

NTSTATUS isoTransfer(Request& r)
{
    const std::optional<usb::IsoRequest> block = usb::DecodeIsoRequest(r.system, r.inLength);
    if (!block)
        return STATUS_INVALID_PARAMETER;
    const USBD_PIPE_INFORMATION* pipe = nullptr;
    const NTSTATUS status = isoPipe(r, *block, &pipe);
    if (!NT_SUCCESS(status))
        return status;
    // IsoTransfer isn't told the buffer's length, so this test is what keeps its data and records
    // inside the caller's memory.
    if (r.outLength < isoReplySize(*block))
        return STATUS_UNSUCCESSFUL;
    UCHAR* data = dataBuffer(r);
    if (!data)
        return STATUS_INSUFFICIENT_RESOURCES;
    return IsoTransfer(r.channel, *pipe, block->packetSize, block->packetCount, block->packetsPerTransfer,
        block->transfersInFlight, data);
}

NTSTATUS setFeature(Request& r)
{
    const std::optional<usb::FeatureRequest> block = usb::DecodeFeatureRequest(r.system, r.inLength);
    if (!block)
        return STATUS_INVALID_PARAMETER;
    // A feature request has no data stage, so only the selector and the index are filled in and
    // the byte count stays 0.
    URB urb{};
    _URB_CONTROL_FEATURE_REQUEST& feature = urb.UrbControlFeatureRequest;
    feature.Hdr.Length = sizeof(feature);
    feature.Hdr.Function = URB_FUNCTION_SET_FEATURE_TO_DEVICE;
    feature.FeatureSelector = block->selector;
    feature.Index = block->index;
    // The caller hears what the device answered.
    return SubmitUrb(r.channel, &urb);
}

// Takes the same block and the same checks as isoTransfer but no data buffer: the packets are
// fetched later with readIsoBuffer. The stream is asked to end by the stop code, and by the
// device's removal.
NTSTATUS startIsoStream(Request& r)
{
    const std::optional<usb::IsoRequest> block = usb::DecodeIsoRequest(r.system, r.inLength);
    if (!block)
        return STATUS_INVALID_PARAMETER;
    const USBD_PIPE_INFORMATION* pipe = nullptr;
    const NTSTATUS status = isoPipe(r, *block, &pipe);
    if (!NT_SUCCESS(status))
        return status;
    return StartIsoStream(r.channel, *pipe, block->packetSize, block->packetCount, block->packetsPerTransfer,
        block->transfersInFlight);
}

NTSTATUS readIsoBuffer(Request& r)
{
    const std::optional<usb::IsoRequest> block = usb::DecodeIsoRequest(r.system, r.inLength);
    // The length must match exactly, not just suffice, because ReadIsoStream gets no buffer
    // length. The test for 0 refuses a block that asks for no packets, whose reply size of 0 would
    // match an empty buffer.
    if (!block || r.outLength != isoReplySize(*block) || r.outLength == 0)
        return STATUS_INVALID_PARAMETER;
    UCHAR* data = dataBuffer(r);
    if (!data)
        return STATUS_INSUFFICIENT_RESOURCES;
    ULONG written = 0;
    const NTSTATUS status = ReadIsoStream(r.channel, block->packetSize, block->packetCount, data, &written);
    // The count is what was written, even if the status is a failure.
    r.information = written;
    return status;
}

NTSTATUS usbdVersion(Request& r)
{
    USBD_VERSION_INFORMATION version{};
    // Tested ahead of copyOut, which would otherwise cut the structure and still succeed.
    if (r.outLength < sizeof(version))
        return STATUS_UNSUCCESSFUL;
    USBD_GetUSBDIVersion(&version);
    return copyOut(r, &version, sizeof(version));
}

NTSTATUS driverVersion(Request& r)
{
    if (r.outLength < usb::kDriverVersionSize)
        return STATUS_UNSUCCESSFUL;
    // Three 16-bit numbers, low byte first, at offsets 0, 2 and 4. These 6 bytes are written after
    // the check above, so kDriverVersionSize must not be smaller.
    for (int i = 0; i < 3; ++i)
        writeLE16(r.system + 2 * i, kDriverVersion[i]);
    r.information = usb::kDriverVersionSize;
    return STATUS_SUCCESS;
}

// Request 0x52 readies the camera, then one transfer of the whole buffer.
NTSTATUS primedBulkRead(Request& r)
{
    const USBD_PIPE_INFORMATION* pipe = nullptr;
    NTSTATUS status = pipeOf(r.channel, usb::DecodePipeNumber(r.system, r.inLength), &pipe);
    if (!NT_SUCCESS(status))
        return status;
    // pipeOf has succeeded, so there is an interface and it has at least one pipe; pipe 0 can be
    // read without another test.
    const USBD_PIPE_INFORMATION& first = r.channel.interface->Pipes[0];
    // Pipe 0 must be usable too, even when the caller names another pipe, although the transfer
    // runs on the named one.
    if (!bulkOrInterrupt(*pipe) || !bulkOrInterrupt(first))
        return STATUS_INVALID_PARAMETER;
    if (!pipe->PipeHandle || !first.PipeHandle)
        return STATUS_UNSUCCESSFUL;
    if (r.outLength == 0 || r.outLength > pipe->MaximumTransferSize)
        return STATUS_INVALID_PARAMETER;
    UCHAR* data = dataBuffer(r);
    if (!data)
        return STATUS_INSUFFICIENT_RESOURCES;
    // Sent only after every check has passed, so a refused request leaves the camera alone. Its
    // status is dropped; the transfer's is the answer.
    VendorDeviceRequest(r.channel, kPrimeRequest, 0, 0, false, nullptr, 0, nullptr);
    ULONG transferred = 0;
    status = BulkTransfer(r.channel, *pipe, data, r.outLength, &transferred);
    // Unlike bulkTransfer, this reports the bytes really moved, also after a failure.
    r.information = transferred;
    return status;
}

// Runs while UsbChannelDeviceControl holds a count on the channel, which keeps removal from
// freeing the descriptors that the handlers read. An unknown code is refused with no bytes.
NTSTATUS dispatch(Request& r, ULONG code)
{
    switch (code) {
    case IOCTL_TARVEXUSB_GET_DEVICE_DESCRIPTOR:
        return r.channel.deviceDescriptor
            ? copyOut(r, r.channel.deviceDescriptor, sizeof(USB_DEVICE_DESCRIPTOR))
            : STATUS_SUCCESS;
    case IOCTL_TARVEXUSB_GET_CONFIG_DESCRIPTOR:
        return configDescriptor(r);
    case IOCTL_TARVEXUSB_VENDOR_REQUEST:
        return simpleVendorRequest(r);
    case IOCTL_TARVEXUSB_GET_FULL_CONFIG_DESCRIPTOR:
        return fullConfigDescriptor(r);
    case IOCTL_TARVEXUSB_FIRMWARE_DOWNLOAD:
        return firmwareDownload(r);
    case IOCTL_TARVEXUSB_RESET_PORT:
        ResetPort(r.channel);
        return STATUS_SUCCESS;
    case IOCTL_TARVEXUSB_RESET_PIPE:
        return resetOrAbortPipe(r, URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL);
    case IOCTL_TARVEXUSB_ABORT_PIPE:
        return resetOrAbortPipe(r, URB_FUNCTION_ABORT_PIPE);
    case IOCTL_TARVEXUSB_SELECT_INTERFACE:
        return selectInterface(r);
    case IOCTL_TARVEXUSB_GET_STRING_DESCRIPTOR:
        return stringDescriptor(r);
    case IOCTL_TARVEXUSB_GET_PIPE_INFO:
        return pipeInfo(r);
    case IOCTL_TARVEXUSB_BULK_READ:
    case IOCTL_TARVEXUSB_BULK_WRITE:
        return bulkTransfer(r);
    case IOCTL_TARVEXUSB_GET_FRAME_NUMBER:
        return frameNumber(r);
    case IOCTL_TARVEXUSB_CONTROL_REQUEST:
        return controlRequest(r);
    case IOCTL_TARVEXUSB_GET_LAST_ERROR:
        return lastError(r);
    case IOCTL_TARVEXUSB_ISO_READ:
    case IOCTL_TARVEXUSB_ISO_WRITE:
        return isoTransfer(r);
    case IOCTL_TARVEXUSB_FIRMWARE_WRITE:
        return firmwareWrite(r);
    case IOCTL_TARVEXUSB_GET_DRIVER_VERSION:
        return driverVersion(r);
    case IOCTL_TARVEXUSB_SET_FEATURE:
        return setFeature(r);
    case IOCTL_TARVEXUSB_START_ISO_STREAM:
        return startIsoStream(r);
    case IOCTL_TARVEXUSB_STOP_ISO_STREAM:
        // Only raises the flag and returns at once; the caller can't take the answer to mean that
        // the stream has ended.
        InterlockedExchange(&r.channel.stopStream, 1);
        return STATUS_SUCCESS;
    case IOCTL_TARVEXUSB_READ_ISO_BUFFER:
        return readIsoBuffer(r);
    case IOCTL_TARVEXUSB_GET_USBD_VERSION:
        return usbdVersion(r);
    case IOCTL_TARVEXUSB_PRIMED_BULK_READ:
        return primedBulkRead(r);
    case IOCTL_TARVEXUSB_HOLD_CPU:
        return cpuControl(r, 1);
    case IOCTL_TARVEXUSB_RUN_CPU:
        return cpuControl(r, 0);
    default:
        return STATUS_INVALID_PARAMETER;
    }
}

} // namespace

NTSTATUS UsbChannelDeviceControl(PDEVICE_OBJECT device, PIRP irp)
{
    ChannelExtension& channel = ExtensionOf(device);
    // Counted before the flag is read. Removal sets the flag and then waits for the count, so a
    // request either sees the flag or is waited for; in the other order one could slip between the
    // two.
    IoCountUp(channel);
    NTSTATUS status = STATUS_DELETE_PENDING;
    ULONG_PTR information = 0;
    if (!ReadShared(channel.removing)) {
        PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
        Request request{channel, irp, location->Parameters.DeviceIoControl.InputBufferLength,
            location->Parameters.DeviceIoControl.OutputBufferLength,
            static_cast<UCHAR*>(irp->AssociatedIrp.SystemBuffer)};
        status = dispatch(request, location->Parameters.DeviceIoControl.IoControlCode);
        // The I/O manager copies this many bytes back to the caller for a buffered code, so a
        // handler's larger count must not get through.
        information = std::min<ULONG_PTR>(request.information, request.outLength);
    }
    IoCountDown(channel);
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    // Taken from the local variable, as the request may be gone once it has been completed.
    return status;
}

} // namespace usbchannel
