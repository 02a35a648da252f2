#pragma once
// The system's side of drivers, for tests and hosts: loading a driver, giving it the devices
// a bus reports, and the Plug and Play and system power requests the system would send.
// Every request here goes to the top of the device's stack, is waited for (bounded by the
// model's wait limit) and gives the status it completed with. All of it runs at
// PASSIVE_LEVEL, as the system's PnP thread does.

#include "platform/wdm/Device.h"
#include "platform/wdm/Pnp.h"
#include "platform/wdm/Power.h"

#include <string_view>

namespace wdm {

// A driver object named "\Driver\<serviceName>", its DriverEntry called with the registry
// path of the service; devices it created there are no longer initialising afterwards.
// When DriverEntry fails the driver object is gone and its status returned.
NTSTATUS LoadDriver(PDRIVER_INITIALIZE driverEntry, std::u16string_view serviceName, PDRIVER_OBJECT* driver);
// Calls the unload routine and frees the driver object; the driver must have deleted its
// devices (it bug checks otherwise).
void UnloadDriver(PDRIVER_OBJECT driver);

// The identity of a physical device object (as "USB\VID_0A5F&PID_0006\5&2F6C1B3&0&1"),
// which names the device's registry (DeviceRegistry.h). Set by the bus that created it.
void SetDeviceInstanceId(PDEVICE_OBJECT physicalDevice, std::u16string_view instanceId);

// Calls the driver's AddDevice for a device the bus reported.
NTSTATUS AddDevice(PDRIVER_OBJECT driver, PDEVICE_OBJECT physicalDevice);

NTSTATUS StartDevice(PDEVICE_OBJECT physicalDevice);
NTSTATUS StopDevice(PDEVICE_OBJECT physicalDevice);
NTSTATUS RemoveDevice(PDEVICE_OBJECT physicalDevice);
// What the system sends when the bus finds the device gone; RemoveDevice must follow.
NTSTATUS SurpriseRemoveDevice(PDEVICE_OBJECT physicalDevice);
// Sends capabilities as given (the system sets Size, Version 1 and Address and UINumber
// 0xFFFFFFFF) and gives it back as the stack left it.
NTSTATUS QueryCapabilities(PDEVICE_OBJECT physicalDevice, DEVICE_CAPABILITIES& capabilities);
// Asks the stack for an interface of that type; the driver offering it fills the record.
NTSTATUS QueryInterface(PDEVICE_OBJECT physicalDevice, const GUID& interfaceType, USHORT size, USHORT version,
    PINTERFACE interface, PVOID interfaceSpecificData);
// A system power request (IRP_MN_SET_POWER or IRP_MN_QUERY_POWER) for the device's stack.
NTSTATUS SystemPowerRequest(PDEVICE_OBJECT physicalDevice, UCHAR minorFunction, SYSTEM_POWER_STATE state);

} // namespace wdm
