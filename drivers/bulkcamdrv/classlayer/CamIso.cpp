// The class layer's isochronous streams: two records of 64 packets each, sent 64 frames apart
// and sent again as soon as each comes back; the camera's packet operation finds the frames in
// the packets, and the frame completion thread hands each finished read to the camera's
// process-raw-frame operation outside the completion routines.

#include "drivers/bulkcamdrv/classlayer/CamDevice.h"
#include "drivers/bulkcamdrv/classlayer/CamInternal.h"
#include "platform/ks/KsGuids.h"
#include "platform/wdm/Pool.h"
#include "platform/wdm/Thread.h"

#include <algorithm>
#include <cstring>

// Moves camera frames from USB packets into queued reads. A returning record runs its packets
// through the camera's operation under the stream's readLock; a frame start ends the current read,
// takes the next from a queue and goes on filling that one. Ended reads pass through the completed
// list, under completedLock, to a thread that converts and completes them. Still reads can travel
// the same path on the video stream, counted in stillReadsInHand while a function here holds them
// outside a list. The channel is allocated before streaming starts, and its records must be idle
// before it is released.
struct CamIsoRecord {
    ULONG signature;
    CamStream* stream;
    // Set to 1 or 2 before a send; the completion that brings it to 0 handles the whole record.
    LONG pendingIrps;
    UCHAR* buffer; // 64 bytes of sync packets, then 64 data packets
    ULONG packetSize;
    PURB dataUrb;
    PURB syncUrb;
    PIRP dataIrp;
    PIRP syncIrp;
    KEVENT idle; // set while none of its IRPs is out
};

namespace {

// Declared ahead because sendIrp installs it, and it in turn sends the record again.
NTSTATUS isoDone(PDEVICE_OBJECT, PIRP, PVOID context);

// Builds the URB from zero for each send, since the last trip left statuses and lengths in it.
// Packet i lands at i * packetSize: with 1024-byte packets the offsets run 0, 1024, up to 64512 in
// a 65536-byte buffer, and with the sync packets' size of 1 they run 0 to 63.
void buildIsoUrb(
    CamIsoRecord& record, PURB urb, LONG pipe, UCHAR* buffer, ULONG packetSize, ULONG startFrame, bool asap)
{
    CamDevice& device = *record.stream->device;
    std::memset(urb, 0, GET_ISO_URB_SIZE(kCamIsoPackets));
    _URB_ISOCH_TRANSFER& iso = urb->UrbIsochronousTransfer;
    iso.Hdr.Length = GET_ISO_URB_SIZE(kCamIsoPackets);
    iso.Hdr.Function = URB_FUNCTION_ISOCH_TRANSFER;
    iso.PipeHandle = device.interface->Pipes[pipe].PipeHandle;
    iso.TransferFlags
        = USBD_TRANSFER_DIRECTION_IN | USBD_SHORT_TRANSFER_OK | (asap ? USBD_START_ISO_TRANSFER_ASAP : 0);
    iso.TransferBuffer = buffer;
    iso.TransferBufferLength = packetSize * kCamIsoPackets;
    // The USB stack goes by this number only when the ASAP flag is absent.
    iso.StartFrame = startFrame;
    iso.NumberOfPackets = kCamIsoPackets;
    for (ULONG i = 0; i < kCamIsoPackets; ++i)
        iso.IsoPacket[i].Offset = i * packetSize;
}

void sendIrp(CamIsoRecord& record, PIRP irp, PURB urb)
{
    CamDevice& device = *record.stream->device;
    // Resets the IRP so that the same allocation can go out again; nothing is allocated while
    // streaming.
    IoReuseIrp(irp, STATUS_SUCCESS);
    PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
    next->Parameters.DeviceIoControl.IoControlCode = IOCTL_INTERNAL_USB_SUBMIT_URB;
    next->Parameters.Others.Argument1 = urb;
    // The three trues ask for the callback on success, error and cancel, so a send that fails also
    // reaches isoDone and the pending count still comes down.
    IoSetCompletionRoutine(irp, isoDone, &record, true, true, true);
    const NTSTATUS status = IoCallDriver(device.stackDevice, irp);
    if (status != STATUS_PENDING && !NT_SUCCESS(status))
        record.stream->error = true;
}

void sendRecord(CamIsoRecord& record, ULONG startFrame, bool asap)
{
    CamStream& stream = *record.stream;
    const bool sync = stream.syncPipe >= 0 && record.syncUrb;
    // The event and the count are set before anything is sent, because an IRP can complete before
    // IoCallDriver returns. Counting the two one by one would let an early sync completion reach 0
    // and process a record whose data IRP had not gone out.
    KeClearEvent(&record.idle);
    InterlockedExchange(&record.pendingIrps, sync ? 2 : 1);
    if (sync) {
        buildIsoUrb(record, record.syncUrb, stream.syncPipe, record.buffer, 1, startFrame, asap);
        sendIrp(record, record.syncIrp, record.syncUrb);
    }
    // Data begins after the 64 one-byte sync packets, whether or not a sync pipe is in use.
    buildIsoUrb(record, record.dataUrb, stream.dataPipe, record.buffer + kCamIsoPackets, record.packetSize,
        startFrame, asap);
    sendIrp(record, record.dataIrp, record.dataUrb);
}

// The read being filled goes to the completion thread.
void handOver(CamStream& stream, CamRead* read)
{
    // There is no read when the ended frame began with its queue empty.
    if (!read)
        return;
    ExInterlockedInsertTailList(&stream.completed, &read->link, &stream.completedLock);
    KeReleaseSemaphore(&stream.completedSignal, 0, 1, false);
}

CamRead* takeQueued(CamStream& stream)
{
    // The removal here is not interlocked, so the caller must hold the stream's readLock, as
    // processPackets does.
    if (IsListEmpty(&stream.reads))
        return nullptr;
    return CONTAINING_RECORD(RemoveHeadList(&stream.reads), CamRead, link);
}

// The stream a read was queued on: the video stream's frames also fill still reads.
CamStream& ownerOf(const CamRead& read)
{
    return *static_cast<CamStream*>(read.srb->StreamObject->HwStreamExtension);
}

// The still stream served from the video stream's frames, when it is open and running.
CamStream* runningStill(CamDevice& device)
{
    CamStream* still = device.streams[1];
    return still && still->sharesVideoPipe && still->state == KSSTATE_RUN ? still : nullptr;
}

// A frame that ended: to the completion thread, except a dropped still frame, whose read
// waits for the next still at the head of its queue.
void frameEnded(CamStream& stream, CamRead* read)
{
    // Only a still read borrowed by another stream goes back to its queue; the stream's own
    // dropped read goes on to the thread and is completed with 0 bytes.
    if (read && read->drop && &ownerOf(*read) != &stream) {
        CamStream& still = ownerOf(*read);
        // Cleared so that the next still starts afresh in this read; otherwise it would be dropped
        // too.
        read->drop = read->stillFrame = false;
        read->received = 0;
        // Takes the still stream's lock while the video stream's readLock is held. Taking the two
        // in the opposite order elsewhere could deadlock.
        ExInterlockedInsertHeadList(&still.reads, &read->link, &still.readLock);
        return;
    }
    handOver(stream, read);
}

// A still frame of the video stream also goes to the oldest still read when it holds it; a
// read too small for it stays at the head of its queue.
void copyToStillRead(CamStream& video, const PVOID data, ULONG bytes)
{
    CamStream* still = runningStill(*video.device);
    if (!still || !data || bytes == 0)
        return;
    CamRead* target = nullptr;
    KIRQL irql;
    KeAcquireSpinLock(&still->readLock, &irql);
    if (!IsListEmpty(&still->reads)) {
        CamRead* head = CONTAINING_RECORD(still->reads.Flink, CamRead, link);
        // The still must fit whole: a 614400-byte frame needs an extent of at least 614400. Only
        // the head is looked at, so a smaller one also holds back the reads behind it.
        if (head->srb->CommandData.DataBufferArray->FrameExtent >= bytes) {
            RemoveHeadList(&still->reads);
            target = head;
            // Counted before the lock is released, so the read is at no moment both off the queue
            // and uncounted.
            InterlockedIncrement(&video.stillReadsInHand);
        }
    }
    KeReleaseSpinLock(&still->readLock, irql);
    if (!target)
        return;
    std::memcpy(target->srb->CommandData.DataBufferArray->Data, data, bytes);
    CamCompleteRead(*still, *target, STATUS_SUCCESS, bytes);
    // Lowered only after the completion, so a count of 0 means this function no longer touches the
    // read.
    InterlockedDecrement(&video.stillReadsInHand);
}

// The oldest read handed to the completion thread, counted in hand when it is a still read.
CamRead* takeCompleted(CamStream& stream)
{
    KIRQL irql;
    KeAcquireSpinLock(&stream.completedLock, &irql);
    CamRead* read = nullptr;
    if (!IsListEmpty(&stream.completed)) {
        read = CONTAINING_RECORD(RemoveHeadList(&stream.completed), CamRead, link);
        // Raised under completedLock for the same reason as in copyToStillRead; the caller lowers
        // it once the read is completed.
        if (&ownerOf(*read) != &stream)
            InterlockedIncrement(&stream.stillReadsInHand);
    }
    KeReleaseSpinLock(&stream.completedLock, irql);
    return read;
}

// Appends a packet whole or not at all: with rawSize 1000 and 900 received, 100 bytes go in and
// 101 leave the read unchanged. Without a read or a raw buffer the bytes are discarded.
void appendBytes(CamRead* read, const UCHAR* bytes, ULONG count)
{
    if (read && read->rawBuffer && read->received + count <= read->rawSize) {
        std::memcpy(static_cast<UCHAR*>(read->rawBuffer) + read->received, bytes, count);
        read->received += count;
    }
}

// The 64 packets of a record that came back, under the stream's spin lock.
void processPackets(CamIsoRecord& record)
{
    CamStream& stream = *record.stream;
    CamDevice& device = *stream.device;
    PVOID camera = CamCameraContext(&device);
    _URB_ISOCH_TRANSFER& data = record.dataUrb->UrbIsochronousTransfer;
    KIRQL irql;
    // Held across all the packets, so CamTakeBackStillRead cannot take the current read while it
    // is being filled.
    KeAcquireSpinLock(&stream.readLock, &irql);
    for (ULONG i = 0; i < kCamIsoPackets; ++i) {
        USBD_ISO_PACKET_DESCRIPTOR& packet = data.IsoPacket[i];
        USBD_ISO_PACKET_DESCRIPTOR* syncPacket = record.syncUrb && stream.syncPipe >= 0
            ? &record.syncUrb->UrbIsochronousTransfer.IsoPacket[i]
            : nullptr;
        UCHAR* bytes = record.buffer + kCamIsoPackets + packet.Offset;
        BOOLEAN frameStart = false;
        ULONG flags = 0, offset = 0;
        CamRead* current = stream.current;
        // Returns the count of frame bytes, which begin at offset within the packet. The frame
        // context is null while no read is being filled.
        const ULONG valid = device.ops.ProcessPacket(device.busDevice, camera,
            current ? current->frameContext : nullptr, syncPacket, syncPacket ? record.buffer + i : nullptr,
            &packet, bytes, &frameStart, &flags, &offset, stream.number);
        // Flags 8 and 2 are applied before the frame start is looked at, so they mark the frame
        // being filled and not the one this packet may begin.
        if (current && (flags & 8))
            current->stillFrame = true;
        if (current && (flags & 2))
            current->drop = true;
        if (!frameStart) {
            appendBytes(current, bytes + offset, valid);
            continue;
        }
        // A frame with flag 4 leaves the numbering alone. The first other frame keeps frameCounter
        // as it stands, and later ones add one each.
        if (!(flags & 4)) {
            if (stream.firstFrame)
                stream.firstFrame = false;
            else
                ++stream.frameCounter;
        }
        // Done before the next read is taken, so a dropped still read put back at the head of its
        // queue can serve a still that starts in this same packet.
        frameEnded(stream, current);
        // Flag 4: the frame that starts here is the still stream's.
        CamStream* still = (flags & 4) ? runningStill(device) : nullptr;
        CamRead* next = nullptr;
        // When the still stream is this stream, its readLock is already held and an interlocked
        // removal would deadlock, so takeQueued serves that case. It also serves a flag 4 frame
        // when no still stream is running.
        if (still && still != &stream) {
            if (PLIST_ENTRY entry = ExInterlockedRemoveHeadList(&still->reads, &still->readLock))
                next = CONTAINING_RECORD(entry, CamRead, link);
        } else {
            next = takeQueued(stream);
        }
        // May be null when the chosen queue is empty; the bytes are then discarded until the next
        // frame start.
        stream.current = next;
        if (next) {
            next->frameNumber = still ? 0 : stream.frameCounter;
            next->received = 0;
            // An optional operation, told of the frame before its first bytes are stored.
            if (device.ops.NewVideoFrame)
                device.ops.NewVideoFrame(camera, next->frameContext, stream.number);
            // The packet that starts a frame also carries its first bytes, so they go to the new
            // read.
            appendBytes(next, bytes + offset, valid);
        }
    }
    KeReleaseSpinLock(&stream.readLock, irql);
}

NTSTATUS isoDone(PDEVICE_OBJECT, PIRP, PVOID context)
{
    CamIsoRecord& record = *static_cast<CamIsoRecord*>(context);
    CamStream& stream = *record.stream;
    if (InterlockedDecrement(&record.pendingIrps) > 0)
        return STATUS_MORE_PROCESSING_REQUIRED; // the other IRP of the record is still out
    // Marks an error so that a record coming back to a stopped stream is not sent again.
    if (!stream.streaming)
        stream.error = true;
    // Both the IRP and its URB must report success. The sync pair counts only with a sync pipe, as
    // its URB and IRP are allocated in either case but otherwise never sent.
    const bool failed = !NT_SUCCESS(record.dataIrp->IoStatus.Status)
        || USBD_ERROR(record.dataUrb->UrbHeader.Status)
        || (stream.syncPipe >= 0 && record.syncUrb
            && (!NT_SUCCESS(record.syncIrp->IoStatus.Status)
                || USBD_ERROR(record.syncUrb->UrbHeader.Status)));
    // A record that comes back during a stop or after an error is retired: its packets are not
    // looked at and it is not sent again.
    if ((stream.flags & (kCamStopStreamingRequested | kCamStopTransfersRequested)) || stream.error
        || failed) {
        // The watchdog sees the failure once both records are back and queues the reset.
        if (failed)
            stream.error = true;
        // Set after the error mark, so whoever finds the record idle can already see why.
        KeSetEvent(&record.idle, 0, false);
        return STATUS_MORE_PROCESSING_REQUIRED;
    }
    processPackets(record);
    // The packets are finished with first, because the send reuses both the buffer and the URBs.
    // The start frame of 0 has no effect with the ASAP flag.
    sendRecord(record, 0, true);
    // Keeps the I/O manager away from an IRP that belongs to the record and may already be out
    // again.
    return STATUS_MORE_PROCESSING_REQUIRED;
}

// Ends every read handed over with STATUS_CANCELLED.
void cancelCompleted(CamStream& stream)
{
    while (CamRead* read = takeCompleted(stream)) {
        CamStream& owner = ownerOf(*read);
        CamCompleteRead(owner, *read, STATUS_CANCELLED, 0);
        if (&owner != &stream)
            InterlockedDecrement(&stream.stillReadsInHand);
    }
}

VOID completionThread(PVOID context)
{
    CamStream& stream = *static_cast<CamStream*>(context);
    CamDevice& device = *stream.device;
    KeSetPriorityThread(KeGetCurrentThread(), kCamCompletionPriority);
    PVOID camera = CamCameraContext(&device);
    for (;;) {
        KeWaitForSingleObject(&stream.completedSignal, Executive, KernelMode, false, nullptr);
        // CamReleaseIsoChannel sets the flag before it signals, so this wake sees it. Reads still
        // listed are cancelled, not converted.
        if (stream.threadStop) {
            cancelCompleted(stream);
            PsTerminateSystemThread(STATUS_SUCCESS);
        }
        // Empties the list on each wake, so a later semaphore count may find nothing; the thread
        // then just waits again.
        while (CamRead* taken = takeCompleted(stream)) {
            CamRead& read = *taken;
            CamStream& owner = ownerOf(read);
            PKSSTREAM_HEADER header = read.srb->CommandData.DataBufferArray;
            NTSTATUS status = STATUS_SUCCESS;
            ULONG bytes = 0;
            // A dropped frame skips conversion and is completed with success and 0 bytes.
            if (!read.drop) {
                if (owner.directRead)
                    bytes = read.received;
                else
                    status = device.ops.ProcessRawFrame(device.busDevice, camera, read.frameContext,
                        header->Data, header->FrameExtent, read.rawBuffer, read.received, kCamIsoPackets,
                        &bytes, owner.number);
                // The reported size never exceeds the caller's buffer: 700000 bytes against an
                // extent of 614400 are reported as 614400.
                bytes = std::min(bytes, header->FrameExtent);
            }
            if (read.stillFrame && (device.options & kCamOptionStillButtonEvent) && device.eventsEnabled > 0)
                StreamClassDeviceNotification(
                    SignalMultipleDeviceEvents, &device, &KSEVENTSETID_VIDCAPTOSTI, 0);
            // Copied before the read is completed, because after that its buffer is no longer this
            // driver's to read.
            if (read.stillFrame && !read.drop && &owner == &stream && NT_SUCCESS(status))
                copyToStillRead(stream, header->Data, bytes);
            CamCompleteRead(owner, read, status, read.drop ? 0 : bytes);
            if (&owner != &stream)
                InterlockedDecrement(&stream.stillReadsInHand);
        }
    }
}

// Accepts null and a partly built record, skipping what was not allocated. None of the record's
// IRPs may be out.
void freeRecord(CamIsoRecord* record)
{
    if (!record)
        return;
    for (PIRP irp : {record->dataIrp, record->syncIrp}) {
        if (irp)
            IoFreeIrp(irp);
    }
    for (PVOID block : {static_cast<PVOID>(record->buffer), static_cast<PVOID>(record->dataUrb),
             static_cast<PVOID>(record->syncUrb)}) {
        if (block)
            ExFreePoolWithTag(block, kCamPoolTag);
    }
    ExFreePoolWithTag(record, kCamPoolTag);
}

CamIsoRecord* allocateRecord(CamStream& stream)
{
    CamDevice& device = *stream.device;
    auto* record
        = static_cast<CamIsoRecord*>(ExAllocatePoolWithTag(NonPagedPool, sizeof(CamIsoRecord), kCamPoolTag));
    if (!record)
        return nullptr;
    // The zeroed pointers let freeRecord clean up after any allocation that fails below.
    std::memset(static_cast<void*>(record), 0, sizeof(*record));
    record->signature = kCamTransferSignature;
    record->stream = &stream;
    record->packetSize = device.pipes[stream.dataPipe].maxPacket;
    // Starts signalled, so a record that was never sent counts as idle.
    KeInitializeEvent(&record->idle, NotificationEvent, true);
    // One sync byte and one data packet for each of the 64: with a maxPacket of 1024 that is 64 *
    // 1025 = 65600 bytes.
    const size_t bufferSize = size_t(kCamIsoPackets) * (record->packetSize + 1);
    record->buffer = static_cast<UCHAR*>(ExAllocatePoolWithTag(NonPagedPool, bufferSize, kCamPoolTag));
    record->dataUrb = static_cast<PURB>(
        ExAllocatePoolWithTag(NonPagedPool, GET_ISO_URB_SIZE(kCamIsoPackets), kCamPoolTag));
    record->syncUrb = static_cast<PURB>(
        ExAllocatePoolWithTag(NonPagedPool, GET_ISO_URB_SIZE(kCamIsoPackets), kCamPoolTag));
    // The IRPs go straight to the stack device, so they need as many stack locations as it asks
    // for.
    const CCHAR stack = CCHAR(device.stackDevice->StackSize);
    record->dataIrp = IoAllocateIrp(stack, false);
    record->syncIrp = IoAllocateIrp(stack, false);
    if (!record->buffer || !record->dataUrb || !record->syncUrb || !record->dataIrp || !record->syncIrp) {
        freeRecord(record);
        return nullptr;
    }
    return record;
}

} // namespace

NTSTATUS CamAllocateIsoChannel(CamStream& stream)
{
    CamDevice& device = *stream.device;
    if (stream.dataPipe < 0 || ULONG(stream.dataPipe) >= device.pipeCount)
        return STATUS_DEVICE_DATA_ERROR;
    // The list, lock and semaphore must be ready before the thread starts, as it waits on them at
    // once.
    InitializeListHead(&stream.completed);
    KeInitializeSpinLock(&stream.completedLock);
    KeInitializeSemaphore(&stream.completedSignal, 0, 0x7FFFFFFF);
    stream.threadStop = false;
    for (auto& record : stream.isoRecords) {
        record = allocateRecord(stream);
        if (!record) {
            CamReleaseIsoChannel(stream);
            return STATUS_INSUFFICIENT_RESOURCES;
        }
    }
    HANDLE handle = nullptr;
    NTSTATUS status = PsCreateSystemThread(
        &handle, THREAD_ALL_ACCESS, nullptr, nullptr, nullptr, completionThread, &stream);
    if (NT_SUCCESS(status)) {
        // The object pointer is kept for CamReleaseIsoChannel to wait on, so the handle can be
        // closed here.
        status = ObReferenceObjectByHandle(
            handle, THREAD_ALL_ACCESS, nullptr, KernelMode, &stream.thread, nullptr);
        ZwClose(handle);
    }
    if (!NT_SUCCESS(status))
        CamReleaseIsoChannel(stream);
    return status;
}

// Ends the thread before freeing the records. Both pointers are cleared, so a second call does
// nothing.
VOID CamReleaseIsoChannel(CamStream& stream)
{
    if (stream.thread) {
        stream.threadStop = true;
        KeReleaseSemaphore(&stream.completedSignal, 0, 1, false);
        KeWaitForSingleObject(stream.thread, Executive, KernelMode, false, nullptr);
        ObDereferenceObject(stream.thread);
        stream.thread = nullptr;
    }
    for (auto& record : stream.isoRecords) {
        freeRecord(record);
        record = nullptr;
    }
}

CamRead* CamTakeBackStillRead(CamStream& video, CamStream& still, PHW_STREAM_REQUEST_BLOCK srb)
{
    // With a null srb, any read owned by the still stream matches.
    const auto wanted
        = [&](CamRead* read) { return read && &ownerOf(*read) == &still && (!srb || read->srb == srb); };
    CamRead* found = nullptr;
    KIRQL irql;
    // Looks at the current read first and the completed list second, the order in which a read
    // passes through them, so one handed over between the two looks is not missed unless the
    // thread has already taken it.
    KeAcquireSpinLock(&video.readLock, &irql);
    if (wanted(video.current)) {
        found = video.current;
        // With no current read, processPackets discards the rest of this frame.
        video.current = nullptr;
    }
    KeReleaseSpinLock(&video.readLock, irql);
    // The completed list is set up only with an isochronous channel, so it must not be walked for
    // other streams.
    if (found || video.transferKind != kCamTransferIso || !video.isoRecords[0])
        return found;
    KeAcquireSpinLock(&video.completedLock, &irql);
    for (PLIST_ENTRY entry = video.completed.Flink; entry != &video.completed; entry = entry->Flink) {
        CamRead* read = CONTAINING_RECORD(entry, CamRead, link);
        if (wanted(read)) {
            RemoveEntryList(entry);
            found = read;
            break;
        }
    }
    KeReleaseSpinLock(&video.completedLock, irql);
    return found;
}

VOID CamStartIsoStreaming(CamStream& stream, bool asap)
{
    CamDevice& device = *stream.device;
    URB urb{};
    urb.UrbGetCurrentFrameNumber.Hdr.Length = sizeof(_URB_GET_CURRENT_FRAME_NUMBER);
    urb.UrbGetCurrentFrameNumber.Hdr.Function = URB_FUNCTION_GET_CURRENT_FRAME_NUMBER;
    const ULONG frame = NT_SUCCESS(CamSubmitUrb(device, &urb)) ? urb.UrbGetCurrentFrameNumber.FrameNumber : 0;
    // Both are set before the first send, since a completion that finds streaming false or an old
    // error would retire its record.
    stream.error = false;
    stream.streaming = true;
    // The margin of 10 frames leaves time for the sends to arrive: from frame 1000 the records
    // start at 1010 and 1074. If the frame query fails, counting starts from 0.
    sendRecord(*stream.isoRecords[0], frame + 10, asap);
    sendRecord(*stream.isoRecords[1], frame + 10 + kCamIsoPackets, asap);
}

bool CamIsoIdle(CamStream& stream)
{
    for (CamIsoRecord* record : stream.isoRecords) {
        if (record && !KeReadStateEvent(&record->idle))
            return false;
    }
    return true;
}

VOID CamStopIsoStreaming(CamStream& stream, bool keepStreaming)
{
    CamDevice& device = *stream.device;
    // Cleared before the stop is requested, so a signal that answers the request is not wiped out.
    KeClearEvent(&stream.streamingStopped);
    auto* flags = reinterpret_cast<LONG*>(&stream.flags);
    // Sets one bit and retries when another thread changed the flags in between, so no other flag
    // is lost. It must come before the aborts, or returning records could be sent again.
    for (LONG old = *flags;
         InterlockedCompareExchange(flags, LONG(ULONG(old) | kCamStopStreamingRequested), old) != old;
         old = *flags) { }
    // The aborts bring the outstanding IRPs back at once, and isoDone then marks their records
    // idle.
    for (LONG pipe : {stream.dataPipe, stream.syncPipe}) {
        if (pipe < 0 || ULONG(pipe) >= device.pipeCount)
            continue;
        URB abort{};
        abort.UrbPipeRequest.Hdr.Length = sizeof(_URB_PIPE_REQUEST);
        abort.UrbPipeRequest.Hdr.Function = URB_FUNCTION_ABORT_PIPE;
        abort.UrbPipeRequest.PipeHandle = device.interface->Pipes[pipe].PipeHandle;
        CamSubmitUrb(device, &abort);
    }
    LARGE_INTEGER limit;
    // A negative value is relative time, here 8 seconds; the function goes on after that even
    // without the signal.
    limit.QuadPart = -8 * 10000000LL;
    KeWaitForSingleObject(&stream.streamingStopped, Executive, KernelMode, false, &limit);
    if (!keepStreaming)
        stream.streaming = false;
}
