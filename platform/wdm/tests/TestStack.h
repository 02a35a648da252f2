#pragma once
// A small device stack for the model's tests: a bus driver whose physical device object
// completes, holds or never completes internal requests, and a function driver on top
// of it with a named device, a symbolic link, a remove lock and the usual Plug and Play
// and power handling. Each test loads the drivers into its own model.

#include "platform/wdm/Device.h"
#include "platform/wdm/RemoveLock.h"
#include "platform/wdm/Timer.h"

#include <atomic>
#include <string>
#include <vector>

namespace wdmtest {

// Internal requests the bus serves.
inline constexpr ULONG kBusComplete = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x900, METHOD_NEITHER, FILE_ANY_ACCESS);
// Held with a cancel routine; completed by its timer after Argument1 ms (0: never).
inline constexpr ULONG kBusHold = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x901, METHOD_NEITHER, FILE_ANY_ACCESS);

// Device-control codes of the function driver.
inline constexpr ULONG kEchoBuffered = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x800, METHOD_BUFFERED, FILE_ANY_ACCESS);
inline constexpr ULONG kEchoInDirect
    = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x801, METHOD_IN_DIRECT, FILE_ANY_ACCESS);
inline constexpr ULONG kEchoOutDirect
    = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x802, METHOD_OUT_DIRECT, FILE_ANY_ACCESS);
// Sends kBusHold down with the input's u32 as the hold time, waits 5 s at most, then
// cancels: STATUS_IO_TIMEOUT.
inline constexpr ULONG kForwardWithTimeout
    = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x803, METHOD_BUFFERED, FILE_ANY_ACCESS);

// What the function driver's echo requests saw.
struct EchoSeen {
    ULONG systemBufferBytes = 0; // pool bytes of system buffers while it ran
    std::vector<UCHAR> input;
    bool mdl = false;
    ULONG mdlBytes = 0;
    KIRQL irql = 0;
};

struct Bus {
    PDRIVER_OBJECT driver = nullptr;
    PDEVICE_OBJECT pdo = nullptr;
};

struct BusExtension;

// A request the bus holds.
struct HeldRequest {
    BusExtension* bus;
    KTIMER timer;
    KDPC dpc;
    PIRP irp;
};

struct BusExtension {
    std::atomic<int> heldNow{0};
    LONG completedByTimer = 0;
    LONG cancelled = 0;
    KSPIN_LOCK lock;
    HeldRequest held[4];
};

struct FunctionExtension {
    PDEVICE_OBJECT self;
    PDEVICE_OBJECT lower;
    PDEVICE_OBJECT pdo;
    IO_REMOVE_LOCK removeLock;
    bool started;
    LONG opens;
    EchoSeen seen;
    DEVICE_POWER_STATE devicePower;
    SYSTEM_POWER_STATE systemPower;
    bool forgetStartNextPowerIrp;
};

// Loads the bus driver and creates its one physical device with that instance id.
Bus LoadBus(const std::u16string& instanceId = u"TEST\\BUS&DEV_01\\1");
void UnloadBus(Bus& bus);
BusExtension& BusOf(const Bus& bus);

// Loads the function driver; AddDevice then creates "\Device\TestDev0" with the link
// "\DosDevices\TestDev0".
PDRIVER_OBJECT LoadFunctionDriver();
FunctionExtension& FunctionOf(PDEVICE_OBJECT pdo);

} // namespace wdmtest
