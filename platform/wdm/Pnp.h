#pragma once
// Plug and Play requests (IRP_MJ_PNP) and what they carry. The PnP manager (PnpManager.h)
// sends them to the top of a device's stack with their status set to STATUS_NOT_SUPPORTED;
// a driver that does not handle a minor code passes the request down untouched.
//
// - IRP_MN_START_DEVICE: the bus below must start first, so a function driver passes the
//   request down, waits for it, then starts itself.
// - IRP_MN_STOP_DEVICE, IRP_MN_REMOVE_DEVICE: the driver stops (or lets go of the device for
//   good, detaching and deleting its device object) and passes the request down.
// - IRP_MN_SURPRISE_REMOVAL: the device is gone without warning (the bus reported it
//   missing); the driver fails what it holds and sends nothing more to it, passes the request
//   down, and keeps its device object until the IRP_MN_REMOVE_DEVICE that follows.
// - IRP_MN_QUERY_CAPABILITIES: Parameters.DeviceCapabilities.Capabilities, filled by the bus
//   driver on the way down and adjusted by the drivers above on the way up.
// - IRP_MN_QUERY_INTERFACE: Parameters.QueryInterface; the driver that offers the interface
//   type fills the caller's INTERFACE record (at most Size bytes) and completes the request.

#include "platform/wdm/Power.h"
#include "platform/wdm/WdmTypes.h"

inline constexpr UCHAR IRP_MN_START_DEVICE = 0x00;
inline constexpr UCHAR IRP_MN_REMOVE_DEVICE = 0x02;
inline constexpr UCHAR IRP_MN_STOP_DEVICE = 0x04;
inline constexpr UCHAR IRP_MN_QUERY_INTERFACE = 0x08;
inline constexpr UCHAR IRP_MN_QUERY_CAPABILITIES = 0x09;
inline constexpr UCHAR IRP_MN_SURPRISE_REMOVAL = 0x17;

using PINTERFACE_REFERENCE = VOID (*)(PVOID context);
using PINTERFACE_DEREFERENCE = VOID (*)(PVOID context);

struct INTERFACE {
    USHORT Size;
    USHORT Version;
    PVOID Context;
    PINTERFACE_REFERENCE InterfaceReference;
    PINTERFACE_DEREFERENCE InterfaceDereference;
};
using PINTERFACE = INTERFACE*;

struct DEVICE_CAPABILITIES {
    USHORT Size;
    USHORT Version;
    ULONG DeviceD1 : 1;
    ULONG DeviceD2 : 1;
    ULONG LockSupported : 1;
    ULONG EjectSupported : 1;
    ULONG Removable : 1;
    ULONG DockDevice : 1;
    ULONG UniqueID : 1;
    ULONG SilentInstall : 1;
    ULONG RawDeviceOK : 1;
    ULONG SurpriseRemovalOK : 1;
    ULONG WakeFromD0 : 1;
    ULONG WakeFromD1 : 1;
    ULONG WakeFromD2 : 1;
    ULONG WakeFromD3 : 1;
    ULONG HardwareDisabled : 1;
    ULONG NonDynamic : 1;
    ULONG WarmEjectSupported : 1;
    ULONG NoDisplayInUI : 1;
    ULONG Reserved : 14;
    ULONG Address;
    ULONG UINumber;
    DEVICE_POWER_STATE DeviceState[PowerSystemMaximum];
    SYSTEM_POWER_STATE SystemWake;
    DEVICE_POWER_STATE DeviceWake;
    ULONG D1Latency;
    ULONG D2Latency;
    ULONG D3Latency;
};
static_assert(sizeof(DEVICE_CAPABILITIES) == 64);
using PDEVICE_CAPABILITIES = DEVICE_CAPABILITIES*;
