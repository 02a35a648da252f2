#pragma once
// The stream class: the host a camera minidriver registers with (StreamClassRegisterAdapter)
// and that sends it stream request blocks (SRBs) as the system's stream class would.
//
// - The adapter's life: when the device starts, SRB_INITIALIZE_DEVICE with the port
//   configuration, SRB_GET_STREAM_INFO into a buffer of the stream descriptor size the
//   minidriver asked for, SRB_INITIALIZATION_COMPLETE; SRB_UNINITIALIZE_DEVICE when it is
//   removed, after SRB_SURPRISE_REMOVAL when it went away first (IRP_MN_SURPRISE_REMOVAL).
//   A set-power request for the device's stack brings SRB_CHANGE_POWER_STATE with the
//   device power state (CommandData.DeviceState) when it changes: D0 while the system works,
//   D3 while it sleeps, hibernates or shuts down; the minidriver hears of D3 before the
//   device below and of D0 after it. No device power request of its own is sent.
// - IRP_MN_QUERY_INTERFACE reaches a started minidriver as SRB_UNKNOWN_DEVICE_COMMAND with
//   the request in Irp; when it succeeds the request is answered, else it goes down the stack.
// - Streams, for a client (KsClient.h): SRB_GET_DATA_INTERSECTION, SRB_OPEN_STREAM with a
//   stream object and its extension (the minidriver sets its receivers), the control SRBs
//   through ReceiveControlPacket (with SRB_INDICATE_MASTER_CLOCK giving the stream a master
//   clock), SRB_READ_DATA through ReceiveDataPacket, SRB_CLOSE_STREAM; the device events the
//   descriptor offers, enabled through its event routine and signalled by the minidriver.
// - Every SRB goes to the minidriver at PASSIVE_LEVEL (the minidrivers here turn
//   synchronisation off) and is waited for until the minidriver completes it:
//   StreamClassDeviceNotification(DeviceRequestComplete, ...) for adapter SRBs,
//   StreamClassStreamNotification(StreamRequestComplete, ...) for stream SRBs. A completion
//   of the wrong kind, of an SRB completed already or never sent is refused and counted
//   (ks::RefusedNotifications) instead of completing anything.
// - Time-outs: an SRB starts with TimeoutCounter and TimeoutOriginal at 15 seconds (the
//   minidriver may change them while it holds the SRB; 0 waits without limit). The host
//   counts the seconds down; at 0 it calls the minidriver's HwRequestTimeoutHandler, and
//   when the handler leaves the counter at 0 (it may set it again to wait on) and the SRB is
//   still not completed, the host completes it itself with STATUS_IO_TIMEOUT and counts it
//   (ks::TimedOutRequests), so a request is never left hanging.
//
// The structures have the 64-bit layouts (HW_STREAM_HEADER and HW_STREAM_INFORMATION, which
// the minidriver writes into the host's buffer, are asserted).

#include "platform/ks/Ks.h"
#include "platform/wdm/Device.h"

#include <cstddef>

enum SRB_COMMAND : ULONG {
    SRB_READ_DATA = 1,
    SRB_WRITE_DATA = 2,
    SRB_GET_STREAM_STATE = 3,
    SRB_SET_STREAM_STATE = 4,
    SRB_SET_STREAM_PROPERTY = 5,
    SRB_GET_STREAM_PROPERTY = 6,
    SRB_OPEN_MASTER_CLOCK = 7,
    SRB_INDICATE_MASTER_CLOCK = 8,
    SRB_UNKNOWN_STREAM_COMMAND = 9,
    SRB_SET_STREAM_RATE = 10,
    SRB_PROPOSE_DATA_FORMAT = 11,
    SRB_CLOSE_MASTER_CLOCK = 12,
    SRB_PROPOSE_STREAM_RATE = 13,
    SRB_SET_DATA_FORMAT = 14,
    SRB_GET_DATA_FORMAT = 15,
    SRB_BEGIN_FLUSH = 16,
    SRB_END_FLUSH = 17,
    SRB_GET_STREAM_INFO = 0x100,
    SRB_OPEN_STREAM = 0x101,
    SRB_CLOSE_STREAM = 0x102,
    SRB_OPEN_DEVICE_INSTANCE = 0x103,
    SRB_CLOSE_DEVICE_INSTANCE = 0x104,
    SRB_GET_DEVICE_PROPERTY = 0x105,
    SRB_SET_DEVICE_PROPERTY = 0x106,
    SRB_INITIALIZE_DEVICE = 0x107,
    SRB_CHANGE_POWER_STATE = 0x108,
    SRB_UNINITIALIZE_DEVICE = 0x109,
    SRB_UNKNOWN_DEVICE_COMMAND = 0x10A,
    SRB_PAGING_OUT_DRIVER = 0x10B,
    SRB_GET_DATA_INTERSECTION = 0x10C,
    SRB_INITIALIZATION_COMPLETE = 0x10D,
    SRB_SURPRISE_REMOVAL = 0x10E,
};

enum KSPIN_DATAFLOW : ULONG {
    KSPIN_DATAFLOW_IN = 1,
    KSPIN_DATAFLOW_OUT = 2,
};

struct KSPIN_MEDIUM {
    GUID Set;
    ULONG Id;
    ULONG Flags;
};

struct KSTOPOLOGY;
struct HW_STREAM_REQUEST_BLOCK;
struct HW_STREAM_OBJECT;

struct KSEVENTDATA {
    ULONG NotificationType;
    ULONG Reserved[5];
};

// One enabled event: the host's record, handed to the minidriver's event routine.
struct KSEVENT_ENTRY {
    LIST_ENTRY ListEntry;
    PVOID Object;
    PVOID DpcItem;
    KSEVENTDATA* EventData;
    ULONG NotificationType;
    const KSEVENT_SET* EventSet;
    const KSEVENT_ITEM* EventItem;
    PFILE_OBJECT FileObject;
    ULONG SemaphoreAdjustment;
    ULONG Reserved;
    ULONG Flags;
};
using PKSEVENT_ENTRY = KSEVENT_ENTRY*;

struct HW_EVENT_DESCRIPTOR {
    BOOLEAN Enable; // FALSE: the event is being disabled
    PKSEVENT_ENTRY EventEntry;
    KSEVENTDATA* EventData;
    union {
        HW_STREAM_OBJECT* StreamObject;
        PVOID DeviceExtension;
    };
    ULONG EnableEventSetIndex;
    PVOID HwInstanceExtension;
    ULONG Reserved;
};
using PHW_STREAM_REQUEST_BLOCK = HW_STREAM_REQUEST_BLOCK*;
using PHW_RECEIVE_DEVICE_SRB = VOID (*)(PHW_STREAM_REQUEST_BLOCK srb);
using PHW_CANCEL_SRB = VOID (*)(PHW_STREAM_REQUEST_BLOCK srb);
using PHW_REQUEST_TIMEOUT_HANDLER = VOID (*)(PHW_STREAM_REQUEST_BLOCK srb);
using PHW_INTERRUPT = BOOLEAN (*)(PVOID deviceExtension);
using PHW_EVENT_ROUTINE = NTSTATUS (*)(HW_EVENT_DESCRIPTOR* descriptor);

// What the minidriver's stream descriptor begins with.
struct HW_STREAM_HEADER {
    ULONG NumberOfStreams;
    ULONG SizeOfHwStreamInformation;
    ULONG NumDevPropArrayEntries;
    PKSPROPERTY_SET DevicePropertiesArray;
    ULONG NumDevEventArrayEntries;
    PKSEVENT_SET DeviceEventsArray;
    const KSTOPOLOGY* Topology;
    PHW_EVENT_ROUTINE DeviceEventRoutine;
    LONG NumDevMethodArrayEntries;
    PVOID DeviceMethodsArray;
};

// One stream of the descriptor, after the header.
struct HW_STREAM_INFORMATION {
    ULONG NumberOfPossibleInstances;
    KSPIN_DATAFLOW DataFlow;
    BOOLEAN DataAccessible;
    ULONG NumberOfFormatArrayEntries;
    PKSDATAFORMAT* StreamFormatsArray;
    PVOID ClassReserved[4];
    ULONG NumStreamPropArrayEntries;
    PKSPROPERTY_SET StreamPropertiesArray;
    ULONG NumStreamEventArrayEntries;
    PKSEVENT_SET StreamEventsArray;
    const GUID* Category;
    const GUID* Name;
    ULONG MediumsCount;
    const KSPIN_MEDIUM* Mediums;
    BOOLEAN BridgeStream;
    ULONG Reserved[2];
};

struct HW_STREAM_DESCRIPTOR {
    HW_STREAM_HEADER StreamHeader;
    HW_STREAM_INFORMATION StreamInfo; // one of NumberOfStreams
};

static_assert(sizeof(HW_STREAM_HEADER) == 72);
static_assert(sizeof(HW_STREAM_INFORMATION) == 136);
static_assert(offsetof(HW_STREAM_INFORMATION, Category) == 88);

// Filled by the host for SRB_INITIALIZE_DEVICE; the minidriver sets StreamDescriptorSize.
struct PORT_CONFIGURATION_INFORMATION {
    ULONG SizeOfThisPacket;
    PVOID HwDeviceExtension;
    PDEVICE_OBJECT ClassDeviceObject;
    PDEVICE_OBJECT PhysicalDeviceObject;
    ULONG SystemIoBusNumber;
    ULONG AdapterInterfaceType;
    ULONG BusInterruptLevel;
    ULONG BusInterruptVector;
    ULONG InterruptMode;
    ULONG DmaChannel;
    ULONG NumberOfAccessRanges;
    PVOID AccessRanges;
    ULONG StreamDescriptorSize;
    PIRP Irp;
    PDEVICE_OBJECT RealPhysicalDeviceObject;
};

struct HW_STREAM_OBJECT {
    ULONG SizeOfThisPacket;
    ULONG StreamNumber;
    PVOID HwStreamExtension;
    PHW_RECEIVE_DEVICE_SRB ReceiveDataPacket;
    PHW_RECEIVE_DEVICE_SRB ReceiveControlPacket;
    struct {
        PVOID HwClockFunction;
        ULONG ClockSupportFlags;
        PVOID Reserved[2];
    } HwClockObject;
    BOOLEAN Dma;
    BOOLEAN Pio;
    PVOID HwDeviceExtension;
    ULONG StreamHeaderMediaSpecific;
    ULONG StreamHeaderWorkspace;
    BOOLEAN Allocator;
    PVOID HwEventRoutine;
    PVOID Reserved[2];
};
using PHW_STREAM_OBJECT = HW_STREAM_OBJECT*;

inline constexpr ULONG SRB_HW_FLAGS_DATA_TRANSFER = 0x00000001;
inline constexpr ULONG SRB_HW_FLAGS_STREAM_REQUEST = 0x00000002;

struct STREAM_DATA_INTERSECT_INFO {
    ULONG StreamNumber;
    PKSDATARANGE DataRange;
    PVOID DataFormatBuffer;
    ULONG SizeOfDataFormatBuffer;
};

// A property request (SRB_GET_/SET_STREAM_PROPERTY, SRB_GET_/SET_DEVICE_PROPERTY in
// CommandData.PropertyInfo): the property, the index of its set in the descriptor's table,
// the value buffer and the sizes of both.
struct STREAM_PROPERTY_DESCRIPTOR {
    KSPROPERTY* Property;
    ULONG PropertySetID;
    PVOID PropertyInfo;
    ULONG PropertyInputSize;
    ULONG PropertyOutputSize;
};
using PSTREAM_PROPERTY_DESCRIPTOR = STREAM_PROPERTY_DESCRIPTOR*;

struct HW_STREAM_REQUEST_BLOCK {
    ULONG SizeOfThisPacket;
    SRB_COMMAND Command;
    NTSTATUS Status;
    PHW_STREAM_OBJECT StreamObject;
    PVOID HwDeviceExtension;
    PVOID SRBExtension;
    union {
        PKSSTREAM_HEADER DataBufferArray;
        HW_STREAM_DESCRIPTOR* StreamBuffer;
        KSSTATE StreamState;
        PVOID PropertyInfo;
        PKSDATAFORMAT OpenFormat;
        PORT_CONFIGURATION_INFORMATION* ConfigInfo;
        HANDLE MasterClockHandle;
        ULONG DeviceState;
        STREAM_DATA_INTERSECT_INFO* IntersectInfo;
    } CommandData;
    ULONG NumberOfBuffers;
    ULONG TimeoutCounter; // seconds left; 0: no time-out
    ULONG TimeoutOriginal;
    HW_STREAM_REQUEST_BLOCK* NextSRB;
    PIRP Irp;
    ULONG Flags;
    PVOID HwInstanceExtension;
    union {
        ULONG NumberOfBytesToTransfer;
        ULONG ActualBytesTransferred;
    };
    PVOID ScatterGatherBuffer;
    ULONG NumberOfPhysicalPages;
    ULONG NumberOfScatterGatherElements;
    ULONG_PTR Reserved[1];
};

struct HW_INITIALIZATION_DATA {
    ULONG HwInitializationDataSize;
    PHW_INTERRUPT HwInterrupt;
    PHW_RECEIVE_DEVICE_SRB HwReceivePacket;
    PHW_CANCEL_SRB HwCancelPacket;
    PHW_REQUEST_TIMEOUT_HANDLER HwRequestTimeoutHandler;
    ULONG DeviceExtensionSize;
    ULONG PerRequestExtensionSize;
    ULONG PerStreamExtensionSize;
    ULONG FilterInstanceExtensionSize;
    BOOLEAN BusMasterDMA;
    BOOLEAN Dma24BitAddresses;
    ULONG BufferAlignment;
    BOOLEAN TurnOffSynchronization;
    ULONG DmaBufferSize;
    ULONG NumNameExtensions;
    PVOID NameExtensionArray;
    ULONG Reserved[2];
};
using PHW_INITIALIZATION_DATA = HW_INITIALIZATION_DATA*;

enum STREAM_MINIDRIVER_DEVICE_NOTIFICATION_TYPE : ULONG {
    ReadyForNextDeviceRequest = 0,
    DeviceRequestComplete = 1,
    SignalMultipleDeviceEvents = 2,
    SignalDeviceEvent = 3,
    DeleteDeviceEvent = 4,
};

enum STREAM_MINIDRIVER_STREAM_NOTIFICATION_TYPE : ULONG {
    ReadyForNextStreamDataRequest = 0,
    ReadyForNextStreamControlRequest = 1,
    HardwareStarved = 2,
    StreamRequestComplete = 3,
    SignalMultipleStreamEvents = 4,
    SignalStreamEvent = 5,
    DeleteStreamEvent = 6,
    StreamNotificationMaximum = 7,
};

// Registers the minidriver of driverObject (argument1; argument2 is its registry path): the
// host takes its AddDevice, Plug and Play and power routines. STATUS_INVALID_PARAMETER_2 for
// initialisation data of a size other than this build's or without HwReceivePacket.
NTSTATUS StreamClassRegisterAdapter(
    PVOID argument1, PVOID argument2, PHW_INITIALIZATION_DATA hwInitializationData);

// DeviceRequestComplete: the adapter SRB is done (its Status set). ReadyForNextDeviceRequest
// is taken and needs nothing (synchronisation is off); the event types are not served yet
// and are refused.
VOID StreamClassDeviceNotification(STREAM_MINIDRIVER_DEVICE_NOTIFICATION_TYPE notificationType,
    PVOID hwDeviceExtension, PHW_STREAM_REQUEST_BLOCK srb);
// SignalMultipleDeviceEvents: every enabled device event of that set and id is signalled.
VOID StreamClassDeviceNotification(STREAM_MINIDRIVER_DEVICE_NOTIFICATION_TYPE notificationType,
    PVOID hwDeviceExtension, const GUID* eventSet, ULONG eventId);
// StreamRequestComplete: the stream SRB is done. The ReadyForNext... types are taken and
// need nothing; the others are refused.
VOID StreamClassStreamNotification(STREAM_MINIDRIVER_STREAM_NOTIFICATION_TYPE notificationType,
    PHW_STREAM_OBJECT streamObject, PHW_STREAM_REQUEST_BLOCK srb);

// The time of a stream's master clock, in 100 ns units.
enum TIME_FUNCTION : ULONG {
    TIME_GET_STREAM_TIME = 0,
    TIME_READ_ONBOARD_CLOCK = 1,
    TIME_SET_ONBOARD_CLOCK = 2,
};

struct HW_TIME_CONTEXT {
    PVOID HwDeviceExtension;
    PHW_STREAM_OBJECT HwStreamObject;
    TIME_FUNCTION Function;
    ULONGLONG Time; // out: the clock's stream time
    ULONGLONG SystemTime; // out: the system time it was read at
};
using PHW_TIME_CONTEXT = HW_TIME_CONTEXT*;

// Reads the master clock a client gave the stream (SRB_INDICATE_MASTER_CLOCK), at any level
// up to DISPATCH_LEVEL. Only TIME_GET_STREAM_TIME is served; a handle that is no clock (or
// one closed) leaves Time 0 and is refused.
VOID StreamClassQueryMasterClockSync(HANDLE masterClockHandle, PHW_TIME_CONTEXT timeContext);

namespace ks {

// Notifications the host refused since the process started (completions of an SRB twice or
// of one it never sent).
LONG RefusedNotifications();
// SRBs the host completed with STATUS_IO_TIMEOUT since the process started.
LONG TimedOutRequests();
// The seconds an SRB starts with.
inline constexpr ULONG kDefaultSrbTimeout = 15;
// The minidriver's device extension of a class device the host created.
PVOID MinidriverExtension(PDEVICE_OBJECT classDevice);
// The stream descriptor the minidriver gave at start (null before).
const HW_STREAM_DESCRIPTOR* StreamDescriptor(PDEVICE_OBJECT classDevice);

} // namespace ks
