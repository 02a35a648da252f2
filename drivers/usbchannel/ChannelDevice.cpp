// The channel driver's entry, its devices and their Plug and Play requests: a named device a
// camera with its link, create and close, start (descriptors and the first interface's
// configuration), stop, remove (waiting for the requests that run) and capabilities.

#include "drivers/usbchannel/UsbChannel.h"
#include "platform/wdm/Pool.h"

#include <cstring>

namespace usbchannel {

namespace {

// Set once in UsbChannelDriverEntry, before any device is added, and read through
// ChannelWithoutWdm110.
bool withoutWdm110 = false;

// The request must not be touched after this call. The status comes back from the parameter, so
// callers can return it directly.
NTSTATUS finish(PIRP irp, NTSTATUS status, ULONG_PTR information = 0)
{
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

// "\Device\TarvexUSB0" and "\DosDevices\TarvexUSB0" with the instance's digit.
void instanceName(char16_t (&name)[23], const char16_t* prefix, ULONG instance)
{
    // The limit of 21 leaves room for the digit and the closing zero in 23 places. The link's
    // prefix is exactly 21 characters long, so a longer one would be cut. Only instances 0 to 9
    // give a digit.
    size_t at = 0;
    for (const char16_t* c = prefix; *c && at < 21; ++c)
        name[at++] = *c;
    name[at++] = char16_t(u'0' + instance);
    name[at] = 0;
}

// Wakes passDownAndWait and stops the completion there, which keeps the request with this driver
// until finish completes it.
NTSTATUS lowerDone(PDEVICE_OBJECT, PIRP, PVOID context)
{
    KeSetEvent(static_cast<PKEVENT>(context), IO_NO_INCREMENT, false);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

// Passes the request down and waits for the bus below; the request is the driver's again.
NTSTATUS passDownAndWait(ChannelExtension& channel, PIRP irp)
{
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, false);
    // Copied, not skipped as in passDown, because the completion routine needs a stack location of
    // its own.
    IoCopyCurrentIrpStackLocationToNext(irp);
    IoSetCompletionRoutine(irp, lowerDone, &done, true, true, true);
    // The event is on this stack, so the function can't leave before lowerDone has run.
    if (IoCallDriver(channel.lowerDevice, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, false, nullptr);
    return irp->IoStatus.Status;
}

// Gives the request away: after this call the lower driver owns it and only the returned status
// may be used.
NTSTATUS passDown(ChannelExtension& channel, PIRP irp)
{
    IoSkipCurrentIrpStackLocation(irp);
    return IoCallDriver(channel.lowerDevice, irp);
}

// The capabilities the bus reported, with what this driver adds: surprise removal is fine,
// the D1 and D2 the sleeping states use, the wake flags of the wake states, and a system
// wake state when the bus gave none.
void adjustCapabilities(DEVICE_CAPABILITIES& caps)
{
    caps.SurpriseRemovalOK = 1;
    for (int s = PowerSystemSleeping1; s <= PowerSystemHibernate; ++s) {
        if (caps.DeviceState[s] == PowerDeviceD1)
            caps.DeviceD1 = 1;
        if (caps.DeviceState[s] == PowerDeviceD2)
            caps.DeviceD2 = 1;
    }
    // D1 and D2 are also marked as supported, since a device can't wake from a state it doesn't
    // have; D0 and D3 need no such mark.
    auto wakeFrom = [&](DEVICE_POWER_STATE state) {
        switch (state) {
        case PowerDeviceD0:
            caps.WakeFromD0 = 1;
            break;
        case PowerDeviceD1:
            caps.WakeFromD1 = 1;
            caps.DeviceD1 = 1;
            break;
        case PowerDeviceD2:
            caps.WakeFromD2 = 1;
            caps.DeviceD2 = 1;
            break;
        case PowerDeviceD3:
            caps.WakeFromD3 = 1;
            break;
        default:
            break;
        }
    };
    wakeFrom(caps.DeviceWake);
    if (caps.SystemWake > PowerSystemUnspecified && caps.SystemWake < PowerSystemMaximum)
        wakeFrom(caps.DeviceState[caps.SystemWake]);
    // The deepest state that can wake the device. Waking from D0 alone leaves it unspecified, and
    // then no system state is chosen.
    DEVICE_POWER_STATE deepest = PowerDeviceUnspecified;
    if (caps.WakeFromD3)
        deepest = PowerDeviceD3;
    else if (caps.WakeFromD2)
        deepest = PowerDeviceD2;
    else if (caps.WakeFromD1)
        deepest = PowerDeviceD1;
    if (caps.SystemWake == PowerSystemUnspecified && deepest >= PowerDeviceD1) {
        // Goes from hibernation towards the lightest sleep and takes the first state whose device
        // state isn't deeper than deepest. With deepest at D2, hibernation at D3 and the third
        // sleeping state at D2, hibernation is passed over and SystemWake becomes the third
        // sleeping state.
        for (int s = PowerSystemHibernate; s >= PowerSystemSleeping1; --s) {
            const DEVICE_POWER_STATE state = caps.DeviceState[s];
            if (state != PowerDeviceUnspecified && state <= deepest) {
                caps.SystemWake = SYSTEM_POWER_STATE(s);
                break;
            }
        }
    }
}

NTSTATUS removeDevice(PDEVICE_OBJECT device, ChannelExtension& channel, PIRP irp)
{
    // Set before the waiting starts, so later requests are turned away and the count can only run
    // out.
    InterlockedExchange(&channel.removing, 1);
    // A transfer in flight ends with an error, so the request waiting for it finishes.
    AbortAllPipes(channel);
    StopIsoStreamAndWait(channel);
    // The remove request's own count and the device's first.
    IoCountDown(channel);
    // The count starts at 1 and channelPnp added one. With one device-control request still
    // running it is 3 here, falls to 1, and reaches 0 when that request ends, which sets
    // removeEvent.
    IoCountDown(channel);
    KeWaitForSingleObject(&channel.removeEvent, Executive, KernelMode, false, nullptr);
    // Freed only after the wait, because running requests read both blocks.
    if (channel.deviceDescriptor)
        ExFreePoolWithTag(channel.deviceDescriptor, kChannelTag);
    if (channel.interface)
        ExFreePoolWithTag(channel.interface, kChannelTag);
    channel.deviceDescriptor = nullptr;
    channel.interface = nullptr;
    const NTSTATUS status = passDown(channel, irp);
    if (channel.linkCreated) {
        UNICODE_STRING link;
        RtlInitUnicodeString(&link, channel.linkName);
        IoDeleteSymbolicLink(&link);
    }
    // The lower device is needed for passDown, so it is detached after that. IoDeleteDevice comes
    // last, as channel lives in the device's extension.
    IoDetachDevice(channel.lowerDevice);
    IoDeleteDevice(device);
    return status;
}

NTSTATUS channelPnp(PDEVICE_OBJECT device, PIRP irp)
{
    ChannelExtension& channel = ExtensionOf(device);
    // Counted before the flag is read, for the same reason as in UsbChannelDeviceControl.
    IoCountUp(channel);
    if (ReadShared(channel.removing)) {
        IoCountDown(channel);
        return finish(irp, STATUS_DELETE_PENDING);
    }
    PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
    NTSTATUS status = STATUS_SUCCESS;
    switch (location->MinorFunction) {
    case IRP_MN_START_DEVICE:
        // The bus has to start the device first; StartChannel's own requests go to the device
        // through it.
        status = passDownAndWait(channel, irp);
        if (NT_SUCCESS(status))
            status = StartChannel(channel);
        if (NT_SUCCESS(status))
            channel.started = true;
        finish(irp, status);
        break;
    case IRP_MN_STOP_DEVICE:
        status = passDownAndWait(channel, irp);
        UnconfigureChannel(channel);
        finish(irp, status);
        break;
    case IRP_MN_REMOVE_DEVICE:
        // Returns without the count-down below: removeDevice has already given back this count and
        // deleted the extension that holds it.
        return removeDevice(device, channel, irp);
    case IRP_MN_QUERY_CAPABILITIES: {
        PDEVICE_CAPABILITIES caps = location->Parameters.DeviceCapabilities.Capabilities;
        // Without a filled-in structure there is nothing to adjust, so the bus answers alone.
        if (!caps || caps->Version == 0) {
            status = passDown(channel, irp);
            break;
        }
        status = passDownAndWait(channel, irp);
        adjustCapabilities(*caps);
        channel.capabilities = *caps;
        // Information is handed back explicitly, as finish would otherwise reset what the bus set
        // to 0.
        finish(irp, status, irp->IoStatus.Information);
        break;
    }
    default:
        status = passDown(channel, irp);
        break;
    }
    IoCountDown(channel);
    return status;
}

NTSTATUS channelCreate(PDEVICE_OBJECT device, PIRP irp)
{
    ChannelExtension& channel = ExtensionOf(device);
    // The device's name exists from channelAddDevice on, so an open can arrive before the start
    // has succeeded; it is refused and not counted.
    if (!channel.started)
        return finish(irp, STATUS_UNSUCCESSFUL);
    InterlockedIncrement(&channel.openCount);
    return finish(irp, STATUS_SUCCESS);
}

NTSTATUS channelClose(PDEVICE_OBJECT device, PIRP irp)
{
    InterlockedDecrement(&ExtensionOf(device).openCount);
    return finish(irp, STATUS_SUCCESS);
}

VOID channelUnload(PDRIVER_OBJECT) { }

NTSTATUS channelAddDevice(PDRIVER_OBJECT driver, PDEVICE_OBJECT physicalDevice)
{
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    PDEVICE_OBJECT device = nullptr;
    char16_t linkName[23] = {};
    // A number is taken only when both its device and its link could be made; if either fails, the
    // next one is tried. If 0 is in use, the device becomes number 1. The loop ends at the first
    // success, so linkName holds that device's link, and status holds the last failure if none
    // succeeded.
    for (ULONG n = 0; n < kChannelInstances && !device; ++n) {
        char16_t deviceName[23] = {};
        instanceName(deviceName, u"\\Device\\TarvexUSB", n);
        instanceName(linkName, u"\\DosDevices\\TarvexUSB", n);
        UNICODE_STRING name, link;
        RtlInitUnicodeString(&name, deviceName);
        RtlInitUnicodeString(&link, linkName);
        status
            = IoCreateDevice(driver, sizeof(ChannelExtension), &name, FILE_DEVICE_UNKNOWN, 0, false, &device);
        if (!NT_SUCCESS(status)) {
            device = nullptr;
            continue;
        }
        status = IoCreateSymbolicLink(&link, &name);
        if (!NT_SUCCESS(status)) {
            // A device without its link is given up, so that the next number starts afresh.
            IoDeleteDevice(device);
            device = nullptr;
        }
    }
    if (!device)
        return status;
    ChannelExtension& channel = ExtensionOf(device);
    // removeDevice relies on these zeros: a device that never started has NULL descriptors, which
    // it doesn't free.
    std::memset(static_cast<void*>(&channel), 0, sizeof(channel));
    std::memcpy(channel.linkName, linkName, sizeof(linkName));
    // Kept from here on: a device removed before it ever started takes its link with it.
    channel.linkCreated = true;
    channel.self = device;
    IoInitializeRemoveLock(&channel.removeLock, kChannelTag, 0, 0);
    channel.devicePower = PowerDeviceD0;
    channel.systemPower = PowerSystemWorking;
    POWER_STATE d0;
    d0.DeviceState = PowerDeviceD0;
    PoSetPowerState(device, DevicePowerState, d0);
    KeInitializeSpinLock(&channel.streamLock);
    // Starts signalled, as no stream runs yet.
    KeInitializeEvent(&channel.streamIdle, NotificationEvent, true);
    device->Flags |= DO_DIRECT_IO | DO_POWER_PAGABLE;
    channel.physicalDevice = physicalDevice;
    channel.lowerDevice = IoAttachDeviceToDeviceStack(device, physicalDevice);
    // The device's own count, given back only in removeDevice. It keeps the count above 0 between
    // requests, so removeEvent can't be set while the device is in use.
    channel.ioCount = 1;
    KeInitializeEvent(&channel.removeEvent, NotificationEvent, false);
    // Cleared last: until then the I/O manager refuses opens, so no caller meets a half-filled
    // extension.
    device->Flags &= ~DO_DEVICE_INITIALIZING;
    return STATUS_SUCCESS;
}

} // namespace

ChannelExtension& ExtensionOf(PDEVICE_OBJECT device)
{
    return *static_cast<ChannelExtension*>(device->DeviceExtension);
}

bool ChannelWithoutWdm110()
{
    return withoutWdm110;
}

void IoCountUp(ChannelExtension& channel)
{
    InterlockedIncrement(&channel.ioCount);
}

// Whoever brings the count to 0 wakes removeDevice. After that the extension may be freed, so a
// caller must not use the channel once it has given its count back.
void IoCountDown(ChannelExtension& channel)
{
    if (InterlockedDecrement(&channel.ioCount) == 0)
        KeSetEvent(&channel.removeEvent, IO_NO_INCREMENT, false);
}

NTSTATUS UsbChannelDriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING)
{
    withoutWdm110 = !IoIsWdmVersionAvailable(1, 0x10);
    driver->DriverExtension->AddDevice = channelAddDevice;
    driver->DriverUnload = channelUnload;
    driver->MajorFunction[IRP_MJ_CREATE] = channelCreate;
    driver->MajorFunction[IRP_MJ_CLOSE] = channelClose;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = UsbChannelDeviceControl;
    driver->MajorFunction[IRP_MJ_PNP] = channelPnp;
    driver->MajorFunction[IRP_MJ_POWER] = UsbChannelPower;
    return STATUS_SUCCESS;
}

} // namespace usbchannel
