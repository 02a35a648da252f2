/*
 * Sets up a driver object, runs the driver's entry routine on it and sends requests to the top of
 * a device's stack. The Plug and Play calls differ only in minor code and parameters, and all go
 * through pnpRequest; SystemPowerRequest builds its request with powerIrp and waits on its own
 * event. LoadDriver allocates the record that UnloadDriver frees, so only a driver object that
 * came from LoadDriver may be unloaded here.
 */
#include "platform/wdm/PnpManager.h"

#include "platform/wdm/BugCheck.h"
#include "platform/wdm/KernelCore.h"

#include <string>

namespace {

// The driver object with what its names point into.
struct LoadedDriver {
    // Must stay the first member: UnloadDriver gets from the driver object back to this record by
    // a plain cast.
    DRIVER_OBJECT object;
    DRIVER_EXTENSION extension;
    // DriverName points into this buffer rather than holding a copy, so the string must not change
    // while the driver is loaded.
    std::u16string name;
    std::u16string registryPath;
};

// LoadDriver puts this in each dispatch slot, so a request the driver never claimed completes with
// an error instead of a call through null. It returns the constant because the request may no
// longer exist once completed.
NTSTATUS invalidDeviceRequest(PDEVICE_OBJECT, PIRP irp)
{
    irp->IoStatus.Status = STATUS_INVALID_DEVICE_REQUEST;
    irp->IoStatus.Information = 0;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return STATUS_INVALID_DEVICE_REQUEST;
}

NTSTATUS pnpRequest(PDEVICE_OBJECT physicalDevice, UCHAR minor,
    const std::function<void(PIO_STACK_LOCATION)>& fill = {},
    const std::function<void(PIRP)>& beforeFree = {})
{
    return wdm::requestAndWait(
        physicalDevice,
        [&](PIRP irp) {
            // Comes back unchanged when no driver in the stack handles the minor code, which lets
            // the caller tell that from a real answer.
            irp->IoStatus.Status = STATUS_NOT_SUPPORTED;
            // The request has not been sent yet, so the next location is the one the top driver
            // will find as its current location.
            PIO_STACK_LOCATION location = IoGetNextIrpStackLocation(irp);
            location->MajorFunction = IRP_MJ_PNP;
            location->MinorFunction = minor;
            if (fill)
                fill(location);
        },
        beforeFree)
        .Status;
}

} // namespace

namespace wdm {

NTSTATUS LoadDriver(PDRIVER_INITIALIZE driverEntry, std::u16string_view serviceName, PDRIVER_OBJECT* driver)
{
    RequireIrqlAtMost(PASSIVE_LEVEL, "LoadDriver");
    // The empty braces null the pointers; AddDevice and UnloadDriver rely on that to see which
    // routines the driver did not set.
    auto* loaded = new LoadedDriver{};
    loaded->name = u"\\Driver\\" + std::u16string(serviceName);
    loaded->registryPath
        = u"\\Registry\\Machine\\System\\CurrentControlSet\\Services\\" + std::u16string(serviceName);
    DRIVER_OBJECT& object = loaded->object;
    object.DriverExtension = &loaded->extension;
    loaded->extension.DriverObject = &object;
    RtlInitUnicodeString(&object.DriverName, loaded->name.c_str());
    // Done before DriverEntry runs, so the routines the driver stores there replace the default.
    for (PDRIVER_DISPATCH& dispatch : object.MajorFunction)
        dispatch = invalidDeviceRequest;
    // This structure lives only for the call, so a driver that wants the path later has to keep a
    // copy of it.
    UNICODE_STRING registryPath;
    RtlInitUnicodeString(&registryPath, loaded->registryPath.c_str());
    const NTSTATUS status = driverEntry(&object, &registryPath);
    if (!NT_SUCCESS(status)) {
        delete loaded;
        return status;
    }
    // Reaches just the devices on the list at this moment; those the driver creates later, as in
    // AddDevice, are not touched here.
    for (PDEVICE_OBJECT device = object.DeviceObject; device; device = device->NextDevice)
        device->Flags &= ~DO_DEVICE_INITIALIZING;
    *driver = &object;
    return status;
}

void UnloadDriver(PDRIVER_OBJECT driver)
{
    RequireIrqlAtMost(PASSIVE_LEVEL, "UnloadDriver");
    if (driver->DriverUnload)
        driver->DriverUnload(driver);
    // Checked after the unload routine, which is where a driver deletes its devices. A device left
    // over would point to a freed driver object.
    if (driver->DeviceObject)
        BugCheck("a driver unloaded with devices left", "UnloadDriver");
    delete reinterpret_cast<LoadedDriver*>(driver);
}

void SetDeviceInstanceId(PDEVICE_OBJECT physicalDevice, std::u16string_view instanceId)
{
    auto& core = wdm::core("SetDeviceInstanceId");
    std::lock_guard l(core.lock);
    physicalDevice->DeviceObjectExtension->instanceId = instanceId;
}

NTSTATUS AddDevice(PDRIVER_OBJECT driver, PDEVICE_OBJECT physicalDevice)
{
    RequireIrqlAtMost(PASSIVE_LEVEL, "AddDevice");
    if (!driver->DriverExtension->AddDevice)
        return STATUS_NOT_SUPPORTED;
    return driver->DriverExtension->AddDevice(driver, physicalDevice);
}

NTSTATUS StartDevice(PDEVICE_OBJECT physicalDevice)
{
    return pnpRequest(physicalDevice, IRP_MN_START_DEVICE);
}

NTSTATUS StopDevice(PDEVICE_OBJECT physicalDevice)
{
    return pnpRequest(physicalDevice, IRP_MN_STOP_DEVICE);
}

NTSTATUS RemoveDevice(PDEVICE_OBJECT physicalDevice)
{
    return pnpRequest(physicalDevice, IRP_MN_REMOVE_DEVICE);
}

NTSTATUS SurpriseRemoveDevice(PDEVICE_OBJECT physicalDevice)
{
    return pnpRequest(physicalDevice, IRP_MN_SURPRISE_REMOVAL);
}

NTSTATUS QueryCapabilities(PDEVICE_OBJECT physicalDevice, DEVICE_CAPABILITIES& capabilities)
{
    // The stack gets the address of the caller's record and writes straight into it, so nothing is
    // copied back afterwards.
    return pnpRequest(physicalDevice, IRP_MN_QUERY_CAPABILITIES, [&](PIO_STACK_LOCATION location) {
        location->Parameters.DeviceCapabilities.Capabilities = &capabilities;
    });
}

NTSTATUS QueryInterface(PDEVICE_OBJECT physicalDevice, const GUID& interfaceType, USHORT size, USHORT version,
    PINTERFACE interface, PVOID interfaceSpecificData)
{
    return pnpRequest(physicalDevice, IRP_MN_QUERY_INTERFACE, [&](PIO_STACK_LOCATION location) {
        location->Parameters.QueryInterface.InterfaceType = &interfaceType;
        location->Parameters.QueryInterface.Size = size;
        location->Parameters.QueryInterface.Version = version;
        location->Parameters.QueryInterface.Interface = interface;
        location->Parameters.QueryInterface.InterfaceSpecificData = interfaceSpecificData;
    });
}

NTSTATUS SystemPowerRequest(PDEVICE_OBJECT physicalDevice, UCHAR minorFunction, SYSTEM_POWER_STATE state)
{
    RequireIrqlAtMost(PASSIVE_LEVEL, "SystemPowerRequest");
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, false);
    // Stands as the result when no request could be allocated; otherwise the completion callback
    // overwrites it.
    NTSTATUS status = STATUS_INSUFFICIENT_RESOURCES;
    POWER_STATE powerState;
    powerState.SystemState = state;
    PIRP irp = powerIrp(physicalDevice, minorFunction, SystemPowerState, powerState, [&](PIRP finished) {
        // The status is stored before the event is set, because the waiter may return at once and
        // take both variables with its frame.
        status = finished->IoStatus.Status;
        KeSetEvent(&done, IO_NO_INCREMENT, false);
    });
    if (!irp)
        return status;
    PoCallDriver(IoGetAttachedDevice(physicalDevice), irp);
    KeWaitForSingleObject(&done, Executive, KernelMode, false, nullptr);
    return status;
}

} // namespace wdm
