// Requests: their stack locations, sending, completion, cancel and the buffers of
// device-control requests.

#include "platform/wdm/BugCheck.h"
#include "platform/wdm/Irp.h"
#include "platform/wdm/KernelCore.h"
#include "platform/wdm/Pool.h"
#include "platform/wdm/SpinLock.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

KSPIN_LOCK cancelSpinLock = 0;

// The pointer leads into core.irps, so it may be used only under core.lock and until the entry is
// erased. Null means the request is not in the table, as for one set up in the caller's own memory
// with IoInitializeIrp.
wdm::IrpRecord* recordOf(wdm::Kernel::Core& core, PIRP irp)
{
    const auto found = core.irps.find(irp);
    return found == core.irps.end() ? nullptr : &found->second;
}

// Judges by the status at this moment of the walk, so a completion routine that changes
// IoStatus.Status also changes which routines above it run. The cancel condition is separate: a
// cancelled request that still succeeded runs a routine registered for cancel only.
bool invokes(const IO_STACK_LOCATION& location, const IRP& irp)
{
    if (!location.CompletionRoutine)
        return false;
    if (NT_SUCCESS(irp.IoStatus.Status) && (location.Control & SL_INVOKE_ON_SUCCESS))
        return true;
    if (!NT_SUCCESS(irp.IoStatus.Status) && (location.Control & SL_INVOKE_ON_ERROR))
        return true;
    return irp.Cancel && (location.Control & SL_INVOKE_ON_CANCEL);
}

void checkPowerStarts(const wdm::IrpRecord& record)
{
    if (!record.powerTracked)
        return;
    // Each device the power request reached must also be among those that started the next one;
    // order and repeats do not matter.
    for (PDEVICE_OBJECT device : record.powerReached) {
        if (std::find(record.powerStarted.begin(), record.powerStarted.end(), device)
            == record.powerStarted.end())
            wdm::BugCheck("a driver passed on or completed a power request without PoStartNextPowerIrp",
                "IoCompleteRequest");
    }
}

// The top of the stack: the I/O manager finishes and frees what it owns.
void finishAtTop(PIRP irp)
{
    auto& core = wdm::core("IoCompleteRequest");
    std::unique_lock l(core.lock);
    wdm::IrpRecord* record = recordOf(core, irp);
    // Only allocateManagedIrp stores a finish function, so a record without one belongs to a
    // driver.
    if (!record || !record->finish) {
        l.unlock();
        wdm::BugCheck(
            "a request of IoAllocateIrp completed past its last driver (no completion routine took it back)",
            "IoCompleteRequest");
    }
    // Moved out before the erase destroys it. The finish function then runs without core.lock,
    // which it needs because it may call KeSetEvent, and that takes the same lock.
    wdm::IrpRecord taken = std::move(*record);
    core.irps.erase(irp);
    l.unlock();
    checkPowerStarts(taken);
    // The finish function reads the request's status and buffers, so the packet is freed only
    // afterwards.
    taken.finish(irp);
    ExFreePoolWithTag(irp, wdm::kIrpTag);
}

} // namespace

PMDL IoAllocateMdl(PVOID virtualAddress, ULONG length, BOOLEAN, BOOLEAN, PIRP irp)
{
    auto* mdl = static_cast<PMDL>(ExAllocatePoolWithTag(NonPagedPool, sizeof(MDL), wdm::kMdlTag));
    if (!mdl)
        return nullptr;
    *mdl = MDL{nullptr, SHORT(sizeof(MDL)), MDL_PAGES_LOCKED, virtualAddress, length, 0, nullptr};
    if (irp)
        irp->MdlAddress = mdl;
    return mdl;
}

VOID IoFreeMdl(PMDL mdl)
{
    ExFreePoolWithTag(mdl, wdm::kMdlTag);
}

VOID MmBuildMdlForNonPagedPool(PMDL mdl)
{
    mdl->MdlFlags |= MDL_SOURCE_IS_NONPAGED_POOL;
    mdl->MappedSystemVa = MmGetMdlVirtualAddress(mdl);
}

PVOID MmGetSystemAddressForMdlSafe(PMDL mdl, ULONG)
{
    // Either flag means MappedSystemVa is already filled in, so a repeated call returns the same
    // address.
    if (!(mdl->MdlFlags & (MDL_MAPPED_TO_SYSTEM_VA | MDL_SOURCE_IS_NONPAGED_POOL))) {
        mdl->MappedSystemVa = MmGetMdlVirtualAddress(mdl);
        mdl->MdlFlags |= MDL_MAPPED_TO_SYSTEM_VA;
    }
    return mdl->MappedSystemVa;
}

VOID IoCopyCurrentIrpStackLocationToNext(PIRP irp)
{
    const IO_STACK_LOCATION* current = IoGetCurrentIrpStackLocation(irp);
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    *next = *current;
    // The copied routine belongs to the driver above. Left in place, it would run for this
    // location and again for its own, and the old Control bits would carry over a pending mark.
    next->CompletionRoutine = nullptr;
    next->Context = nullptr;
    next->Control = 0;
}

VOID IoSetCompletionRoutine(PIRP irp, PIO_COMPLETION_ROUTINE routine, PVOID context, BOOLEAN invokeOnSuccess,
    BOOLEAN invokeOnError, BOOLEAN invokeOnCancel)
{
    // The routine goes into the location below the caller's, so this call must follow
    // IoCopyCurrentIrpStackLocationToNext, which clears it there, and precede IoCallDriver.
    IO_STACK_LOCATION* next = IoGetNextIrpStackLocation(irp);
    next->CompletionRoutine = routine;
    next->Context = context;
    next->Control = 0;
    if (invokeOnSuccess)
        next->Control |= SL_INVOKE_ON_SUCCESS;
    if (invokeOnError)
        next->Control |= SL_INVOKE_ON_ERROR;
    if (invokeOnCancel)
        next->Control |= SL_INVOKE_ON_CANCEL;
}

VOID IoInitializeIrp(PIRP irp, USHORT packetSize, CCHAR stackSize)
{
    std::memset(static_cast<void*>(irp), 0, packetSize);
    irp->Size = packetSize;
    irp->StackCount = stackSize;
    // Starts one past the last location: with a stackSize of 3, CurrentLocation is 4 and the
    // pointer stands at index 3, so the next location is index 2. Until the first IoCallDriver
    // there is no current location to read or write.
    irp->CurrentLocation = CHAR(stackSize + 1);
    irp->Tail.Overlay.CurrentStackLocation = reinterpret_cast<PIO_STACK_LOCATION>(irp + 1) + stackSize;
    InitializeListHead(&irp->Tail.Overlay.ListEntry);
}

PIRP IoAllocateIrp(CCHAR stackSize, BOOLEAN)
{
    if (stackSize < 1)
        wdm::BugCheck("a request without stack locations", "IoAllocateIrp");
    auto& core = wdm::core("IoAllocateIrp");
    auto* irp = static_cast<PIRP>(ExAllocatePoolWithTag(NonPagedPool, IoSizeOfIrp(stackSize), wdm::kIrpTag));
    if (!irp)
        return nullptr;
    IoInitializeIrp(irp, IoSizeOfIrp(stackSize), stackSize);
    std::lock_guard l(core.lock);
    // The empty record, with no finish function, marks the request as the driver's own: IoFreeIrp
    // accepts it and finishAtTop does not.
    core.irps[irp] = wdm::IrpRecord{};
    return irp;
}

VOID IoReuseIrp(PIRP irp, NTSTATUS status)
{
    // Size and StackCount are passed by value, so they survive the clearing. The record in
    // core.irps is left as it was, and IoFreeIrp still finds it.
    IoInitializeIrp(irp, irp->Size, irp->StackCount);
    irp->IoStatus.Status = status;
}

VOID IoFreeIrp(PIRP irp)
{
    auto& core = wdm::core("IoFreeIrp");
    std::unique_lock l(core.lock);
    wdm::IrpRecord* record = recordOf(core, irp);
    // A request with a finish function is freed by finishAtTop, so a driver must not free it as
    // well.
    if (!record || record->finish) {
        l.unlock();
        wdm::BugCheck("a request not of IoAllocateIrp freed by a driver", "IoFreeIrp");
    }
    core.irps.erase(irp);
    l.unlock();
    ExFreePoolWithTag(irp, wdm::kIrpTag);
}

namespace wdm {

// The finish function must not be empty, or the request would count as a driver's own. It runs on
// the thread that completes the request, possibly at DISPATCH_LEVEL.
IRP* allocateManagedIrp(CCHAR stackSize, std::function<void(IRP*)> finish)
{
    auto& core = wdm::core("the I/O manager");
    auto* irp = static_cast<PIRP>(ExAllocatePoolWithTag(NonPagedPool, IoSizeOfIrp(stackSize), kIrpTag));
    if (!irp)
        return nullptr;
    IoInitializeIrp(irp, IoSizeOfIrp(stackSize), stackSize);
    std::lock_guard l(core.lock);
    IrpRecord record;
    record.finish = std::move(finish);
    core.irps[irp] = std::move(record);
    return irp;
}

IO_STATUS_BLOCK requestAndWait(DEVICE_OBJECT* device, const std::function<void(IRP*)>& setup,
    const std::function<void(IRP*)>& beforeFree)
{
    RequireIrqlAtMost(PASSIVE_LEVEL, "the I/O manager");
    PDEVICE_OBJECT top = IoGetAttachedDevice(device);
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, false);
    // This is the answer when no request can be allocated; setup is then not called.
    IO_STATUS_BLOCK result{STATUS_INSUFFICIENT_RESOURCES, 0};
    // Capturing the locals by reference works because this function does not return before done is
    // set. The event therefore comes last, after beforeFree and the copy of the status.
    PIRP irp = allocateManagedIrp(top->StackSize, [&](PIRP finished) {
        if (beforeFree)
            beforeFree(finished);
        result = finished->IoStatus;
        KeSetEvent(&done, IO_NO_INCREMENT, false);
    });
    if (!irp)
        return result;
    setup(irp);
    IoCallDriver(top, irp);
    // Waits whatever IoCallDriver returned: if the request has already completed, the event is set
    // and the wait ends at once.
    KeWaitForSingleObject(&done, Executive, KernelMode, false, nullptr);
    return result;
}

} // namespace wdm

PIRP IoBuildDeviceIoControlRequest(ULONG ioControlCode, PDEVICE_OBJECT deviceObject, PVOID inputBuffer,
    ULONG inputBufferLength, PVOID outputBuffer, ULONG outputBufferLength, BOOLEAN internalDeviceIoControl,
    PKEVENT event, PIO_STATUS_BLOCK ioStatusBlock)
{
    wdm::RequireIrqlAtMost(PASSIVE_LEVEL, "IoBuildDeviceIoControlRequest");
    const ULONG method = ioControlCode & 3;
    // The pointers are captured by value, so the buffers, status block and event they point at
    // must stay valid until the request completes.
    PIRP irp = wdm::allocateManagedIrp(deviceObject->StackSize, [=](PIRP finished) {
        const bool buffered = finished->Flags & IRP_BUFFERED_IO;
        // Direct requests never get IRP_BUFFERED_IO here, so their system buffer, which holds
        // input only, is not copied back.
        if (buffered && outputBuffer && !NT_ERROR(finished->IoStatus.Status)) {
            // The system buffer may be larger than the caller's: with 64 bytes in and 16 out it
            // has 64, and a reported 20 would fit there but overrun the output.
            if (finished->IoStatus.Information > outputBufferLength)
                wdm::BugCheck("a buffered request reported more bytes than its output buffer holds",
                    "IoCompleteRequest");
            std::memcpy(outputBuffer, finished->AssociatedIrp.SystemBuffer, finished->IoStatus.Information);
        }
        if (finished->AssociatedIrp.SystemBuffer && (finished->Flags & IRP_DEALLOCATE_BUFFER))
            ExFreePoolWithTag(finished->AssociatedIrp.SystemBuffer, wdm::kSystemBufferTag);
        if (finished->MdlAddress)
            IoFreeMdl(finished->MdlAddress);
        *ioStatusBlock = finished->IoStatus;
        // Set last, because a woken waiter may read the status and reuse the buffers straight
        // away.
        if (event)
            KeSetEvent(event, IO_NO_INCREMENT, false);
    });
    if (!irp)
        return nullptr;
    // For drivers to look at; the finish function uses its own captured copies of both pointers.
    irp->UserIosb = ioStatusBlock;
    irp->UserEvent = event;
    IO_STACK_LOCATION* location = IoGetNextIrpStackLocation(irp);
    location->MajorFunction
        = internalDeviceIoControl ? IRP_MJ_INTERNAL_DEVICE_CONTROL : IRP_MJ_DEVICE_CONTROL;
    location->Parameters.DeviceIoControl.IoControlCode = ioControlCode;
    location->Parameters.DeviceIoControl.InputBufferLength = inputBufferLength;
    location->Parameters.DeviceIoControl.OutputBufferLength = outputBufferLength;

    // The size must be at least inputBufferLength, as the whole input is copied in. The flag is
    // set only once there is a buffer for the finish function to free.
    auto systemBuffer = [&](ULONG size) {
        void* buffer = ExAllocatePoolWithTag(NonPagedPool, size, wdm::kSystemBufferTag);
        if (!buffer)
            return false;
        if (inputBuffer && inputBufferLength)
            std::memcpy(buffer, inputBuffer, inputBufferLength);
        irp->AssociatedIrp.SystemBuffer = buffer;
        irp->Flags |= IRP_DEALLOCATE_BUFFER;
        return true;
    };
    bool ready = true;
    switch (method) {
    case METHOD_BUFFERED:
        // With both lengths zero there is no buffer and no IRP_BUFFERED_IO, so completion has
        // nothing to copy or free.
        if (const ULONG size = std::max(inputBufferLength, outputBufferLength); size > 0) {
            ready = systemBuffer(size);
            irp->Flags |= IRP_BUFFERED_IO | (outputBufferLength ? IRP_INPUT_OPERATION : 0);
        }
        break;
    case METHOD_IN_DIRECT:
    case METHOD_OUT_DIRECT:
        if (inputBufferLength)
            ready = systemBuffer(inputBufferLength);
        // IoAllocateMdl also stores the list in irp->MdlAddress, where the finish function and the
        // failure path below find it.
        if (ready && outputBufferLength)
            ready = IoAllocateMdl(outputBuffer, outputBufferLength, false, false, irp) != nullptr;
        break;
    default:
        location->Parameters.DeviceIoControl.Type3InputBuffer = inputBuffer;
        irp->UserBuffer = outputBuffer;
        break;
    }
    if (!ready) {
        // Nothing was sent: drop what was set up, without the caller's event.
        auto& core = wdm::core("IoBuildDeviceIoControlRequest");
        {
            std::lock_guard l(core.lock);
            // Erasing the record drops the finish function unrun, so the caller's status block
            // stays untouched.
            core.irps.erase(irp);
        }
        // Set when the input was copied but the MDL could not be allocated.
        if (irp->AssociatedIrp.SystemBuffer)
            ExFreePoolWithTag(irp->AssociatedIrp.SystemBuffer, wdm::kSystemBufferTag);
        if (irp->MdlAddress)
            IoFreeMdl(irp->MdlAddress);
        ExFreePoolWithTag(irp, wdm::kIrpTag);
        return nullptr;
    }
    return irp;
}

NTSTATUS IoCallDriver(PDEVICE_OBJECT deviceObject, PIRP irp)
{
    wdm::RequireIrqlAtMost(DISPATCH_LEVEL, "IoCallDriver");
    // CurrentLocation and the stack pointer must move together. With a StackCount of 2 the counter
    // starts at 3, two sends bring it to 1, and a third gives 0 and bug checks before the pointer
    // moves.
    if (--irp->CurrentLocation <= 0)
        wdm::BugCheck("NO_MORE_IRP_STACK_LOCATIONS", "IoCallDriver");
    IO_STACK_LOCATION* location = --irp->Tail.Overlay.CurrentStackLocation;
    location->DeviceObject = deviceObject;
    // The driver may have completed the request by the time this returns, and it may be freed, so
    // it is not touched again.
    return deviceObject->DriverObject->MajorFunction[location->MajorFunction](deviceObject, irp);
}

VOID IoCompleteRequest(PIRP irp, CCHAR)
{
    wdm::RequireIrqlAtMost(DISPATCH_LEVEL, "IoCompleteRequest");
    // The counter stands above StackCount before the first send and again once the walk has passed
    // the top.
    if (irp->CurrentLocation > irp->StackCount)
        wdm::BugCheck("MULTIPLE_IRP_COMPLETE_REQUESTS", "IoCompleteRequest");
    if (irp->IoStatus.Status == STATUS_PENDING)
        wdm::BugCheck("a request completed with STATUS_PENDING", "IoCompleteRequest");
    if (std::atomic_ref<PDRIVER_CANCEL>(irp->CancelRoutine).load())
        wdm::BugCheck("CANCEL_STATE_IN_COMPLETED_IRP (a request completed with its cancel routine set)",
            "IoCompleteRequest");
    while (irp->CurrentLocation <= irp->StackCount) {
        IO_STACK_LOCATION* location = irp->Tail.Overlay.CurrentStackLocation;
        // Stepping up first makes the location of the driver that set the routine current while
        // the routine runs. With a StackCount of 3, completing at location 1 visits 1, 2 and 3 and
        // leaves the counter at 4.
        ++irp->CurrentLocation;
        ++irp->Tail.Overlay.CurrentStackLocation;
        irp->PendingReturned = (location->Control & SL_PENDING_RETURNED) != 0;
        const bool call = invokes(*location, *irp);
        const PIO_COMPLETION_ROUTINE routine = location->CompletionRoutine;
        PVOID context = location->Context;
        // Routine and context were copied out above, because the location is wiped before the
        // call; a driver that resends the request finds it empty.
        std::memset(static_cast<void*>(location), 0, sizeof(*location));
        const bool atTop = irp->CurrentLocation > irp->StackCount;
        if (call) {
            // A routine in the top location was set by a sender that has no location of its own,
            // so it gets a null device.
            PDEVICE_OBJECT device = atTop ? nullptr : IoGetCurrentIrpStackLocation(irp)->DeviceObject;
            // The routine may already have freed or resent the request, so nothing may touch it
            // after this result.
            if (routine(device, irp, context) == STATUS_MORE_PROCESSING_REQUIRED)
                return;
        } else if (!atTop && irp->PendingReturned) {
            // With no routine to pass the pending mark up, the walk does it. At the top this is
            // skipped, as the current pointer is then past the last location.
            IoMarkIrpPending(irp);
        }
    }
    finishAtTop(irp);
}

PDRIVER_CANCEL IoSetCancelRoutine(PIRP irp, PDRIVER_CANCEL cancelRoutine)
{
    // The exchange lets only one side obtain a given routine, which settles whether the canceller
    // or the completing driver finishes the request.
    return std::atomic_ref<PDRIVER_CANCEL>(irp->CancelRoutine).exchange(cancelRoutine);
}

BOOLEAN IoCancelIrp(PIRP irp)
{
    wdm::RequireIrqlAtMost(DISPATCH_LEVEL, "IoCancelIrp");
    KIRQL irql;
    IoAcquireCancelSpinLock(&irql);
    // Set before the routine is taken: a driver that installs its routine and then checks Cancel
    // either sees the flag or has its routine called. In the other order a cancel could slip
    // between the two.
    irp->Cancel.store(true);
    const PDRIVER_CANCEL routine = IoSetCancelRoutine(irp, nullptr);
    if (!routine) {
        IoReleaseCancelSpinLock(irql);
        return false;
    }
    // The cancel lock is still held when the routine is called, and this is the level it needs for
    // the release. The request may be gone when the routine returns.
    irp->CancelIrql = irql;
    routine(IoGetCurrentIrpStackLocation(irp)->DeviceObject, irp);
    return true;
}

VOID IoAcquireCancelSpinLock(KIRQL* irql)
{
    KeAcquireSpinLock(&cancelSpinLock, irql);
}

VOID IoReleaseCancelSpinLock(KIRQL irql)
{
    KeReleaseSpinLock(&cancelSpinLock, irql);
}
