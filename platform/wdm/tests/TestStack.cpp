/*
 * Builds a two-driver stack in which requests enter at the function driver and travel down to the
 * bus. The bus completes them at once or parks them in a slot until a timer or a cancellation ends
 * them. Ownership of a parked request is settled by who takes its cancel routine, so it is
 * completed once. The function driver holds its remove lock while it works on control, Plug and
 * Play and power requests, and removal waits for those holders before the device goes. Counters
 * and the last echo's findings stay in the device extensions, where tests read them through BusOf
 * and FunctionOf.
 */
#include "platform/wdm/tests/TestStack.h"

#include "platform/wdm/PnpManager.h"
#include "platform/wdm/Pool.h"
#include "platform/wdm/Power.h"

#include <cstring>

namespace wdmtest {

namespace {

// ---- the bus

NTSTATUS complete(PIRP irp, NTSTATUS status, ULONG_PTR information = 0)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    // The request may be freed by this call, which is why the status returned is the parameter and
    // not a field of the request.
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

BusExtension& busOf(PDEVICE_OBJECT device)
{
    return *static_cast<BusExtension*>(device->DeviceExtension);
}

// Passing a null irp finds a free slot, since a slot is free exactly when its irp is null. Callers
// hold the bus lock.
HeldRequest* slotOf(BusExtension& bus, PIRP irp)
{
    for (HeldRequest& held : bus.held) {
        if (held.irp == irp)
            return &held;
    }
    return nullptr;
}

void busCancel(PDEVICE_OBJECT device, PIRP irp)
{
    // A cancel routine is entered with the system-wide cancel lock held and must release it at the
    // level saved in the request.
    IoReleaseCancelSpinLock(irp->CancelIrql);
    BusExtension& bus = busOf(device);
    KIRQL old;
    KeAcquireSpinLock(&bus.lock, &old);
    HeldRequest* held = slotOf(bus, irp);
    // Emptying the slot under the lock tells a timer routine that runs later that there is nothing
    // left to complete.
    held->irp = nullptr;
    KeReleaseSpinLock(&bus.lock, old);
    KeCancelTimer(&held->timer);
    --bus.heldNow;
    InterlockedIncrement(&bus.cancelled);
    complete(irp, STATUS_CANCELLED);
}

void busTimerDone(PKDPC, PVOID context, PVOID, PVOID)
{
    auto* held = static_cast<HeldRequest*>(context);
    BusExtension& bus = *held->bus;
    // Timer routines already run at DISPATCH_LEVEL, so the lock is taken without raising the
    // level.
    KeAcquireSpinLockAtDpcLevel(&bus.lock);
    PIRP irp = held->irp;
    // Taking the cancel routine back yields null when cancellation has already claimed it; whoever
    // gets the non-null pointer completes the request.
    if (irp && IoSetCancelRoutine(irp, nullptr))
        held->irp = nullptr;
    else
        irp = nullptr; // being cancelled: the cancel routine completes it
    KeReleaseSpinLockFromDpcLevel(&bus.lock);
    if (!irp)
        return;
    --bus.heldNow;
    InterlockedIncrement(&bus.completedByTimer);
    // Information tells the outcomes apart: 1 for a hold that ran out, 7 for kBusComplete, 0 for a
    // cancellation.
    complete(irp, STATUS_SUCCESS, 1);
}

NTSTATUS busInternal(PDEVICE_OBJECT device, PIRP irp)
{
    PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
    BusExtension& bus = busOf(device);
    switch (location->Parameters.DeviceIoControl.IoControlCode) {
    case kBusComplete:
        return complete(irp, STATUS_SUCCESS, 7);
    case kBusHold: {
        const auto ms = ULONG(reinterpret_cast<ULONG_PTR>(location->Parameters.Others.Argument1));
        KIRQL old;
        KeAcquireSpinLock(&bus.lock, &old);
        HeldRequest* held = slotOf(bus, nullptr);
        held->irp = irp;
        KeReleaseSpinLock(&bus.lock, old);
        ++bus.heldNow;
        // Must come before the cancel routine is set, because from then on another thread may
        // complete the request.
        IoMarkIrpPending(irp);
        IoSetCancelRoutine(irp, busCancel);
        // Catches a cancellation that came before the routine was in place and so found nothing to
        // call. If the routine is already gone, busCancel is running and completes the request
        // instead.
        if (irp->Cancel && IoSetCancelRoutine(irp, nullptr)) {
            held->irp = nullptr;
            --bus.heldNow;
            InterlockedIncrement(&bus.cancelled);
            complete(irp, STATUS_CANCELLED);
            // Still pending although completed: a request marked pending must be answered with
            // STATUS_PENDING.
            return STATUS_PENDING;
        }
        if (ms) {
            LARGE_INTEGER due;
            // Negative means relative to now, in units of 100 ns: 50 ms becomes -500000. With 0 ms
            // no timer starts and only cancellation ends the hold.
            due.QuadPart = -LONGLONG(ms) * 10000;
            KeSetTimer(&held->timer, due, &held->dpc);
        }
        return STATUS_PENDING;
    }
    default:
        return complete(irp, STATUS_INVALID_DEVICE_REQUEST);
    }
}

NTSTATUS busPnp(PDEVICE_OBJECT, PIRP irp)
{
    PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
    switch (location->MinorFunction) {
    case IRP_MN_START_DEVICE:
    case IRP_MN_STOP_DEVICE:
    case IRP_MN_REMOVE_DEVICE:
    case IRP_MN_SURPRISE_REMOVAL:
        return complete(irp, STATUS_SUCCESS);
    case IRP_MN_QUERY_CAPABILITIES: {
        PDEVICE_CAPABILITIES capabilities = location->Parameters.DeviceCapabilities.Capabilities;
        capabilities->DeviceState[PowerSystemWorking] = PowerDeviceD0;
        // The working state maps to D0 above; every sleeping state, hibernation and shutdown map
        // to D3.
        for (int s = PowerSystemSleeping1; s < PowerSystemMaximum; ++s)
            capabilities->DeviceState[s] = PowerDeviceD3;
        capabilities->Removable = 1;
        return complete(irp, STATUS_SUCCESS);
    }
    default: {
        // Minor codes the bus does not know keep the status they arrived with. It is read first
        // because the request may be gone once completed.
        const NTSTATUS status = irp->IoStatus.Status;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
        return status;
    }
    }
}

NTSTATUS busPower(PDEVICE_OBJECT, PIRP irp)
{
    // Comes before completion, while the request still belongs to this driver.
    PoStartNextPowerIrp(irp);
    return complete(irp, STATUS_SUCCESS);
}

NTSTATUS busEntry(PDRIVER_OBJECT driver, PUNICODE_STRING)
{
    driver->MajorFunction[IRP_MJ_INTERNAL_DEVICE_CONTROL] = busInternal;
    driver->MajorFunction[IRP_MJ_PNP] = busPnp;
    driver->MajorFunction[IRP_MJ_POWER] = busPower;
    return STATUS_SUCCESS;
}

// ---- the function driver

FunctionExtension& functionOf(PDEVICE_OBJECT device)
{
    return *static_cast<FunctionExtension*>(device->DeviceExtension);
}

// Stops completion at this driver, so the request stays valid after the wait and the caller of
// forwardAndWait has to complete it again.
NTSTATUS signalDone(PDEVICE_OBJECT, PIRP, PVOID context)
{
    KeSetEvent(static_cast<PKEVENT>(context), IO_NO_INCREMENT, false);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

// Passes the request down and waits for it to come back.
NTSTATUS forwardAndWait(FunctionExtension& device, PIRP irp)
{
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, false);
    IoCopyCurrentIrpStackLocationToNext(irp);
    // The three flags ask for the callback on success, error and cancellation alike; were one
    // missing, the wait below could last for ever.
    IoSetCompletionRoutine(irp, signalDone, &done, true, true, true);
    if (IoCallDriver(device.lower, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, false, nullptr);
    return irp->IoStatus.Status;
}

NTSTATUS addDevice(PDRIVER_OBJECT driver, PDEVICE_OBJECT pdo)
{
    UNICODE_STRING name, link;
    RtlInitUnicodeString(&name, u"\\Device\\TestDev0");
    RtlInitUnicodeString(&link, u"\\DosDevices\\TestDev0");
    PDEVICE_OBJECT device;
    NTSTATUS status
        = IoCreateDevice(driver, sizeof(FunctionExtension), &name, FILE_DEVICE_UNKNOWN, 0, false, &device);
    if (!NT_SUCCESS(status))
        return status;
    IoCreateSymbolicLink(&link, &name);
    FunctionExtension& extension = functionOf(device);
    extension.self = device;
    extension.pdo = pdo;
    extension.devicePower = PowerDeviceD0;
    extension.systemPower = PowerSystemWorking;
    // The lock has to be ready before the device joins the stack, as the dispatch routines acquire
    // it first. The started, opens and forgetStartNextPowerIrp fields are not set here and rely on
    // IoCreateDevice zeroing the extension.
    IoInitializeRemoveLock(&extension.removeLock, 0x74736554, 0, 0);
    extension.lower = IoAttachDeviceToDeviceStack(device, pdo);
    device->Flags |= DO_DIRECT_IO | DO_POWER_PAGABLE;
    // Cleared last, once the lower device is known, since the flag keeps others from opening or
    // attaching to the device.
    device->Flags &= ~DO_DEVICE_INITIALIZING;
    return STATUS_SUCCESS;
}

NTSTATUS functionCreateClose(PDEVICE_OBJECT device, PIRP irp)
{
    FunctionExtension& extension = functionOf(device);
    // Opening fails until a start request has succeeded on the bus. A refused open is not counted,
    // and no close follows it.
    if (IoGetCurrentIrpStackLocation(irp)->MajorFunction == IRP_MJ_CREATE) {
        if (!extension.started)
            return complete(irp, STATUS_UNSUCCESSFUL);
        InterlockedIncrement(&extension.opens);
    } else {
        InterlockedDecrement(&extension.opens);
    }
    return complete(irp, STATUS_SUCCESS);
}

NTSTATUS forwardWithTimeout(FunctionExtension& extension, ULONG holdMs)
{
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, false);
    IO_STATUS_BLOCK status;
    // The true argument makes this an internal device-control request, the major function that
    // busInternal serves.
    PIRP irp = IoBuildDeviceIoControlRequest(
        kBusHold, extension.lower, nullptr, 0, nullptr, 0, true, &done, &status);
    if (!irp)
        return STATUS_INSUFFICIENT_RESOURCES;
    // Written to the next location because that is the one the bus will see as its own. In the WDM
    // layout Argument1 does not overlap IoControlCode, so the code stays intact.
    IoGetNextIrpStackLocation(irp)->Parameters.Others.Argument1 = reinterpret_cast<PVOID>(ULONG_PTR(holdMs));
    if (IoCallDriver(extension.lower, irp) == STATUS_PENDING) {
        LARGE_INTEGER timeout;
        timeout.QuadPart = -5000LL * 10000;
        if (KeWaitForSingleObject(&done, Executive, KernelMode, false, &timeout) == STATUS_TIMEOUT) {
            IoCancelIrp(irp);
            // The event and status block live on this stack frame and are written on completion,
            // so the function cannot return until the cancelled request has finished.
            KeWaitForSingleObject(&done, Executive, KernelMode, false, nullptr);
            return STATUS_IO_TIMEOUT;
        }
    }
    return status.Status;
}

NTSTATUS functionControl(PDEVICE_OBJECT device, PIRP irp)
{
    FunctionExtension& extension = functionOf(device);
    // Fails once removal has begun; the request is then completed here without touching the device
    // further.
    NTSTATUS status = IoAcquireRemoveLock(&extension.removeLock, irp);
    if (!NT_SUCCESS(status))
        return complete(irp, status);
    PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
    const ULONG in = location->Parameters.DeviceIoControl.InputBufferLength;
    const ULONG out = location->Parameters.DeviceIoControl.OutputBufferLength;
    const ULONG code = location->Parameters.DeviceIoControl.IoControlCode;
    ULONG_PTR information = 0;
    auto* system = static_cast<UCHAR*>(irp->AssociatedIrp.SystemBuffer);
    switch (code) {
    case kEchoBuffered:
    case kEchoInDirect:
    case kEchoOutDirect: {
        EchoSeen& seen = extension.seen;
        seen = {};
        seen.systemBufferBytes = ULONG(wdm::PoolUsage(wdm::kSystemBufferTag).bytes);
        // Copied before any output is written, since a buffered request uses the same system
        // buffer for input and output.
        seen.input.assign(system, system + in);
        seen.irql = KeGetCurrentIrql();
        seen.mdl = irp->MdlAddress != nullptr;
        UCHAR* output = system;
        // With an MDL the reply goes to the caller's mapped pages; without one it goes back
        // through the system buffer.
        if (irp->MdlAddress) {
            seen.mdlBytes = MmGetMdlByteCount(irp->MdlAddress);
            output = static_cast<UCHAR*>(MmGetSystemAddressForMdlSafe(irp->MdlAddress, NormalPagePriority));
        }
        // The output is the input reversed, one byte short of the output buffer.
        const ULONG n = out ? out - 1 : 0;
        // For input 1 2 3 and an output buffer of 6, n is 5 and the reply is 3 2 1 EE EE. An
        // output length of 0 gives n = 0 instead of wrapping around.
        std::vector<UCHAR> reply(n);
        for (ULONG i = 0; i < n; ++i)
            reply[i] = i < in ? seen.input[in - 1 - i] : 0xEE;
        if (n)
            std::memcpy(output, reply.data(), n);
        information = n;
        status = STATUS_SUCCESS;
        break;
    }
    case kForwardWithTimeout: {
        ULONG ms = 0;
        // Shorter input leaves ms at 0, a hold without a timer, so the request runs into the
        // timeout.
        if (in >= 4)
            std::memcpy(&ms, system, 4);
        status = forwardWithTimeout(extension, ms);
        break;
    }
    default:
        status = STATUS_INVALID_DEVICE_REQUEST;
        break;
    }
    complete(irp, status, information);
    // The request may be gone by now; its address serves merely as the tag that pairs this release
    // with the acquire.
    IoReleaseRemoveLock(&extension.removeLock, irp);
    return status;
}

const GUID kTestInterface = {0x2bcb8511, 0xb27f, 0x11d1, {0xba, 0x41, 0x00, 0xa0, 0xc9, 0x0d, 0x2b, 0x05}};

NTSTATUS functionPnp(PDEVICE_OBJECT device, PIRP irp)
{
    FunctionExtension& extension = functionOf(device);
    PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
    const UCHAR minor = location->MinorFunction;
    if (minor == IRP_MN_REMOVE_DEVICE) {
        IoAcquireRemoveLock(&extension.removeLock, irp);
        // Gives up this request's own hold, refuses new ones and waits until the other holders are
        // done, so nothing uses the extension when the device is deleted below.
        IoReleaseRemoveLockAndWait(&extension.removeLock, irp);
        IoSkipCurrentIrpStackLocation(irp);
        const NTSTATUS status = IoCallDriver(extension.lower, irp);
        UNICODE_STRING link;
        RtlInitUnicodeString(&link, u"\\DosDevices\\TestDev0");
        IoDeleteSymbolicLink(&link);
        // Takes the lower device, the one attached to, and must precede the deletion of this one.
        IoDetachDevice(extension.lower);
        IoDeleteDevice(device);
        return status;
    }
    NTSTATUS status = IoAcquireRemoveLock(&extension.removeLock, irp);
    if (!NT_SUCCESS(status))
        return complete(irp, status);
    switch (minor) {
    case IRP_MN_START_DEVICE:
        // The bus has to start first; the device counts as started only if the bus succeeded.
        status = forwardAndWait(extension, irp);
        extension.started = NT_SUCCESS(status);
        complete(irp, status);
        break;
    case IRP_MN_QUERY_CAPABILITIES:
        status = forwardAndWait(extension, irp);
        // Set on the way back up, after the bus has filled in the structure. The stack location is
        // still valid because forwardAndWait kept the request from completing.
        if (NT_SUCCESS(status))
            location->Parameters.DeviceCapabilities.Capabilities->SurpriseRemovalOK = 1;
        complete(irp, status);
        break;
    case IRP_MN_QUERY_INTERFACE:
        // Answered here without reaching the bus. A query for another interface falls through and
        // is passed down.
        if (IsEqualGUID(*location->Parameters.QueryInterface.InterfaceType, kTestInterface)) {
            PINTERFACE offered = location->Parameters.QueryInterface.Interface;
            offered->Size = sizeof(INTERFACE);
            offered->Version = 0x200;
            offered->Context = device;
            status = complete(irp, STATUS_SUCCESS);
            break;
        }
        [[fallthrough]];
    default:
        IoSkipCurrentIrpStackLocation(irp);
        status = IoCallDriver(extension.lower, irp);
        break;
    }
    IoReleaseRemoveLock(&extension.removeLock, irp);
    return status;
}

// ---- power: a system request asks for the matching device request, then goes down.

struct PowerContext {
    FunctionExtension* extension;
    PIRP systemIrp;
};

// Second half of a system power request: runs when the device request has finished, sends the
// system request on down and releases the remove lock that functionPower left held.
void devicePowerDone(PDEVICE_OBJECT, UCHAR, POWER_STATE state, PVOID context, PIO_STATUS_BLOCK)
{
    auto* power = static_cast<PowerContext*>(context);
    FunctionExtension& extension = *power->extension;
    PIRP irp = power->systemIrp;
    ExFreePoolWithTag(power, 0x74736554);
    extension.devicePower = state.DeviceState;
    // The next power request is asked for before the stack location is skipped and the request
    // handed down. Tests can set the flag to leave the call out.
    if (!extension.forgetStartNextPowerIrp)
        PoStartNextPowerIrp(irp);
    IoSkipCurrentIrpStackLocation(irp);
    PoCallDriver(extension.lower, irp);
    IoReleaseRemoveLock(&extension.removeLock, irp);
}

NTSTATUS functionPower(PDEVICE_OBJECT device, PIRP irp)
{
    FunctionExtension& extension = functionOf(device);
    NTSTATUS status = IoAcquireRemoveLock(&extension.removeLock, irp);
    if (!NT_SUCCESS(status)) {
        // Even a refused power request has to let the next one start.
        PoStartNextPowerIrp(irp);
        return complete(irp, status);
    }
    PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
    if (location->MinorFunction == IRP_MN_SET_POWER && location->Parameters.Power.Type == SystemPowerState) {
        extension.systemPower = location->Parameters.Power.State.SystemState;
        POWER_STATE wanted;
        // PowerSystemWorking asks for D0; any other system state, such as PowerSystemSleeping3,
        // asks for D3.
        wanted.DeviceState = extension.systemPower == PowerSystemWorking ? PowerDeviceD0 : PowerDeviceD3;
        auto* power = static_cast<PowerContext*>(
            ExAllocatePoolWithTag(NonPagedPool, sizeof(PowerContext), 0x74736554));
        *power = PowerContext{&extension, irp};
        // Marked first, because devicePowerDone may send the request on before PoRequestPowerIrp
        // returns.
        IoMarkIrpPending(irp);
        // The new request enters at the top of the stack, so it comes back through functionPower
        // as a device power request and takes the path below. The remove lock stays held until
        // devicePowerDone.
        PoRequestPowerIrp(extension.pdo, IRP_MN_SET_POWER, wanted, devicePowerDone, power, nullptr);
        return STATUS_PENDING;
    }
    if (!extension.forgetStartNextPowerIrp)
        PoStartNextPowerIrp(irp);
    IoSkipCurrentIrpStackLocation(irp);
    status = PoCallDriver(extension.lower, irp);
    IoReleaseRemoveLock(&extension.removeLock, irp);
    return status;
}

NTSTATUS functionEntry(PDRIVER_OBJECT driver, PUNICODE_STRING)
{
    driver->DriverExtension->AddDevice = addDevice;
    driver->MajorFunction[IRP_MJ_CREATE] = functionCreateClose;
    driver->MajorFunction[IRP_MJ_CLOSE] = functionCreateClose;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = functionControl;
    driver->MajorFunction[IRP_MJ_PNP] = functionPnp;
    driver->MajorFunction[IRP_MJ_POWER] = functionPower;
    return STATUS_SUCCESS;
}

} // namespace

Bus LoadBus(const std::u16string& instanceId)
{
    Bus bus;
    wdm::LoadDriver(busEntry, u"testbus", &bus.driver);
    IoCreateDevice(bus.driver, sizeof(BusExtension), nullptr, FILE_DEVICE_UNKNOWN, 0, false, &bus.pdo);
    // The extension is raw memory from IoCreateDevice, so the C++ object is constructed in place;
    // UnloadBus destroys it by hand.
    auto* extension = new (bus.pdo->DeviceExtension) BusExtension;
    KeInitializeSpinLock(&extension->lock);
    for (HeldRequest& held : extension->held) {
        held.irp = nullptr;
        held.bus = extension;
        KeInitializeTimer(&held.timer);
        // The slot itself is the callback's context, and its bus pointer leads busTimerDone back
        // to the lock and counters.
        KeInitializeDpc(&held.dpc, busTimerDone, &held);
    }
    bus.pdo->Flags &= ~DO_DEVICE_INITIALIZING;
    wdm::SetDeviceInstanceId(bus.pdo, instanceId);
    return bus;
}

void UnloadBus(Bus& bus)
{
    // Must run before IoDeleteDevice, which frees the memory the object lives in.
    busOf(bus.pdo).~BusExtension();
    IoDeleteDevice(bus.pdo);
    wdm::UnloadDriver(bus.driver);
}

BusExtension& BusOf(const Bus& bus)
{
    return busOf(bus.pdo);
}

PDRIVER_OBJECT LoadFunctionDriver()
{
    PDRIVER_OBJECT driver = nullptr;
    wdm::LoadDriver(functionEntry, u"testfunction", &driver);
    return driver;
}

FunctionExtension& FunctionOf(PDEVICE_OBJECT pdo)
{
    // Takes the bus's device and steps to the one attached directly above it, so AddDevice must
    // have run for it.
    return functionOf(pdo->AttachedDevice);
}

} // namespace wdmtest
