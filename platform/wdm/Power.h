#pragma once
// Power requests. The power manager (PnpManager.h for system requests, PoRequestPowerIrp for
// device requests) builds an IRP_MJ_POWER request, sends it to the top of a device's stack
// and, when it completes, calls the requester back. Each driver passes a power request down
// with PoCallDriver, and every driver a set-power or query-power request reached through
// PoCallDriver must call PoStartNextPowerIrp for it before it is done, or the power manager
// would never send that device another one: the model bug checks when such a request
// completes with a driver that did not.

#include "platform/wdm/NtStatus.h"
#include "platform/wdm/WdmTypes.h"

struct IRP;
struct DEVICE_OBJECT;
struct IO_STATUS_BLOCK;

inline constexpr UCHAR IRP_MN_WAIT_WAKE = 0x00;
inline constexpr UCHAR IRP_MN_POWER_SEQUENCE = 0x01;
inline constexpr UCHAR IRP_MN_SET_POWER = 0x02;
inline constexpr UCHAR IRP_MN_QUERY_POWER = 0x03;

enum SYSTEM_POWER_STATE {
    PowerSystemUnspecified = 0,
    PowerSystemWorking = 1,
    PowerSystemSleeping1 = 2,
    PowerSystemSleeping2 = 3,
    PowerSystemSleeping3 = 4,
    PowerSystemHibernate = 5,
    PowerSystemShutdown = 6,
    PowerSystemMaximum = 7,
};

enum DEVICE_POWER_STATE {
    PowerDeviceUnspecified = 0,
    PowerDeviceD0 = 1,
    PowerDeviceD1 = 2,
    PowerDeviceD2 = 3,
    PowerDeviceD3 = 4,
    PowerDeviceMaximum = 5,
};

enum POWER_STATE_TYPE { SystemPowerState = 0, DevicePowerState = 1 };

union POWER_STATE {
    SYSTEM_POWER_STATE SystemState;
    DEVICE_POWER_STATE DeviceState;
};

enum POWER_ACTION { PowerActionNone = 0 };

using PREQUEST_POWER_COMPLETE = VOID (*)(DEVICE_OBJECT* deviceObject, UCHAR minorFunction,
    POWER_STATE powerState, PVOID context, IO_STATUS_BLOCK* ioStatus);

// A device power request (set, query or wait-wake) for the stack of deviceObject, normally
// the physical device object. Returns STATUS_PENDING once sent; completion is called when
// the request has completed, with its final status. irp (may be null) receives the request.
NTSTATUS PoRequestPowerIrp(DEVICE_OBJECT* deviceObject, UCHAR minorFunction, POWER_STATE powerState,
    PREQUEST_POWER_COMPLETE completionFunction, PVOID context, IRP** irp);
NTSTATUS PoCallDriver(DEVICE_OBJECT* deviceObject, IRP* irp);
VOID PoStartNextPowerIrp(IRP* irp);
// Records the device's power state (Kernel-side bookkeeping); returns the state before.
POWER_STATE PoSetPowerState(DEVICE_OBJECT* deviceObject, POWER_STATE_TYPE type, POWER_STATE state);
