// The class layer's streams: open and close, reads, control requests, completion, cancel
// and time-out.

#include "drivers/bulkcamdrv/classlayer/CamDevice.h"
#include "drivers/bulkcamdrv/classlayer/CamInternal.h"
#include "drivers/bulkcamdrv/classlayer/FrameTiming.h"
#include "platform/ks/KsGuids.h"
#include "platform/wdm/Pool.h"

#include <algorithm>
#include <cstring>

namespace {

// Carries a stream from open to close and answers the requests made to it in between. Opening
// obtains bandwidth and capture from the camera's ops, allocates the channel and puts the two
// receivers of this class layer in front of the minidriver's own. Reads wait in a queue, are taken
// in order by CamTakeNextRead and end in CamCompleteRead, which stamps them; cancel, time-out and
// close detach a read before ending it. readLock guards the queue and the current read,
// streamSemaphore guards starting and stopping, and control requests are handled one at a time for
// each stream.
constexpr ULONG kVideoHeaderFixed = offsetof(KS_VIDEOINFOHEADER, bmiHeader); // 48 bytes

// The CamStream lives in the extension that comes with the stream object, so the SRB must carry
// such an object.
CamStream& streamOf(PHW_STREAM_REQUEST_BLOCK srb)
{
    return *static_cast<CamStream*>(srb->StreamObject->HwStreamExtension);
}

// The status has to be in place first: the notification gives the SRB back to the stream class,
// and it must not be touched afterwards.
void completeStreamSrb(PHW_STREAM_REQUEST_BLOCK srb, NTSTATUS status)
{
    srb->Status = status;
    StreamClassStreamNotification(StreamRequestComplete, srb->StreamObject, srb);
}

// A pool copy of the format's video info header: the fixed part and biSize bytes of bitmap
// header.
KS_VIDEOINFOHEADER* copyVideoHeader(const KS_VIDEOINFOHEADER& header)
{
    // Room for a full 40-byte bitmap header is allocated even if biSize is smaller. With biSize 40
    // the copy has 48 + 40 = 88 bytes; with 12 it still has 88, of which 60 are copied and the
    // rest stay zero.
    const ULONG size
        = kVideoHeaderFixed + std::max<ULONG>(header.bmiHeader.biSize, sizeof(KS_BITMAPINFOHEADER));
    auto* copy = static_cast<KS_VIDEOINFOHEADER*>(ExAllocatePoolWithTag(NonPagedPool, size, kCamPoolTag));
    if (copy) {
        std::memset(static_cast<void*>(copy), 0, size);
        std::memcpy(copy, &header, kVideoHeaderFixed + std::min<ULONG>(header.bmiHeader.biSize, size));
    }
    return copy;
}

// The video info header of a format record, when it is a video-info format long enough.
const KS_VIDEOINFOHEADER* videoHeaderOf(const KSDATAFORMAT* format)
{
    if (!format || !IsEqualGUID(format->Specifier, KSDATAFORMAT_SPECIFIER_VIDEOINFO)
        || format->FormatSize < sizeof(KS_DATAFORMAT_VIDEOINFOHEADER))
        return nullptr;
    // The result points into the caller's record and lasts only as long as that does; to keep the
    // format, take a copy with copyVideoHeader.
    return &reinterpret_cast<const KS_DATAFORMAT_VIDEOINFOHEADER*>(format)->VideoInfoHeader;
}

// Frees only what receiveRead allocated; for a direct read rawBuffer is the caller's own memory.
// With both fields cleared, a second call does nothing.
void freeReadBuffer(CamRead& read)
{
    if (read.rawFromPool && read.rawBuffer)
        ExFreePoolWithTag(read.rawBuffer, kCamPoolTag);
    read.rawBuffer = nullptr;
    read.rawFromPool = false;
}

// Unlinks the read of that SRB from the queue; null when it is not queued.
CamRead* unlinkQueued(CamStream& stream, PHW_STREAM_REQUEST_BLOCK srb)
{
    KIRQL irql;
    KeAcquireSpinLock(&stream.readLock, &irql);
    CamRead* found = nullptr;
    for (PLIST_ENTRY entry = stream.reads.Flink; entry != &stream.reads; entry = entry->Flink) {
        CamRead* read = CONTAINING_RECORD(entry, CamRead, link);
        if (read->srb == srb) {
            // Whoever unlinks a read under the lock is the one to complete it, so a cancel and a
            // time-out cannot both end the same queued read.
            RemoveEntryList(entry);
            found = read;
            break;
        }
    }
    KeReleaseSpinLock(&stream.readLock, irql);
    return found;
}

// Empties the queue but leaves stream.current alone, unlike cancelAllReads. The lock is released
// before each completion because CamCompleteRead takes it again.
void cancelQueuedReads(CamStream& stream)
{
    for (;;) {
        KIRQL irql;
        KeAcquireSpinLock(&stream.readLock, &irql);
        CamRead* read = nullptr;
        if (!IsListEmpty(&stream.reads))
            read = CONTAINING_RECORD(RemoveHeadList(&stream.reads), CamRead, link);
        KeReleaseSpinLock(&stream.readLock, irql);
        if (!read)
            return;
        CamCompleteRead(stream, *read, STATUS_CANCELLED, 0);
    }
}

// A stopped stream answers at once with success and no bytes, a removed device with a cancelled
// status. Otherwise the read waits in the queue, its record kept in the SRB's extension.
void receiveRead(CamStream& stream, PHW_STREAM_REQUEST_BLOCK srb)
{
    CamDevice& device = *stream.device;
    if (stream.state == KSSTATE_STOP) {
        if (srb->CommandData.DataBufferArray)
            srb->CommandData.DataBufferArray->DataUsed = 0;
        srb->ActualBytesTransferred = 0;
        return completeStreamSrb(srb, STATUS_SUCCESS);
    }
    if (device.removed)
        return completeStreamSrb(srb, STATUS_CANCELLED);
    auto& read = *static_cast<CamRead*>(srb->SRBExtension);
    // Zeroed because freeReadBuffer later goes by rawBuffer and rawFromPool, which not every path
    // below sets.
    std::memset(&read, 0, sizeof(read));
    read.signature = kCamReadSignature;
    read.srb = srb;
    srb->TimeoutCounter = srb->TimeoutOriginal
        = stream.number == 0 ? kCamVideoReadTimeout : kCamStillReadTimeout;
    PKSSTREAM_HEADER header = srb->CommandData.DataBufferArray;
    // A video buffer must hold a whole image: with a biSizeImage of 614400, a FrameExtent of
    // 600000 is refused. Other streams are not checked here.
    if (stream.number == 0 && stream.format && header->FrameExtent < stream.format->bmiHeader.biSizeImage)
        return completeStreamSrb(srb, STATUS_INSUFFICIENT_RESOURCES);
    // A direct read puts the raw data into the caller's buffer. Otherwise an isochronous stream
    // gets a pool buffer of the largest raw frame reported at open, and a bulk stream leaves
    // rawBuffer null.
    if (stream.directRead) {
        read.rawBuffer = header->Data;
        read.rawSize = header->FrameExtent;
    } else if (stream.transferKind != kCamTransferBulk && stream.largestRawFrame) {
        read.rawBuffer = ExAllocatePoolWithTag(NonPagedPool, stream.largestRawFrame, kCamPoolTag);
        if (!read.rawBuffer)
            return completeStreamSrb(srb, STATUS_INSUFFICIENT_RESOURCES);
        read.rawSize = stream.largestRawFrame;
        read.rawFromPool = true;
    }
    // Queueing comes last: from here on another thread may take and complete the read, so neither
    // the read nor the SRB may be used any more.
    ExInterlockedInsertTailList(&stream.reads, &read.link, &stream.readLock);
}

// With frameCounter back at 0, the next read that CamTakeNextRead hands out gets number 1.
void resetFrameCounts(CamStream& stream)
{
    stream.frameInfo.PictureNumber = 0;
    stream.frameInfo.DropCount = 0;
    stream.frameInfo.dwFrameFlags = 0;
    stream.frameCounter = 0;
    stream.firstFrame = true;
}

NTSTATUS setState(CamStream& stream, KSSTATE wanted)
{
    CamDevice& device = *stream.device;
    NTSTATUS status = STATUS_SUCCESS;
    // A still stream on the video pipe depends on the video stream, so any state is refused while
    // that one is not open.
    if (stream.sharesVideoPipe && device.openCounts[0] == 0)
        status = STATUS_INVALID_PARAMETER;
    else if (wanted == KSSTATE_STOP) {
        // Holding the semaphore keeps the reset work and a pipe state change from restarting
        // transfers while they are being stopped.
        KeWaitForSingleObject(&device.streamSemaphore, Executive, KernelMode, false, nullptr);
        if (stream.streaming)
            CamStopStreaming(stream);
        KeReleaseSemaphore(&device.streamSemaphore, 0, 1, false);
    } else if (wanted == KSSTATE_ACQUIRE) {
        status = device.removed ? STATUS_DEVICE_REMOVED : STATUS_SUCCESS;
    } else if (wanted == KSSTATE_PAUSE) {
        // Counting starts anew only from stop or acquire. A pause out of run keeps the numbers and
        // does not stop streaming, so the run that follows finds streaming set and starts nothing.
        if (stream.state == KSSTATE_STOP || stream.state == KSSTATE_ACQUIRE)
            resetFrameCounts(stream);
        status = device.removed ? STATUS_DEVICE_REMOVED : STATUS_SUCCESS;
    } else if (wanted == KSSTATE_RUN) {
        KeWaitForSingleObject(&device.streamSemaphore, Executive, KernelMode, false, nullptr);
        if (!stream.streaming && !device.removed)
            CamStartStreaming(stream);
        KeReleaseSemaphore(&device.streamSemaphore, 0, 1, false);
        status = device.removed ? STATUS_DEVICE_REMOVED : STATUS_SUCCESS;
    } else {
        status = STATUS_NOT_IMPLEMENTED;
    }
    stream.state = wanted;
    return status;
}

NTSTATUS streamProperty(CamStream& stream, PHW_STREAM_REQUEST_BLOCK srb)
{
    auto* descriptor = static_cast<PSTREAM_PROPERTY_DESCRIPTOR>(srb->CommandData.PropertyInfo);
    const KSPROPERTY& property = *descriptor->Property;
    if (IsEqualGUID(property.Set, KSPROPSETID_Connection)
        && property.Id == KSPROPERTY_CONNECTION_ALLOCATORFRAMING) {
        if (!stream.format)
            return STATUS_INVALID_PARAMETER;
        if (descriptor->PropertyOutputSize < sizeof(KSALLOCATOR_FRAMING))
            return STATUS_BUFFER_TOO_SMALL;
        KSALLOCATOR_FRAMING framing{};
        framing.RequirementsFlags = 0x80000003;
        framing.PoolType = NonPagedPool;
        framing.Frames = stream.number == 0 ? 5 : 1;
        // The frame size follows the stored format: with a biSizeImage of 614400, the video stream
        // asks for five buffers of that size and any other stream for one.
        framing.FrameSize = stream.format->bmiHeader.biSizeImage;
        framing.FileAlignment = 0;
        std::memcpy(descriptor->PropertyInfo, &framing, sizeof(framing));
        srb->ActualBytesTransferred = sizeof(framing);
        return STATUS_SUCCESS;
    }
    if (IsEqualGUID(property.Set, PROPSETID_VIDCAP_DROPPEDFRAMES)
        && property.Id == KSPROPERTY_DROPPEDFRAMES_CURRENT && stream.number == 0) {
        if (descriptor->PropertyOutputSize < sizeof(KSPROPERTY_DROPPEDFRAMES_CURRENT_S))
            return STATUS_BUFFER_TOO_SMALL;
        // PictureNumber and DropCount are those of the last stamped frame; without a master clock
        // CamCompleteRead does not advance them.
        auto* dropped = static_cast<KSPROPERTY_DROPPEDFRAMES_CURRENT_S*>(descriptor->PropertyInfo);
        dropped->PictureNumber = stream.frameInfo.PictureNumber;
        dropped->DropCount = stream.frameInfo.DropCount;
        dropped->AverageFrameSize = stream.format ? stream.format->bmiHeader.biSizeImage : 0;
        srb->ActualBytesTransferred = sizeof(KSPROPERTY_DROPPEDFRAMES_CURRENT_S);
        return STATUS_SUCCESS;
    }
    return STATUS_NOT_IMPLEMENTED;
}

void handleControl(CamStream& stream, PHW_STREAM_REQUEST_BLOCK srb)
{
    if (stream.minidriverControl) {
        // A hook must set this to false to have the request answered by the switch below; if it
        // stays true, this function does nothing more with the SRB.
        BOOLEAN needsCompletion = true;
        srb->Status = STATUS_SUCCESS;
        // Installed in the receiver's slot, called with its own arguments.
        reinterpret_cast<CamControlHook>(reinterpret_cast<void (*)()>(stream.minidriverControl))(
            srb, CamCameraContext(stream.device), &needsCompletion);
        if (needsCompletion)
            return; // the hook completed it
    }
    NTSTATUS status = STATUS_SUCCESS;
    switch (srb->Command) {
    case SRB_GET_STREAM_STATE:
        srb->CommandData.StreamState = stream.state;
        srb->ActualBytesTransferred = sizeof(KSSTATE);
        // While paused, a capture stream has no data to deliver in advance. This status tells the
        // asker so and does not mean that the query failed.
        status = stream.state == KSSTATE_PAUSE ? STATUS_NO_DATA_DETECTED : STATUS_SUCCESS;
        break;
    case SRB_SET_STREAM_STATE:
        status = setState(stream, srb->CommandData.StreamState);
        break;
    case SRB_GET_STREAM_PROPERTY:
        status = streamProperty(stream, srb);
        break;
    case SRB_INDICATE_MASTER_CLOCK:
        // Only the video stream keeps a clock handle; the others store null and their frames get
        // no presentation time.
        stream.masterClock = stream.number == 0 ? srb->CommandData.MasterClockHandle : nullptr;
        break;
    default:
        status = STATUS_NOT_IMPLEMENTED;
        break;
    }
    completeStreamSrb(srb, status);
}

} // namespace

// Each stream can be open once, and only on a started device. A failure gives back capture and
// bandwidth in reverse order, and the stream is entered in device.streams only after every step
// has succeeded. It waits for the semaphore, so it needs PASSIVE_LEVEL.
NTSTATUS CamOpenStream(CamDevice& device, PHW_STREAM_REQUEST_BLOCK srb)
{
    PHW_STREAM_OBJECT object = srb->StreamObject;
    const ULONG number = object->StreamNumber;
    if (number >= device.numberOfStreams || number >= kCamMaxStreams || device.openCounts[number] != 0
        || device.state != CamDeviceStarted)
        return STATUS_INVALID_PARAMETER;
    const KS_VIDEOINFOHEADER* header = videoHeaderOf(srb->CommandData.OpenFormat);
    if (!header)
        return STATUS_INVALID_PARAMETER;
    const bool shared = number == 1 && device.roles.multiplexed;
    if (shared) {
        CamStream* video = device.streams[0];
        if (!video || !video->format)
            return STATUS_INVALID_PARAMETER;
        // With this option the still format must equal the video format byte for byte. The sizes
        // are compared first, so memcmp runs only over a length that both headers state.
        if ((device.options & kCamOptionStillUsesVideoFormat)
            && (header->bmiHeader.biSize != video->format->bmiHeader.biSize
                || std::memcmp(&header->bmiHeader, &video->format->bmiHeader, header->bmiHeader.biSize) != 0))
            return STATUS_INVALID_PARAMETER;
    }
    auto& stream = *static_cast<CamStream*>(object->HwStreamExtension);
    // Clears the extension as plain memory, so the list head, lock and events have to be
    // initialized after it.
    std::memset(static_cast<void*>(&stream), 0, sizeof(stream));
    stream.signature = kCamStreamSignature;
    stream.device = &device;
    stream.number = number;
    InitializeListHead(&stream.reads);
    KeInitializeSpinLock(&stream.readLock);
    // Both events start signalled, as nothing is streaming yet and there is no stop to wait for.
    KeInitializeEvent(&stream.transfersStopped, NotificationEvent, true);
    KeInitializeEvent(&stream.streamingStopped, NotificationEvent, true);
    stream.directRead = (device.options & (number == 0 ? kCamOptionDirectRead0 : kCamOptionDirectRead1)) != 0;
    stream.sharesVideoPipe = shared;
    const classlayer::PipeRoles& roles = device.roles;
    // An isochronous data pipe takes precedence over a bulk one. It serves the stream it is
    // assigned to, or any stream when the pipe is multiplexed.
    const bool iso
        = roles.isoDataPipe != classlayer::kNoPipe && (roles.isoStream == number || roles.multiplexed);
    stream.transferKind = iso ? kCamTransferIso : kCamTransferBulk;
    // A stream no data pipe serves has no transfers: its reads wait (two streams reading
    // frame headers off one pipe would tear each other's frames).
    const bool bulkServed
        = roles.bulkDataPipe != classlayer::kNoPipe && (roles.bulkStream == number || roles.multiplexed);
    stream.dataPipe = iso ? roles.isoDataPipe : bulkServed ? roles.bulkDataPipe : classlayer::kNoPipe;
    stream.syncPipe = roles.syncPipe;

    PVOID context = CamCameraContext(&device);
    KeWaitForSingleObject(&device.streamSemaphore, Executive, KernelMode, false, nullptr);
    NTSTATUS status = device.ops.AllocateBandwidth(
        device.busDevice, context, &stream.largestRawFrame, srb->CommandData.OpenFormat, number);
    // What the camera was given is taken back however the open ends.
    const bool bandwidth = NT_SUCCESS(status);
    if (NT_SUCCESS(status))
        status = device.ops.StartCapture(device.busDevice, context, number);
    // Recorded before the frame size check, so a camera that started but reported a largest frame
    // of 0 is stopped again below.
    const bool capturing = bandwidth && NT_SUCCESS(status);
    if (NT_SUCCESS(status) && stream.largestRawFrame == 0)
        status = STATUS_DEVICE_DATA_ERROR;
    if (NT_SUCCESS(status)) {
        stream.channelAllocated = true;
        stream.format = copyVideoHeader(*header);
        if (!stream.format)
            status = STATUS_INSUFFICIENT_RESOURCES;
    }
    if (NT_SUCCESS(status))
        status = CamAllocateChannel(stream);
    // Armed after the last step that can fail, so the failure path below never has a running
    // watchdog to deal with.
    if (NT_SUCCESS(status))
        CamArmWatchdog(stream);
    if (!NT_SUCCESS(status)) {
        if (stream.format)
            ExFreePoolWithTag(stream.format, kCamPoolTag);
        stream.format = nullptr;
        if (capturing)
            device.ops.StopCapture(device.busDevice, context, number);
        if (bandwidth)
            device.ops.FreeBandwidth(device.busDevice, context, number);
        stream.channelAllocated = false;
        KeReleaseSemaphore(&device.streamSemaphore, 0, 1, false);
        return status;
    }
    // The minidriver's receivers are saved before their slots are overwritten;
    // ClassReceiveDataPacket and handleControl call them from here.
    stream.minidriverData = object->ReceiveDataPacket;
    stream.minidriverControl = object->ReceiveControlPacket;
    object->ReceiveDataPacket = ClassReceiveDataPacket;
    object->ReceiveControlPacket = ClassReceiveControlPacket;
    object->Dma = false;
    object->Pio = true;
    // Asks for room for a KS_FRAME_INFO behind each stream header, which CamCompleteRead fills in
    // for video.
    object->StreamHeaderMediaSpecific = sizeof(KS_FRAME_INFO);
    stream.state = KSSTATE_STOP;
    stream.masterClock = nullptr;
    device.streams[number] = &stream;
    device.openCounts[number] = 1;
    KeReleaseSemaphore(&device.streamSemaphore, 0, 1, false);
    return STATUS_SUCCESS;
}

NTSTATUS CamCloseStream(CamDevice& device, PHW_STREAM_REQUEST_BLOCK srb)
{
    CamStream& stream = streamOf(srb);
    if (stream.signature != kCamStreamSignature || device.streams[stream.number] != &stream)
        return STATUS_INVALID_PARAMETER;
    KeWaitForSingleObject(&device.streamSemaphore, Executive, KernelMode, false, nullptr);
    if (stream.streaming)
        CamStopStreaming(stream);
    // Released before the wait for the reset work below: that work takes the semaphore itself, and
    // holding it here would leave both waiting for good.
    KeReleaseSemaphore(&device.streamSemaphore, 0, 1, false);
    // No watchdog and no reset work may reach the channel once it is released.
    CamDisarmWatchdog(stream);
    // Exchanging -1 for -1 changes nothing, so this is an atomic read. The counter is -1 when no
    // reset is queued or running, while 0 means that one has yet to finish.
    while (InterlockedCompareExchange(&device.resetCounters[stream.number], -1, -1) >= 0) {
        LARGE_INTEGER pause;
        pause.QuadPart = -2 * 10000LL;
        KeDelayExecutionThread(KernelMode, false, &pause);
    }
    PVOID context = CamCameraContext(&device);
    if (stream.channelAllocated) {
        device.ops.StopCapture(device.busDevice, context, stream.number);
        device.ops.FreeBandwidth(device.busDevice, context, stream.number);
        CamReleaseChannel(stream);
    }
    stream.channelAllocated = false;
    KeWaitForSingleObject(&device.streamSemaphore, Executive, KernelMode, false, nullptr);
    device.openCounts[stream.number] = 0;
    cancelQueuedReads(stream);
    if (stream.sharesVideoPipe && device.streams[0]) {
        // Reads of a still stream on the shared pipe may be held by the video stream, so they are
        // taken back one by one until none is left.
        CamStream& video = *device.streams[0];
        while (CamRead* read = CamTakeBackStillRead(video, stream, nullptr))
            CamCompleteRead(stream, *read, STATUS_CANCELLED, 0);
        // The completion thread finishes the still reads it holds before the stream goes.
        while (InterlockedCompareExchange(&video.stillReadsInHand, 0, 0) != 0) {
            LARGE_INTEGER pause;
            pause.QuadPart = -2 * 10000LL;
            KeDelayExecutionThread(KernelMode, false, &pause);
        }
    }
    KeReleaseSemaphore(&device.streamSemaphore, 0, 1, false);
    // Freed only after the reads have ended, because CamCompleteRead takes the frame duration from
    // it.
    if (stream.format)
        ExFreePoolWithTag(stream.format, kCamPoolTag);
    stream.format = nullptr;
    device.streams[stream.number] = nullptr;
    // When the device was closed while streams were still open, the last of them to close finishes
    // that work here.
    if (device.openCounts[0] == 0 && device.openCounts[1] == 0 && device.state == CamDeviceClosed)
        CamCloseDevice(device, context);
    return STATUS_SUCCESS;
}

NTSTATUS CamSetVideoFormat(PVOID deviceContext, PHW_STREAM_REQUEST_BLOCK srb)
{
    (void)deviceContext;
    const KS_VIDEOINFOHEADER* header = videoHeaderOf(srb->CommandData.OpenFormat);
    if (!header)
        return STATUS_INVALID_PARAMETER;
    CamStream& stream = streamOf(srb);
    // The copy is made before the old format is freed, so the stream keeps its present format when
    // the pool has no room. Bandwidth and channel stay as they were set up at open.
    KS_VIDEOINFOHEADER* copy = copyVideoHeader(*header);
    if (!copy)
        return STATUS_INSUFFICIENT_RESOURCES;
    if (stream.format)
        ExFreePoolWithTag(stream.format, kCamPoolTag);
    stream.format = copy;
    return STATUS_SUCCESS;
}

// The minidriver's receiver, if there is one, sees each data packet first; the packet is then
// handled here as well.
VOID ClassReceiveDataPacket(PHW_STREAM_REQUEST_BLOCK srb)
{
    CamStream& stream = streamOf(srb);
    if (stream.minidriverData)
        stream.minidriverData(srb);
    if (srb->Command == SRB_READ_DATA)
        return receiveRead(stream, srb);
    if (srb->Command == SRB_WRITE_DATA && stream.number == 1) {
        // The still stream writes to the first bulk OUT pipe.
        CamDevice& device = *stream.device;
        for (ULONG p = 0; p < device.pipeCount; ++p) {
            if (device.pipes[p].type != UsbdPipeTypeBulk || device.pipes[p].in)
                continue;
            // On success the SRB is left to CamWriteStill, and only a failure is completed here.
            // Without a bulk OUT pipe the loop runs out and the write is answered as not
            // implemented.
            const NTSTATUS status = CamWriteStill(stream, srb, LONG(p));
            if (!NT_SUCCESS(status))
                completeStreamSrb(srb, status);
            return;
        }
    }
    completeStreamSrb(srb, STATUS_NOT_IMPLEMENTED);
}

// Handles control requests one at a time for each stream. The caller that finds the queue idle
// serves its own request and then whatever arrived meanwhile; the others link their SRB and return
// at once, so a request may be completed on another caller's thread.
VOID ClassReceiveControlPacket(PHW_STREAM_REQUEST_BLOCK srb)
{
    CamStream& stream = streamOf(srb);
    CamDevice& device = *stream.device;
    CamControlQueue& queue = device.control[stream.number];
    auto* waiting = static_cast<CamRead*>(srb->SRBExtension);
    waiting->srb = srb;
    KIRQL irql;
    KeAcquireSpinLock(&device.lock, &irql);
    if (queue.busy) {
        InsertTailList(&queue.waiting, &waiting->link);
        KeReleaseSpinLock(&device.lock, irql);
        return;
    }
    queue.busy = true;
    KeReleaseSpinLock(&device.lock, irql);
    for (;;) {
        // Called without device.lock, because setState waits for a semaphore, which is not allowed
        // while a spin lock is held.
        handleControl(stream, srb);
        KeAcquireSpinLock(&device.lock, &irql);
        if (IsListEmpty(&queue.waiting)) {
            // Cleared under the same lock that found the list empty. Otherwise a request queued in
            // between would have nobody to serve it.
            queue.busy = false;
            KeReleaseSpinLock(&device.lock, irql);
            return;
        }
        srb = CONTAINING_RECORD(RemoveHeadList(&queue.waiting), CamRead, link)->srb;
        KeReleaseSpinLock(&device.lock, irql);
    }
}

// Reads are numbered as they are taken, not as they arrive. The read becomes current under the
// same hold of the lock, so a cancel finds it either there or in the queue. An empty queue gives
// null and leaves current as it was.
CamRead* CamTakeNextRead(CamStream& stream)
{
    KIRQL irql;
    KeAcquireSpinLock(&stream.readLock, &irql);
    CamRead* read = nullptr;
    if (!IsListEmpty(&stream.reads)) {
        read = CONTAINING_RECORD(RemoveHeadList(&stream.reads), CamRead, link);
        read->frameNumber = ++stream.frameCounter;
        stream.firstFrame = false;
        stream.current = read;
    }
    KeReleaseSpinLock(&stream.readLock, irql);
    return read;
}

// The caller must already have taken the read out of the queue and must not hold readLock, which
// is taken here.
VOID CamCompleteRead(CamStream& stream, CamRead& read, NTSTATUS status, ULONG bytesUsed)
{
    PHW_STREAM_REQUEST_BLOCK srb = read.srb;
    PKSSTREAM_HEADER header = srb->CommandData.DataBufferArray;
    {
        KIRQL irql;
        KeAcquireSpinLock(&stream.readLock, &irql);
        if (stream.current == &read)
            stream.current = nullptr;
        KeReleaseSpinLock(&stream.readLock, irql);
    }
    // The count is limited to the buffer: 700000 bytes with a FrameExtent of 614400 are reported
    // as 614400.
    bytesUsed = std::min(bytesUsed, header->FrameExtent);
    header->DataUsed = bytesUsed;
    srb->ActualBytesTransferred = bytesUsed;
    // A ratio of 1/1 means that the time is given directly in units of 100 ns.
    header->PresentationTime.Numerator = header->PresentationTime.Denominator = 1;
    header->Duration = stream.format ? stream.format->AvgTimePerFrame : 0;
    // Only video frames are stamped. A cancelled read is left out, so it does not change the
    // picture and drop counts.
    const bool clocked = stream.number == 0 && stream.masterClock && status != STATUS_CANCELLED;
    header->PresentationTime.Time = 0;
    if (clocked) {
        HW_TIME_CONTEXT time{};
        time.HwDeviceExtension = stream.device;
        time.HwStreamObject = srb->StreamObject;
        time.Function = TIME_GET_STREAM_TIME;
        StreamClassQueryMasterClockSync(stream.masterClock, &time);
        const classlayer::FrameTime stamped = classlayer::StampFrame(
            LONGLONG(time.Time), read.frameNumber, header->Duration, stream.lastPresentation);
        header->PresentationTime.Time = stamped.presentationTime;
        stream.frameInfo.DropCount = stamped.dropCount;
        stream.frameInfo.PictureNumber = stamped.pictureNumber;
    }
    header->OptionsFlags
        = classlayer::CompletedReadOptions(header->OptionsFlags, stream.masterClock != nullptr);
    // The frame info lies directly behind the stream header and is written only when Size shows
    // that there is room for both.
    if (stream.number == 0 && header->Size >= sizeof(KSSTREAM_HEADER) + sizeof(KS_FRAME_INFO)) {
        stream.frameInfo.ExtendedHeaderSize = sizeof(KS_FRAME_INFO);
        std::memcpy(header + 1, &stream.frameInfo, sizeof(KS_FRAME_INFO));
    }
    // The record lives in the SRB's extension, so its buffer has to be freed before the SRB is
    // given back.
    freeReadBuffer(read);
    completeStreamSrb(srb, status);
}

// Looks for the SRB as the current read, then in the queue, and for a shared still stream among
// the reads the video stream holds. If it is in none of these, nothing is done.
VOID AdapterCancelPacket(PHW_STREAM_REQUEST_BLOCK srb)
{
    if (!(srb->Flags & SRB_HW_FLAGS_STREAM_REQUEST) || !srb->StreamObject)
        return;
    CamStream& stream = streamOf(srb);
    CamRead* found = nullptr;
    {
        KIRQL irql;
        KeAcquireSpinLock(&stream.readLock, &irql);
        if (stream.current && stream.current->srb == srb && stream.frameWorkQueued) {
            // The frame work item holds it: it ends the read, cancelled, when the frame is
            // done with its buffer.
            stream.current->drop = true;
            KeReleaseSpinLock(&stream.readLock, irql);
            return;
        }
        // Removing it from current under the lock makes this call the one that completes it.
        if (stream.current && stream.current->srb == srb) {
            found = stream.current;
            stream.current = nullptr;
        }
        KeReleaseSpinLock(&stream.readLock, irql);
    }
    if (found && !stream.directRead && stream.transferKind == kCamTransferBulk
        && stream.device->ops.ProcessRawFrame) {
        // The camera drops the frame it was assembling.
        ULONG returned = 0;
        stream.device->ops.ProcessRawFrame(stream.device->busDevice, CamCameraContext(stream.device),
            found->frameContext, nullptr, 0, nullptr, 0, 0, &returned, stream.number);
    }
    if (!found)
        found = unlinkQueued(stream, srb);
    if (!found && stream.sharesVideoPipe && stream.device->streams[0])
        found = CamTakeBackStillRead(*stream.device->streams[0], stream, srb);
    if (found)
        CamCompleteRead(stream, *found, STATUS_CANCELLED, 0);
}

VOID AdapterTimeoutPacket(PHW_STREAM_REQUEST_BLOCK srb)
{
    // A read still waiting in the queue ends; anything else waits on.
    if (srb->Command == SRB_READ_DATA && (srb->Flags & SRB_HW_FLAGS_STREAM_REQUEST) && srb->StreamObject) {
        CamStream& stream = streamOf(srb);
        // The current read is no longer in the queue, so it is not ended here while its buffer may
        // still be being filled.
        if (CamRead* read = unlinkQueued(stream, srb)) {
            CamCompleteRead(stream, *read, STATUS_IO_TIMEOUT, 0);
            return;
        }
    }
    // Restarting the count gives the request another full period before the next time-out.
    srb->TimeoutCounter = srb->TimeoutOriginal;
}
