/*
 * Hosts streaming minidrivers: it takes over a driver's dispatch routines and turns plug-and-play
 * requests, power requests and client calls into SRBs for the minidriver. A driver registers
 * first, classAddDevice then builds the device, and a successful start fetches the stream
 * descriptor that KsClient needs to open streams, move data and reach properties. SRBs go through
 * sendSrb, which records the block in gOutstanding, calls a receiver and sleeps until a
 * notification reaches completeSrb or the time runs out. Device events instead call the
 * minidriver's event routine directly. gLock guards the global tables and is not held while
 * minidriver code runs, because the minidriver's callbacks take the same lock.
 */
#include "platform/ks/StreamClass.h"

#include "platform/ks/KsClient.h"
#include "platform/wdm/BugCheck.h"
#include "platform/wdm/Pool.h"
#include "platform/wdm/Power.h"
#include "platform/wdm/Timer.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace {

constexpr ULONG kStreamClassTag = 0x53727453; // "StrS"
// The minidriver's extension follows the host's record, aligned as pool is.
constexpr size_t kHostPart = 16;

// The host's record of one class device.
struct ClassDevice {
    PDEVICE_OBJECT self = nullptr;
    // The device that IoAttachDeviceToDeviceStack returned; requests the host does not finish
    // itself are passed to it.
    PDEVICE_OBJECT lower = nullptr;
    PDEVICE_OBJECT physical = nullptr;
    HW_INITIALIZATION_DATA init{};
    // Points into self's device extension, kHostPart bytes in, so it lives as long as the device
    // object and is not freed on its own.
    PVOID hwExtension = nullptr;
    HW_STREAM_DESCRIPTOR* descriptor = nullptr; // pool
    ULONG descriptorSize = 0;
    // Set once SRB_INITIALIZE_DEVICE succeeds and cleared by stopAdapter. It decides whether
    // power, surprise-removal and interface requests reach the minidriver, and whether
    // SRB_UNINITIALIZE_DEVICE is owed.
    bool initialized = false;
    // The last state changePower recorded, used to drop requests that change nothing.
    DEVICE_POWER_STATE power = PowerDeviceD0;
    struct Stream {
        HW_STREAM_OBJECT object{};
        std::vector<UCHAR> format; // the open format, kept while the stream is open
        HANDLE clock = nullptr;
    };
    // Held through unique_ptr so that a Stream keeps its address: the minidriver is given pointers
    // to its object and format.
    std::map<ULONG, std::unique_ptr<Stream>> streams; // the open ones by number
};

// An SRB the host sent and waits for.
struct SentSrb {
    // Must stay the first member, because the minidriver hands back just this pointer and
    // completeSrb casts it to the whole record to reach the event.
    HW_STREAM_REQUEST_BLOCK srb;
    KEVENT done;
};

// Guards gDrivers, gOutstanding, gClocks, gEvents and gNextClock. It is not recursive, so release
// it before calling into the minidriver.
std::mutex gLock;
std::map<PDRIVER_OBJECT, HW_INITIALIZATION_DATA> gDrivers; // registered minidrivers
// SRBs sent and not completed, with whether each is a stream SRB.
std::map<PHW_STREAM_REQUEST_BLOCK, bool> gOutstanding;
// Counts notifications that were turned away and also master clock queries that could not be
// answered. It is atomic because some paths add to it without gLock.
std::atomic<LONG> gRefused{0};
std::atomic<LONG> gTimedOut{0};
// The master clocks clients made, by handle: the system time each started at.
std::map<HANDLE, LONGLONG> gClocks;

// An enabled device event and the signals it got.
struct EnabledEvent {
    // KsClient::events_ keeps the address of this member, and it is the key by which the record is
    // found again.
    KSEVENT_ENTRY entry{};
    KSEVENTDATA data{};
    PVOID hwExtension = nullptr;
    GUID set{};
    ULONG id = 0;
    ULONG signalled = 0;
};
std::vector<std::unique_ptr<EnabledEvent>> gEvents;
// The next clock handle to give out. Handles are plain map keys, not pointers to anything, and
// starting above zero keeps them apart from the null that marks a stream without a clock.
ULONG_PTR gNextClock = 0x1000;

// Returns the system time in units of 100 nanoseconds, so 10,000,000 is one second.
LONGLONG systemTimeNow()
{
    LARGE_INTEGER now;
    KeQuerySystemTime(&now);
    return now.QuadPart;
}

// Accepts a handle that is not in the map, including the null of a stream that never had a clock,
// since erasing a missing key does nothing.
void dropClock(HANDLE clock)
{
    std::lock_guard lock(gLock);
    gClocks.erase(clock);
}

// The device extension begins with a pointer to the host's record, so the extension is read as a
// pointer to that pointer. It holds only for devices classAddDevice made, and only until removal
// deletes the record.
ClassDevice& classOf(PDEVICE_OBJECT device)
{
    return **static_cast<ClassDevice**>(device->DeviceExtension);
}

NTSTATUS completeIrp(PIRP irp, NTSTATUS status)
{
    irp->IoStatus.Status = status;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

// Waits for the SRB, counting its seconds down; see the time-outs in StreamClass.h.
void waitFor(ClassDevice& device, SentSrb& sent)
{
    HW_STREAM_REQUEST_BLOCK& srb = sent.srb;
    for (;;) {
        LARGE_INTEGER second;
        // A negative due time is relative, in units of 100 nanoseconds, so this is one second from
        // now.
        second.QuadPart = -10000000LL;
        // A counter of zero means wait without limit. It is read again on each turn, so a
        // minidriver that changes TimeoutCounter while it holds the SRB changes how long the host
        // waits.
        const bool limited = srb.TimeoutCounter != 0;
        // Compared with STATUS_SUCCESS itself, because STATUS_TIMEOUT also passes NT_SUCCESS and
        // would look like a completion.
        if (KeWaitForSingleObject(&sent.done, Executive, KernelMode, false, limited ? &second : nullptr)
            == STATUS_SUCCESS)
            return;
        // With a counter of 3, two expired waits leave 2 and then 1 and go round again; the third
        // leaves 0 and falls through to the time-out handler.
        if (--srb.TimeoutCounter != 0)
            continue;
        if (device.init.HwRequestTimeoutHandler)
            device.init.HwRequestTimeoutHandler(&srb);
        // The handler may put a new value in the counter to ask for more time. If it leaves zero,
        // or there is no handler, the request is given up below.
        if (srb.TimeoutCounter != 0)
            continue;
        {
            std::lock_guard lock(gLock);
            // Whoever erases the entry owns the ending. If completeSrb was first, the counter is
            // now zero, so the next turn waits without limit for the event it sets; if this erase
            // wins, a later completion no longer finds the SRB and is refused.
            if (gOutstanding.erase(&srb) == 0)
                continue; // completed meanwhile: the event is set
        }
        srb.Status = STATUS_IO_TIMEOUT;
        ++gTimedOut;
        return;
    }
}

// Hands an SRB to the minidriver (an adapter SRB, or a stream SRB to the stream's receiver)
// and waits for its completion.
using AfterSrb = std::function<void(const HW_STREAM_REQUEST_BLOCK&)>;

// Builds one SRB, runs fill to add the command's own data, and blocks until it ends. The after
// callback sees the finished block before it is freed and is the way to copy out results such as
// ActualBytesTransferred. It runs for failed and timed-out SRBs too, but not when sendSrb returns
// before sending.
template <typename Fill>
NTSTATUS sendSrb(ClassDevice& device, SRB_COMMAND command, ClassDevice::Stream* stream, bool data, Fill fill,
    AfterSrb after = {})
{
    auto sent = std::make_unique<SentSrb>();
    std::memset(&sent->srb, 0, sizeof(sent->srb));
    HW_STREAM_REQUEST_BLOCK& srb = sent->srb;
    srb.SizeOfThisPacket = sizeof(srb);
    srb.Command = command;
    srb.Status = STATUS_PENDING;
    srb.HwDeviceExtension = device.hwExtension;
    srb.TimeoutCounter = srb.TimeoutOriginal = ks::kDefaultSrbTimeout;
    if (stream) {
        srb.StreamObject = &stream->object;
        srb.Flags = SRB_HW_FLAGS_STREAM_REQUEST | (data ? SRB_HW_FLAGS_DATA_TRANSFER : 0);
    }
    // Without a stream the SRB goes to the adapter's receiver. With one it goes to the data or
    // control receiver in the stream object, which the minidriver supplies while handling
    // SRB_OPEN_STREAM; that is why the open itself is an adapter SRB.
    PHW_RECEIVE_DEVICE_SRB receive = device.init.HwReceivePacket;
    if (stream)
        receive = data ? stream->object.ReceiveDataPacket : stream->object.ReceiveControlPacket;
    // Checked before the extension is allocated, so this return has nothing to free.
    if (!receive)
        return STATUS_NOT_IMPLEMENTED;
    if (device.init.PerRequestExtensionSize) {
        srb.SRBExtension
            = ExAllocatePoolWithTag(NonPagedPool, device.init.PerRequestExtensionSize, kStreamClassTag);
        if (!srb.SRBExtension)
            return STATUS_INSUFFICIENT_RESOURCES;
        std::memset(srb.SRBExtension, 0, device.init.PerRequestExtensionSize);
    }
    // Runs after the defaults, so a caller can override them. Open and close use this to set
    // StreamObject on an SRB that is sent to the adapter.
    fill(srb);
    KeInitializeEvent(&sent->done, NotificationEvent, false);
    {
        std::lock_guard lock(gLock);
        // Recorded before the receiver is called, because the minidriver may complete the SRB
        // inside that call and completeSrb refuses any block it does not find here.
        gOutstanding[&srb] = stream != nullptr;
    }
    receive(&srb);
    waitFor(device, *sent);
    // Must come before the extension and the record are released, as the callback reads the SRB
    // itself.
    if (after)
        after(srb);
    if (srb.SRBExtension)
        ExFreePoolWithTag(srb.SRBExtension, kStreamClassTag);
    return srb.Status;
}

template <typename Fill>
NTSTATUS sendAdapterSrb(ClassDevice& device, SRB_COMMAND command, Fill fill, AfterSrb after = {})
{
    return sendSrb(device, command, nullptr, false, fill, std::move(after));
}

// The SRB ends: it must be outstanding and of the kind the notification is for.
void completeSrb(PHW_STREAM_REQUEST_BLOCK srb, bool streamNotification)
{
    {
        // Lookup, kind check and erase share one hold of the lock, so a second completion of the
        // same SRB finds nothing and is refused. A completion through the wrong notification is
        // counted but leaves the SRB outstanding, so the right one can still end it.
        std::lock_guard lock(gLock);
        const auto found = srb ? gOutstanding.find(srb) : gOutstanding.end();
        if (found == gOutstanding.end() || found->second != streamNotification) {
            ++gRefused;
            return;
        }
        gOutstanding.erase(found);
    }
    // The SRB is the first member of its record.
    KeSetEvent(&reinterpret_cast<SentSrb*>(srb)->done, IO_NO_INCREMENT, false);
}

// Wakes the dispatch routine that forwarded the IRP. STATUS_MORE_PROCESSING_REQUIRED stops the
// completion there, so the IRP still belongs to that routine, which must complete it itself.
NTSTATUS signalDone(PDEVICE_OBJECT, PIRP, PVOID context)
{
    KeSetEvent(static_cast<PKEVENT>(context), IO_NO_INCREMENT, false);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

// Sends the IRP down and returns the lower driver's result with the IRP still uncompleted. The
// caller must finish it with completeIrp.
NTSTATUS forwardAndWait(ClassDevice& device, PIRP irp)
{
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, false);
    IoCopyCurrentIrpStackLocationToNext(irp);
    // The event lives on this stack frame. The routine is registered for success, error and cancel
    // alike, so it is signalled however the IRP ends.
    IoSetCompletionRoutine(irp, signalDone, &done, true, true, true);
    if (IoCallDriver(device.lower, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, false, nullptr);
    return irp->IoStatus.Status;
}

// SRB_INITIALIZE_DEVICE, SRB_GET_STREAM_INFO and SRB_INITIALIZATION_COMPLETE, in that order.
NTSTATUS startAdapter(ClassDevice& device, PIRP irp)
{
    PORT_CONFIGURATION_INFORMATION config{};
    config.SizeOfThisPacket = sizeof(config);
    config.HwDeviceExtension = device.hwExtension;
    config.ClassDeviceObject = device.self;
    // PhysicalDeviceObject receives the device the host attached to, where requests should be
    // sent, while RealPhysicalDeviceObject receives the one AddDevice was given. The two differ
    // when other drivers sit between them.
    config.PhysicalDeviceObject = device.lower;
    config.RealPhysicalDeviceObject = device.physical;
    config.Irp = irp;
    NTSTATUS status = sendAdapterSrb(device, SRB_INITIALIZE_DEVICE,
        [&](HW_STREAM_REQUEST_BLOCK& srb) { srb.CommandData.ConfigInfo = &config; });
    if (!NT_SUCCESS(status))
        return status;
    // Set before the remaining steps, so if one of them fails the stopAdapter call in classPnp
    // still sends SRB_UNINITIALIZE_DEVICE.
    device.initialized = true;
    const ULONG size = config.StreamDescriptorSize;
    // The minidriver chose this size while handling SRB_INITIALIZE_DEVICE. It must at least hold
    // the header, which is read below to learn the number of streams.
    if (size < sizeof(HW_STREAM_HEADER))
        return STATUS_INVALID_PARAMETER;
    device.descriptor
        = static_cast<HW_STREAM_DESCRIPTOR*>(ExAllocatePoolWithTag(NonPagedPool, size, kStreamClassTag));
    if (!device.descriptor)
        return STATUS_INSUFFICIENT_RESOURCES;
    std::memset(device.descriptor, 0, size);
    device.descriptorSize = size;
    status = sendAdapterSrb(device, SRB_GET_STREAM_INFO,
        [&](HW_STREAM_REQUEST_BLOCK& srb) { srb.CommandData.StreamBuffer = device.descriptor; });
    if (!NT_SUCCESS(status))
        return status;
    // The streams the header announces must lie within the buffer the minidriver asked for.
    const HW_STREAM_HEADER& header = device.descriptor->StreamHeader;
    // The count is widened to size_t before multiplying so that a huge value does not wrap in 32
    // bits. With 3 streams announced, the buffer must hold the header and 3 information records;
    // streamInfoOf relies on this when it indexes by stream number.
    if (header.SizeOfHwStreamInformation != sizeof(HW_STREAM_INFORMATION)
        || sizeof(HW_STREAM_HEADER) + size_t(header.NumberOfStreams) * sizeof(HW_STREAM_INFORMATION) > size)
        return STATUS_INVALID_PARAMETER;
    return sendAdapterSrb(device, SRB_INITIALIZATION_COMPLETE, [](HW_STREAM_REQUEST_BLOCK&) {});
}

// Undoes startAdapter from whatever point it reached, so it serves both a failed start and a
// removal. Streams are closed before the adapter is uninitialized, and the descriptor goes last.
void stopAdapter(ClassDevice& device)
{
    for (auto& [number, stream] : device.streams) {
        HW_STREAM_OBJECT* object = &stream->object;
        sendAdapterSrb(
            device, SRB_CLOSE_STREAM, [&](HW_STREAM_REQUEST_BLOCK& srb) { srb.StreamObject = object; });
    }
    // A second pass, so that all stream extensions stay allocated until the minidriver has been
    // told of every close.
    for (auto& [number, stream] : device.streams) {
        if (stream->object.HwStreamExtension)
            ExFreePoolWithTag(stream->object.HwStreamExtension, kStreamClassTag);
        dropClock(stream->clock);
    }
    device.streams.clear();
    if (device.initialized)
        sendAdapterSrb(device, SRB_UNINITIALIZE_DEVICE, [](HW_STREAM_REQUEST_BLOCK&) {});
    device.initialized = false;
    if (device.descriptor)
        ExFreePoolWithTag(device.descriptor, kStreamClassTag);
    device.descriptor = nullptr;
}

NTSTATUS classPnp(PDEVICE_OBJECT self, PIRP irp)
{
    ClassDevice& device = classOf(self);
    switch (IoGetCurrentIrpStackLocation(irp)->MinorFunction) {
    case IRP_MN_START_DEVICE: {
        // The devices below must be started before the minidriver touches its hardware, so the IRP
        // goes down first and comes back here.
        NTSTATUS status = forwardAndWait(device, irp);
        if (NT_SUCCESS(status))
            status = startAdapter(device, irp);
        if (!NT_SUCCESS(status))
            stopAdapter(device);
        return completeIrp(irp, status);
    }
    case IRP_MN_SURPRISE_REMOVAL:
        // The minidriver fails what it holds; its streams close at the removal that follows.
        if (device.initialized)
            sendAdapterSrb(device, SRB_SURPRISE_REMOVAL, [](HW_STREAM_REQUEST_BLOCK&) {});
        IoSkipCurrentIrpStackLocation(irp);
        return IoCallDriver(device.lower, irp);
    case IRP_MN_REMOVE_DEVICE: {
        // The minidriver shuts down while the lower device is still attached and the IRP has not
        // yet gone down, so it can still send requests there.
        stopAdapter(device);
        IoSkipCurrentIrpStackLocation(irp);
        const NTSTATUS status = IoCallDriver(device.lower, irp);
        IoDetachDevice(device.lower);
        // The record is separate from the device object, whose extension only points to it, so it
        // is deleted by hand before the device object goes.
        delete &device;
        IoDeleteDevice(self);
        return status;
    }
    // Success from the minidriver ends the request here. Any other status, including a time-out,
    // lets the lower devices answer.
    case IRP_MN_QUERY_INTERFACE:
        // The minidriver may offer the interface itself; else the stack below is asked.
        if (device.initialized) {
            const NTSTATUS status = sendAdapterSrb(
                device, SRB_UNKNOWN_DEVICE_COMMAND, [&](HW_STREAM_REQUEST_BLOCK& srb) { srb.Irp = irp; });
            if (NT_SUCCESS(status))
                return completeIrp(irp, STATUS_SUCCESS);
        }
        IoSkipCurrentIrpStackLocation(irp);
        return IoCallDriver(device.lower, irp);
    default:
        IoSkipCurrentIrpStackLocation(irp);
        return IoCallDriver(device.lower, irp);
    }
}

// SRB_CHANGE_POWER_STATE when the device's state changes; a set-power request cannot fail, so
// the minidriver's status is not the request's.
void changePower(ClassDevice& device, DEVICE_POWER_STATE state)
{
    if (!device.initialized || state == device.power)
        return;
    sendAdapterSrb(device, SRB_CHANGE_POWER_STATE,
        [&](HW_STREAM_REQUEST_BLOCK& srb) { srb.CommandData.DeviceState = ULONG(state); });
    // Recorded even if the minidriver failed the SRB, so the same state is not sent to it twice in
    // a row.
    device.power = state;
    POWER_STATE recorded;
    recorded.DeviceState = state;
    PoSetPowerState(device.self, DevicePowerState, recorded);
}

NTSTATUS classPower(PDEVICE_OBJECT self, PIRP irp)
{
    ClassDevice& device = classOf(self);
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
    // Lets the power manager deliver the next power IRP; drivers of this model call it for each
    // one, before passing the IRP on.
    PoStartNextPowerIrp(irp);
    if (stack->MinorFunction != IRP_MN_SET_POWER) {
        IoSkipCurrentIrpStackLocation(irp);
        return PoCallDriver(device.lower, irp);
    }
    // The device works while the system does, and is off otherwise.
    DEVICE_POWER_STATE state = stack->Parameters.Power.State.DeviceState;
    // A system request carries no device state, so one is derived: PowerSystemWorking gives
    // PowerDeviceD0, and a sleeping state such as PowerSystemSleeping3 gives PowerDeviceD3.
    if (stack->Parameters.Power.Type == SystemPowerState)
        state
            = stack->Parameters.Power.State.SystemState == PowerSystemWorking ? PowerDeviceD0 : PowerDeviceD3;
    if (state != PowerDeviceD0) {
        // The minidriver first, then the device below.
        changePower(device, state);
        IoSkipCurrentIrpStackLocation(irp);
        return PoCallDriver(device.lower, irp);
    }
    // Powering up runs the other way round: the lower device must have power before the minidriver
    // uses it. The IRP is therefore sent down and waited for, and the minidriver hears of D0 only
    // if that succeeded.
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, false);
    IoCopyCurrentIrpStackLocationToNext(irp);
    IoSetCompletionRoutine(irp, signalDone, &done, true, true, true);
    if (PoCallDriver(device.lower, irp) == STATUS_PENDING)
        KeWaitForSingleObject(&done, Executive, KernelMode, false, nullptr);
    const NTSTATUS status = irp->IoStatus.Status;
    if (NT_SUCCESS(status))
        changePower(device, state);
    return completeIrp(irp, status);
}

NTSTATUS classCreateClose(PDEVICE_OBJECT, PIRP irp)
{
    irp->IoStatus.Information = 0;
    return completeIrp(irp, STATUS_SUCCESS);
}

NTSTATUS classAddDevice(PDRIVER_OBJECT driver, PDEVICE_OBJECT physical)
{
    // Copied out under the lock, so the device keeps its own settings and the lock is free during
    // device creation.
    HW_INITIALIZATION_DATA init;
    {
        std::lock_guard lock(gLock);
        const auto found = gDrivers.find(driver);
        if (found == gDrivers.end())
            return STATUS_INVALID_DEVICE_REQUEST;
        init = found->second;
    }
    PDEVICE_OBJECT self = nullptr;
    // One extension serves both sides: the host's pointer at the start and the minidriver's area
    // from byte 16. A minidriver asking for 100 bytes gets an extension of 116.
    const NTSTATUS status = IoCreateDevice(
        driver, ULONG(kHostPart + init.DeviceExtensionSize), nullptr, FILE_DEVICE_UNKNOWN, 0, false, &self);
    if (!NT_SUCCESS(status))
        return status;
    auto* device = new ClassDevice;
    device->self = self;
    device->physical = physical;
    device->init = init;
    device->hwExtension = static_cast<UCHAR*>(self->DeviceExtension) + kHostPart;
    *static_cast<ClassDevice**>(self->DeviceExtension) = device;
    device->lower = IoAttachDeviceToDeviceStack(self, physical);
    self->Flags |= DO_DIRECT_IO;
    // A device created in AddDevice must clear this flag itself, or the I/O manager will not let
    // it be opened.
    self->Flags &= ~DO_DEVICE_INITIALIZING;
    return STATUS_SUCCESS;
}

} // namespace

// Checks the minidriver's table and keeps a copy, so the caller's structure need not outlive the
// call. The size must match exactly, and HwReceivePacket is required because adapter SRBs are sent
// to it. Registering the same driver again replaces the table for devices added later; existing
// devices hold their own copy.
NTSTATUS StreamClassRegisterAdapter(PVOID argument1, PVOID, PHW_INITIALIZATION_DATA hwInitializationData)
{
    auto* driver = static_cast<PDRIVER_OBJECT>(argument1);
    if (!driver || !hwInitializationData
        || hwInitializationData->HwInitializationDataSize != sizeof(HW_INITIALIZATION_DATA)
        || !hwInitializationData->HwReceivePacket)
        return STATUS_INVALID_PARAMETER_2;
    {
        std::lock_guard lock(gLock);
        gDrivers[driver] = *hwInitializationData;
    }
    driver->DriverExtension->AddDevice = classAddDevice;
    driver->MajorFunction[IRP_MJ_PNP] = classPnp;
    driver->MajorFunction[IRP_MJ_POWER] = classPower;
    driver->MajorFunction[IRP_MJ_CREATE] = classCreateClose;
    driver->MajorFunction[IRP_MJ_CLOSE] = classCreateClose;
    return STATUS_SUCCESS;
}

VOID StreamClassDeviceNotification(
    STREAM_MINIDRIVER_DEVICE_NOTIFICATION_TYPE notificationType, PVOID, PHW_STREAM_REQUEST_BLOCK srb)
{
    // Nothing to do: the host does not queue SRBs behind this notice, as each sender simply waits
    // for its own to complete.
    if (notificationType == ReadyForNextDeviceRequest)
        return;
    if (notificationType != DeviceRequestComplete) {
        ++gRefused;
        return;
    }
    completeSrb(srb, false);
}

// This overload signals events rather than ending an SRB. It adds one to every enabled event that
// matches the extension, the set and the id, so two clients with the same event enabled both see
// the signal. No match is not counted as refused.
VOID StreamClassDeviceNotification(STREAM_MINIDRIVER_DEVICE_NOTIFICATION_TYPE notificationType,
    PVOID hwDeviceExtension, const GUID* eventSet, ULONG eventId)
{
    if (notificationType != SignalMultipleDeviceEvents || !eventSet) {
        ++gRefused;
        return;
    }
    std::lock_guard lock(gLock);
    for (const auto& event : gEvents) {
        if (event->hwExtension == hwDeviceExtension && event->set == *eventSet && event->id == eventId)
            ++event->signalled;
    }
}

// The stream counterpart of the device notification: it ends only SRBs that were sent to a
// stream's receiver. Open and close are adapter SRBs, so completing them here is refused.
VOID StreamClassStreamNotification(STREAM_MINIDRIVER_STREAM_NOTIFICATION_TYPE notificationType,
    PHW_STREAM_OBJECT, PHW_STREAM_REQUEST_BLOCK srb)
{
    if (notificationType == ReadyForNextStreamDataRequest
        || notificationType == ReadyForNextStreamControlRequest)
        return;
    if (notificationType != StreamRequestComplete) {
        ++gRefused;
        return;
    }
    completeSrb(srb, true);
}

// Stream time is the system time since the clock was made. A clock started at 50,000,000 and asked
// at 70,000,000 gives 20,000,000, which is two seconds. For an unknown handle or another function,
// Time stays 0 and the query counts as refused, though SystemTime is still filled in.
VOID StreamClassQueryMasterClockSync(HANDLE masterClockHandle, PHW_TIME_CONTEXT timeContext)
{
    if (!timeContext)
        return;
    const LONGLONG now = systemTimeNow();
    timeContext->Time = 0;
    timeContext->SystemTime = ULONGLONG(now);
    std::lock_guard lock(gLock);
    const auto found = gClocks.find(masterClockHandle);
    if (found == gClocks.end() || timeContext->Function != TIME_GET_STREAM_TIME) {
        ++gRefused;
        return;
    }
    timeContext->Time = ULONGLONG(now - found->second);
}

namespace ks {

LONG RefusedNotifications()
{
    return gRefused;
}

LONG TimedOutRequests()
{
    return gTimedOut;
}

PVOID MinidriverExtension(PDEVICE_OBJECT classDevice)
{
    return classOf(classDevice).hwExtension;
}

// Null until a start has fetched the descriptor and again after stopAdapter. The pool block
// belongs to the host, so the pointer must not be kept across a stop.
const HW_STREAM_DESCRIPTOR* StreamDescriptor(PDEVICE_OBJECT classDevice)
{
    return classOf(classDevice).descriptor;
}

} // namespace ks

namespace ks {

namespace {

const HW_STREAM_INFORMATION* streamInfoOf(PDEVICE_OBJECT device, ULONG stream)
{
    const HW_STREAM_DESCRIPTOR* descriptor = classOf(device).descriptor;
    if (!descriptor || stream >= descriptor->StreamHeader.NumberOfStreams)
        return nullptr;
    // StreamInfo is the first of NumberOfStreams records laid end to end, so with 2 streams
    // numbers 0 and 1 are valid and 2 was turned away above.
    return &descriptor->StreamInfo + stream;
}

ClassDevice::Stream* openStreamOf(PDEVICE_OBJECT device, ULONG stream)
{
    ClassDevice& host = classOf(device);
    const auto found = host.streams.find(stream);
    return found == host.streams.end() ? nullptr : found->second.get();
}

// The largest format size, in bytes, that Intersect will allocate on the minidriver's word: 65,536
// is accepted and 65,537 is not.
constexpr ULONG kLargestFormat = 0x10000;

} // namespace

KsClient::KsClient(PDEVICE_OBJECT classDevice)
    : device_(classDevice)
{
}

KsClient::~KsClient()
{
    DisableDeviceEvents();
    // Walks a copy of the map, because Close erases the stream's entry from open_ and would
    // invalidate the loop's iterator.
    for (const auto& [stream, open] : std::map<ULONG, bool>(open_)) {
        if (open)
            Close(stream);
    }
}

const HW_STREAM_DESCRIPTOR* KsClient::StreamInfo() const
{
    return classOf(device_).descriptor;
}

// The pointers lead into the minidriver's own tables and are not owned by the caller. Null entries
// are skipped, so a position in the result may differ from the index in the minidriver's array.
std::vector<const KSDATARANGE*> KsClient::Ranges(ULONG stream) const
{
    std::vector<const KSDATARANGE*> ranges;
    const HW_STREAM_INFORMATION* info = streamInfoOf(device_, stream);
    if (!info || !info->StreamFormatsArray)
        return ranges;
    for (ULONG i = 0; i < info->NumberOfFormatArrayEntries; ++i) {
        if (info->StreamFormatsArray[i])
            ranges.push_back(info->StreamFormatsArray[i]);
    }
    return ranges;
}

// Asks twice: first with no buffer to learn the size, then with one of that size. If the
// minidriver answers STATUS_BUFFER_OVERFLOW with 112, format becomes 112 zero bytes and the second
// pass fills it. An overflow on the second pass counts as a failure, and format comes back empty.
NTSTATUS KsClient::Intersect(ULONG stream, const KSDATARANGE& range, std::vector<UCHAR>& format)
{
    ClassDevice& host = classOf(device_);
    // A copy, because the SRB takes a pointer that is not const. The range may be longer than
    // KSDATARANGE, so FormatSize bytes are taken, and the caller must really have that many behind
    // the reference.
    std::vector<UCHAR> ranged(reinterpret_cast<const UCHAR*>(&range),
        reinterpret_cast<const UCHAR*>(&range) + std::max<ULONG>(range.FormatSize, sizeof(KSDATARANGE)));
    format.clear();
    for (int pass = 0; pass < 2; ++pass) {
        STREAM_DATA_INTERSECT_INFO info{stream, reinterpret_cast<PKSDATARANGE>(ranged.data()),
            format.empty() ? nullptr : format.data(), ULONG(format.size())};
        ULONG actual = 0;
        const NTSTATUS status = sendAdapterSrb(
            host, SRB_GET_DATA_INTERSECTION,
            [&](HW_STREAM_REQUEST_BLOCK& srb) { srb.CommandData.IntersectInfo = &info; },
            [&](const HW_STREAM_REQUEST_BLOCK& srb) { actual = srb.ActualBytesTransferred; });
        if (status == STATUS_BUFFER_OVERFLOW && format.empty()) {
            if (actual == 0 || actual > kLargestFormat)
                return STATUS_INVALID_PARAMETER;
            format.assign(actual, 0);
            continue;
        }
        if (!NT_SUCCESS(status)) {
            format.clear();
            return status;
        }
        // Never more than the buffer held.
        format.resize(std::min<size_t>(actual, format.size()));
        return status;
    }
    return STATUS_UNSUCCESSFUL;
}

NTSTATUS KsClient::Open(ULONG stream, const std::vector<UCHAR>& format)
{
    ClassDevice& host = classOf(device_);
    const HW_STREAM_INFORMATION* info = streamInfoOf(device_, stream);
    // A stream can be open once per device, whichever client opened it. The FormatSize inside the
    // format must not claim more bytes than the vector holds, since the minidriver sees just the
    // pointer.
    if (!info || host.streams.count(stream) || format.size() < sizeof(KSDATAFORMAT)
        || reinterpret_cast<const KSDATAFORMAT*>(format.data())->FormatSize > format.size())
        return STATUS_INVALID_PARAMETER;
    auto open = std::make_unique<ClassDevice::Stream>();
    open->format = format;
    HW_STREAM_OBJECT& object = open->object;
    object.SizeOfThisPacket = sizeof(object);
    object.StreamNumber = stream;
    object.HwDeviceExtension = host.hwExtension;
    if (host.init.PerStreamExtensionSize) {
        object.HwStreamExtension
            = ExAllocatePoolWithTag(NonPagedPool, host.init.PerStreamExtensionSize, kStreamClassTag);
        if (!object.HwStreamExtension)
            return STATUS_INSUFFICIENT_RESOURCES;
        std::memset(object.HwStreamExtension, 0, host.init.PerStreamExtensionSize);
    }
    // The open goes to the adapter, with the stream object it fills.
    const NTSTATUS status = sendAdapterSrb(host, SRB_OPEN_STREAM, [&](HW_STREAM_REQUEST_BLOCK& srb) {
        srb.StreamObject = &object;
        srb.CommandData.OpenFormat = reinterpret_cast<PKSDATAFORMAT>(open->format.data());
    });
    if (!NT_SUCCESS(status)) {
        if (object.HwStreamExtension)
            ExFreePoolWithTag(object.HwStreamExtension, kStreamClassTag);
        return status;
    }
    // Only the unique_ptr moves; the stream object and format stay at the addresses the minidriver
    // was given.
    host.streams[stream] = std::move(open);
    open_[stream] = true;
    return status;
}

NTSTATUS KsClient::SetState(ULONG stream, KSSTATE state)
{
    ClassDevice::Stream* open = openStreamOf(device_, stream);
    if (!open)
        return STATUS_INVALID_PARAMETER;
    return sendSrb(classOf(device_), SRB_SET_STREAM_STATE, open, false,
        [&](HW_STREAM_REQUEST_BLOCK& srb) { srb.CommandData.StreamState = state; });
}

// The minidriver works directly in the caller's vector, so what it writes there is the result. The
// vector is not resized, and the format kept since the open is left as it was.
NTSTATUS KsClient::FormatRequest(ULONG stream, SRB_COMMAND command, std::vector<UCHAR>& format)
{
    ClassDevice::Stream* open = openStreamOf(device_, stream);
    if (!open
        || (command != SRB_PROPOSE_DATA_FORMAT && command != SRB_SET_DATA_FORMAT
            && command != SRB_GET_DATA_FORMAT)
        || format.size() < sizeof(KSDATAFORMAT))
        return STATUS_INVALID_PARAMETER;
    return sendSrb(classOf(device_), command, open, false, [&](HW_STREAM_REQUEST_BLOCK& srb) {
        srb.CommandData.OpenFormat = reinterpret_cast<PKSDATAFORMAT>(format.data());
    });
}

NTSTATUS KsClient::GetState(ULONG stream, KSSTATE& state)
{
    ClassDevice::Stream* open = openStreamOf(device_, stream);
    if (!open)
        return STATUS_INVALID_PARAMETER;
    return sendSrb(
        classOf(device_), SRB_GET_STREAM_STATE, open, false,
        [](HW_STREAM_REQUEST_BLOCK& srb) { srb.CommandData.StreamState = KSSTATE_STOP; },
        [&](const HW_STREAM_REQUEST_BLOCK& srb) { state = srb.CommandData.StreamState; });
}

// The size of value on entry is the room offered to the minidriver. A 16-byte value with 4 bytes
// written comes back 4 bytes long, and on any failure, a too small buffer included, it comes back
// empty.
NTSTATUS KsClient::GetProperty(ULONG stream, const GUID& set, ULONG id, std::vector<UCHAR>& value)
{
    ClassDevice::Stream* open = openStreamOf(device_, stream);
    if (!open)
        return STATUS_INVALID_PARAMETER;
    KSPROPERTY property{};
    property.Set = set;
    property.Id = id;
    property.Flags = KSPROPERTY_TYPE_GET;
    STREAM_PROPERTY_DESCRIPTOR descriptor{};
    descriptor.Property = &property;
    descriptor.PropertyInfo = value.data();
    descriptor.PropertyInputSize = sizeof(property);
    descriptor.PropertyOutputSize = ULONG(value.size());
    ULONG written = 0;
    const NTSTATUS status = sendSrb(
        classOf(device_), SRB_GET_STREAM_PROPERTY, open, false,
        [&](HW_STREAM_REQUEST_BLOCK& srb) { srb.CommandData.PropertyInfo = &descriptor; },
        [&](const HW_STREAM_REQUEST_BLOCK& srb) { written = srb.ActualBytesTransferred; });
    value.resize(NT_SUCCESS(status) ? std::min<size_t>(written, value.size()) : 0);
    return status;
}

NTSTATUS KsClient::Read(ULONG stream, ULONG bufferSize, Frame& frame)
{
    ClassDevice::Stream* open = openStreamOf(device_, stream);
    if (!open)
        return STATUS_INVALID_PARAMETER;
    // The minidriver sets this in the stream object to ask for extra bytes after each stream
    // header, so Size covers both parts.
    const ULONG extra = open->object.StreamHeaderMediaSpecific;
    std::vector<UCHAR> header(sizeof(KSSTREAM_HEADER) + extra, 0);
    frame.data.assign(bufferSize, 0);
    auto* head = reinterpret_cast<PKSSTREAM_HEADER>(header.data());
    head->Size = ULONG(header.size());
    head->FrameExtent = bufferSize;
    head->Data = frame.data.data();
    const NTSTATUS status
        = sendSrb(classOf(device_), SRB_READ_DATA, open, true, [&](HW_STREAM_REQUEST_BLOCK& srb) {
              srb.CommandData.DataBufferArray = head;
              srb.NumberOfBuffers = 1;
              srb.NumberOfBytesToTransfer = bufferSize;
          });
    std::memcpy(&frame.header, head, sizeof(KSSTREAM_HEADER));
    // The pointer was meant for the minidriver during this request; callers use frame.data, whose
    // storage can move.
    frame.header.Data = nullptr;
    // The frame info is copied only when the extra area is large enough to contain one; otherwise
    // frame.info keeps what the caller had in it.
    if (extra >= sizeof(KS_FRAME_INFO))
        std::memcpy(&frame.info, header.data() + sizeof(KSSTREAM_HEADER), sizeof(KS_FRAME_INFO));
    // Never more than the buffer holds, whatever the minidriver wrote in DataUsed.
    frame.data.resize(NT_SUCCESS(status) ? std::min(head->DataUsed, bufferSize) : 0);
    return status;
}

// Finds the property in the table the minidriver published and sends the SRB only if the item is
// listed, allows the direction asked for and gets buffers of at least its minimum sizes. The value
// vector is not resized, so returned is how a caller learns how much of it counts.
NTSTATUS KsClient::DeviceProperty(
    bool set, const std::vector<UCHAR>& property, std::vector<UCHAR>& value, ULONG* returned)
{
    if (returned)
        *returned = 0;
    const HW_STREAM_DESCRIPTOR* descriptor = classOf(device_).descriptor;
    if (property.size() < sizeof(KSPROPERTY) || !descriptor)
        return STATUS_INVALID_PARAMETER;
    KSPROPERTY head{};
    // Copied out because the vector holds raw bytes; any bytes after the KSPROPERTY go to the
    // minidriver unread.
    std::memcpy(&head, property.data(), sizeof(head));
    const HW_STREAM_HEADER& header = descriptor->StreamHeader;
    ULONG setIndex = 0;
    const KSPROPERTY_ITEM* item = nullptr;
    for (; setIndex < header.NumDevPropArrayEntries; ++setIndex) {
        const KSPROPERTY_SET& offered = header.DevicePropertiesArray[setIndex];
        if (!offered.Set || !IsEqualGUID(*offered.Set, head.Set))
            continue;
        for (ULONG i = 0; i < offered.PropertiesCount; ++i) {
            if (offered.PropertyItem[i].PropertyId == head.Id)
                item = &offered.PropertyItem[i];
        }
        // The first set with this GUID decides, and stopping here keeps setIndex on it, as the
        // minidriver is told the set by that index.
        break;
    }
    if (!item || !(set ? item->SetSupported : item->GetSupported))
        return STATUS_NOT_FOUND;
    if (property.size() < item->MinProperty || value.size() < item->MinData)
        return STATUS_BUFFER_TOO_SMALL;
    std::vector<UCHAR> input = property;
    auto* sent = reinterpret_cast<KSPROPERTY*>(input.data());
    // The flags follow the set argument, so whatever the caller put there has no effect. The
    // change is made in the copy, leaving the caller's bytes alone.
    sent->Flags = set ? KSPROPERTY_TYPE_SET : KSPROPERTY_TYPE_GET;
    STREAM_PROPERTY_DESCRIPTOR request{};
    request.Property = sent;
    request.PropertySetID = setIndex;
    request.PropertyInfo = value.data();
    request.PropertyInputSize = ULONG(input.size());
    request.PropertyOutputSize = ULONG(value.size());
    ULONG written = 0;
    const NTSTATUS status = sendAdapterSrb(
        classOf(device_), set ? SRB_SET_DEVICE_PROPERTY : SRB_GET_DEVICE_PROPERTY,
        [&](HW_STREAM_REQUEST_BLOCK& srb) { srb.CommandData.PropertyInfo = &request; },
        [&](const HW_STREAM_REQUEST_BLOCK& srb) { written = srb.ActualBytesTransferred; });
    // Never more than the buffer holds, whatever the minidriver said it wrote; a size query
    // (STATUS_BUFFER_OVERFLOW) says the size it needs.
    if (returned)
        *returned
            = status == STATUS_BUFFER_OVERFLOW ? written : std::min<ULONG>(written, ULONG(value.size()));
    return status;
}

// Sends a copy of the data, because the stream header needs a pointer that is not const. DataUsed
// starts as the full size, so if the minidriver leaves it alone all bytes count as written; if it
// lowers 1000 to 600, written is 600. A failure reports 0.
NTSTATUS KsClient::Write(ULONG stream, const std::vector<UCHAR>& data, ULONG* written)
{
    ClassDevice::Stream* open = openStreamOf(device_, stream);
    if (!open)
        return STATUS_INVALID_PARAMETER;
    std::vector<UCHAR> bytes = data;
    std::vector<UCHAR> header(sizeof(KSSTREAM_HEADER) + open->object.StreamHeaderMediaSpecific, 0);
    auto* head = reinterpret_cast<PKSSTREAM_HEADER>(header.data());
    head->Size = ULONG(header.size());
    head->FrameExtent = head->DataUsed = ULONG(bytes.size());
    head->Data = bytes.data();
    const NTSTATUS status
        = sendSrb(classOf(device_), SRB_WRITE_DATA, open, true, [&](HW_STREAM_REQUEST_BLOCK& srb) {
              srb.CommandData.DataBufferArray = head;
              srb.NumberOfBuffers = 1;
              srb.NumberOfBytesToTransfer = ULONG(bytes.size());
          });
    if (written)
        *written = NT_SUCCESS(status) ? std::min(head->DataUsed, ULONG(bytes.size())) : 0;
    return status;
}

// Releases the stream whatever status the minidriver gives, so a failed close cannot be tried
// again. The extension is freed only after the SRB ends, since the minidriver may use it while
// closing.
NTSTATUS KsClient::Close(ULONG stream)
{
    ClassDevice& host = classOf(device_);
    ClassDevice::Stream* open = openStreamOf(device_, stream);
    if (!open)
        return STATUS_INVALID_PARAMETER;
    const NTSTATUS status = sendAdapterSrb(
        host, SRB_CLOSE_STREAM, [&](HW_STREAM_REQUEST_BLOCK& srb) { srb.StreamObject = &open->object; });
    if (open->object.HwStreamExtension)
        ExFreePoolWithTag(open->object.HwStreamExtension, kStreamClassTag);
    dropClock(open->clock);
    host.streams.erase(stream);
    open_.erase(stream);
    return status;
}

NTSTATUS KsClient::UseMasterClock(ULONG stream)
{
    ClassDevice::Stream* open = openStreamOf(device_, stream);
    if (!open)
        return STATUS_INVALID_PARAMETER;
    HANDLE clock;
    {
        std::lock_guard lock(gLock);
        clock = reinterpret_cast<HANDLE>(gNextClock++);
        // The clock exists before the minidriver learns its handle, so it can already query the
        // time while handling the SRB.
        gClocks[clock] = systemTimeNow();
    }
    const NTSTATUS status = sendSrb(classOf(device_), SRB_INDICATE_MASTER_CLOCK, open, false,
        [&](HW_STREAM_REQUEST_BLOCK& srb) { srb.CommandData.MasterClockHandle = clock; });
    if (!NT_SUCCESS(status)) {
        dropClock(clock);
        return status;
    }
    // The old clock goes only after the minidriver has accepted the new one; on failure the stream
    // keeps the clock it had.
    dropClock(open->clock);
    open->clock = clock;
    return status;
}

// Looks the event up in the minidriver's table, then asks its DeviceEventRoutine to enable it. The
// record is kept only if that succeeds. A set with the right GUID but without the id does not end
// the search, so a later set with the same GUID can still supply it.
NTSTATUS KsClient::EnableDeviceEvent(const GUID& set, ULONG id)
{
    ClassDevice& host = classOf(device_);
    const HW_STREAM_DESCRIPTOR* descriptor = host.descriptor;
    if (!descriptor || !descriptor->StreamHeader.DeviceEventRoutine)
        return STATUS_NOT_FOUND;
    const HW_STREAM_HEADER& header = descriptor->StreamHeader;
    const KSEVENT_SET* offered = nullptr;
    const KSEVENT_ITEM* item = nullptr;
    ULONG setIndex = 0;
    for (ULONG i = 0; i < header.NumDevEventArrayEntries && !item; ++i) {
        const KSEVENT_SET& candidate = header.DeviceEventsArray[i];
        if (!candidate.Set || !(*candidate.Set == set))
            continue;
        for (ULONG e = 0; e < candidate.EventsCount; ++e) {
            if (candidate.EventItem[e].EventId == id) {
                offered = &candidate;
                item = &candidate.EventItem[e];
                setIndex = i;
            }
        }
    }
    if (!item)
        return STATUS_NOT_FOUND;
    auto event = std::make_unique<EnabledEvent>();
    event->hwExtension = host.hwExtension;
    event->set = set;
    event->id = id;
    event->entry.EventSet = offered;
    event->entry.EventItem = item;
    event->entry.EventData = &event->data;
    HW_EVENT_DESCRIPTOR descriptorOfEvent{};
    descriptorOfEvent.Enable = true;
    descriptorOfEvent.EventEntry = &event->entry;
    descriptorOfEvent.EventData = &event->data;
    descriptorOfEvent.DeviceExtension = host.hwExtension;
    descriptorOfEvent.EnableEventSetIndex = setIndex;
    const NTSTATUS status = header.DeviceEventRoutine(&descriptorOfEvent);
    if (!NT_SUCCESS(status))
        return status;
    // Taken before the move below empties event. The address stays valid, because moving the
    // unique_ptr does not move the record.
    events_.push_back(&event->entry);
    std::lock_guard lock(gLock);
    gEvents.push_back(std::move(event));
    return status;
}

// Takes each of this client's events out of gEvents and then tells the minidriver it is disabled.
// If the adapter has stopped and the descriptor is gone, the record is simply freed.
void KsClient::DisableDeviceEvents()
{
    ClassDevice& host = classOf(device_);
    for (KSEVENT_ENTRY* entry : events_) {
        std::unique_ptr<EnabledEvent> event;
        {
            std::lock_guard lock(gLock);
            for (auto it = gEvents.begin(); it != gEvents.end(); ++it) {
                if (&(*it)->entry == entry) {
                    // Ownership moves to the local pointer, so the entry stays alive for the
                    // minidriver's routine, which runs after the lock is released and may itself
                    // signal events.
                    event = std::move(*it);
                    gEvents.erase(it);
                    break;
                }
            }
        }
        if (!event || !host.descriptor || !host.descriptor->StreamHeader.DeviceEventRoutine)
            continue;
        HW_EVENT_DESCRIPTOR descriptorOfEvent{};
        descriptorOfEvent.Enable = false;
        descriptorOfEvent.EventEntry = &event->entry;
        descriptorOfEvent.EventData = &event->data;
        descriptorOfEvent.DeviceExtension = host.hwExtension;
        host.descriptor->StreamHeader.DeviceEventRoutine(&descriptorOfEvent);
    }
    events_.clear();
}

// Adds up the signals of this client's events only, as gEvents holds those of other clients too.
// Disabling discards the counts, so the total is 0 afterwards.
ULONG KsClient::DeviceEventsSignalled() const
{
    ULONG total = 0;
    std::lock_guard lock(gLock);
    for (const auto& event : gEvents) {
        for (KSEVENT_ENTRY* entry : events_) {
            if (&event->entry == entry)
                total += event->signalled;
        }
    }
    return total;
}

} // namespace ks
