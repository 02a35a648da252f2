/*
 * Connects an isochronous camera to the stream class by answering adapter requests and supplying
 * the callbacks that the camera class driver runs. Requests enter through AdapterReceivePacket,
 * which fetches the camera context, does the part that depends on the camera, and then either
 * completes the request or passes it on. The callbacks meet only in that context: opConfigure
 * keeps the interface record that selectSetting later changes, and opProcessPacket counts the
 * bytes that opProcessRawFrame checks. Initialisation has to register the callback table before
 * the class driver sees the request, and bandwidth has to be allocated before raw frames can be
 * cut to the output size.
 */
#include "drivers/isocamdrv/IsoMinidriver.h"

#include "drivers/bulkcamdrv/minidriver/Formats.h"
#include "drivers/bulkcamdrv/minidriver/Minidriver.h"
#include "drivers/bulkcamdrv/minidriver/Properties.h"
#include "drivers/isocamdrv/IsoFrames.h"
#include "drivers/isocamdrv/classdriver/CamdZyn.h"
#include "platform/ks/KsGuids.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace isocam {

using bulkcam::CameraContext;

namespace {

// Stored low byte first, the bytes in memory read I, C, A, M.
constexpr ULONG kIsoSignature = 0x4D414349; // "ICAM"
// Vendor request sent by streamingRequest: value 1 starts the camera's stream, value 0 stops it.
constexpr UCHAR kRequestStreaming = 3;

// The cast holds because IsoCamDriverEntry asks for sizeof(CameraContext) bytes of context per
// device.
CameraContext& cameraOf(PVOID context)
{
    return *static_cast<CameraContext*>(context);
}

NTSTATUS streamingRequest(CameraContext& camera, USHORT value)
{
    // The request carries no data stage, and the completion routine stays null because the class
    // driver refuses a request that has one.
    return USBCAMDZYN_ControlVendorCommand(
        &camera, kRequestStreaming, value, 2, nullptr, nullptr, false, nullptr, nullptr);
}

// A setting chosen on the interface copy, through the class driver.
NTSTATUS selectSetting(CameraContext& camera, UCHAR alternate)
{
    // The setting is named inside the kept interface record, so without a record there is nothing
    // to select with.
    if (!camera.interfaceCopy)
        return STATUS_DEVICE_DATA_ERROR;
    // The class driver reads the wanted setting from this record and writes the new pipes back
    // into it, so a packet size must be asked for after this call, not before.
    camera.interfaceCopy->AlternateSetting = alternate;
    return USBCAMDZYN_SelectAlternateInterface(&camera, camera.interfaceCopy);
}

// ---- the camera operations

NTSTATUS opInitialize(PDEVICE_OBJECT, PVOID context)
{
    CameraContext& camera = cameraOf(context);
    const NTSTATUS status = bulkcam::WaitUntilReady(camera);
    camera.streamOpened = 0;
    if (!NT_SUCCESS(status))
        bulkcam::FreeInterfaceCopy(camera);
    // Equal counts matter here: the first header packet compares 0 with 0 and so does not mark a
    // frame as dropped before one has begun.
    camera.frameBytes = camera.announcedFrameSize = 0;
    return status;
}

NTSTATUS opUninitialize(PDEVICE_OBJECT, PVOID context)
{
    bulkcam::FreeInterfaceCopy(cameraOf(context));
    return STATUS_SUCCESS;
}

// A header packet ends the frame before it (dropped when it did not get the bytes its header
// announced) and announces the next; every other packet is payload.
ULONG opProcessPacket(PDEVICE_OBJECT, PVOID context, PVOID, PUSBD_ISO_PACKET_DESCRIPTOR, PVOID,
    PUSBD_ISO_PACKET_DESCRIPTOR dataPacket, PVOID dataBuffer, BOOLEAN* frameStart, ULONG* packetFlags,
    ULONG* validDataOffset, ULONG)
{
    CameraContext& camera = cameraOf(context);
    *frameStart = false;
    *packetFlags = 0;
    *validDataOffset = 0;
    // A failed packet counts as empty. It can then neither pass as a header nor add to frameBytes,
    // so its frame ends short of the announced size.
    const ULONG valid = USBD_ERROR(dataPacket->Status) ? 0 : dataPacket->Length;
    const auto* bytes = static_cast<const UCHAR*>(dataBuffer);
    ULONG announced = 0;
    if (ParseFrameHeader(bytes, valid, &announced)) {
        *frameStart = true;
        // With 1572864 bytes announced, one lost packet of 1023 bytes leaves 1571841, the counts
        // differ and the frame is flagged.
        if (camera.frameBytes != camera.announcedFrameSize)
            *packetFlags |= 2;
        std::memcpy(camera.statusBlock, bytes + kStatusBlockAt, kStatusBlockSize);
        // The count moves here before it is cleared, because opProcessRawFrame needs the size of
        // the finished frame while frameBytes already counts the next one.
        camera.previousFrameBytes = camera.frameBytes;
        camera.frameBytes = 0;
        camera.announcedFrameSize = announced;
        // Returning 0 keeps the header's own bytes out of the raw frame.
        return 0;
    }
    camera.frameBytes += valid;
    return valid;
}

VOID opNewVideoFrame(PVOID, PVOID, ULONG) { }

// Reports success on each path; a frame that can't be used is told by a byte count of 0.
NTSTATUS opProcessRawFrame(PDEVICE_OBJECT, PVOID context, PVOID, PVOID frameBuffer, ULONG frameLength,
    PVOID rawFrameBuffer, ULONG rawFrameLength, ULONG, ULONG* bytesReturned, ULONG stream)
{
    CameraContext& camera = cameraOf(context);
    *bytesReturned = 0;
    const ULONG count = camera.previousFrameBytes;
    // A frame short of its payload, or not the whole picture, is given back empty.
    if (stream != 0 || rawFrameLength < count || count < kCameraFrameBytes)
        return STATUS_SUCCESS;
    const auto* raw = static_cast<const UCHAR*>(rawFrameBuffer);
    auto* out = static_cast<UCHAR*>(frameBuffer);
    // The format that equals the camera's own picture needs no cutting and is copied straight
    // through.
    if (camera.matchedFormat == kUnchangedFormat) {
        // A destination too small for the frame gets nothing rather than part of a picture.
        if (frameLength >= count) {
            std::memcpy(out, raw, count);
            *bytesReturned = count;
        }
        return STATUS_SUCCESS;
    }
    *bytesReturned = DecimateFrame(raw, camera.outputWidth, camera.outputHeight, out, frameLength);
    return STATUS_SUCCESS;
}

NTSTATUS opStartCapture(PDEVICE_OBJECT, PVOID context, ULONG stream)
{
    // Only stream 0 switches the camera; for other streams there is nothing to send.
    return stream == 0 ? streamingRequest(cameraOf(context), 1) : STATUS_SUCCESS;
}

NTSTATUS opStopCapture(PDEVICE_OBJECT, PVOID context, ULONG stream)
{
    if (stream != 0)
        return STATUS_SUCCESS;
    CameraContext& camera = cameraOf(context);
    const NTSTATUS status = streamingRequest(camera, 0);
    // Picture settings are saved only once the camera has accepted the stop request;
    // opAllocateBandwidth loads them again for the next stream.
    if (NT_SUCCESS(status))
        bulkcam::SavePictureSettings(camera);
    return status;
}

// The one pipe plan: pipe 0 the video stream's data pipe, any other pipe nobody's.
NTSTATUS opConfigure(PDEVICE_OBJECT, PVOID context, PUSBD_INTERFACE_INFORMATION interface,
    PUSB_CONFIGURATION_DESCRIPTOR, ULONG pipes, classlayer::PipeConfig* pipeConfigs, USB_DEVICE_DESCRIPTOR*)
{
    CameraContext& camera = cameraOf(context);
    camera.signature = kIsoSignature;
    // Configuration can run more than once, so the old record goes before a new one is kept, also
    // when no interface is given.
    bulkcam::FreeInterfaceCopy(camera);
    if (!interface)
        return STATUS_SUCCESS;
    // Setting 0 is the idle one, with a packet size of 0 in kBandwidthRows. This and the transfer
    // size are set before the copy is taken, so the copy carries both.
    interface->AlternateSetting = 0;
    if (interface->NumberOfPipes > 0)
        interface->Pipes[0].MaximumTransferSize = 0x8000;
    if (!bulkcam::KeepInterfaceCopy(camera, *interface))
        return STATUS_INSUFFICIENT_RESOURCES;
    // Two stream records are filled at initialisation, but this count makes the stream information
    // report only the capture stream.
    camera.numberOfStreams = 1;
    for (ULONG p = 0; p < pipes; ++p)
        pipeConfigs[p] = p == 0 ? classlayer::PipeConfig{classlayer::kStreamVideo, classlayer::kPipeData}
                                : classlayer::PipeConfig{0, 0};
    return STATUS_SUCCESS;
}

// Fills two slots of the operations table, neither of which needs work for this camera.
NTSTATUS opState(PDEVICE_OBJECT, PVOID)
{
    return STATUS_SUCCESS;
}

NTSTATUS opAllocateBandwidth(PDEVICE_OBJECT, PVOID context, ULONG* rawFrameLength, PVOID format, ULONG stream)
{
    CameraContext& camera = cameraOf(context);
    const auto& video = *static_cast<const KS_DATAFORMAT_VIDEOINFOHEADER*>(format);
    const KS_BITMAPINFOHEADER& bitmap = video.VideoInfoHeader.bmiHeader;
    *rawFrameLength = 0;
    // Other streams get a buffer size but no change of alternate setting.
    if (stream != 0) {
        camera.streamWidth = ULONG(bitmap.biWidth);
        camera.streamHeight = ULONG(bitmap.biHeight);
        // The lower bound of 1 prevents a division by zero. The size below is rounded up to whole
        // packets: 640 x 480 at 1023 bytes gives 614400 / 1023 = 600, plus 1, so 614823 bytes. An
        // exact multiple gains one packet more.
        const ULONG packet = std::max<ULONG>(bulkcam::PipeZeroPacket(camera, 0), 1);
        *rawFrameLength = (camera.streamWidth * camera.streamHeight * 2 / packet + 1) * packet;
        return STATUS_SUCCESS;
    }
    camera.streamFourcc = bitmap.biCompression;
    // The time is in units of 100 ns, so this refuses zero, negative values and anything under a
    // microsecond.
    if (video.VideoInfoHeader.AvgTimePerFrame < 10)
        return STATUS_INVALID_PARAMETER;
    // The camera sends its full picture whatever format is open; only the output size follows the
    // format, and opProcessRawFrame cuts from one to the other.
    camera.streamWidth = kCameraWidth;
    camera.streamHeight = kCameraHeight;
    camera.outputWidth = ULONG(bitmap.biWidth);
    camera.outputHeight = ULONG(bitmap.biHeight);
    camera.bandwidthReduced = 0;
    // Indexes kBandwidthRows: row 2 has packets of 1023 bytes, and row 1, with 768, is tried when
    // the bus refuses row 2. If both fail, the allocation fails; row 3 is not tried.
    LONG row = 2;
    if (!NT_SUCCESS(selectSetting(camera, kBandwidthRows[row].alternateSetting))) {
        camera.bandwidthReduced = 1;
        row = 1;
        if (!NT_SUCCESS(selectSetting(camera, kBandwidthRows[row].alternateSetting)))
            return STATUS_INSUFFICIENT_RESOURCES;
    }
    camera.bandwidthIndex = row;
    *rawFrameLength = RawFrameLength(bulkcam::PipeZeroPacket(camera, 0));
    bulkcam::LoadPictureSettings(camera);
    return STATUS_SUCCESS;
}

NTSTATUS opFreeBandwidth(PDEVICE_OBJECT, PVOID context, ULONG stream)
{
    // Going back to setting 0 gives up the bandwidth that opAllocateBandwidth claimed.
    return stream == 0 ? selectSetting(cameraOf(context), 0) : STATUS_SUCCESS;
}

// ---- the adapter dispatch

VOID ignoreData(PHW_STREAM_REQUEST_BLOCK) { }

// An answered request is completed here and reported as handled; any other is left untouched for
// the class driver, so that it isn't completed twice.
VOID streamControlHook(PHW_STREAM_REQUEST_BLOCK srb, PVOID context, BOOLEAN* handled)
{
    CameraContext& camera = cameraOf(context);
    const bulkcam::FormatAnswer answer = bulkcam::AnswerFormatRequest(camera, srb);
    if (answer == bulkcam::FormatAnswer::VideoFormatSet) {
        camera.streamWidth = kCameraWidth;
        camera.streamHeight = kCameraHeight;
    }
    *handled = answer != bulkcam::FormatAnswer::NotAFormatRequest;
    if (*handled)
        StreamClassStreamNotification(StreamRequestComplete, srb->StreamObject, srb);
}

// The six capture ranges, in table order; bits per second from 12 bits a pixel.
void buildRanges(CameraContext& camera)
{
    // Frees the previous list first, so that building the ranges again doesn't leak them.
    bulkcam::FreeFormatList(camera);
    for (const CaptureSize& size : kCaptureSizes) {
        bulkcam::CamFormat format{};
        format.kind = bulkcam::KindYuy2;
        format.width = size.width;
        format.height = size.height;
        KS_DATARANGE_VIDEO* range = bulkcam::MakeDataRange(format, true, 0);
        // When memory runs out the list just ends early; the count published below covers only the
        // ranges that were made.
        if (!range)
            break;
        // For 320 x 240 that is 76800 pixels, giving 5529600 bits per second at 6 frames and
        // 27648000 at 30.
        const LONGLONG pixels = LONGLONG(size.width) * size.height;
        range->ConfigCaps.MinBitsPerSecond = LONG(pixels * 12 * 6);
        range->ConfigCaps.MaxBitsPerSecond = LONG(pixels * 12 * 30);
        camera.formats[camera.formatCount] = format;
        // The format and its range share one index, so the count grows only after both are stored.
        camera.dataRanges[camera.formatCount++] = reinterpret_cast<PKSDATAFORMAT>(range);
    }
    camera.streamInfo[0].NumberOfFormatArrayEntries = camera.formatCount;
}

void callClassDriver(PHW_STREAM_REQUEST_BLOCK srb)
{
    USBCAMDZYN_AdapterReceivePacket(srb, &kIsoCameraOps, nullptr, true);
}

} // namespace

// The entries are matched to the members of CameraOps by position, so their order must follow that
// type.
const CameraOps kIsoCameraOps
    = {0, opInitialize, opUninitialize, opProcessPacket, opNewVideoFrame, opProcessRawFrame, opStartCapture,
        opStopCapture, opConfigure, opState, opState, opAllocateBandwidth, opFreeBandwidth};

// Each path ends in exactly one of two ways: the request is completed here, or it goes to the
// class driver.
VOID AdapterReceivePacket(PHW_STREAM_REQUEST_BLOCK srb)
{
    // With the last argument false this only fetches the context; the request itself is not yet
    // passed on.
    auto& camera
        = *static_cast<CameraContext*>(USBCAMDZYN_AdapterReceivePacket(srb, &kIsoCameraOps, nullptr, false));
    switch (srb->Command) {
    case SRB_GET_STREAM_INFO: {
        HW_STREAM_DESCRIPTOR& descriptor = *srb->CommandData.StreamBuffer;
        descriptor.StreamHeader.NumberOfStreams = camera.numberOfStreams;
        descriptor.StreamHeader.NumDevPropArrayEntries = ULONG(std::size(bulkcam::kFourCommandPropertySets));
        descriptor.StreamHeader.DevicePropertiesArray
            = const_cast<PKSPROPERTY_SET>(bulkcam::kFourCommandPropertySets);
        HW_STREAM_INFORMATION* streams = &descriptor.StreamInfo;
        // The cap of 2 is the number of streamInfo records that initialisation fills.
        for (ULONG s = 0; s < std::min<ULONG>(camera.numberOfStreams, 2); ++s)
            streams[s] = camera.streamInfo[s];
        break;
    }
    case SRB_OPEN_STREAM: {
        HW_STREAM_OBJECT& object = *srb->StreamObject;
        object.ReceiveDataPacket = ignoreData;
        // The hook takes three arguments while this field's type has one, so the caller must
        // convert the pointer back to the hook's real signature before calling it.
        object.ReceiveControlPacket
            = reinterpret_cast<PHW_RECEIVE_DEVICE_SRB>(reinterpret_cast<void (*)()>(streamControlHook));
        // Matching comes first, so a format that isn't offered is refused before the class driver
        // claims any bandwidth.
        if (!bulkcam::MatchFormat(camera, srb->CommandData.OpenFormat, object.StreamNumber))
            return bulkcam::CompleteDeviceRequest(srb, STATUS_INVALID_PARAMETER);
        callClassDriver(srb);
        if (NT_SUCCESS(srb->Status)) {
            camera.streamOpened = 1;
            camera.streamWidth = kCameraWidth;
            camera.streamHeight = kCameraHeight;
        }
        return;
    }
    case SRB_GET_DEVICE_PROPERTY:
    case SRB_SET_DEVICE_PROPERTY:
        // The last argument is the highest command id answered for this camera; the result is left
        // in the request's status.
        bulkcam::DevicePropertyDispatch(
            camera, srb, srb->Command == SRB_SET_DEVICE_PROPERTY, bulkcam::KSPROPERTY_CUSTOM_COMMAND_STAT);
        return bulkcam::CompleteDeviceRequest(srb, srb->Status);
    case SRB_INITIALIZE_DEVICE: {
        PORT_CONFIGURATION_INFORMATION& config = *srb->CommandData.ConfigInfo;
        KeInitializeMutex(&camera.propertyMutex, 0);
        // Until a client stores an inquiry, a reply request sends the camera this zero.
        camera.inquiryCode = 0;
        std::memset(camera.statusBlock, 0, sizeof(camera.statusBlock));
        std::fill(std::begin(camera.procAmp), std::end(camera.procAmp), -1);
        camera.classDevice = config.ClassDeviceObject;
        camera.physicalDevice
            = config.RealPhysicalDeviceObject ? config.RealPhysicalDeviceObject : config.PhysicalDeviceObject;
        camera.streamInfo[0] = bulkcam::StreamTemplate(&PINNAME_VIDEO_CAPTURE);
        camera.streamInfo[0].StreamFormatsArray = camera.dataRanges;
        camera.streamInfo[1] = bulkcam::StreamTemplate(&PINNAME_VIDEO_STILL);
        camera.streamInfo[1].StreamFormatsArray = bulkcam::StillFormats();
        camera.streamInfo[1].NumberOfFormatArrayEntries = bulkcam::StillFormatCount();
        // buildRanges starts by freeing the list, so the list must be truly empty before its first
        // run.
        std::memset(camera.dataRanges, 0, sizeof(camera.dataRanges));
        camera.formatCount = 0;
        buildRanges(camera);
        // The operations must be registered before the request is passed on; if that is refused,
        // the class driver never gets the request.
        const NTSTATUS status = USBCAMDZYN_InitializeNewInterface(
            &camera, &kIsoCameraOps, kUsbcamdInterfaceVersion, kControlFlags);
        if (!NT_SUCCESS(status))
            return bulkcam::CompleteDeviceRequest(srb, status);
        break;
    }
    case SRB_UNINITIALIZE_DEVICE:
        bulkcam::FreeFormatList(camera);
        break;
    case SRB_GET_DATA_INTERSECTION:
        return bulkcam::CompleteDeviceRequest(srb, bulkcam::DataIntersection(camera, srb));
    case SRB_INITIALIZATION_COMPLETE:
        return bulkcam::CompleteDeviceRequest(srb, bulkcam::QueryClassInterface(camera));
    default:
        break;
    }
    // Shared exit for the cases that break: they have only prepared something, and the class
    // driver finishes the request.
    callClassDriver(srb);
}

NTSTATUS IsoCamDriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath)
{
    // The frame context size has to be 0, since the class driver refuses any other.
    return USBCAMDZYN_DriverEntry(driver, registryPath, sizeof(CameraContext), 0, AdapterReceivePacket);
}

} // namespace isocam
