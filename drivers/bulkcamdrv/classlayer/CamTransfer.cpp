// The class layer's bulk transfers: a stream's channel (raw buffers, transfer records, the
// frame work item), the chunked bulk reads, the frame protocol from header to finished read,
// start and stop of streaming, and the alternate-setting selection.

#include "drivers/bulkcamdrv/classlayer/BulkFrames.h"
#include "drivers/bulkcamdrv/classlayer/CamDevice.h"
#include "drivers/bulkcamdrv/classlayer/CamInternal.h"
#include "platform/ks/KsGuids.h"
#include "platform/wdm/Pool.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr LONG kHeaderPipe = kCamHeaderPipe;

// Assembles the value byte by byte, so the pointer needs no alignment: bytes 00 10 00 00 give
// 0x1000.
ULONG xferLE32(const UCHAR* at)
{
    return ULONG(at[0]) | ULONG(at[1]) << 8 | ULONG(at[2]) << 16 | ULONG(at[3]) << 24;
}

void xferDelay(LONGLONG ms)
{
    LARGE_INTEGER pause;
    // A negative due time is relative and counts units of 100 ns, so 5 ms becomes -50000. The
    // delay blocks the thread, which rules out calls from completion routines.
    pause.QuadPart = -ms * 10000LL;
    KeDelayExecutionThread(KernelMode, false, &pause);
}

ULONG maxTransferOf(const CamDevice& device, LONG pipe)
{
    // The default also stands in for a pipe that reports a maximum of zero; without it the chunk
    // would be zero bytes and the transfer would make no progress.
    const ULONG size = device.interface ? device.interface->Pipes[pipe].MaximumTransferSize : 0;
    return size ? size : USBD_DEFAULT_MAXIMUM_TRANSFER_SIZE;
}

NTSTATUS bulkDone(PDEVICE_OBJECT, PIRP irp, PVOID context);

// Sends the next chunk of the record: at most the pipe's transfer size; on an IN pipe a chunk
// shorter than a packet goes into the bounce buffer as one whole packet, a longer one is cut
// to whole packets.
NTSTATUS sendChunk(CamTransfer& transfer)
{
    CamDevice& device = *transfer.device;
    CamPipe& pipe = device.pipes[transfer.pipe];
    // With 512-byte packets and a large enough transfer limit, 1300 bytes on an IN pipe go out as
    // a 1024-byte chunk straight into the target, then as a 276-byte chunk through the bounce
    // buffer with a 512-byte URB.
    ULONG chunk = std::min(transfer.remaining, maxTransferOf(device, transfer.pipe));
    transfer.bounced = false;
    ULONG urbLength = chunk;
    PVOID target = transfer.current;
    if (pipe.in && pipe.maxPacket) {
        if (chunk < pipe.maxPacket) {
            // The device may answer with a full packet even when fewer bytes are wanted. Reading
            // it straight into the target could run past the end of the caller's buffer.
            transfer.bounced = true;
            urbLength = pipe.maxPacket;
            target = transfer.bounce;
        } else {
            chunk -= chunk % pipe.maxPacket;
            urbLength = chunk;
        }
    }
    // This is the number of bytes wanted, not the URB length. The completion side compares the
    // bytes that arrived with it to tell a full chunk from a short one.
    transfer.chunk = chunk;
    std::memset(&transfer.urb, 0, sizeof(transfer.urb));
    _URB_BULK_OR_INTERRUPT_TRANSFER& bulk = transfer.urb.UrbBulkOrInterruptTransfer;
    bulk.Hdr.Length = sizeof(bulk);
    bulk.Hdr.Function = URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER;
    bulk.PipeHandle = device.interface->Pipes[transfer.pipe].PipeHandle;
    // A short IN transfer counts as success; the completion side reads the real length from the
    // URB and ends the transfer there.
    bulk.TransferFlags
        = (pipe.in ? USBD_TRANSFER_DIRECTION_IN : USBD_TRANSFER_DIRECTION_OUT) | USBD_SHORT_TRANSFER_OK;
    bulk.TransferBuffer = target;
    bulk.TransferBufferLength = urbLength;
    // One IRP serves all chunks of the record. Reinitialising it also clears an earlier cancel,
    // and it has to happen before the next stack location is filled in.
    IoReuseIrp(transfer.irp, STATUS_SUCCESS);
    PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(transfer.irp);
    next->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
    next->Parameters.DeviceIoControl.IoControlCode = IOCTL_INTERNAL_USB_SUBMIT_URB;
    next->Parameters.Others.Argument1 = &transfer.urb;
    IoSetCompletionRoutine(transfer.irp, bulkDone, &transfer, true, true, true);
    // The count, the event and the list entry must be in place before IoCallDriver, because
    // bulkDone can run before that call returns and undoes the count and the link. Clearing the
    // event before linking means that whoever finds the record in the list really waits for it.
    InterlockedIncrement(&transfer.pendingIrps);
    KeClearEvent(&transfer.cancelWait);
    ExInterlockedInsertTailList(&pipe.inFlight, &transfer.link, &pipe.lock);
    const NTSTATUS status = IoCallDriver(device.stackDevice, transfer.irp);
    if (status != STATUS_PENDING && !NT_SUCCESS(status) && transfer.stream)
        transfer.stream->error = true;
    return status;
}

void startTransfer(CamTransfer& transfer, PVOID buffer, ULONG length, LONG pipe)
{
    // The buffer and length stay as given while current, received and remaining move with each
    // chunk. Repeating and parked transfers are restarted from these two fields.
    transfer.buffer = buffer;
    transfer.length = length;
    transfer.start = transfer.current = static_cast<UCHAR*>(buffer);
    transfer.received = 0;
    transfer.remaining = length;
    transfer.pipe = pipe;
    // The status is not passed on; the outcome reaches the owner through the completion path.
    sendChunk(transfer);
}

// Starts the header read of the next frame into the current raw buffer, unless the stream
// stops; a stream that is no longer streaming is marked failed.
void sendHeaderRead(CamStream& stream)
{
    CamDevice& device = *stream.device;
    CamTransfer& transfer = *stream.transfers[stream.bufferIndex];
    KIRQL irql;
    KeAcquireSpinLock(&stream.readLock, &irql);
    // The decision and the clearing of the event share the lock under which CamStopStreaming sets
    // stopping. A stop therefore either prevents this send or finds the event cleared and waits
    // for the transfer.
    const bool send = stream.streaming && !stream.stopping;
    if (!stream.streaming && !stream.stopping)
        stream.error = true;
    if (send)
        KeClearEvent(&transfer.cancelWait);
    KeReleaseSpinLock(&stream.readLock, irql);
    if (!send)
        return;
    // Zero marks a header read. streamTransferDone uses this field to tell a finished header from
    // a finished payload.
    transfer.expectedPayload = 0;
    // The header read asks for exactly one packet of the header pipe.
    startTransfer(
        transfer, stream.rawBuffers[stream.bufferIndex], device.pipes[kHeaderPipe].maxPacket, kHeaderPipe);
}

// The camera drops the frame it was given (no buffers).
void dropFrame(CamStream& stream, PVOID frameContext)
{
    CamDevice& device = *stream.device;
    if (!device.ops.ProcessRawFrame)
        return;
    ULONG returned = 0;
    device.ops.ProcessRawFrame(device.busDevice, CamCameraContext(&device), frameContext, nullptr, 0, nullptr,
        0, 0, &returned, stream.number);
}

// The oldest queued read for the frame just received, held by the frame work item.
CamRead* takeFrameRead(CamStream& stream)
{
    KIRQL irql;
    KeAcquireSpinLock(&stream.readLock, &irql);
    CamRead* read = nullptr;
    if (!IsListEmpty(&stream.reads)) {
        read = CONTAINING_RECORD(RemoveHeadList(&stream.reads), CamRead, link);
        // Unlinking the read and making it the current one happen under one lock, so under that
        // lock the read is found either in the queue or in stream.current, never in neither.
        read->frameNumber = stream.frameCounter;
        stream.firstFrame = false;
        stream.current = read;
    }
    KeReleaseSpinLock(&stream.readLock, irql);
    return read;
}

// The frame work item: the payload in the current raw buffer becomes the oldest read's
// frame, then the header read of the next frame goes to the other buffer.
void frameWork(PDEVICE_OBJECT, PVOID context)
{
    CamStream& stream = *static_cast<CamStream*>(context);
    CamDevice& device = *stream.device;
    PVOID cameraContext = CamCameraContext(&device);
    auto* raw = static_cast<UCHAR*>(stream.rawBuffers[stream.bufferIndex]);
    // The sizes come from the saved header, because the payload was read over the header in the
    // raw buffer.
    const ULONG total = xferLE32(device.lastFrameHeader + 4);
    const ULONG payload = xferLE32(device.lastFrameHeader + 8);
    CamRead* read = takeFrameRead(stream);
    // A read that comes a little late still gets this frame: two more tries follow, 5 ms apart,
    // before the frame is dropped. A stopping stream does not wait.
    for (int wait = 0; wait < 2 && !read && !stream.stopping; ++wait) {
        xferDelay(5);
        read = takeFrameRead(stream);
    }
    if (!read) {
        // There is no read to lend its frame context, so the camera gets a zeroed one of the same
        // size.
        UCHAR frameContext[sizeof(CamRead::frameContext)] = {};
        dropFrame(stream, frameContext);
    } else {
        if (device.ops.NewVideoFrame)
            device.ops.NewVideoFrame(cameraContext, read->frameContext, stream.number);
        PKSSTREAM_HEADER header = read->srb->CommandData.DataBufferArray;
        const ULONG room = header->FrameExtent;
        auto* destination = static_cast<UCHAR*>(header->Data);
        NTSTATUS status = STATUS_SUCCESS;
        ULONG bytes = 0;
        bool delivered = false;
        // A payload larger than the destination is only taken when the device decodes the format,
        // since the output size then differs from the payload size. Otherwise the frame is
        // dropped.
        if (room >= payload || device.decodedFormat) {
            const ULONG fourcc = stream.format ? stream.format->bmiHeader.biCompression : 0;
            const classlayer::PayloadCheck check
                = classlayer::CheckPayload(raw, std::min(total, stream.largestRawFrame),
                    device.pipes[kHeaderPipe].maxPacket, fourcc, device.decodedFormat);
            // headerDone subtracts this from the next frame's length. It is set before the next
            // header read is sent, so the next header sees the new value.
            device.leftover = check.leftover;
            // The scratch buffer is used when the payload does not fit the destination, and also
            // whenever the device already has one.
            const bool scratch = room < payload || device.jpegScratch;
            UCHAR* frame = destination;
            // A payload the scratch buffer cannot hold is a bad frame: the camera never
            // sees a buffer that was not filled.
            if (check.good && scratch)
                frame = payload <= kCamJpegScratchSize ? static_cast<UCHAR*>(CamJpegScratch(cameraContext))
                                                       : nullptr;
            if (check.good && frame) {
                // The order matters: the payload leaves the raw buffer first, because the header
                // is then written over its first bytes. The camera receives both, the payload in
                // frame and the header in raw.
                std::memcpy(frame, raw, payload);
                std::memcpy(raw, device.lastFrameHeader, classlayer::kFrameHeaderSize);
                // The camera writes no further than the buffer it was given holds.
                const ULONG frameRoom = scratch ? std::min(room, kCamJpegScratchSize) : room;
                status = device.ops.ProcessRawFrame(device.busDevice, cameraContext, read->frameContext,
                    frame, frameRoom, raw, total, payload, &bytes, stream.number);
                // The copy is bounded by the destination, by the byte count the camera reported
                // and by the scratch size, so a large reported count cannot overrun either buffer.
                if (scratch)
                    std::memcpy(destination, frame, std::min({room, bytes, kCamJpegScratchSize}));
                delivered = true;
            }
        }
        // A frame that was not handed over is dropped with the read's own context, the one given
        // to NewVideoFrame. The read still completes with success, but with zero bytes.
        if (!delivered) {
            dropFrame(stream, read->frameContext);
            bytes = 0;
        }
        KIRQL irql;
        KeAcquireSpinLock(&stream.readLock, &irql);
        // The drop mark is sampled in the same locked section that takes the read out of
        // stream.current. From here on only this work item completes it, and a cancelled read
        // reports no bytes whatever the camera returned.
        const bool cancelled = read->drop;
        if (stream.current == read)
            stream.current = nullptr;
        KeReleaseSpinLock(&stream.readLock, irql);
        CamCompleteRead(stream, *read, cancelled ? STATUS_CANCELLED : status, cancelled ? 0 : bytes);
    }
    // The index flips between 0 and 1. Only one of the two transfers is in use at a time, because
    // the next header read starts only after this frame has been dealt with.
    stream.bufferIndex ^= 1;
    sendHeaderRead(stream);
    InterlockedExchange(&stream.frameWorkQueued, 0);
}

// A frame header arrived: the payload read follows on the data pipe into the same buffer.
void headerDone(CamStream& stream, CamTransfer& transfer)
{
    CamDevice& device = *stream.device;
    const classlayer::FrameHeader header = classlayer::CheckFrameHeader(
        transfer.start, transfer.received, stream.largestRawFrame, device.pipes[kHeaderPipe].maxPacket);
    // Like the other early exits here, this ends the chain of reads: no further transfer is sent,
    // and the event is signalled so that a stop does not wait in vain.
    if (!header.valid) {
        stream.error = true;
        KeSetEvent(&transfer.cancelWait, 0, false);
        return;
    }
    // The payload read starts at the same address and overwrites the header, so the work item
    // needs this copy.
    std::memcpy(device.lastFrameHeader, transfer.start, classlayer::kFrameHeaderSize);
    // Taking the smaller value keeps the unsigned subtraction from wrapping. A total of 10000 with
    // a leftover of 512 reads 9488 bytes; a leftover above the total gives 0.
    const ULONG length = header.totalLength - std::min(device.leftover, header.totalLength);
    // The raw buffer holds largestRawFrame bytes, so a longer read must not be started.
    if (length > stream.largestRawFrame) {
        stream.error = true;
        device.leftover = 0;
        KeSetEvent(&transfer.cancelWait, 0, false);
        return;
    }
    // The flag is cleared before the command goes out, so each time it is set it causes one
    // command, at the first accepted header.
    if (device.startCommandFlag && *device.startCommandFlag) {
        *device.startCommandFlag = 0;
        SendVendorCommand(CamCameraContext(&device), 1, 0xBD, 0, nullptr, nullptr, false);
    }
    KIRQL irql;
    KeAcquireSpinLock(&stream.readLock, &irql);
    const bool send = stream.streaming && !stream.stopping;
    // The leftover applies to one frame only and is used up once the payload read is certain to
    // follow.
    if (send)
        device.leftover = 0;
    KeReleaseSpinLock(&stream.readLock, irql);
    if (!send) {
        KeSetEvent(&transfer.cancelWait, 0, false);
        return;
    }
    // A header that announces no payload still stores 1 here, because zero would make the finished
    // payload read look like another header.
    transfer.expectedPayload = std::max<ULONG>(header.payloadSize, 1);
    if (length == 0) {
        // Nothing to read: the frame is complete as it is.
        ++stream.frameCounter;
        // The work item is flagged as queued before the event is signalled. A thread that sees the
        // transfer idle and then checks the flag therefore finds the frame still in progress.
        InterlockedExchange(&stream.frameWorkQueued, 1);
        IoQueueWorkItem(stream.frameWork, frameWork, DelayedWorkQueue, &stream);
        KeSetEvent(&transfer.cancelWait, 0, false);
        return;
    }
    startTransfer(transfer, transfer.start, length, stream.dataPipe);
}

// Every path through here either sends a follow-up transfer or signals cancelWait, directly or in
// headerDone. A new exit must do the same, or stopping the stream waits until its time runs out.
void streamTransferDone(CamTransfer& transfer, NTSTATUS status, USBD_STATUS usbd)
{
    CamStream& stream = *transfer.stream;
    if (!stream.streaming) {
        stream.error = true;
        KeSetEvent(&transfer.cancelWait, 0, false);
        return;
    }
    // A cancelled transfer is the normal result of a stop, so the stream is not marked failed.
    if (stream.stopping || usbd == USBD_STATUS_CANCELED || status == STATUS_CANCELLED) {
        KeSetEvent(&transfer.cancelWait, 0, false);
        return;
    }
    if (!NT_SUCCESS(status) || USBD_ERROR(usbd)) {
        stream.error = true;
        KeSetEvent(&transfer.cancelWait, 0, false);
        return;
    }
    ULONG got = transfer.urb.UrbBulkOrInterruptTransfer.TransferBufferLength;
    // The URB asked for a whole packet, but only the wanted part is copied: for a 276-byte chunk a
    // 512-byte packet delivers 276 bytes.
    if (transfer.bounced) {
        got = std::min(got, transfer.chunk);
        std::memcpy(transfer.current, transfer.bounce, got);
    }
    got = std::min(got, transfer.remaining);
    transfer.current += got;
    transfer.received += got;
    transfer.remaining -= got;
    // A full chunk with bytes still to come asks for the next one. A short chunk ends the transfer
    // early: 700 bytes against a chunk of 1024 finish it with received at 700.
    if (transfer.remaining && got >= transfer.chunk) {
        KIRQL irql;
        // The state is checked again between chunks, so a stop takes effect in the middle of a
        // frame.
        KeAcquireSpinLock(&stream.readLock, &irql);
        const bool send = stream.streaming && !stream.stopping;
        KeReleaseSpinLock(&stream.readLock, irql);
        if (send)
            sendChunk(transfer);
        else
            KeSetEvent(&transfer.cancelWait, 0, false);
        return;
    }
    if (transfer.expectedPayload == 0)
        return headerDone(stream, transfer);
    // The payload is in: the frame goes to the work item.
    ++stream.frameCounter;
    InterlockedExchange(&stream.frameWorkQueued, 1);
    IoQueueWorkItem(stream.frameWork, frameWork, DelayedWorkQueue, &stream);
    KeSetEvent(&transfer.cancelWait, 0, false);
}

NTSTATUS bulkDone(PDEVICE_OBJECT, PIRP irp, PVOID context)
{
    auto& transfer = *static_cast<CamTransfer*>(context);
    CamPipe& pipe = transfer.device->pipes[transfer.pipe];
    KIRQL irql;
    KeAcquireSpinLock(&pipe.lock, &irql);
    // The record is unlinked before its result is handled, because the handling may send the next
    // chunk and link it again, or free it.
    RemoveEntryList(&transfer.link);
    InitializeListHead(&transfer.link);
    KeReleaseSpinLock(&pipe.lock, irql);
    InterlockedDecrement(&transfer.pendingIrps);
    // The result of a parked transfer is ignored, as CamResumeParkedTransfers starts it again from
    // the beginning.
    if (transfer.parking)
        KeSetEvent(&transfer.cancelWait, 0, false);
    else if (transfer.stream)
        streamTransferDone(transfer, irp->IoStatus.Status, transfer.urb.UrbHeader.Status);
    else
        CamInterfaceTransferDone(transfer, irp->IoStatus.Status, transfer.urb.UrbHeader.Status);
    // The IRP belongs to the record, which reuses or frees it, so the I/O manager must not go on
    // completing it. It may already be freed or sent again here and is not touched any more.
    return STATUS_MORE_PROCESSING_REQUIRED;
}

// Cancels the record's IRP until it is back and will not be sent again; false when that takes
// longer than the time allowed.
bool cancelUntilIdle(CamTransfer& transfer, LONGLONG ms)
{
    for (LONGLONG waited = 0; waited <= ms; waited += 10) {
        if (KeReadStateEvent(&transfer.cancelWait))
            return true;
        // The cancel is repeated at each 10 ms step, because a completion running at the same time
        // may have sent the next chunk, whose reused IRP no longer carries the earlier cancel.
        if (transfer.pendingIrps > 0)
            IoCancelIrp(transfer.irp);
        LARGE_INTEGER step;
        step.QuadPart = -10 * 10000LL;
        KeWaitForSingleObject(&transfer.cancelWait, Executive, KernelMode, false, &step);
    }
    return KeReadStateEvent(&transfer.cancelWait) != 0;
}

} // namespace

// A record without a stream reports to CamInterfaceTransferDone, one with a stream to the frame
// protocol.
CamTransfer* CamAllocateTransfer(CamDevice& device, CamStream* stream)
{
    auto* transfer
        = static_cast<CamTransfer*>(ExAllocatePoolWithTag(NonPagedPool, sizeof(CamTransfer), kCamPoolTag));
    if (!transfer)
        return nullptr;
    // Zeroing first lets CamFreeTransfer clean up a half-built record, since it skips a null IRP
    // or bounce buffer.
    std::memset(static_cast<void*>(transfer), 0, sizeof(*transfer));
    transfer->signature = kCamTransferSignature;
    transfer->device = &device;
    transfer->stream = stream;
    InitializeListHead(&transfer->link);
    // The event starts signalled, meaning idle, so waiting on a record that was never sent returns
    // at once.
    KeInitializeEvent(&transfer->cancelWait, NotificationEvent, true);
    USHORT largestPacket = 0;
    for (ULONG p = 0; p < device.pipeCount; ++p)
        largestPacket = std::max(largestPacket, device.pipes[p].maxPacket);
    // The size covers the largest packet of all the device's pipes, at least 64 bytes, because the
    // pipe is chosen only when the transfer starts.
    transfer->bounce = static_cast<UCHAR*>(
        ExAllocatePoolWithTag(NonPagedPool, std::max<USHORT>(largestPacket, 64), kCamPoolTag));
    // The IRP goes straight to stackDevice, so it needs that device's stack depth and no location
    // for this driver.
    transfer->irp = IoAllocateIrp(CCHAR(device.stackDevice->StackSize), false);
    if (!transfer->bounce || !transfer->irp) {
        CamFreeTransfer(transfer);
        return nullptr;
    }
    return transfer;
}

VOID CamFreeTransfer(CamTransfer* transfer)
{
    if (!transfer)
        return;
    if (transfer->irp)
        IoFreeIrp(transfer->irp);
    if (transfer->bounce)
        ExFreePoolWithTag(transfer->bounce, kCamPoolTag);
    ExFreePoolWithTag(transfer, kCamPoolTag);
}

// Returns pending in all cases; success or failure arrives through the record's completion.
NTSTATUS CamSendTransfer(CamTransfer& transfer, PVOID buffer, ULONG length, LONG pipe)
{
    startTransfer(transfer, buffer, length, pipe);
    return STATUS_PENDING;
}

NTSTATUS CamAllocateChannel(CamStream& stream)
{
    CamDevice& device = *stream.device;
    if (stream.sharesVideoPipe)
        return STATUS_SUCCESS;
    if (stream.transferKind != kCamTransferBulk)
        return CamAllocateIsoChannel(stream);
    if (stream.dataPipe == classlayer::kNoPipe)
        return STATUS_SUCCESS;
    // The pipe number comes to be used as an index into the device's pipes, so it is checked here
    // once. The header pipe has to exist as well.
    if (stream.dataPipe < 0 || ULONG(stream.dataPipe) >= device.pipeCount
        || device.pipeCount <= ULONG(kHeaderPipe))
        return STATUS_DEVICE_DATA_ERROR;
    stream.frameWork = IoAllocateWorkItem(device.classDevice);
    NTSTATUS status = stream.frameWork ? STATUS_SUCCESS : STATUS_INSUFFICIENT_RESOURCES;
    for (int b = 0; b < 2 && NT_SUCCESS(status); ++b) {
        stream.rawBuffers[b] = ExAllocatePoolWithTag(NonPagedPool, stream.largestRawFrame, kCamPoolTag);
        stream.transfers[b] = CamAllocateTransfer(device, &stream);
        if (!stream.rawBuffers[b] || !stream.transfers[b])
            status = STATUS_INSUFFICIENT_RESOURCES;
    }
    // The release skips null pointers, so it can undo an allocation that stopped halfway, provided
    // the stream's unused pointers were null beforehand.
    if (!NT_SUCCESS(status))
        CamReleaseChannel(stream);
    return status;
}

// The transfers must be idle and the work item finished before this runs. Pointers are nulled
// after freeing, so a repeated call frees nothing twice.
VOID CamReleaseChannel(CamStream& stream)
{
    CamReleaseIsoChannel(stream);
    for (int b = 0; b < 2; ++b) {
        CamFreeTransfer(stream.transfers[b]);
        stream.transfers[b] = nullptr;
        if (stream.rawBuffers[b])
            ExFreePoolWithTag(stream.rawBuffers[b], kCamPoolTag);
        stream.rawBuffers[b] = nullptr;
    }
    if (stream.frameWork)
        IoFreeWorkItem(stream.frameWork);
    stream.frameWork = nullptr;
}

VOID CamStartStreaming(CamStream& stream)
{
    if (stream.transferKind != kCamTransferBulk && stream.isoRecords[0]) {
        CamResetStreamPipes(stream);
        CamStartIsoStreaming(stream, false);
        return;
    }
    // A stream without transfers of its own only changes its flag, since it has no header read to
    // start.
    if (stream.transferKind != kCamTransferBulk || !stream.transfers[0]) {
        stream.streaming = true;
        return;
    }
    KIRQL irql;
    KeAcquireSpinLock(&stream.readLock, &irql);
    // The state is reset under the lock before the first header read. With streaming still false,
    // sendHeaderRead would mark the stream failed and send nothing.
    stream.stopping = false;
    stream.error = false;
    stream.bufferIndex = 0;
    stream.device->leftover = 0;
    stream.streaming = true;
    KeReleaseSpinLock(&stream.readLock, irql);
    sendHeaderRead(stream);
}

void CamStopStreaming(CamStream& stream)
{
    if (stream.transferKind != kCamTransferBulk && stream.isoRecords[0]) {
        CamStopIsoStreaming(stream, false);
        return;
    }
    if (stream.transferKind != kCamTransferBulk || !stream.transfers[0]) {
        stream.streaming = false;
        return;
    }
    KIRQL irql;
    KeAcquireSpinLock(&stream.readLock, &irql);
    // This comes first: from here on no header, payload or next chunk is started, so the waits
    // below have an end.
    stream.stopping = true;
    KeReleaseSpinLock(&stream.readLock, irql);
    // The frame being handed over ends first; then the transfers come back cancelled.
    for (int waited = 0; InterlockedCompareExchange(&stream.frameWorkQueued, 0, 0) != 0 && waited < 4000;
         ++waited)
        xferDelay(2);
    for (CamTransfer* transfer : stream.transfers)
        cancelUntilIdle(*transfer, 8000);
    // streaming stays true until the transfers are back, because streamTransferDone would record
    // an error for a completion on a stream that is not streaming.
    stream.streaming = false;
}

NTSTATUS SelectAlternateSetting(PVOID cameraContext, PUSBD_INTERFACE_INFORMATION interfaceInfo)
{
    CamDevice& device = CamDeviceOfContext(cameraContext);
    if (!interfaceInfo || !device.interface)
        return STATUS_INVALID_PARAMETER;
    if (device.jpegScratch) {
        ExFreePoolWithTag(device.jpegScratch, kCamPoolTag);
        device.jpegScratch = nullptr;
    }
    // The interface information ends in a pipe array of variable length, so the size follows its
    // Length field, with one full structure as the minimum.
    const ULONG size = offsetof(_URB_SELECT_INTERFACE, Interface)
        + std::max<ULONG>(interfaceInfo->Length, sizeof(USBD_INTERFACE_INFORMATION));
    auto* urb = static_cast<PURB>(
        ExAllocatePoolWithTag(NonPagedPool, std::max<size_t>(size, sizeof(URB)), kCamPoolTag));
    if (!urb)
        return STATUS_INSUFFICIENT_RESOURCES;
    std::memset(urb, 0, std::max<size_t>(size, sizeof(URB)));
    _URB_SELECT_INTERFACE& select = urb->UrbSelectInterface;
    select.Hdr.Length = USHORT(size);
    select.Hdr.Function = URB_FUNCTION_SELECT_INTERFACE;
    select.ConfigurationHandle = device.configurationHandle;
    std::memcpy(&select.Interface, interfaceInfo, interfaceInfo->Length);
    // Transfers must be off the pipes before the setting changes, since the select replaces the
    // pipe handles they were sent with.
    NTSTATUS status = CamParkTransfers(device);
    if (NT_SUCCESS(status))
        status = CamSubmitUrb(device, urb);
    // The answer is stored only if it fits the existing interface block. sendChunk takes the pipe
    // handle from that block for each chunk, so resumed transfers use the new handles.
    if (NT_SUCCESS(status) && select.Interface.Length <= device.interface->Length) {
        std::memcpy(device.interface, &select.Interface, select.Interface.Length);
        std::memcpy(interfaceInfo, &select.Interface,
            std::min<ULONG>(select.Interface.Length, interfaceInfo->Length));
        // The packet sizes of the new setting's pipes.
        for (ULONG p = 0; p < std::min(device.pipeCount, select.Interface.NumberOfPipes); ++p)
            device.pipes[p].maxPacket = select.Interface.Pipes[p].MaximumPacketSize;
    }
    // This also runs when parking or the select failed, so that transfers already parked are
    // started again.
    CamResumeParkedTransfers(device);
    ExFreePoolWithTag(urb, kCamPoolTag);
    return status;
}

VOID CamInterfaceTransferDone(CamTransfer& transfer, NTSTATUS status, USBD_STATUS usbd)
{
    CamDevice& device = *transfer.device;
    // Someone is waiting for this record, so it is neither reported nor freed here.
    if (transfer.cancelWaiting) {
        KeSetEvent(&transfer.cancelWait, 0, false);
        return;
    }
    PVOID cameraContext = CamCameraContext(&device);
    const bool failed = !NT_SUCCESS(status) || USBD_ERROR(usbd);
    if (!failed) {
        ULONG got = transfer.urb.UrbBulkOrInterruptTransfer.TransferBufferLength;
        if (transfer.bounced) {
            got = std::min(got, transfer.chunk);
            std::memcpy(transfer.current, transfer.bounce, got);
        }
        got = std::min(got, transfer.remaining);
        transfer.current += got;
        transfer.received += got;
        transfer.remaining -= got;
        if (transfer.remaining && got >= transfer.chunk && !device.removed) {
            sendChunk(transfer);
            return;
        }
    } else if (NT_SUCCESS(status)) {
        // A USB error can come with a successful IRP status; it is turned into a failure so the
        // callback does not take it for success.
        status = STATUS_UNSUCCESSFUL;
    }
    // The caller hears what really happened to its transfer.
    if (transfer.completion)
        transfer.completion(cameraContext, transfer.completionContext, status);
    if (!failed && transfer.signalEvent && (device.options & kCamOptionStillButtonEvent)
        && device.eventsEnabled > 0)
        StreamClassDeviceNotification(SignalMultipleDeviceEvents, &device, &KSEVENTSETID_VIDCAPTOSTI, 0);
    // A repeating transfer goes out again with the same buffer, so its callback has to be done
    // with the data when it returns. A failure ends the repetition.
    if (!failed && transfer.repeat && !device.removed) {
        startTransfer(transfer, transfer.buffer, transfer.length, transfer.pipe);
        return;
    }
    KeSetEvent(&transfer.cancelWait, 0, false);
    // The record is freed by its own completion, also when a repeating transfer fails.
    // CamWriteStill relies on this and keeps no pointer to it.
    CamFreeTransfer(&transfer);
}

NTSTATUS CamParkTransfers(CamDevice& device)
{
    for (ULONG p = 0; p < device.pipeCount; ++p) {
        CamPipe& pipe = device.pipes[p];
        for (;;) {
            KIRQL irql;
            KeAcquireSpinLock(&pipe.lock, &irql);
            CamTransfer* transfer = IsListEmpty(&pipe.inFlight)
                ? nullptr
                : CONTAINING_RECORD(pipe.inFlight.Flink, CamTransfer, link);
            // The mark is set while the record is still linked. bulkDone needs the same lock to
            // unlink it and looks at the mark only afterwards, so it cannot miss it.
            if (transfer)
                transfer->parking = true;
            KeReleaseSpinLock(&pipe.lock, irql);
            if (!transfer)
                break;
            if (!cancelUntilIdle(*transfer, 5000))
                return STATUS_DEVICE_DATA_ERROR;
            // bulkDone has taken the record off the in-flight list, which leaves its link free for
            // the parked list and lets the loop move on to the next one.
            ExInterlockedInsertTailList(&pipe.parked, &transfer->link, &pipe.lock);
        }
    }
    return STATUS_SUCCESS;
}

VOID CamResumeParkedTransfers(CamDevice& device)
{
    for (ULONG p = 0; p < device.pipeCount; ++p) {
        CamPipe& pipe = device.pipes[p];
        while (PLIST_ENTRY entry = ExInterlockedRemoveHeadList(&pipe.parked, &pipe.lock)) {
            CamTransfer* transfer = CONTAINING_RECORD(entry, CamTransfer, link);
            InitializeListHead(&transfer->link);
            // The mark must be gone before the restart, or bulkDone would swallow the new result.
            // The whole length is transferred again, including bytes that had already arrived.
            transfer->parking = false;
            startTransfer(*transfer, transfer->buffer, transfer->length, transfer->pipe);
        }
    }
}

namespace {

VOID stillWritten(PVOID, PVOID context, NTSTATUS status)
{
    auto* srb = static_cast<PHW_STREAM_REQUEST_BLOCK>(context);
    // A failed write reports that none of the data was used.
    if (!NT_SUCCESS(status))
        srb->CommandData.DataBufferArray->DataUsed = 0;
    srb->Status = status;
    StreamClassStreamNotification(StreamRequestComplete, srb->StreamObject, srb);
}

} // namespace

NTSTATUS CamWriteStill(CamStream& stream, PHW_STREAM_REQUEST_BLOCK srb, LONG pipe)
{
    CamDevice& device = *stream.device;
    if (device.removed)
        return STATUS_FILE_CLOSED;
    PKSSTREAM_HEADER header = srb->CommandData.DataBufferArray;
    if (!header || !header->Data)
        return STATUS_INVALID_PARAMETER;
    // Without a stream the completion goes through CamInterfaceTransferDone to stillWritten, which
    // completes the request. The error returns come before any transfer starts and leave the
    // request for the caller to complete.
    CamTransfer* transfer = CamAllocateTransfer(device, nullptr);
    if (!transfer)
        return STATUS_INSUFFICIENT_RESOURCES;
    transfer->completion = stillWritten;
    transfer->completionContext = srb;
    // The smaller of the two lengths is sent, so a DataUsed larger than the buffer cannot read
    // past its end.
    startTransfer(*transfer, header->Data, std::min(header->DataUsed, header->FrameExtent), pipe);
    return STATUS_PENDING;
}

VOID CamSendHeaderRead(CamStream& stream)
{
    sendHeaderRead(stream);
}

bool CamTransfersIdle(CamStream& stream)
{
    if (stream.sharesVideoPipe)
        return true;
    if (stream.transferKind != kCamTransferBulk)
        return CamIsoIdle(stream);
    if (!stream.transfers[0])
        return true;
    for (CamTransfer* transfer : stream.transfers) {
        if (!KeReadStateEvent(&transfer->cancelWait))
            return false;
    }
    // Between a finished payload and the next header read both events are signalled, so the work
    // item's flag has to be checked too.
    return InterlockedCompareExchange(&stream.frameWorkQueued, 0, 0) == 0;
}
