// Isochronous transfers of the channel: a job keeps its transfers in flight, each URB sent
// again from its completion routine for the job's next packets. A synchronous job writes
// into the caller's buffer and is waited for; the stream writes into the device's two rings
// until the stop flag or a failed transfer ends it, its last transfer freeing everything.

#include "drivers/usbchannel/UsbChannel.h"
#include "platform/wdm/Pool.h"

#include <algorithm>
#include <cstring>

namespace usbchannel {

// Runs isochronous reads and writes as a fixed set of items, each with one URB and one IRP that go
// round until the work ends. createJob builds the items, sendItem puts one on the bus, and
// itemDone stores the result and sends it again, so after the first sends the completion routine
// drives everything. In a synchronous job the items share the packets out by striding over each
// other, and the caller frees the job. In a stream itemDone is the rings' producer and
// ReadIsoStream their consumer, with streamLock keeping the rings alive during a read.
struct ChannelIsoItem {
    // Index of the first packet this item carries now. It moves on through a synchronous job but
    // stays fixed in a stream, where it picks the item's slice.
    ULONG firstPacket;
    ChannelIsoJob* job;
    PURB urb;
    PIRP irp;
    KEVENT done;
};

struct ChannelIsoJob {
    ChannelExtension* channel;
    USBD_PIPE_INFORMATION pipe;
    ULONG packetSize;
    ULONG packetCount;
    ULONG packetsPerTransfer;
    ULONG transfersInFlight;
    // Used by the stream: the transfers that have not ended yet, including those not sent so far.
    // Whoever takes it to 0 frees the job.
    volatile LONG outstanding;
    bool stream;
    // Synchronous: the caller's payloads and packet records. Stream: the transfer buffer,
    // one slice a transfer.
    UCHAR* data;
    // Points into the caller's buffer behind the payloads, so it is not freed with the job.
    UCHAR* records;
    UCHAR* transferBuffer;
    ChannelIsoItem* items;
};

namespace {

template <typename T> T* isoAllocate(SIZE_T bytes)
{
    return static_cast<T*>(ExAllocatePoolWithTag(NonPagedPool, bytes, kChannelTag));
}

// The same value sizes the allocation, the clearing and the header's Length, which is a USHORT
// too.
USHORT isoUrbSize(ULONG packets)
{
    return GET_ISO_URB_SIZE(packets);
}

// The item's buffer: in the caller's buffer at its first packet, or its own slice.
UCHAR* itemBuffer(const ChannelIsoJob& job, const ChannelIsoItem& item)
{
    UCHAR* const base = job.stream ? job.transferBuffer : job.data;
    // A job's requests are first built before the caller's buffer is known, and built again then.
    return base ? base + SIZE_T(item.firstPacket) * job.packetSize : nullptr;
}

// Fills the URB from scratch for the item's current firstPacket. This is needed before each send,
// because the bus writes status and lengths back into the URB.
void buildUrb(ChannelIsoJob& job, ChannelIsoItem& item)
{
    const ULONG packets = job.packetsPerTransfer;
    std::memset(item.urb, 0, isoUrbSize(packets));
    _URB_ISOCH_TRANSFER& iso = item.urb->UrbIsochronousTransfer;
    iso.Hdr.Length = isoUrbSize(packets);
    iso.Hdr.Function = URB_FUNCTION_ISOCH_TRANSFER;
    iso.PipeHandle = job.pipe.PipeHandle;
    iso.TransferFlags = USBD_START_ISO_TRANSFER_ASAP | USBD_SHORT_TRANSFER_OK
        | ((job.pipe.EndpointAddress & USB_ENDPOINT_DIRECTION_MASK) ? USBD_TRANSFER_DIRECTION_IN : 0);
    iso.TransferBuffer = itemBuffer(job, item);
    iso.TransferBufferLength = packets * job.packetSize;
    iso.NumberOfPackets = packets;
    for (ULONG j = 0; j < packets; ++j) {
        // Offsets count from this transfer's own buffer, not from the job's: packet 3 of 192 bytes
        // lies at 576 in each transfer.
        iso.IsoPacket[j].Offset = j * job.packetSize;
        iso.IsoPacket[j].Length = job.packetSize;
    }
}

NTSTATUS itemDone(PDEVICE_OBJECT, PIRP irp, PVOID context);

NTSTATUS sendItem(ChannelIsoJob& job, ChannelIsoItem& item)
{
    // Reuse resets the IRP along with its stack locations, so the request and the completion
    // routine have to be set again below for each send.
    IoReuseIrp(item.irp, STATUS_SUCCESS);
    PIO_STACK_LOCATION next = IoGetNextIrpStackLocation(item.irp);
    next->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
    next->Parameters.DeviceIoControl.IoControlCode = IOCTL_INTERNAL_USB_SUBMIT_URB;
    next->Parameters.Others.Argument1 = item.urb;
    // Asked for on success, error and cancel alike, so a send that fails also ends up in itemDone.
    // That is why the callers can drop the returned status.
    IoSetCompletionRoutine(item.irp, itemDone, &item, true, true, true);
    return IoCallDriver(job.channel->lowerDevice, item.irp);
}

void freeItem(ChannelIsoItem& item)
{
    if (item.irp)
        IoFreeIrp(item.irp);
    if (item.urb)
        ExFreePoolWithTag(item.urb, kChannelTag);
    // Cleared so that freeJob, which walks over the items again, does not free them twice.
    item.irp = nullptr;
    item.urb = nullptr;
}

// Also takes a job that is only partly built, as createJob zeroes the record and the items before
// filling them. No transfer may be in flight any more.
void freeJob(ChannelIsoJob* job)
{
    if (job->items) {
        for (ULONG i = 0; i < job->transfersInFlight; ++i)
            freeItem(job->items[i]);
        ExFreePoolWithTag(job->items, kChannelTag);
    }
    if (job->transferBuffer)
        ExFreePoolWithTag(job->transferBuffer, kChannelTag);
    ExFreePoolWithTag(job, kChannelTag);
}

// The stream's last transfer has ended: its rings and record go.
void endStream(ChannelIsoJob* job)
{
    // Taken out of the job first, since the job is freed before the event is set.
    ChannelExtension& channel = *job->channel;
    KIRQL irql;
    // ReadIsoStream uses the rings under this lock. Once the pointers are cleared here no reader
    // can reach them, and they can be freed outside it.
    KeAcquireSpinLock(&channel.streamLock, &irql);
    ChannelRing* data = channel.streamData;
    ChannelRing* records = channel.streamDescriptors;
    channel.streamData = nullptr;
    channel.streamDescriptors = nullptr;
    channel.stream = nullptr;
    KeReleaseSpinLock(&channel.streamLock, irql);
    RingFree(data);
    RingFree(records);
    freeJob(job);
    // Comes last: StopIsoStreamAndWait returns on this event, and by then the rings and the job
    // must be gone.
    KeSetEvent(&channel.streamIdle, IO_NO_INCREMENT, false);
}

// Completion routine of both kinds of job. It returns STATUS_MORE_PROCESSING_REQUIRED on each
// path, because the IRP belongs to the item and has been freed, sent again or left for freeJob;
// the I/O manager must not go on with it.
NTSTATUS itemDone(PDEVICE_OBJECT, PIRP irp, PVOID context)
{
    auto& item = *static_cast<ChannelIsoItem*>(context);
    ChannelIsoJob& job = *item.job;
    ChannelExtension& channel = *job.channel;
    const _URB_ISOCH_TRANSFER& iso = item.urb->UrbIsochronousTransfer;
    if (USBD_ERROR(iso.Hdr.Status))
        InterlockedExchange(&channel.lastUsbError, iso.Hdr.Status);
    const ULONG recordBytes = job.packetsPerTransfer * ULONG(sizeof(USBD_ISO_PACKET_DESCRIPTOR));
    if (job.stream) {
        // The whole slice goes in, whatever the packets' lengths; what does not fit is lost.
        RingWrite(*channel.streamDescriptors, reinterpret_cast<const UCHAR*>(iso.IsoPacket), recordBytes);
        // The payload follows its records, because ReadIsoStream takes payload first and then as
        // many records as that payload has packets.
        RingWrite(*channel.streamData, itemBuffer(job, item), job.packetsPerTransfer * job.packetSize);
        if (!NT_SUCCESS(irp->IoStatus.Status) || ReadShared(channel.stopStream)) {
            freeItem(item);
            // Each transfer that ends gives up its share. Unless the count reached 0 here, the job
            // may be freed by another completion right after this, so neither job nor item is
            // touched again.
            if (InterlockedDecrement(&job.outstanding) == 0)
                endStream(&job);
            return STATUS_MORE_PROCESSING_REQUIRED;
        }
    } else {
        // Has to happen before firstPacket moves and before buildUrb clears the URB. The record
        // index is the packet index, so a transfer starting at packet 16 fills records 16 onwards.
        std::memcpy(job.records + SIZE_T(item.firstPacket) * sizeof(USBD_ISO_PACKET_DESCRIPTOR),
            iso.IsoPacket, recordBytes);
        // Skips the packets the other items carry. With 64 packets, 8 a transfer and 2 in flight,
        // item 0 takes 0, 16, 32 and 48 and stops at 64; item 1 takes 8, 24, 40 and 56 and stops
        // at 72.
        item.firstPacket += job.packetsPerTransfer * job.transfersInFlight;
        if (item.firstPacket >= job.packetCount) {
            // The waiter may free the job as soon as the last event is set, so the item is off
            // limits after this.
            KeSetEvent(&item.done, IO_NO_INCREMENT, false);
            return STATUS_MORE_PROCESSING_REQUIRED;
        }
    }
    buildUrb(job, item);
    // The transfer may complete, and the item be in use again, before this call returns; nothing
    // may follow that touches it.
    sendItem(job, item);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

// The pipe, the sizes and the items of a job; NULL with the failure in status.
ChannelIsoJob* createJob(ChannelExtension& channel, const USBD_PIPE_INFORMATION& pipe, ULONG packetSize,
    ULONG packetCount, ULONG packetsPerTransfer, ULONG transfersInFlight, bool stream, NTSTATUS* status)
{
    *status = STATUS_NO_MEMORY;
    auto* job = isoAllocate<ChannelIsoJob>(sizeof(ChannelIsoJob));
    if (!job)
        return nullptr;
    // The null pointers left by this tell freeJob what has not been allocated yet.
    std::memset(static_cast<void*>(job), 0, sizeof(*job));
    job->channel = &channel;
    job->pipe = pipe;
    job->packetSize = packetSize;
    job->packetCount = packetCount;
    job->packetsPerTransfer = packetsPerTransfer;
    job->transfersInFlight = transfersInFlight;
    job->stream = stream;
    job->items = isoAllocate<ChannelIsoItem>(SIZE_T(transfersInFlight) * sizeof(ChannelIsoItem));
    if (!job->items) {
        freeJob(job);
        return nullptr;
    }
    std::memset(static_cast<void*>(job->items), 0, SIZE_T(transfersInFlight) * sizeof(ChannelIsoItem));
    if (stream) {
        job->transferBuffer = isoAllocate<UCHAR>(SIZE_T(packetSize) * packetsPerTransfer * transfersInFlight);
        if (!job->transferBuffer) {
            freeJob(job);
            return nullptr;
        }
    }
    const CCHAR stack = CCHAR(channel.lowerDevice->StackSize + 1);
    for (ULONG i = 0; i < transfersInFlight; ++i) {
        ChannelIsoItem& item = job->items[i];
        item.job = job;
        item.firstPacket = i * packetsPerTransfer;
        KeInitializeEvent(&item.done, NotificationEvent, false);
        item.urb = isoAllocate<URB>(isoUrbSize(packetsPerTransfer));
        item.irp = IoAllocateIrp(stack, false);
        // Both allocations are tried before the check; freeJob releases whichever succeeded and
        // passes over the later items, which are still zero.
        if (!item.urb || !item.irp) {
            freeJob(job);
            return nullptr;
        }
        buildUrb(*job, item);
    }
    *status = STATUS_SUCCESS;
    return job;
}

} // namespace

ChannelRing* RingCreate(ULONG capacity)
{
    auto* ring = isoAllocate<ChannelRing>(sizeof(ChannelRing));
    if (!ring)
        return nullptr;
    ring->base = isoAllocate<UCHAR>(capacity);
    if (!ring->base) {
        ExFreePoolWithTag(ring, kChannelTag);
        return nullptr;
    }
    ring->write = ring->read = ring->base;
    ring->capacity = capacity;
    ring->used = 0;
    KeInitializeSpinLock(&ring->lock);
    return ring;
}

void RingFree(ChannelRing* ring)
{
    if (!ring)
        return;
    ExFreePoolWithTag(ring->base, kChannelTag);
    ExFreePoolWithTag(ring, kChannelTag);
}

// Takes all n bytes or none: with capacity 100 and 90 used, a write of 20 returns 0. The lock
// covers just the fill count, so the copying relies on one writer and one reader at a time, each
// moving its own pointer.
ULONG RingWrite(ChannelRing& ring, const UCHAR* bytes, ULONG n)
{
    KIRQL irql;
    KeAcquireSpinLock(&ring.lock, &irql);
    const ULONG used = ring.used;
    KeReleaseSpinLock(&ring.lock, irql);
    if (n == 0 || ring.capacity - used < n)
        return 0;
    const ULONG toEnd = ULONG(ring.base + ring.capacity - ring.write);
    const ULONG first = std::min(n, toEnd);
    // Copies up to the end and then the rest at the start. With capacity 100 and the write
    // position at 90, 20 bytes go as 10 and 10, leaving the position at 10.
    std::memcpy(ring.write, bytes, first);
    std::memcpy(ring.base, bytes + first, n - first);
    ring.write = n - first ? ring.base + (n - first) : ring.write + first;
    // A write of exactly 10 from position 90 leaves nothing to wrap, so the pointer stands at the
    // end and is brought back here.
    if (ring.write == ring.base + ring.capacity)
        ring.write = ring.base;
    // Counted after the copy, so the reader never sees bytes that are not in place yet.
    KeAcquireSpinLock(&ring.lock, &irql);
    ring.used += n;
    KeReleaseSpinLock(&ring.lock, irql);
    return n;
}

// Unlike RingWrite this gives what there is: asking for 80 with 30 used returns 30. A request
// larger than the whole ring returns 0.
ULONG RingRead(ChannelRing& ring, UCHAR* bytes, ULONG n)
{
    KIRQL irql;
    KeAcquireSpinLock(&ring.lock, &irql);
    const ULONG used = ring.used;
    KeReleaseSpinLock(&ring.lock, irql);
    if (ring.capacity < n || used == 0)
        return 0;
    const ULONG count = std::min(n, used);
    const ULONG toEnd = ULONG(ring.base + ring.capacity - ring.read);
    const ULONG first = std::min(count, toEnd);
    std::memcpy(bytes, ring.read, first);
    std::memcpy(bytes + first, ring.base, count - first);
    ring.read = count - first ? ring.base + (count - first) : ring.read + first;
    if (ring.read == ring.base + ring.capacity)
        ring.read = ring.base;
    // The space is given back after the copy, otherwise the writer could overwrite bytes still
    // being read.
    KeAcquireSpinLock(&ring.lock, &irql);
    ring.used -= count;
    KeReleaseSpinLock(&ring.lock, irql);
    return count;
}

// The buffer holds packetCount payload slots followed by packetCount packet records: for 64
// packets of 192 bytes the records start at byte 12288. Completion routines write into it in
// whatever thread they run, so it must be resident system memory. The call blocks and needs an
// IRQL below DISPATCH_LEVEL.
NTSTATUS IsoTransfer(ChannelExtension& channel, const USBD_PIPE_INFORMATION& pipe, ULONG packetSize,
    ULONG packetCount, ULONG packetsPerTransfer, ULONG transfersInFlight, UCHAR* buffer)
{
    NTSTATUS status = STATUS_SUCCESS;
    ChannelIsoJob* job = createJob(
        channel, pipe, packetSize, packetCount, packetsPerTransfer, transfersInFlight, false, &status);
    if (!job)
        return status;
    job->data = buffer;
    job->records = buffer + SIZE_T(packetCount) * packetSize;
    for (ULONG i = 0; i < transfersInFlight; ++i) {
        buildUrb(*job, job->items[i]);
        sendItem(*job, job->items[i]);
    }
    // The events stay set once signalled, so the order in which the items finish does not matter.
    for (ULONG i = 0; i < transfersInFlight; ++i)
        KeWaitForSingleObject(&job->items[i].done, Executive, KernelMode, false, nullptr);
    freeJob(job);
    return STATUS_SUCCESS;
}

NTSTATUS StartIsoStream(ChannelExtension& channel, const USBD_PIPE_INFORMATION& pipe, ULONG packetSize,
    ULONG packetCount, ULONG packetsPerTransfer, ULONG transfersInFlight)
{
    NTSTATUS status = STATUS_SUCCESS;
    ChannelIsoJob* job = createJob(
        channel, pipe, packetSize, packetCount, packetsPerTransfer, transfersInFlight, true, &status);
    if (!job)
        return status;
    // Both rings are sized for the same number of packets.
    ChannelRing* data = RingCreate(packetCount * packetSize);
    ChannelRing* records = RingCreate(packetCount * ULONG(sizeof(USBD_ISO_PACKET_DESCRIPTOR)));
    if (!data || !records) {
        RingFree(data);
        RingFree(records);
        freeJob(job);
        return STATUS_NO_MEMORY;
    }
    KIRQL irql;
    // Test and publication happen under one hold of the lock, so two starts at once cannot both
    // install their rings.
    KeAcquireSpinLock(&channel.streamLock, &irql);
    if (channel.stream) {
        // One pair of rings a device: a second start while a stream runs is refused.
        KeReleaseSpinLock(&channel.streamLock, irql);
        RingFree(data);
        RingFree(records);
        freeJob(job);
        return STATUS_DEVICE_BUSY;
    }
    channel.streamData = data;
    channel.streamDescriptors = records;
    channel.stream = job;
    KeReleaseSpinLock(&channel.streamLock, irql);
    KeClearEvent(&channel.streamIdle);
    // Cleared before the first send, as a completion that still saw an earlier stop would end the
    // new stream at once.
    InterlockedExchange(&channel.stopStream, 0);
    // Set to the full number before sending, so early failures cannot bring it to 0 and free the
    // job while the loop below still uses it.
    job->outstanding = LONG(transfersInFlight);
    // Each slice of the transfer buffer belongs to one transfer for the stream's life.
    for (ULONG i = 0; i < transfersInFlight; ++i)
        job->items[i].firstPacket = i * packetsPerTransfer;
    for (ULONG i = 0; i < transfersInFlight; ++i) {
        buildUrb(*job, job->items[i]);
        sendItem(*job, job->items[i]);
    }
    return STATUS_SUCCESS;
}

NTSTATUS ReadIsoStream(
    ChannelExtension& channel, ULONG packetSize, ULONG packetCount, UCHAR* out, ULONG* written)
{
    *written = 0;
    KIRQL irql;
    // Held over both reads so that endStream cannot free the rings in between. It raises to
    // DISPATCH_LEVEL, so out must not be pageable.
    KeAcquireSpinLock(&channel.streamLock, &irql);
    if (!channel.stream) {
        KeReleaseSpinLock(&channel.streamLock, irql);
        return STATUS_UNSUCCESSFUL;
    }
    // The records are packed right behind the bytes really read, not behind the room asked for.
    // With 8 packets of 192 bytes waiting and 10 asked for, payload is 1536 and the 8 records
    // follow at out + 1536.
    const ULONG payload = RingRead(*channel.streamData, out, packetCount * packetSize);
    const ULONG packets = packetSize ? payload / packetSize : 0;
    const ULONG records = RingRead(
        *channel.streamDescriptors, out + payload, packets * ULONG(sizeof(USBD_ISO_PACKET_DESCRIPTOR)));
    KeReleaseSpinLock(&channel.streamLock, irql);
    *written = payload + records;
    return STATUS_SUCCESS;
}

void StopIsoStreamAndWait(ChannelExtension& channel)
{
    // Cancels nothing: each transfer notices the flag when it next completes, so the wait lasts
    // until those in flight have come back.
    InterlockedExchange(&channel.stopStream, 1);
    KeWaitForSingleObject(&channel.streamIdle, Executive, KernelMode, false, nullptr);
}

} // namespace usbchannel
