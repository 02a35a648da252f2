/*
 * Connects the camera to the stream class: AdapterReceivePacket takes the device requests, answers
 * some itself and passes the others to ClassAdapterReceivePacket with kCameraOps, the table of
 * camera operations. CameraContext carries the state they share. MatchFormat decides whether a
 * stream may open; opAllocateBandwidth fixes the sizes, selects the interface setting, allocates
 * the frame buffers and tells the camera the format. The start and stop requests come from
 * opStartCapture and opStopCapture, or for one model from StreamControlHook, which also answers
 * format requests on an open stream. opConfigure has to keep a copy of the interface before a
 * setting can be selected.
 */
#include "drivers/bulkcamdrv/minidriver/Minidriver.h"

#include "drivers/bulkcamdrv/minidriver/Formats.h"
#include "drivers/bulkcamdrv/minidriver/Properties.h"
#include "platform/ks/KsGuids.h"
#include "platform/wdm/Pnp.h"
#include "platform/wdm/Pool.h"

#include <algorithm>
#include <cstring>

namespace bulkcam {

namespace {

constexpr ULONG kContextTag = 0x5843424D; // "MBCX"

void pause(LONGLONG units)
{
    // A negative interval is relative to now, in units of 100 ns, so 10000000 waits one second.
    LARGE_INTEGER interval;
    interval.QuadPart = -units;
    KeDelayExecutionThread(KernelMode, false, &interval);
}

// Index 2 starts the stream with value 1 and stops it with value 0; index 8 carries the format
// chosen by SelectFormatValue.
NTSTATUS streamingRequest(CameraContext& camera, USHORT value, USHORT index)
{
    return SendVendorCommand(&camera, kRequestStreaming, value, index, nullptr, nullptr, false);
}

} // namespace

// Sends one request whose result is ignored, then polls the state up to ten times with a second's
// pause before each, so a camera that stays unready holds the caller for ten seconds or more. A
// failed poll ends the wait with its own status.
NTSTATUS WaitUntilReady(CameraContext& camera)
{
    UCHAR state[2] = {};
    ULONG length = sizeof(state);
    SendVendorCommand(&camera, kRequestDescriptor, 1, 1, state, &length, true);
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    for (int poll = 1; poll <= 10; ++poll) {
        pause(10000000);
        length = sizeof(state);
        status = SendVendorCommand(&camera, kRequestDescriptor, 0, 1, state, &length, true);
        if (!NT_SUCCESS(status))
            break;
        // Ready at 3; the tenth poll ends the wait whatever it read.
        const bool ready = (state[0] | state[1] << 8) >= 3;
        // The state is little-endian, so bytes 03 00 read as 3. Success takes a ready state by the
        // ninth poll.
        status = ready && poll < 10 ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
        if (ready || poll == 10)
            break;
    }
    return status;
}

namespace {

// ---- the camera operations

NTSTATUS opInitialize(PDEVICE_OBJECT, PVOID context)
{
    auto& camera = *static_cast<CameraContext*>(context);
    const NTSTATUS status = WaitUntilReady(camera);
    camera.streamOpened = 0;
    if (!NT_SUCCESS(status))
        FreeInterfaceCopy(camera);
    camera.frameBytes = camera.previousFrameBytes = 0;
    KeInitializeMutex(&camera.decoderMutex, 0);
    KeInitializeMutex(&camera.stillMutex, 0);
    camera.matchedFormat = 0;
    camera.commandSetUsed = 0;
    camera.largestWidth = camera.largestHeight = 0;
    camera.lastResolutionCheck = 0;
    // Makes ProcessRawFrame drop the first frame on the paths that check the flag.
    camera.dropNextFrame = 1;
    camera.strictSize = 0;
    camera.chromaSampling = 0;
    // Overwritten without being freed, as scalingBuffer is below, so neither may own a block when
    // this runs.
    camera.stillBuffer = nullptr;
    camera.stillSize = 0;
    camera.stillFailed = camera.stillTaken = 0;
    camera.extendedFormatCount = 6;
    camera.extendedListPresent = 0;
    camera.scalingBuffer = nullptr;
    camera.scalingBufferSize = 0;
    camera.decodeBufferSize = camera.packingBufferSize = 0;
    camera.startFlag = 0;
    // The stored picture values answer from the start, not only once a stream has opened.
    LoadPictureSettings(camera);
    return status;
}

NTSTATUS opUninitialize(PDEVICE_OBJECT, PVOID context)
{
    auto& camera = *static_cast<CameraContext*>(context);
    FreeInterfaceCopy(camera);
    FreeFrameBuffers(camera);
    return STATUS_SUCCESS;
}

// Isochronous packets: a 64-byte packet framed by "Begi" and "nImg" starts a frame.
ULONG opProcessPacket(PDEVICE_OBJECT, PVOID context, PVOID, PUSBD_ISO_PACKET_DESCRIPTOR, PVOID,
    PUSBD_ISO_PACKET_DESCRIPTOR dataPacket, PVOID dataBuffer, BOOLEAN* frameStart, ULONG* packetFlags,
    ULONG* validDataOffset, ULONG)
{
    auto& camera = *static_cast<CameraContext*>(context);
    *frameStart = false;
    *packetFlags = 0;
    *validDataOffset = 0;
    // A failed packet counts as empty, which also keeps its contents from being taken for a frame
    // start.
    ULONG valid = USBD_ERROR(dataPacket->Status) ? 0 : dataPacket->Length;
    const auto* bytes = static_cast<const UCHAR*>(dataBuffer);
    if (valid == 64 && std::memcmp(bytes, "Begi", 4) == 0 && std::memcmp(bytes + 60, "nImg", 4) == 0) {
        *frameStart = true;
        // Has to come before the counters change: it compares the bytes received for the frame
        // just ended with the size that frame's own start packet announced.
        if (camera.frameBytes != camera.announcedFrameSize)
            *packetFlags |= 2;
        std::memcpy(camera.statusBlock, bytes + 12, sizeof(camera.statusBlock));
        camera.previousFrameBytes = camera.frameBytes;
        camera.frameBytes = 0;
        // Little-endian: bytes 00 58 02 00 announce 153600 bytes.
        camera.announcedFrameSize
            = ULONG(bytes[8] | bytes[9] << 8 | bytes[10] << 16 | ULONG(bytes[11]) << 24);
        // The start packet holds no picture data, so it is left out of the frame's count.
        valid = 0;
    }
    camera.frameBytes += valid;
    return valid;
}

VOID opNewVideoFrame(PVOID, PVOID, ULONG) { }

// The picture is worked on in place: frameBuffer holds the frame to read and receives the finished
// one, while rawFrameBuffer serves as the header with the flags and size.
NTSTATUS opProcessRawFrame(PDEVICE_OBJECT, PVOID context, PVOID, PVOID frameBuffer, ULONG frameLength,
    PVOID rawFrameBuffer, ULONG, ULONG byteCount, ULONG* bytesReturned, ULONG)
{
    return ProcessRawFrame(*static_cast<CameraContext*>(context), static_cast<UCHAR*>(frameBuffer),
        frameLength, static_cast<UCHAR*>(rawFrameBuffer), byteCount, bytesReturned);
}

// Stream 0 alone has something to start. The kModelStreamRequests model gets its start request
// from StreamControlHook at the state change, so a request here would be a second one.
NTSTATUS opStartCapture(PDEVICE_OBJECT, PVOID context, ULONG stream)
{
    auto& camera = *static_cast<CameraContext*>(context);
    if (stream != 0)
        return STATUS_SUCCESS;
    NTSTATUS status = STATUS_SUCCESS;
    if (camera.modelCode != kModelStreamRequests)
        status = streamingRequest(camera, 1, 2);
    camera.streaming = 1;
    return status;
}

NTSTATUS opStopCapture(PDEVICE_OBJECT, PVOID context, ULONG stream)
{
    auto& camera = *static_cast<CameraContext*>(context);
    if (stream != 0)
        return STATUS_SUCCESS;
    if (camera.modelCode != kModelStreamRequests) {
        // A failed stop returns early, with streaming still set and the picture settings not
        // saved.
        const NTSTATUS status = streamingRequest(camera, 0, 2);
        if (!NT_SUCCESS(status))
            return status;
    }
    SavePictureSettings(camera);
    camera.streaming = 0;
    return STATUS_SUCCESS;
}

NTSTATUS opConfigure(PDEVICE_OBJECT, PVOID context, PUSBD_INTERFACE_INFORMATION interface,
    PUSB_CONFIGURATION_DESCRIPTOR, ULONG pipes, classlayer::PipeConfig* pipeConfigs, USB_DEVICE_DESCRIPTOR*)
{
    auto& camera = *static_cast<CameraContext*>(context);
    camera.signature = kCameraSignature;
    // Freed first so that a call without an interface leaves no old copy behind.
    FreeInterfaceCopy(camera);
    if (!interface)
        return STATUS_SUCCESS;
    // The transfer limits and the setting are written before KeepInterfaceCopy, because later
    // selections hand over that copy.
    if (interface->NumberOfPipes > 0)
        interface->Pipes[0].MaximumTransferSize = 0x8000;
    if (interface->NumberOfPipes > 1)
        interface->Pipes[1].MaximumTransferSize = 0xFFFFFFFF;
    interface->AlternateSetting = 0;
    if (!KeepInterfaceCopy(camera, *interface))
        return STATUS_INSUFFICIENT_RESOURCES;
    for (ULONG p = 0; p < pipes; ++p)
        pipeConfigs[p] = {classlayer::kStreamVideo, classlayer::kPipeData};
    camera.numberOfStreams = 1;
    return STATUS_SUCCESS;
}

// Stands at two places in kCameraOps and touches neither the camera nor its context.
NTSTATUS opState(PDEVICE_OBJECT, PVOID)
{
    return STATUS_SUCCESS;
}

// The order matters: the stream size decides the buffer sizes, and the interface setting is
// selected before the buffers are allocated, so that its failure leaves no new ones. When the last
// request fails, the buffers stay until opFreeBandwidth or the next allocation frees them.
NTSTATUS opAllocateBandwidth(PDEVICE_OBJECT, PVOID context, ULONG* rawFrameLength, PVOID format, ULONG stream)
{
    auto& camera = *static_cast<CameraContext*>(context);
    const auto& video = *static_cast<const KS_DATAFORMAT_VIDEOINFOHEADER*>(format);
    const KS_BITMAPINFOHEADER& bitmap = video.VideoInfoHeader.bmiHeader;
    // At least 1, because the size is divided by it below.
    const ULONG packet = std::max<ULONG>(PipeZeroPacket(camera, 512), 1);
    // One packet is added even when the size divides evenly: 640 x 480 with 512-byte packets gives
    // 1201 x 512 = 614912 bytes.
    if (stream != 0) {
        *rawFrameLength = (ULONG(bitmap.biWidth) * ULONG(bitmap.biHeight) * 2 / packet + 1) * packet;
        return STATUS_SUCCESS;
    }
    camera.streamWidth = camera.outputWidth = ULONG(bitmap.biWidth);
    camera.streamHeight = camera.outputHeight = ULONG(bitmap.biHeight);
    camera.streamFourcc = bitmap.biCompression;
    // Refuses a frame interval below 10 units of 100 ns, that is, under one microsecond.
    if (video.VideoInfoHeader.AvgTimePerFrame / 10 == 0)
        return STATUS_INVALID_PARAMETER;
    camera.openFormatIndex = camera.matchedFormat;
    const CamFormat* entry = OpenFormatEntry(camera);
    ULONG raw = video.DataFormat.SampleSize;
    if (entry && entry->decoded) {
        // The camera sends JPEG here, which is given one byte a pixel: 307200 for 640 x 480, half
        // of what the YUY2 picture takes.
        raw = camera.streamWidth * camera.streamHeight;
        // A scaled format is cut from a 1024 x 768 picture, so the stream takes that size while
        // outputWidth and outputHeight keep the client's.
        if (entry->scaled) {
            camera.streamWidth = 1024, camera.streamHeight = 768;
            raw = 786432;
        }
    }
    // Fails also when no interface copy is kept.
    if (!NT_SUCCESS(SelectInterfaceSetting(camera, 0))) {
        camera.bandwidthReduced = 1;
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    camera.bandwidthIndex = 0;
    // Keeps the plain size, while the caller gets whole packets: 19200 bytes become 19456 with
    // packets of 512.
    camera.frameBufferSize = raw;
    *rawFrameLength = (raw + packet - 1) / packet * packet;
    CamSetDecodedFormat(&camera, entry && entry->decoded);
    // One model hands over the address of startFlag, which StreamControlHook sets later; the
    // others pass null.
    CamSetStartCommandFlag(&camera, camera.modelCode == kModelStartCommand ? &camera.startFlag : nullptr);
    LoadPictureSettings(camera);
    // A failed allocation is not reported here; decodeFrame drops the frames when a buffer it
    // needs is missing.
    AllocateFrameBuffers(camera, entry);
    return streamingRequest(camera, SelectFormatValue(camera, entry), 8);
}

// Puts the per-stream values back to what opInitialize gave them, so that the next stream starts
// alike. FreeFrameBuffers also discards a still that is being kept.
NTSTATUS opFreeBandwidth(PDEVICE_OBJECT, PVOID context, ULONG stream)
{
    auto& camera = *static_cast<CameraContext*>(context);
    if (stream != 0)
        return STATUS_SUCCESS;
    camera.commandSetUsed = 0;
    camera.lastResolutionCheck = 0;
    camera.strictSize = 0;
    camera.dropNextFrame = 1;
    camera.chromaSampling = 0;
    FreeFrameBuffers(camera);
    return SelectInterfaceSetting(camera, 0);
}

// ---- the adapter dispatch

} // namespace

// Asks classDevice for its table of calls and keeps it in classInterface. Lack of pool for the
// record is the one failure reported; a missing device or IRP is not an error. A refusal, or an
// answer without setIsoPipeState, ends in Version 0, which AnswerFormatRequest tests before it
// calls through the table.
NTSTATUS QueryClassInterface(CameraContext& camera)
{
    auto* record = static_cast<ClassInterface*>(
        ExAllocatePoolWithTag(NonPagedPool, sizeof(ClassInterface), kContextTag));
    if (!record)
        return STATUS_INSUFFICIENT_RESOURCES;
    std::memset(record, 0, sizeof(*record));
    PDEVICE_OBJECT target = camera.classDevice;
    PIRP irp = target ? IoAllocateIrp(CCHAR(target->StackSize), false) : nullptr;
    if (irp) {
        KEVENT done;
        KeInitializeEvent(&done, NotificationEvent, false);
        // A plug and play request starts out as not supported, because a driver that does not know
        // it leaves the status as it finds it.
        irp->IoStatus.Status = STATUS_NOT_SUPPORTED;
        PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(irp);
        next->MajorFunction = IRP_MJ_PNP;
        next->MinorFunction = IRP_MN_QUERY_INTERFACE;
        next->Parameters.QueryInterface.InterfaceType = &kCamPrivateInterface;
        next->Parameters.QueryInterface.Size = sizeof(ClassInterface);
        next->Parameters.QueryInterface.Version = kCamInterfaceVersion;
        next->Parameters.QueryInterface.Interface = reinterpret_cast<PINTERFACE>(record);
        next->Parameters.QueryInterface.InterfaceSpecificData = nullptr;
        // Returning STATUS_MORE_PROCESSING_REQUIRED stops the completion here, so the IRP is still
        // ours to read and to free below.
        IoSetCompletionRoutine(
            irp,
            [](PDEVICE_OBJECT, PIRP, PVOID event) -> NTSTATUS {
                KeSetEvent(static_cast<PKEVENT>(event), 0, false);
                return STATUS_MORE_PROCESSING_REQUIRED;
            },
            &done, true, true, true);
        // The event and the record must outlive the request, hence the wait when it is pending;
        // otherwise the routine has already run.
        if (IoCallDriver(target, irp) == STATUS_PENDING)
            KeWaitForSingleObject(&done, Executive, KernelMode, false, nullptr);
        const bool answered = NT_SUCCESS(irp->IoStatus.Status);
        IoFreeIrp(irp);
        // The record was zeroed, so an entry the answer did not fill reads as null.
        if (answered && record->setIsoPipeState) {
            camera.classInterface = *record;
        } else {
            camera.classInterface = {};
        }
    }
    camera.classInterface.Version = camera.classInterface.setIsoPipeState ? camera.classInterface.Version : 0;
    ExFreePoolWithTag(record, kContextTag);
    return STATUS_SUCCESS;
}

namespace {

VOID ignoreData(PHW_STREAM_REQUEST_BLOCK) { }

// Follows the size rule of opAllocateBandwidth but leaves the output size alone. An index past the
// end of the list counts as no entry, and the client's size is taken.
void takeStreamSize(CameraContext& camera, const KSDATAFORMAT* format)
{
    const auto& bitmap
        = reinterpret_cast<const KS_DATAFORMAT_VIDEOINFOHEADER*>(format)->VideoInfoHeader.bmiHeader;
    const CamFormat* entry
        = camera.matchedFormat < camera.formatCount ? &camera.formats[camera.matchedFormat] : nullptr;
    if (entry && entry->decoded && entry->scaled) {
        camera.streamWidth = 1024, camera.streamHeight = 768;
    } else {
        camera.streamWidth = ULONG(bitmap.biWidth);
        camera.streamHeight = ULONG(bitmap.biHeight);
    }
}

} // namespace

// The entries go by position, so their order has to follow the fields of CameraOps.
const CameraOps kCameraOps
    = {0, opInitialize, opUninitialize, opProcessPacket, opNewVideoFrame, opProcessRawFrame, opStartCapture,
        opStopCapture, opConfigure, opState, opState, opAllocateBandwidth, opFreeBandwidth};

// Sets the status but does not complete the request; StreamControlHook does that. VideoFormatSet
// means that the class interface took the new format and the caller must take over its size.
// Without that interface, or when it refuses, a matching format is still answered and the stream
// size stays as it was.
FormatAnswer AnswerFormatRequest(CameraContext& camera, PHW_STREAM_REQUEST_BLOCK srb)
{
    const ULONG stream = srb->StreamObject->StreamNumber;
    switch (srb->Command) {
    case SRB_PROPOSE_DATA_FORMAT:
        srb->Status
            = MatchFormat(camera, srb->CommandData.OpenFormat, stream) ? STATUS_SUCCESS : STATUS_NO_MATCH;
        return FormatAnswer::Answered;
    case SRB_SET_DATA_FORMAT:
        srb->Status = STATUS_SUCCESS;
        if (!MatchFormat(camera, srb->CommandData.OpenFormat, stream)) {
            srb->Status = STATUS_NO_MATCH;
        } else if (camera.classInterface.Version && camera.classInterface.setVideoFormat
            && NT_SUCCESS(camera.classInterface.setVideoFormat(camera.classInterface.Context, srb))) {
            return FormatAnswer::VideoFormatSet;
        }
        return FormatAnswer::Answered;
    case SRB_GET_DATA_FORMAT:
        srb->Status = STATUS_NOT_IMPLEMENTED;
        return FormatAnswer::Answered;
    default:
        return FormatAnswer::NotAFormatRequest;
    }
}

// When *needsCompletion is still true at the end, the hook completes the request itself; false
// leaves the request open for the caller. So a camera request that fails is completed here with
// its error, and one that succeeds is left open.
VOID StreamControlHook(PHW_STREAM_REQUEST_BLOCK srb, PVOID context, BOOLEAN* needsCompletion)
{
    auto& camera = *static_cast<CameraContext*>(context);
    *needsCompletion = true;
    srb->Status = STATUS_SUCCESS;
    switch (srb->Command) {
    case SRB_SET_STREAM_STATE: {
        const KSSTATE state = srb->CommandData.StreamState;
        // Other models get their start and stop requests from opStartCapture and opStopCapture.
        if (camera.modelCode != kModelStreamRequests && camera.modelCode != kModelStartCommand) {
            *needsCompletion = false;
            break;
        }
        if (state == KSSTATE_STOP || state == KSSTATE_PAUSE) {
            if (camera.modelCode == kModelStartCommand) {
                *needsCompletion = false;
                break;
            }
            NTSTATUS status = STATUS_UNSUCCESSFUL;
            // The status starts as a failure so that the loop is entered; the wait comes before
            // each attempt, the first included.
            for (int attempt = 0; attempt < kStopRetries && !NT_SUCCESS(status); ++attempt) {
                pause(kStopRetryWait);
                status = streamingRequest(camera, 0, 2);
            }
            if (NT_SUCCESS(status))
                *needsCompletion = false;
            else
                srb->Status = status;
        } else {
            if (camera.modelCode == kModelStartCommand) {
                // Seen through the address that opAllocateBandwidth handed over.
                camera.startFlag = 1;
                *needsCompletion = false;
                break;
            }
            // Reached for acquire as well as run. The setting recorded in the copy is selected
            // again before the start request; without a copy the selection fails and that error
            // ends the request.
            NTSTATUS status = SelectInterfaceSetting(
                camera, camera.interfaceCopy ? camera.interfaceCopy->AlternateSetting : 0);
            if (NT_SUCCESS(status))
                status = streamingRequest(camera, 1, 2);
            if (NT_SUCCESS(status))
                *needsCompletion = false;
            else
                srb->Status = status;
        }
        break;
    }
    default: {
        // Anything but a format request is left open, with the success status set above.
        const FormatAnswer answer = AnswerFormatRequest(camera, srb);
        if (answer == FormatAnswer::VideoFormatSet)
            takeStreamSize(camera, srb->CommandData.OpenFormat);
        *needsCompletion = answer != FormatAnswer::NotAFormatRequest;
        break;
    }
    }
    if (*needsCompletion)
        StreamClassStreamNotification(StreamRequestComplete, srb->StreamObject, srb);
}

// A case that returns has completed the request or already passed it to the class layer; a case
// that breaks does its own part first and then reaches the common call at the end.
VOID AdapterReceivePacket(PHW_STREAM_REQUEST_BLOCK srb)
{
    CameraContext& camera = ContextOf(srb->HwDeviceExtension);
    switch (srb->Command) {
    case SRB_GET_STREAM_INFO: {
        // The list is built again at each such request, before the stream information is copied
        // out.
        BuildFormatList(camera);
        HW_STREAM_DESCRIPTOR& descriptor = *srb->CommandData.StreamBuffer;
        descriptor.StreamHeader.NumberOfStreams = camera.numberOfStreams;
        descriptor.StreamHeader.NumDevPropArrayEntries = ULONG(std::size(kDevicePropertySets));
        descriptor.StreamHeader.DevicePropertiesArray = const_cast<PKSPROPERTY_SET>(kDevicePropertySets);
        HW_STREAM_INFORMATION* streams = &descriptor.StreamInfo;
        // The copy is bounded by the class device's stream count and by the two entries that
        // initialization fills, not by the count given in the header.
        const ULONG room = ClassDeviceOf(srb->HwDeviceExtension).numberOfStreams;
        for (ULONG s = 0; s < std::min<ULONG>(room, 2); ++s)
            streams[s] = camera.streamInfo[s];
        break;
    }
    case SRB_OPEN_STREAM: {
        HW_STREAM_OBJECT& object = *srb->StreamObject;
        object.ReceiveDataPacket = ignoreData;
        // StreamControlHook takes a context and a flag beyond what this slot's type says, hence
        // the cast; whoever calls through the slot has to pass them too.
        object.ReceiveControlPacket
            = reinterpret_cast<PHW_RECEIVE_DEVICE_SRB>(reinterpret_cast<void (*)()>(StreamControlHook));
        // Refused before the class layer sees the request, so a format without a matching range
        // opens nothing.
        if (!MatchFormat(camera, srb->CommandData.OpenFormat, object.StreamNumber))
            return CompleteDeviceRequest(srb, STATUS_INVALID_PARAMETER);
        ClassAdapterReceivePacket(srb, &kCameraOps, nullptr, true);
        // The stream size belongs to stream 0, so opening the still stream must not change it.
        if (NT_SUCCESS(srb->Status) && object.StreamNumber == 0) {
            camera.streamOpened = 1;
            takeStreamSize(camera, srb->CommandData.OpenFormat);
        }
        return;
    }
    case SRB_GET_DEVICE_PROPERTY:
    case SRB_SET_DEVICE_PROPERTY:
        DevicePropertyDispatch(
            camera, srb, srb->Command == SRB_SET_DEVICE_PROPERTY, KSPROPERTY_CUSTOM_STILL_IMAGE);
        return CompleteDeviceRequest(srb, srb->Status);
    case SRB_INITIALIZE_DEVICE: {
        PORT_CONFIGURATION_INFORMATION& config = *srb->CommandData.ConfigInfo;
        KeInitializeMutex(&camera.propertyMutex, 0);
        camera.inquiryCode = 0;
        // QueryClassInterface later sends its request to this device.
        camera.classDevice = config.ClassDeviceObject;
        camera.physicalDevice
            = config.RealPhysicalDeviceObject ? config.RealPhysicalDeviceObject : config.PhysicalDeviceObject;
        camera.streamInfo[0] = StreamTemplate(&PINNAME_VIDEO_CAPTURE);
        // Points into the context itself, so ranges stored there later need no new assignment; the
        // still stream has its fixed table and count from the start.
        camera.streamInfo[0].StreamFormatsArray = camera.dataRanges;
        camera.streamInfo[1] = StreamTemplate(&PINNAME_VIDEO_STILL);
        camera.streamInfo[1].StreamFormatsArray = StillFormats();
        camera.streamInfo[1].NumberOfFormatArrayEntries = StillFormatCount();
        std::memset(camera.dataRanges, 0, sizeof(camera.dataRanges));
        std::memset(camera.formats, 0, sizeof(camera.formats));
        camera.formatCount = 0;
        // Has to precede the common call below, which takes the initialization on to the class
        // layer.
        CamSetOperations(srb->HwDeviceExtension, kCameraOps, kCamInterfaceVersion, kCamDefaultOptions);
        break;
    }
    case SRB_UNINITIALIZE_DEVICE:
        FreeFormatList(camera);
        break;
    case SRB_GET_DATA_INTERSECTION:
        return CompleteDeviceRequest(srb, DataIntersection(camera, srb));
    case SRB_INITIALIZATION_COMPLETE:
        // Completed here and not passed on to the class layer.
        return CompleteDeviceRequest(srb, QueryClassInterface(camera));
    default:
        break;
    }
    ClassAdapterReceivePacket(srb, &kCameraOps, nullptr, true);
}

void FreeInterfaceCopy(CameraContext& camera)
{
    if (camera.interfaceCopy)
        ExFreePoolWithTag(camera.interfaceCopy, kContextTag);
    // Null means that no copy is kept: SelectInterfaceSetting then fails and PipeZeroPacket
    // returns its fallback.
    camera.interfaceCopy = nullptr;
}

bool KeepInterfaceCopy(CameraContext& camera, const USBD_INTERFACE_INFORMATION& interface)
{
    FreeInterfaceCopy(camera);
    // The structure ends in a pipe array of varying length, so Length, not sizeof, gives the bytes
    // to keep. The argument must not be the kept copy itself, which has just been freed.
    camera.interfaceCopy = static_cast<PUSBD_INTERFACE_INFORMATION>(
        ExAllocatePoolWithTag(NonPagedPool, interface.Length, kContextTag));
    if (camera.interfaceCopy)
        std::memcpy(camera.interfaceCopy, &interface, interface.Length);
    return camera.interfaceCopy != nullptr;
}

ULONG PipeZeroPacket(const CameraContext& camera, ULONG none)
{
    return camera.interfaceCopy && camera.interfaceCopy->NumberOfPipes
        ? camera.interfaceCopy->Pipes[0].MaximumPacketSize
        : none;
}

NTSTATUS SelectInterfaceSetting(CameraContext& camera, UCHAR alternate)
{
    if (!camera.interfaceCopy)
        return STATUS_DEVICE_DATA_ERROR;
    // Recorded first because the copy is what gets handed over. The value stays when the selection
    // fails, and StreamControlHook reads it back.
    camera.interfaceCopy->AlternateSetting = alternate;
    return SelectAlternateSetting(&camera, camera.interfaceCopy);
}

void CompleteDeviceRequest(PHW_STREAM_REQUEST_BLOCK srb, NTSTATUS status)
{
    // The status must be in place before the notification gives the request back; srb must not be
    // touched after that.
    srb->Status = status;
    StreamClassDeviceNotification(DeviceRequestComplete, srb->HwDeviceExtension, srb);
}

// The format array and its count stay zero for the caller to fill in; one instance of the stream
// can be open at a time.
HW_STREAM_INFORMATION StreamTemplate(const GUID* category)
{
    HW_STREAM_INFORMATION info{};
    info.NumberOfPossibleInstances = 1;
    info.DataFlow = KSPIN_DATAFLOW_OUT;
    info.DataAccessible = true;
    info.Category = info.Name = category;
    return info;
}

NTSTATUS BulkCamDriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath)
{
    return CamRegisterAdapter(driver, registryPath, sizeof(CameraContext), AdapterReceivePacket);
}

} // namespace bulkcam
