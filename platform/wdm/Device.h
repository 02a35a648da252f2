#pragma once
// Drivers and their device objects, device stacks and the object namespace.
//
// - A driver object holds the driver's dispatch routine per major function (those it does
//   not set complete requests with STATUS_INVALID_DEVICE_REQUEST), its AddDevice routine
//   and its unload routine. PnpManager.h loads a driver by calling its DriverEntry.
// - IoCreateDevice gives a device object with a zeroed extension of the size asked for,
//   optionally named ("\Device\Name"; a name in use gives STATUS_OBJECT_NAME_COLLISION).
//   It starts with DO_DEVICE_INITIALIZING, which the driver clears once the device is
//   ready (cleared by the I/O manager for devices created in DriverEntry); until then the
//   device cannot be opened.
// - IoAttachDeviceToDeviceStack puts a device on top of the stack that target belongs to
//   and gives back the device it now sits on (the one to pass requests to); its StackSize
//   becomes one more than that device's. IoDetachDevice takes the device above target off.
// - Symbolic links ("\DosDevices\Name") name a device for user mode, which opens
//   "\\.\Name" (UserIo.h). Names are compared without case.

#include "platform/wdm/Irp.h"
#include "platform/wdm/Thread.h"

using DEVICE_TYPE = ULONG;
using PDRIVER_DISPATCH = NTSTATUS (*)(PDEVICE_OBJECT deviceObject, PIRP irp);
using PDRIVER_ADD_DEVICE = NTSTATUS (*)(PDRIVER_OBJECT driverObject, PDEVICE_OBJECT physicalDeviceObject);
using PDRIVER_UNLOAD = VOID (*)(PDRIVER_OBJECT driverObject);
using PDRIVER_INITIALIZE = NTSTATUS (*)(PDRIVER_OBJECT driverObject, PUNICODE_STRING registryPath);

struct DRIVER_EXTENSION {
    PDRIVER_OBJECT DriverObject;
    PDRIVER_ADD_DEVICE AddDevice;
};

struct DRIVER_OBJECT {
    PDEVICE_OBJECT DeviceObject; // the driver's devices, through NextDevice
    ULONG Flags;
    DRIVER_EXTENSION* DriverExtension;
    UNICODE_STRING DriverName;
    PDRIVER_UNLOAD DriverUnload;
    PDRIVER_DISPATCH MajorFunction[IRP_MJ_MAXIMUM_FUNCTION + 1];
};

inline constexpr ULONG DO_EXCLUSIVE = 0x00000008;
inline constexpr ULONG DO_DIRECT_IO = 0x00000010;
inline constexpr ULONG DO_BUFFERED_IO = 0x00000004;
inline constexpr ULONG DO_DEVICE_INITIALIZING = 0x00000080;
inline constexpr ULONG DO_POWER_PAGABLE = 0x00002000;

struct DEVOBJ_EXTENSION; // the model's own record of the device

struct DEVICE_OBJECT {
    PDRIVER_OBJECT DriverObject;
    PDEVICE_OBJECT NextDevice;
    PDEVICE_OBJECT AttachedDevice; // the device above, NULL at the top
    ULONG Flags;
    ULONG Characteristics;
    PVOID DeviceExtension;
    DEVICE_TYPE DeviceType;
    CCHAR StackSize;
    ULONG AlignmentRequirement;
    DEVOBJ_EXTENSION* DeviceObjectExtension;
};

NTSTATUS IoCreateDevice(PDRIVER_OBJECT driverObject, ULONG deviceExtensionSize, PUNICODE_STRING deviceName,
    DEVICE_TYPE deviceType, ULONG deviceCharacteristics, BOOLEAN exclusive, PDEVICE_OBJECT* deviceObject);
VOID IoDeleteDevice(PDEVICE_OBJECT deviceObject);
PDEVICE_OBJECT IoAttachDeviceToDeviceStack(PDEVICE_OBJECT sourceDevice, PDEVICE_OBJECT targetDevice);
VOID IoDetachDevice(PDEVICE_OBJECT targetDevice);
// The top of the stack deviceObject belongs to.
PDEVICE_OBJECT IoGetAttachedDevice(PDEVICE_OBJECT deviceObject);

NTSTATUS IoCreateSymbolicLink(PUNICODE_STRING symbolicLinkName, PUNICODE_STRING deviceName);
NTSTATUS IoDeleteSymbolicLink(PUNICODE_STRING symbolicLinkName);

// Whether the system offers that WDM version (KernelOptions chooses the system's own).
BOOLEAN IoIsWdmVersionAvailable(UCHAR majorVersion, UCHAR minorVersion);
