// The class layer's recovery: the watchdog of a stream's channel, the reset work that brings a
// failed stream back by itself, the pipe and port requests it needs, and the transfer
// operations of the private interface.

#include "drivers/bulkcamdrv/classlayer/CamDevice.h"
#include "drivers/bulkcamdrv/classlayer/CamInternal.h"
#include "platform/wdm/Pool.h"

#include <cstring>

namespace {

// Brings failed camera streams back and carries the pipe operations of the private interface. A
// timer DPC looks at the stream; once its transfers are idle it queues a reset if there is an
// error and confirms pending stop requests through events. The reset runs in a work item because
// it has to wait, and it asks the DPC for such a confirmation before it resets the pipes. The
// flags shared by DPC and threads change here through interlocked loops, the read queue is guarded
// by readLock, and streamSemaphore keeps resets, starts and stops apart.
void setFlags(CamStream& stream, ULONG bits)
{
    auto* flags = reinterpret_cast<LONG*>(&stream.flags);
    for (LONG old = *flags; InterlockedCompareExchange(flags, LONG(ULONG(old) | bits), old) != old;
         old = *flags) { }
}

void clearFlags(CamStream& stream, ULONG bits)
{
    auto* flags = reinterpret_cast<LONG*>(&stream.flags);
    for (LONG old = *flags; InterlockedCompareExchange(flags, LONG(ULONG(old) & ~bits), old) != old;
         old = *flags) { }
}

// Sleeps the calling thread, so it cannot be used in a DPC. A negative time is relative, in units
// of 100 ns: 2 ms becomes -20000.
void recoveryDelay(LONGLONG ms)
{
    LARGE_INTEGER pause;
    pause.QuadPart = -ms * 10000LL;
    KeDelayExecutionThread(KernelMode, false, &pause);
}

// A negative or too large pipe number, or a device without an interface, returns success with
// nothing sent, so callers may pass a pipe the stream does not have.
NTSTATUS pipeRequest(CamDevice& device, USHORT function, LONG pipe)
{
    if (pipe < 0 || ULONG(pipe) >= device.pipeCount || !device.interface)
        return STATUS_SUCCESS;
    URB urb{};
    urb.UrbPipeRequest.Hdr.Length = sizeof(_URB_PIPE_REQUEST);
    urb.UrbPipeRequest.Hdr.Function = function;
    urb.UrbPipeRequest.PipeHandle = device.interface->Pipes[pipe].PipeHandle;
    return CamSubmitUrb(device, &urb);
}

// The stream's data pipe, pipe 1 and the sync pipe, in that order.
void eachStreamPipe(CamStream& stream, USHORT function)
{
    CamDevice& device = *stream.device;
    pipeRequest(device, function, stream.dataPipe);
    if (stream.dataPipe != kCamHeaderPipe)
        pipeRequest(device, function, kCamHeaderPipe);
    if (stream.syncPipe >= 0)
        pipeRequest(device, function, stream.syncPipe);
}

// A port request to the stack device, waited for at most 30 ms.
NTSTATUS portRequest(CamDevice& device, ULONG code, ULONG* portStatus)
{
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, false);
    IO_STATUS_BLOCK status{};
    PIRP irp = IoBuildDeviceIoControlRequest(
        code, device.stackDevice, nullptr, 0, nullptr, 0, true, &done, &status);
    if (!irp)
        return STATUS_INSUFFICIENT_RESOURCES;
    // The port status comes back through this pointer and not through an output buffer; the enable
    // request passes null.
    IoGetNextIrpStackLocation(irp)->Parameters.Others.Argument1 = portStatus;
    if (IoCallDriver(device.stackDevice, irp) == STATUS_PENDING) {
        LARGE_INTEGER limit;
        limit.QuadPart = -30 * 10000LL;
        if (KeWaitForSingleObject(&done, Executive, KernelMode, false, &limit) == STATUS_TIMEOUT) {
            IoCancelIrp(irp);
            // The IRP still refers to the event and status block on this stack, so the function
            // may not return before the cancelled request has really completed.
            KeWaitForSingleObject(&done, Executive, KernelMode, false, nullptr);
            return STATUS_IO_TIMEOUT;
        }
    }
    return status.Status;
}

// The failure marks are cleared under readLock before the first new transfer goes out, so that its
// completion does not meet the old state. An isochronous stream without records sends nothing.
void restartStream(CamStream& stream)
{
    KIRQL irql;
    KeAcquireSpinLock(&stream.readLock, &irql);
    stream.error = false;
    stream.stopping = false;
    stream.device->leftover = 0;
    KeReleaseSpinLock(&stream.readLock, irql);
    if (stream.transferKind == kCamTransferBulk)
        CamSendHeaderRead(stream);
    else if (stream.isoRecords[0])
        CamStartIsoStreaming(stream, true);
}

// Allocated by queueReset; resetWork frees it together with the work item it holds.
struct ResetItem {
    PIO_WORKITEM item;
    CamStream* stream;
};

// The reset of a failed stream: its transfers stopped (the watchdog confirms), its pipes
// reset, the camera's capture restarted, its transfers sent again.
void resetWork(PDEVICE_OBJECT, PVOID context)
{
    auto* reset = static_cast<ResetItem*>(context);
    CamStream& stream = *reset->stream;
    CamDevice& device = *stream.device;
    PVOID camera = CamCameraContext(&device);
    if (!stream.sharesVideoPipe && !device.removed) {
        KeWaitForSingleObject(&device.streamSemaphore, Executive, KernelMode, false, nullptr);
        // Tested only once the semaphore is held, because the stream may have been stopped since
        // the reset was queued.
        if (stream.streaming && !stream.stopping) {
            eachStreamPipe(stream, URB_FUNCTION_ABORT_PIPE);
            // Cleared before the flag is set. In the other order the watchdog could confirm in
            // between, and the wait below would miss it.
            KeClearEvent(&stream.transfersStopped);
            setFlags(stream, kCamStopTransfersRequested);
            LARGE_INTEGER limit;
            // Eight seconds, as 80,000,000 units of 100 ns. Within that time the watchdog must run
            // and find the transfers idle.
            limit.QuadPart = -8 * 10000000LL;
            if (KeWaitForSingleObject(&stream.transfersStopped, Executive, KernelMode, false, &limit)
                == STATUS_SUCCESS) {
                eachStreamPipe(stream, URB_FUNCTION_RESET_PIPE);
                device.ops.StopCapture(device.busDevice, camera, stream.number);
                device.ops.StartCapture(device.busDevice, camera, stream.number);
                restartStream(stream);
            } else {
                // Without the confirmation nothing is restarted. The error mark is not cleared
                // here, so the watchdog can queue another reset later.
                clearFlags(stream, kCamStopTransfersRequested);
            }
        }
        KeReleaseSemaphore(&device.streamSemaphore, 0, 1, false);
    }
    IoFreeWorkItem(reset->item);
    ExFreePoolWithTag(reset, kCamPoolTag);
    // This comes last because CamCloseStream waits for the counter to fall below zero before it
    // releases the channel. The stream must not be touched after it.
    InterlockedDecrement(&device.resetCounters[stream.number]);
}

// Runs in the watchdog DPC, hence the nonpaged pool. The counter rests at -1: the first caller
// raises it to 0 and goes on, while a second one gets 1, puts it back to 0 and leaves.
void queueReset(CamStream& stream)
{
    CamDevice& device = *stream.device;
    if (InterlockedIncrement(&device.resetCounters[stream.number]) != 0) {
        InterlockedDecrement(&device.resetCounters[stream.number]);
        return; // one is queued already
    }
    auto* reset
        = static_cast<ResetItem*>(ExAllocatePoolWithTag(NonPagedPool, sizeof(ResetItem), kCamPoolTag));
    PIO_WORKITEM item = reset ? IoAllocateWorkItem(device.classDevice) : nullptr;
    if (!item) {
        if (reset)
            ExFreePoolWithTag(reset, kCamPoolTag);
        InterlockedDecrement(&device.resetCounters[stream.number]);
        return;
    }
    reset->item = item;
    reset->stream = &stream;
    IoQueueWorkItem(item, resetWork, CriticalWorkQueue, reset);
}

// Ends the queued reads in order, then the one being filled. Each is detached under readLock but
// completed after its release, because CamCompleteRead takes the same lock and a spin lock cannot
// be taken twice.
void cancelAllReads(CamStream& stream)
{
    for (;;) {
        KIRQL irql;
        KeAcquireSpinLock(&stream.readLock, &irql);
        CamRead* read = nullptr;
        if (!IsListEmpty(&stream.reads))
            read = CONTAINING_RECORD(RemoveHeadList(&stream.reads), CamRead, link);
        else if (stream.current) {
            read = stream.current;
            stream.current = nullptr;
        }
        KeReleaseSpinLock(&stream.readLock, irql);
        if (!read)
            return;
        CamCompleteRead(stream, *read, STATUS_CANCELLED, 0);
    }
}

LONGLONG periodOf(const CamStream& stream)
{
    return stream.number == 0 ? kCamVideoWatchdogMs : kCamStillWatchdogMs;
}

// The timer fires once, so watchdogRoutine has to arm it again for its next run.
void armTimer(CamStream& stream)
{
    LARGE_INTEGER due;
    due.QuadPart = -periodOf(stream) * 10000LL;
    KeSetTimer(&stream.watchdog, due, &stream.watchdogDpc);
}

// Runs at DISPATCH_LEVEL, so it may signal events and queue work but never wait. While transfers
// are still outstanding it changes nothing and looks again one period later.
VOID watchdogRoutine(PKDPC, PVOID context, PVOID, PVOID)
{
    CamStream& stream = *static_cast<CamStream*>(context);
    CamDevice& device = *stream.device;
    InterlockedIncrement(&stream.watchdogRunning);
    const ULONG flags = stream.flags;
    const bool wanted = stream.error || (flags & (kCamStopStreamingRequested | kCamStopTransfersRequested))
        || device.removed;
    if (wanted && stream.streaming && CamTransfersIdle(stream)) {
        // A stop request outranks the error: a stream on its way down is not reset. During a
        // running reset the counter in queueReset turns a second one away.
        if (stream.error && !(flags & kCamStopStreamingRequested) && !device.removed)
            queueReset(stream);
        if (((flags & kCamStopStreamingRequested) && !stream.stoppedForPipeState) || device.removed) {
            cancelAllReads(stream);
        } else if (flags & kCamStopStreamingRequested) {
            // Stopped for the pipe state: the read being filled waits at the head again.
            KIRQL irql;
            KeAcquireSpinLock(&stream.readLock, &irql);
            if (stream.current) {
                // The bytes gathered so far are given up, so the read is filled from its beginning
                // after the restart.
                stream.current->received = 0;
                InsertHeadList(&stream.reads, &stream.current->link);
                stream.current = nullptr;
            }
            KeReleaseSpinLock(&stream.readLock, irql);
        }
        if (flags & kCamStopTransfersRequested) {
            stream.error = false;
            // Cleared before the event is set: the woken thread may make a new request at once,
            // and a later clear would erase it.
            clearFlags(stream, kCamStopTransfersRequested);
            KeSetEvent(&stream.transfersStopped, 0, false);
        }
        if (flags & kCamStopStreamingRequested) {
            clearFlags(stream, kCamStopStreamingRequested);
            KeSetEvent(&stream.streamingStopped, 0, false);
        }
    }
    // Read afresh and not from the copy above, so that a disarm during this run can end the chain
    // of timers.
    if (stream.flags & kCamChannelActive)
        armTimer(stream);
    InterlockedDecrement(&stream.watchdogRunning);
}

// An interface transfer of its own record; above PASSIVE_LEVEL from a work item.
struct InterfaceRequest {
    PIO_WORKITEM item;
    CamTransfer* transfer;
    PVOID buffer;
    ULONG length;
    LONG pipe;
};

void interfaceWork(PDEVICE_OBJECT, PVOID context)
{
    auto* request = static_cast<InterfaceRequest*>(context);
    CamSendTransfer(*request->transfer, request->buffer, request->length, request->pipe);
    IoFreeWorkItem(request->item);
    ExFreePoolWithTag(request, kCamPoolTag);
}

// An interrupt transfer needs an interrupt IN pipe and room for one packet, so 8 bytes are refused
// when maxPacket is 16; a bulk transfer may go either way. STATUS_SUCCESS means the transfer was
// handed to CamSendTransfer during the call, STATUS_PENDING that a work item will do it, so the
// buffer must outlive the call.
NTSTATUS interfaceTransfer(CamDevice& device, ULONG pipe, PVOID buffer, ULONG length, bool interrupt,
    CamTransferCompletion completion, PVOID completionContext, BOOLEAN repeat)
{
    if (device.removed)
        return STATUS_FILE_CLOSED;
    if (pipe >= device.pipeCount || !buffer)
        return STATUS_INVALID_PARAMETER;
    CamPipe& target = device.pipes[pipe];
    const bool rightType
        = interrupt ? target.type == UsbdPipeTypeInterrupt && target.in : target.type == UsbdPipeTypeBulk;
    if (!rightType || (interrupt && length < target.maxPacket))
        return STATUS_INVALID_PARAMETER;
    KIRQL irql;
    KeAcquireSpinLock(&target.lock, &irql);
    // A transfer already in flight on the pipe makes the call fail; it does not wait its turn.
    const bool busy = !IsListEmpty(&target.inFlight);
    KeReleaseSpinLock(&target.lock, irql);
    if (busy)
        return STATUS_INVALID_PARAMETER;
    CamTransfer* transfer = CamAllocateTransfer(device, nullptr);
    if (!transfer)
        return STATUS_INSUFFICIENT_RESOURCES;
    transfer->completion = completion;
    transfer->completionContext = completionContext;
    transfer->repeat = repeat;
    transfer->signalEvent = interrupt;
    if (KeGetCurrentIrql() == PASSIVE_LEVEL) {
        CamSendTransfer(*transfer, buffer, length, LONG(pipe));
        return STATUS_SUCCESS;
    }
    auto* request = static_cast<InterfaceRequest*>(
        ExAllocatePoolWithTag(NonPagedPool, sizeof(InterfaceRequest), kCamPoolTag));
    PIO_WORKITEM item = request ? IoAllocateWorkItem(device.classDevice) : nullptr;
    if (!item) {
        if (request)
            ExFreePoolWithTag(request, kCamPoolTag);
        CamFreeTransfer(transfer);
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    *request = {item, transfer, buffer, length, LONG(pipe)};
    IoQueueWorkItem(item, interfaceWork, DelayedWorkQueue, request);
    return STATUS_PENDING;
}

// The pipe state work above PASSIVE_LEVEL.
struct PipeStateRequest {
    PIO_WORKITEM item;
    CamDevice* device;
    ULONG state;
};

// State 1 stops the video stream, any other value brings it back. It waits, so it must run at
// PASSIVE_LEVEL.
NTSTATUS applyPipeState(CamDevice& device, ULONG state)
{
    CamStream* video = device.streams[0];
    if (!video)
        return STATUS_INVALID_PARAMETER;
    PVOID camera = CamCameraContext(&device);
    KeWaitForSingleObject(&device.streamSemaphore, Executive, KernelMode, false, nullptr);
    if (state == 1) {
        // Set before the stop, because the watchdog goes by it when it decides whether waiting
        // reads are kept or cancelled.
        video->stoppedForPipeState = true;
        CamStopStreaming(*video);
    } else {
        video->stoppedForPipeState = false;
        ULONG port = 0;
        // The port is enabled only when its status could be read and shows it disabled; this comes
        // before the requests to the pipes behind it.
        if (NT_SUCCESS(portRequest(device, IOCTL_INTERNAL_USB_GET_PORT_STATUS, &port))
            && !(port & USBD_PORT_ENABLED))
            portRequest(device, IOCTL_INTERNAL_USB_ENABLE_PORT, nullptr);
        eachStreamPipe(*video, URB_FUNCTION_RESET_PIPE);
        device.ops.StopCapture(device.busDevice, camera, 0);
        device.ops.StartCapture(device.busDevice, camera, 0);
        CamStartStreaming(*video);
    }
    KeReleaseSemaphore(&device.streamSemaphore, 0, 1, false);
    return STATUS_SUCCESS;
}

void pipeStateWork(PDEVICE_OBJECT, PVOID context)
{
    auto* request = static_cast<PipeStateRequest*>(context);
    applyPipeState(*request->device, request->state);
    IoFreeWorkItem(request->item);
    ExFreePoolWithTag(request, kCamPoolTag);
}

} // namespace

VOID CamResetStreamPipes(CamStream& stream)
{
    eachStreamPipe(stream, URB_FUNCTION_RESET_PIPE);
}

// Must not be called while the watchdog is armed, as timer and DPC are initialized anew. The flag
// follows them because CamDisarmWatchdog takes it as the sign that both exist.
VOID CamArmWatchdog(CamStream& stream)
{
    KeInitializeTimer(&stream.watchdog);
    KeInitializeDpc(&stream.watchdogDpc, watchdogRoutine, &stream);
    setFlags(stream, kCamChannelActive);
    armTimer(stream);
}

VOID CamDisarmWatchdog(CamStream& stream)
{
    if (!(stream.flags & kCamChannelActive))
        return;
    clearFlags(stream, kCamChannelActive);
    KeCancelTimer(&stream.watchdog);
    KeRemoveQueueDpc(&stream.watchdogDpc);
    while (InterlockedCompareExchange(&stream.watchdogRunning, 0, 0) != 0)
        recoveryDelay(2);
    // A run that saw the flag before it was cleared may have armed the timer again after the first
    // cancel; this takes that shot back.
    KeCancelTimer(&stream.watchdog);
}

NTSTATUS CamWaitOnDeviceEvent(PVOID deviceContext, ULONG pipe, PVOID buffer, ULONG length,
    CamTransferCompletion completion, PVOID completionContext, BOOLEAN repeat)
{
    return interfaceTransfer(*static_cast<CamDevice*>(deviceContext), pipe, buffer, length, true, completion,
        completionContext, repeat);
}

NTSTATUS CamBulkReadWrite(PVOID deviceContext, ULONG pipe, PVOID buffer, ULONG length,
    CamTransferCompletion completion, PVOID completionContext)
{
    return interfaceTransfer(*static_cast<CamDevice*>(deviceContext), pipe, buffer, length, false, completion,
        completionContext, false);
}

// Cancels the interface's transfers on a pipe one by one, waiting for each, hence the
// PASSIVE_LEVEL check. Transfers that belong to a stream are passed over, and finding none is a
// success.
NTSTATUS CamCancelBulkReadWrite(PVOID deviceContext, ULONG pipe)
{
    CamDevice& device = *static_cast<CamDevice*>(deviceContext);
    if (KeGetCurrentIrql() != PASSIVE_LEVEL || pipe >= device.pipeCount
        || device.pipes[pipe].type == UsbdPipeTypeControl)
        return STATUS_INVALID_PARAMETER;
    CamPipe& target = device.pipes[pipe];
    for (;;) {
        KIRQL irql;
        KeAcquireSpinLock(&target.lock, &irql);
        CamTransfer* transfer = nullptr;
        for (PLIST_ENTRY entry = target.inFlight.Flink; entry != &target.inFlight; entry = entry->Flink) {
            CamTransfer* candidate = CONTAINING_RECORD(entry, CamTransfer, link);
            if (!candidate->stream && !candidate->cancelWaiting) {
                transfer = candidate;
                break;
            }
        }
        // Marked under the lock so that neither the next pass nor a second caller picks the same
        // transfer.
        if (transfer)
            transfer->cancelWaiting = true;
        KeReleaseSpinLock(&target.lock, irql);
        if (!transfer)
            return STATUS_SUCCESS;
        IoCancelIrp(transfer->irp);
        KeWaitForSingleObject(&transfer->cancelWait, Executive, KernelMode, false, nullptr);
        // Back: its caller hears it was cancelled, and the record goes.
        if (transfer->completion)
            transfer->completion(CamCameraContext(&device), transfer->completionContext, STATUS_CANCELLED);
        CamFreeTransfer(transfer);
    }
}

NTSTATUS CamSetIsoPipeState(PVOID deviceContext, ULONG state)
{
    CamDevice& device = *static_cast<CamDevice*>(deviceContext);
    CamStream* video = device.streams[0];
    // A state already in force is refused: 1 while stopped compares true with true, 0 while not
    // stopped compares false with false.
    if (!video || state > 1 || (state == 1) == (video->stoppedForPipeState != 0))
        return STATUS_INVALID_PARAMETER;
    if (KeGetCurrentIrql() == PASSIVE_LEVEL)
        return applyPipeState(device, state);
    auto* request = static_cast<PipeStateRequest*>(
        ExAllocatePoolWithTag(NonPagedPool, sizeof(PipeStateRequest), kCamPoolTag));
    PIO_WORKITEM item = request ? IoAllocateWorkItem(device.classDevice) : nullptr;
    if (!item) {
        if (request)
            ExFreePoolWithTag(request, kCamPoolTag);
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    *request = {item, &device, state};
    // The caller learns only that the work is queued; pipeStateWork drops the result of
    // applyPipeState.
    IoQueueWorkItem(item, pipeStateWork, DelayedWorkQueue, request);
    return STATUS_PENDING;
}
