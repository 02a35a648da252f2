// The smallest camera minidriver drvhost can run: at its start it reads the device descriptor
// from the bus below it; its one capture stream offers one range, a format of 64 x 48 with a
// picture of 64 bytes, and every read of the running stream brings a picture of 64 bytes:
// the picture's number, then the device's product id (low byte first), then bytes of 0xA5.

#include "platform/ks/KsGuids.h"
#include "platform/ks/StreamClass.h"
#include "platform/usbd/Urb.h"
#include "platform/usbd/UsbDescriptors.h"
#include "platform/wdm/Dispatcher.h"

#include <algorithm>
#include <cstring>

namespace {

// Serves as the range's sample size, the format's biSizeImage, the smallest buffer testDataPacket
// accepts and the length it fills. It must not go below 3, since three bytes of every picture are
// overwritten with its number and the product id.
constexpr ULONG kPictureBytes = 64;

// Reached through HwStreamExtension. SRB_OPEN_STREAM resets it, testControlPacket sets the state
// and testDataPacket reads it to decide whether a picture is due.
struct TestStreamExtension {
    KSSTATE state;
    // Raised before use, so the first picture is number 1. Only opening the stream resets it: a
    // stop and a new run go on counting.
    LONGLONG pictures;
};

struct TestDeviceExtension {
    // Filled once by SRB_INITIALIZE_DEVICE; 0 stands for a failed read and makes that request
    // fail.
    USHORT productId;
};

KSDATAFORMAT gTestRange{
    sizeof(KSDATAFORMAT), 0, kPictureBytes, 0, KSDATAFORMAT_TYPE_VIDEO, {}, KSDATAFORMAT_SPECIFIER_VIDEOINFO};
// StreamFormatsArray is pointed at this table, so it has static storage and its length must match
// NumberOfFormatArrayEntries.
PKSDATAFORMAT gTestRanges[1] = {&gTestRange};

// Sends one synchronous URB and gives 0 on failure. The URB, the descriptor, the event and the
// status block all live on this stack, so the function must not return before the request is
// complete.
USHORT readProductId(PDEVICE_OBJECT lower)
{
    URB urb{};
    USB_DEVICE_DESCRIPTOR descriptor{};
    urb.UrbHeader.Function = URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE;
    urb.UrbHeader.Length = sizeof(_URB_CONTROL_DESCRIPTOR_REQUEST);
    urb.UrbControlDescriptorRequest.DescriptorType = USB_DEVICE_DESCRIPTOR_TYPE;
    urb.UrbControlDescriptorRequest.TransferBuffer = &descriptor;
    urb.UrbControlDescriptorRequest.TransferBufferLength = sizeof(descriptor);
    KEVENT done;
    IO_STATUS_BLOCK status{};
    KeInitializeEvent(&done, NotificationEvent, false);
    // An internal device-control request without buffers; its completion fills status and sets
    // done.
    PIRP irp = IoBuildDeviceIoControlRequest(
        IOCTL_INTERNAL_USB_SUBMIT_URB, lower, nullptr, 0, nullptr, 0, true, &done, &status);
    // The URB travels in the next stack location, not in a buffer, so it must be set before
    // IoCallDriver.
    IoGetNextIrpStackLocation(irp)->Parameters.Others.Argument1 = &urb;
    if (IoCallDriver(lower, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, false, nullptr);
    // Valid only after the wait above: a pending request fills status and descriptor later.
    return NT_SUCCESS(status.Status) ? descriptor.idProduct : 0;
}

// Stores or reports the stream's state; any other command ends as not implemented. The single
// notification at the end completes the block on every path.
VOID testControlPacket(PHW_STREAM_REQUEST_BLOCK srb)
{
    auto* stream = static_cast<TestStreamExtension*>(srb->StreamObject->HwStreamExtension);
    srb->Status = STATUS_SUCCESS;
    if (srb->Command == SRB_SET_STREAM_STATE)
        stream->state = srb->CommandData.StreamState;
    else if (srb->Command == SRB_GET_STREAM_STATE)
        srb->CommandData.StreamState = stream->state;
    else
        srb->Status = STATUS_NOT_IMPLEMENTED;
    StreamClassStreamNotification(StreamRequestComplete, srb->StreamObject, srb);
}

VOID testDataPacket(PHW_STREAM_REQUEST_BLOCK srb)
{
    auto* stream = static_cast<TestStreamExtension*>(srb->StreamObject->HwStreamExtension);
    auto* device = static_cast<TestDeviceExtension*>(srb->HwDeviceExtension);
    PKSSTREAM_HEADER header = srb->CommandData.DataBufferArray;
    srb->Status = STATUS_SUCCESS;
    // Set first, so a read of a stream that isn't running, or one with too small a buffer,
    // succeeds with an empty picture.
    header->DataUsed = 0;
    if (srb->Command == SRB_READ_DATA && stream->state == KSSTATE_RUN
        && header->FrameExtent >= kPictureBytes) {
        auto* data = static_cast<UCHAR*>(header->Data);
        ++stream->pictures;
        std::memset(data, 0xA5, kPictureBytes);
        // The third picture of product 0x1234 starts 03 34 12 A5. The number keeps only its low
        // byte here, so picture 256 shows 0.
        data[0] = UCHAR(stream->pictures);
        data[1] = UCHAR(device->productId);
        data[2] = UCHAR(device->productId >> 8);
        header->DataUsed = kPictureBytes;
        // In units of 100 ns, 333333 is about a thirtieth of a second: picture 3 is stamped
        // 999999.
        header->PresentationTime.Time = stream->pictures * 333333;
        // The frame info lies right behind the header; SRB_OPEN_STREAM asks for that room with
        // StreamHeaderMediaSpecific.
        reinterpret_cast<KS_FRAME_INFO*>(header + 1)->PictureNumber = stream->pictures;
    }
    StreamClassStreamNotification(StreamRequestComplete, srb->StreamObject, srb);
}

// Each case leaves the switch with break, so the one notification at the end completes every
// block. Commands without a case succeed with nothing done.
VOID testReceivePacket(PHW_STREAM_REQUEST_BLOCK srb)
{
    auto* device = static_cast<TestDeviceExtension*>(srb->HwDeviceExtension);
    srb->Status = STATUS_SUCCESS;
    switch (srb->Command) {
    case SRB_INITIALIZE_DEVICE: {
        PORT_CONFIGURATION_INFORMATION& config = *srb->CommandData.ConfigInfo;
        // HW_STREAM_DESCRIPTOR already holds the header and one stream's information, which is
        // enough for the single stream reported later.
        config.StreamDescriptorSize = sizeof(HW_STREAM_DESCRIPTOR);
        device->productId = readProductId(config.PhysicalDeviceObject);
        if (device->productId == 0)
            srb->Status = STATUS_NO_SUCH_DEVICE;
        break;
    }
    case SRB_GET_STREAM_INFO: {
        HW_STREAM_DESCRIPTOR& descriptor = *srb->CommandData.StreamBuffer;
        descriptor.StreamHeader.NumberOfStreams = 1;
        descriptor.StreamHeader.SizeOfHwStreamInformation = sizeof(HW_STREAM_INFORMATION);
        HW_STREAM_INFORMATION& stream = descriptor.StreamInfo;
        stream.NumberOfPossibleInstances = 1;
        stream.DataFlow = KSPIN_DATAFLOW_OUT;
        stream.DataAccessible = true;
        stream.NumberOfFormatArrayEntries = 1;
        stream.StreamFormatsArray = gTestRanges;
        stream.Category = &PINNAME_VIDEO_CAPTURE;
        stream.Name = &PINNAME_VIDEO_CAPTURE;
        break;
    }
    case SRB_GET_DATA_INTERSECTION: {
        STREAM_DATA_INTERSECT_INFO& intersect = *srb->CommandData.IntersectInfo;
        constexpr ULONG kSize = sizeof(KS_DATAFORMAT_VIDEOINFOHEADER);
        // An empty buffer is a question for the size and gets an overflow status; a short one is
        // an error. Both learn the size needed.
        if (intersect.SizeOfDataFormatBuffer < kSize) {
            srb->ActualBytesTransferred = kSize;
            srb->Status
                = intersect.SizeOfDataFormatBuffer == 0 ? STATUS_BUFFER_OVERFLOW : STATUS_BUFFER_TOO_SMALL;
            break;
        }
        KS_DATAFORMAT_VIDEOINFOHEADER format{};
        // The range supplies the type GUIDs and the sample size. Its FormatSize covers only
        // KSDATAFORMAT, so it is replaced to include the video header behind it.
        format.DataFormat = *intersect.DataRange;
        format.DataFormat.FormatSize = kSize;
        format.VideoInfoHeader.bmiHeader.biWidth = 64;
        format.VideoInfoHeader.bmiHeader.biHeight = 48;
        format.VideoInfoHeader.bmiHeader.biSizeImage = kPictureBytes;
        std::memcpy(intersect.DataFormatBuffer, &format, kSize);
        srb->ActualBytesTransferred = kSize;
        break;
    }
    case SRB_OPEN_STREAM: {
        HW_STREAM_OBJECT& object = *srb->StreamObject;
        object.ReceiveDataPacket = testDataPacket;
        object.ReceiveControlPacket = testControlPacket;
        object.StreamHeaderMediaSpecific = sizeof(KS_FRAME_INFO);
        // testDataPacket writes the picture through header->Data with the CPU, so it needs a
        // mapped address.
        object.Pio = true;
        *static_cast<TestStreamExtension*>(object.HwStreamExtension) = {KSSTATE_STOP, 0};
        break;
    }
    default:
        break;
    }
    StreamClassDeviceNotification(DeviceRequestComplete, srb->HwDeviceExtension, srb);
}

} // namespace

extern "C" __attribute__((visibility("default"))) NTSTATUS DriverEntry(
    PDRIVER_OBJECT driver, PUNICODE_STRING registryPath)
{
    // Both extension sizes must match the types that the packet routines cast to.
    HW_INITIALIZATION_DATA init{};
    init.HwInitializationDataSize = sizeof(init);
    init.HwReceivePacket = testReceivePacket;
    init.DeviceExtensionSize = sizeof(TestDeviceExtension);
    init.PerStreamExtensionSize = sizeof(TestStreamExtension);
    return StreamClassRegisterAdapter(driver, registryPath, &init);
}
