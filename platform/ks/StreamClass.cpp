#include "platform/ks/StreamClass.h"

#include "platform/wdm/BugCheck.h"
#include "platform/wdm/Pool.h"
#include "platform/wdm/Power.h"

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace {

constexpr ULONG kStreamClassTag = 0x53727453; // "StrS"
// The minidriver's extension follows the host's record, aligned as pool is.
constexpr size_t kHostPart = 16;

// The host's record of one class device.
struct ClassDevice {
    PDEVICE_OBJECT self = nullptr;
    PDEVICE_OBJECT lower = nullptr;
    PDEVICE_OBJECT physical = nullptr;
    HW_INITIALIZATION_DATA init{};
    PVOID hwExtension = nullptr;
    HW_STREAM_DESCRIPTOR* descriptor = nullptr; // pool
    bool initialized = false;
};

// An adapter SRB the host sent and waits for.
struct SentSrb {
    HW_STREAM_REQUEST_BLOCK srb;
    KEVENT done;
};

std::mutex gLock;
std::map<PDRIVER_OBJECT, HW_INITIALIZATION_DATA> gDrivers; // registered minidrivers
std::set<PHW_STREAM_REQUEST_BLOCK> gOutstanding; // SRBs sent and not completed
std::atomic<LONG> gRefused{0};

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

// Hands an adapter SRB to the minidriver and waits for its completion.
template <typename Fill> NTSTATUS sendAdapterSrb(ClassDevice& device, SRB_COMMAND command, Fill fill)
{
    auto sent = std::make_unique<SentSrb>();
    std::memset(&sent->srb, 0, sizeof(sent->srb));
    HW_STREAM_REQUEST_BLOCK& srb = sent->srb;
    srb.SizeOfThisPacket = sizeof(srb);
    srb.Command = command;
    srb.Status = STATUS_PENDING;
    srb.HwDeviceExtension = device.hwExtension;
    if (device.init.PerRequestExtensionSize) {
        srb.SRBExtension
            = ExAllocatePoolWithTag(NonPagedPool, device.init.PerRequestExtensionSize, kStreamClassTag);
        if (!srb.SRBExtension)
            return STATUS_INSUFFICIENT_RESOURCES;
        std::memset(srb.SRBExtension, 0, device.init.PerRequestExtensionSize);
    }
    fill(srb);
    KeInitializeEvent(&sent->done, NotificationEvent, false);
    {
        std::lock_guard lock(gLock);
        gOutstanding.insert(&srb);
    }
    device.init.HwReceivePacket(&srb);
    KeWaitForSingleObject(&sent->done, Executive, KernelMode, false, nullptr);
    if (srb.SRBExtension)
        ExFreePoolWithTag(srb.SRBExtension, kStreamClassTag);
    return srb.Status;
}

NTSTATUS signalDone(PDEVICE_OBJECT, PIRP, PVOID context)
{
    KeSetEvent(static_cast<PKEVENT>(context), IO_NO_INCREMENT, false);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

NTSTATUS forwardAndWait(ClassDevice& device, PIRP irp)
{
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, false);
    IoCopyCurrentIrpStackLocationToNext(irp);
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
    config.PhysicalDeviceObject = device.lower;
    config.RealPhysicalDeviceObject = device.physical;
    config.Irp = irp;
    NTSTATUS status = sendAdapterSrb(device, SRB_INITIALIZE_DEVICE,
        [&](HW_STREAM_REQUEST_BLOCK& srb) { srb.CommandData.ConfigInfo = &config; });
    if (!NT_SUCCESS(status))
        return status;
    device.initialized = true;
    const ULONG size = config.StreamDescriptorSize;
    if (size < sizeof(HW_STREAM_HEADER))
        return STATUS_INVALID_PARAMETER;
    device.descriptor
        = static_cast<HW_STREAM_DESCRIPTOR*>(ExAllocatePoolWithTag(NonPagedPool, size, kStreamClassTag));
    if (!device.descriptor)
        return STATUS_INSUFFICIENT_RESOURCES;
    std::memset(device.descriptor, 0, size);
    status = sendAdapterSrb(device, SRB_GET_STREAM_INFO,
        [&](HW_STREAM_REQUEST_BLOCK& srb) { srb.CommandData.StreamBuffer = device.descriptor; });
    if (!NT_SUCCESS(status))
        return status;
    // The streams the header announces must lie within the buffer the minidriver asked for.
    const HW_STREAM_HEADER& header = device.descriptor->StreamHeader;
    if (header.SizeOfHwStreamInformation != sizeof(HW_STREAM_INFORMATION)
        || sizeof(HW_STREAM_HEADER) + size_t(header.NumberOfStreams) * sizeof(HW_STREAM_INFORMATION) > size)
        return STATUS_INVALID_PARAMETER;
    return sendAdapterSrb(device, SRB_INITIALIZATION_COMPLETE, [](HW_STREAM_REQUEST_BLOCK&) {});
}

void stopAdapter(ClassDevice& device)
{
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
        NTSTATUS status = forwardAndWait(device, irp);
        if (NT_SUCCESS(status))
            status = startAdapter(device, irp);
        if (!NT_SUCCESS(status))
            stopAdapter(device);
        return completeIrp(irp, status);
    }
    case IRP_MN_REMOVE_DEVICE: {
        stopAdapter(device);
        IoSkipCurrentIrpStackLocation(irp);
        const NTSTATUS status = IoCallDriver(device.lower, irp);
        IoDetachDevice(device.lower);
        delete &device;
        IoDeleteDevice(self);
        return status;
    }
    default:
        IoSkipCurrentIrpStackLocation(irp);
        return IoCallDriver(device.lower, irp);
    }
}

NTSTATUS classPower(PDEVICE_OBJECT self, PIRP irp)
{
    PoStartNextPowerIrp(irp);
    IoSkipCurrentIrpStackLocation(irp);
    return PoCallDriver(classOf(self).lower, irp);
}

NTSTATUS classCreateClose(PDEVICE_OBJECT, PIRP irp)
{
    irp->IoStatus.Information = 0;
    return completeIrp(irp, STATUS_SUCCESS);
}

NTSTATUS classAddDevice(PDRIVER_OBJECT driver, PDEVICE_OBJECT physical)
{
    HW_INITIALIZATION_DATA init;
    {
        std::lock_guard lock(gLock);
        const auto found = gDrivers.find(driver);
        if (found == gDrivers.end())
            return STATUS_INVALID_DEVICE_REQUEST;
        init = found->second;
    }
    PDEVICE_OBJECT self = nullptr;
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
    self->Flags &= ~DO_DEVICE_INITIALIZING;
    return STATUS_SUCCESS;
}

} // namespace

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
    if (notificationType != DeviceRequestComplete) {
        ++gRefused;
        return;
    }
    {
        std::lock_guard lock(gLock);
        if (!srb || gOutstanding.erase(srb) == 0) {
            ++gRefused;
            return;
        }
    }
    // The SRB is the first member of its record.
    KeSetEvent(&reinterpret_cast<SentSrb*>(srb)->done, IO_NO_INCREMENT, false);
}

namespace ks {

LONG RefusedNotifications()
{
    return gRefused;
}

PVOID MinidriverExtension(PDEVICE_OBJECT classDevice)
{
    return classOf(classDevice).hwExtension;
}

const HW_STREAM_DESCRIPTOR* StreamDescriptor(PDEVICE_OBJECT classDevice)
{
    return classOf(classDevice).descriptor;
}

} // namespace ks
