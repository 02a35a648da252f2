/*
 * Builds power requests, sends them down a device's stack and notes which devices each one reached
 * and which of them called PoStartNextPowerIrp. These notes sit in the core's record of the
 * request, under the core lock, and are kept for set and query requests only. PoRequestPowerIrp
 * and the system power path share powerIrp for building and PoCallDriver for sending.
 */
#include "platform/wdm/Power.h"

#include "platform/wdm/BugCheck.h"
#include "platform/wdm/Device.h"
#include "platform/wdm/KernelCore.h"

namespace wdm {

// A power request of the power manager for the stack of device; finish sees it completed.
PIRP powerIrp(PDEVICE_OBJECT device, UCHAR minor, POWER_STATE_TYPE type, POWER_STATE state,
    std::function<void(PIRP)> finish)
{
    // The request needs a stack location for each driver from the top down, so its size comes from
    // the top device and not from the one passed in.
    PDEVICE_OBJECT top = IoGetAttachedDevice(device);
    PIRP irp = allocateManagedIrp(top->StackSize, std::move(finish));
    if (!irp)
        return nullptr;
    irp->IoStatus.Status = STATUS_NOT_SUPPORTED;
    IO_STACK_LOCATION* location = IoGetNextIrpStackLocation(irp);
    location->MajorFunction = IRP_MJ_POWER;
    location->MinorFunction = minor;
    location->Parameters.Power.Type = type;
    location->Parameters.Power.State = state;
    if (minor == IRP_MN_SET_POWER || minor == IRP_MN_QUERY_POWER) {
        auto& core = wdm::core("the power manager");
        std::lock_guard l(core.lock);
        core.irps[irp].powerTracked = true;
    }
    return irp;
}

} // namespace wdm

NTSTATUS PoRequestPowerIrp(PDEVICE_OBJECT deviceObject, UCHAR minorFunction, POWER_STATE powerState,
    PREQUEST_POWER_COMPLETE completionFunction, PVOID context, PIRP* irp)
{
    wdm::RequireIrqlAtMost(DISPATCH_LEVEL, "PoRequestPowerIrp");
    if (minorFunction != IRP_MN_SET_POWER && minorFunction != IRP_MN_QUERY_POWER
        && minorFunction != IRP_MN_WAIT_WAKE)
        return STATUS_INVALID_PARAMETER_2;
    // The callback captures by value, since it may run after this function has returned.
    PIRP request
        = wdm::powerIrp(deviceObject, minorFunction, DevicePowerState, powerState, [=](PIRP finished) {
              IO_STATUS_BLOCK status = finished->IoStatus;
              if (completionFunction)
                  completionFunction(deviceObject, minorFunction, powerState, context, &status);
          });
    if (!request)
        return STATUS_INSUFFICIENT_RESOURCES;
    // Stored before sending, because the request may complete during the call below and must not
    // be touched after it.
    if (irp)
        *irp = request;
    // The returned status is dropped: the outcome reaches the requester through the completion
    // function.
    PoCallDriver(IoGetAttachedDevice(deviceObject), request);
    return STATUS_PENDING;
}

NTSTATUS PoCallDriver(PDEVICE_OBJECT deviceObject, PIRP irp)
{
    {
        // The device is noted before the call, as the request may be finished when IoCallDriver
        // returns. The lock is released first, because the driver called may itself enter
        // PoStartNextPowerIrp, which takes it.
        auto& core = wdm::core("PoCallDriver");
        std::lock_guard l(core.lock);
        const auto found = core.irps.find(irp);
        if (found != core.irps.end() && found->second.powerTracked)
            found->second.powerReached.push_back(deviceObject);
    }
    return IoCallDriver(deviceObject, irp);
}

VOID PoStartNextPowerIrp(PIRP irp)
{
    auto& core = wdm::core("PoStartNextPowerIrp");
    std::lock_guard l(core.lock);
    const auto found = core.irps.find(irp);
    // A request not yet sent has CurrentLocation at StackCount + 1, say 4 of 3, and no current
    // location to read. The device is taken from the current location, so a driver must call this
    // before it skips or completes the request.
    if (found != core.irps.end() && found->second.powerTracked && irp->CurrentLocation <= irp->StackCount)
        found->second.powerStarted.push_back(IoGetCurrentIrpStackLocation(irp)->DeviceObject);
}

POWER_STATE PoSetPowerState(PDEVICE_OBJECT deviceObject, POWER_STATE_TYPE type, POWER_STATE state)
{
    auto& core = wdm::core("PoSetPowerState");
    std::lock_guard l(core.lock);
    DEVOBJ_EXTENSION* record = deviceObject->DeviceObjectExtension;
    // Only the member that matches type is filled in, so the caller must read that same one.
    POWER_STATE before;
    if (type == SystemPowerState) {
        before.SystemState = SYSTEM_POWER_STATE(record->systemPower);
        record->systemPower = state.SystemState;
    } else {
        before.DeviceState = DEVICE_POWER_STATE(record->devicePower);
        record->devicePower = state.DeviceState;
    }
    return before;
}
