// Power requests of the channel, each through its own state machine while it holds the
// remove lock:
// - a system request to more power goes down first; then the device request it maps to is
//   asked for (a working system is completed at once without waiting for it);
// - a system request to the same or less power asks for its device request first and goes
//   down when that has completed;
// - a device request to more power goes down first and is recorded when it succeeded; one to
//   the same or less power is recorded and goes down.
// A working system maps to D0, every other state to D3.

#include "drivers/usbchannel/UsbChannel.h"
#include "platform/wdm/Pool.h"
#include "platform/wdm/WorkItem.h"

namespace usbchannel {

namespace {

struct PowerWork {
    PIO_WORKITEM item;
    PIRP irp;
    ChannelExtension* channel;
};

DEVICE_POWER_STATE deviceStateFor(SYSTEM_POWER_STATE state)
{
    return state == PowerSystemWorking ? PowerDeviceD0 : PowerDeviceD3;
}

void leave(ChannelExtension& channel, PIRP irp)
{
    PoStartNextPowerIrp(irp);
    IoReleaseRemoveLock(&channel.removeLock, irp);
}

VOID passDownFromWork(PDEVICE_OBJECT, PVOID context)
{
    auto* work = static_cast<PowerWork*>(context);
    PoCallDriver(work->channel->lowerDevice, work->irp);
    IoFreeWorkItem(work->item);
    ExFreePoolWithTag(work, kChannelTag);
}

// Passes the request on as it is set up; a system without WDM 1.10 cannot take it at raised
// IRQL, so it goes from a work item there.
NTSTATUS callLower(ChannelExtension& channel, PIRP irp)
{
    if (ChannelWithoutWdm110() && KeGetCurrentIrql() > PASSIVE_LEVEL) {
        auto* work
            = static_cast<PowerWork*>(ExAllocatePoolWithTag(NonPagedPool, sizeof(PowerWork), kChannelTag));
        PIO_WORKITEM item = work ? IoAllocateWorkItem(channel.self) : nullptr;
        if (item) {
            *work = {item, irp, &channel};
            IoQueueWorkItem(item, passDownFromWork, DelayedWorkQueue, work);
            return STATUS_PENDING;
        }
        if (work)
            ExFreePoolWithTag(work, kChannelTag);
    }
    return PoCallDriver(channel.lowerDevice, irp);
}

// Done with the request: it goes down untouched and leaves the machine.
NTSTATUS passOn(ChannelExtension& channel, PIRP irp)
{
    PoStartNextPowerIrp(irp);
    IoSkipCurrentIrpStackLocation(irp);
    const NTSTATUS status = callLower(channel, irp);
    IoReleaseRemoveLock(&channel.removeLock, irp);
    return status;
}

void recordDevicePower(ChannelExtension& channel, DEVICE_POWER_STATE state)
{
    channel.devicePower = state;
    POWER_STATE power;
    power.DeviceState = state;
    PoSetPowerState(channel.self, DevicePowerState, power);
}

void recordSystemPower(ChannelExtension& channel, SYSTEM_POWER_STATE state)
{
    channel.systemPower = state;
    POWER_STATE power;
    power.SystemState = state;
    PoSetPowerState(channel.self, SystemPowerState, power);
}

// The device request asked for on the way up has completed: the system request waiting for
// it completes with its status.
VOID systemUpDeviceDone(PDEVICE_OBJECT, UCHAR, POWER_STATE, PVOID context, PIO_STATUS_BLOCK status)
{
    auto* irp = static_cast<PIRP>(context);
    auto& channel = ExtensionOf(IoGetCurrentIrpStackLocation(irp)->DeviceObject);
    irp->IoStatus.Status = status->Status;
    leave(channel, irp);
    IoCompleteRequest(irp, IO_NO_INCREMENT);
}

VOID deviceDoneUnwaited(PDEVICE_OBJECT, UCHAR, POWER_STATE, PVOID, PIO_STATUS_BLOCK) { }

NTSTATUS systemUpDone(PDEVICE_OBJECT device, PIRP irp, PVOID)
{
    ChannelExtension& channel = ExtensionOf(device);
    PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
    if (irp->PendingReturned)
        IoMarkIrpPending(irp);
    if (!NT_SUCCESS(irp->IoStatus.Status)) {
        leave(channel, irp);
        return STATUS_SUCCESS;
    }
    const SYSTEM_POWER_STATE state = location->Parameters.Power.State.SystemState;
    const UCHAR minor = location->MinorFunction;
    if (minor == IRP_MN_SET_POWER)
        recordSystemPower(channel, state);
    POWER_STATE wanted;
    wanted.DeviceState = deviceStateFor(state);
    if (wanted.DeviceState == channel.devicePower) {
        leave(channel, irp);
        return STATUS_SUCCESS;
    }
    if (state == PowerSystemWorking && !ChannelWithoutWdm110()) {
        // The system goes on at once; the device wakes up behind it.
        leave(channel, irp);
        PoRequestPowerIrp(channel.physicalDevice, minor, wanted, deviceDoneUnwaited, nullptr, nullptr);
        return STATUS_SUCCESS;
    }
    if (!NT_SUCCESS(
            PoRequestPowerIrp(channel.physicalDevice, minor, wanted, systemUpDeviceDone, irp, nullptr))) {
        leave(channel, irp);
        return STATUS_SUCCESS;
    }
    return STATUS_MORE_PROCESSING_REQUIRED;
}

// The device request asked for on the way down has completed: the system request goes down,
// or fails with it.
VOID systemDownDeviceDone(PDEVICE_OBJECT, UCHAR, POWER_STATE, PVOID context, PIO_STATUS_BLOCK status)
{
    auto* irp = static_cast<PIRP>(context);
    PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
    auto& channel = ExtensionOf(location->DeviceObject);
    if (!NT_SUCCESS(status->Status)) {
        irp->IoStatus.Status = status->Status;
        leave(channel, irp);
        IoCompleteRequest(irp, IO_NO_INCREMENT);
        return;
    }
    if (location->MinorFunction == IRP_MN_SET_POWER)
        recordSystemPower(channel, location->Parameters.Power.State.SystemState);
    passOn(channel, irp);
}

NTSTATUS deviceUpDone(PDEVICE_OBJECT device, PIRP irp, PVOID)
{
    ChannelExtension& channel = ExtensionOf(device);
    PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
    if (irp->PendingReturned)
        IoMarkIrpPending(irp);
    if (NT_SUCCESS(irp->IoStatus.Status) && location->MinorFunction == IRP_MN_SET_POWER)
        recordDevicePower(channel, location->Parameters.Power.State.DeviceState);
    leave(channel, irp);
    return STATUS_SUCCESS;
}

NTSTATUS downFirst(ChannelExtension& channel, PIRP irp, PIO_COMPLETION_ROUTINE done)
{
    IoMarkIrpPending(irp);
    IoCopyCurrentIrpStackLocationToNext(irp);
    IoSetCompletionRoutine(irp, done, nullptr, true, true, true);
    callLower(channel, irp);
    return STATUS_PENDING;
}

} // namespace

NTSTATUS UsbChannelPower(PDEVICE_OBJECT device, PIRP irp)
{
    ChannelExtension& channel = ExtensionOf(device);
    const NTSTATUS locked = IoAcquireRemoveLock(&channel.removeLock, irp);
    if (!NT_SUCCESS(locked)) {
        PoStartNextPowerIrp(irp);
        irp->IoStatus.Status = locked;
        IoCompleteRequest(irp, IO_NO_INCREMENT);
        return locked;
    }
    PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
    const UCHAR minor = location->MinorFunction;
    if (minor != IRP_MN_SET_POWER && minor != IRP_MN_QUERY_POWER)
        return passOn(channel, irp);
    if (location->Parameters.Power.Type == SystemPowerState) {
        const SYSTEM_POWER_STATE state = location->Parameters.Power.State.SystemState;
        if (state < channel.systemPower)
            return downFirst(channel, irp, systemUpDone);
        POWER_STATE wanted;
        wanted.DeviceState = deviceStateFor(state);
        if (wanted.DeviceState == channel.devicePower) {
            if (minor == IRP_MN_SET_POWER)
                recordSystemPower(channel, state);
            return passOn(channel, irp);
        }
        IoMarkIrpPending(irp);
        if (!NT_SUCCESS(PoRequestPowerIrp(
                channel.physicalDevice, minor, wanted, systemDownDeviceDone, irp, nullptr))) {
            irp->IoStatus.Status = STATUS_INSUFFICIENT_RESOURCES;
            leave(channel, irp);
            IoCompleteRequest(irp, IO_NO_INCREMENT);
        }
        return STATUS_PENDING;
    }
    const DEVICE_POWER_STATE state = location->Parameters.Power.State.DeviceState;
    if (state < channel.devicePower)
        return downFirst(channel, irp, deviceUpDone);
    if (minor == IRP_MN_SET_POWER)
        recordDevicePower(channel, state);
    return passOn(channel, irp);
}

} // namespace usbchannel
