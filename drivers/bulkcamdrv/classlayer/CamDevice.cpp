// The class layer's device: start-up, the adapter requests, power and the vendor requests.

#include "drivers/bulkcamdrv/classlayer/CamDevice.h"

#include "drivers/bulkcamdrv/classlayer/CamInternal.h"
#include "platform/ks/KsGuids.h"
#include "platform/usbd/Usbd.h"
#include "platform/wdm/Pnp.h"
#include "platform/wdm/Pool.h"
#include "platform/wdm/WorkItem.h"

#include <algorithm>
#include <cstring>

namespace {

// Returns null when the pool is exhausted, so callers test the result. Blocks carry kCamPoolTag
// and have to be freed with the same tag.
PVOID poolZeroed(size_t size)
{
    PVOID block = ExAllocatePoolWithTag(NonPagedPool, size, kCamPoolTag);
    if (block)
        std::memset(block, 0, size);
    return block;
}

// TransferBufferLength works both ways: it goes down as the room in buffer and comes back as the
// bytes transferred. A short reply is still a success here, so callers compare *received with what
// they need.
NTSTATUS getDescriptor(CamDevice& device, UCHAR type, PVOID buffer, ULONG length, ULONG* received)
{
    URB urb{};
    _URB_CONTROL_DESCRIPTOR_REQUEST& request = urb.UrbControlDescriptorRequest;
    request.Hdr.Length = sizeof(request);
    request.Hdr.Function = URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE;
    request.DescriptorType = type;
    request.TransferBuffer = buffer;
    request.TransferBufferLength = length;
    const NTSTATUS status = CamSubmitUrb(device, &urb);
    *received = NT_SUCCESS(status) ? request.TransferBufferLength : 0;
    return status;
}

// The whole configuration descriptor into pool: 64 bytes first, then as long as it says.
NTSTATUS readConfiguration(CamDevice& device)
{
    ULONG size = 64;
    // A descriptor of 200 bytes takes both rounds: the first reads 64 bytes and learns
    // wTotalLength = 200, the second reads into a block of 200. One that claims to be longer still
    // on the second round is given up as a data error instead of being chased further.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto* configuration = static_cast<PUSB_CONFIGURATION_DESCRIPTOR>(poolZeroed(size));
        if (!configuration)
            return STATUS_INSUFFICIENT_RESOURCES;
        ULONG received = 0;
        const NTSTATUS status
            = getDescriptor(device, USB_CONFIGURATION_DESCRIPTOR_TYPE, configuration, size, &received);
        if (!NT_SUCCESS(status) || received < sizeof(USB_CONFIGURATION_DESCRIPTOR)
            || configuration->wTotalLength < sizeof(USB_CONFIGURATION_DESCRIPTOR)) {
            ExFreePoolWithTag(configuration, kCamPoolTag);
            return NT_SUCCESS(status) ? STATUS_DEVICE_DATA_ERROR : status;
        }
        if (configuration->wTotalLength <= size) {
            // The block was zeroed, so a short reply would leave a tail of zeros that later
            // parsing would take for descriptors.
            if (received < configuration->wTotalLength) {
                ExFreePoolWithTag(configuration, kCamPoolTag);
                return STATUS_DEVICE_DATA_ERROR;
            }
            device.configuration = configuration;
            return STATUS_SUCCESS;
        }
        size = configuration->wTotalLength;
        ExFreePoolWithTag(configuration, kCamPoolTag);
    }
    return STATUS_DEVICE_DATA_ERROR;
}

// The index-th endpoint descriptor of an interface descriptor of the configuration.
const USB_ENDPOINT_DESCRIPTOR* endpointOf(
    PUSB_CONFIGURATION_DESCRIPTOR configuration, PUSB_INTERFACE_DESCRIPTOR interface, ULONG index)
{
    const UCHAR* const end = reinterpret_cast<const UCHAR*>(configuration) + configuration->wTotalLength;
    const UCHAR* at = reinterpret_cast<const UCHAR*>(interface) + interface->bLength;
    // Each step needs two readable bytes (length and type), a non-zero length, without which the
    // walk would never advance, and a descriptor that ends inside the configuration.
    for (ULONG seen = 0; at + 2 <= end && at[0] != 0 && at + at[0] <= end; at += at[0]) {
        // The next interface descriptor ends this setting's endpoints, so an index beyond them
        // gives null and not an endpoint of another setting.
        if (at[1] == USB_INTERFACE_DESCRIPTOR_TYPE)
            return nullptr;
        // seen advances only on endpoint descriptors, since the && reaches it last; class-specific
        // descriptors in between do not shift the index.
        if (at[1] == USB_ENDPOINT_DESCRIPTOR_TYPE && at[0] >= sizeof(USB_ENDPOINT_DESCRIPTOR)
            && seen++ == index)
            return reinterpret_cast<const USB_ENDPOINT_DESCRIPTOR*>(at);
    }
    return nullptr;
}

// Builds the select-configuration URB, lets the camera's Configure operation adjust the interface
// record inside it, submits it, and then fills device.pipes, the roles and the device's own copy
// of the interface. The steps are chained through status: after a failure the later ones are
// skipped, and the temporary blocks are freed at the end either way.
NTSTATUS selectConfiguration(CamDevice& device, PVOID context)
{
    PUSB_CONFIGURATION_DESCRIPTOR configuration = device.configuration;
    const ULONG interfaces = std::max<ULONG>(configuration->bNumInterfaces, 1);
    // The extra zeroed entry ends the list: USBD_CreateConfigurationRequestEx stops at a null
    // InterfaceDescriptor.
    auto* list = static_cast<PUSBD_INTERFACE_LIST_ENTRY>(
        poolZeroed(sizeof(USBD_INTERFACE_LIST_ENTRY) * (interfaces + 1)));
    if (!list)
        return STATUS_INSUFFICIENT_RESOURCES;
    PUSB_INTERFACE_DESCRIPTOR first
        = USBD_ParseConfigurationDescriptorEx(configuration, configuration, -1, -1, -1, -1, -1);
    // The camera's operations see the setting of the first interface with the most pipes, the
    // one its streams run on: an isochronous camera's setting 0 has none and it picks another
    // alternate setting before it streams.
    for (LONG alternate = 1; first && alternate < 256; ++alternate) {
        PUSB_INTERFACE_DESCRIPTOR other = USBD_ParseConfigurationDescriptorEx(
            configuration, configuration, first->bInterfaceNumber, alternate, -1, -1, -1);
        // Strictly more endpoints are needed to replace the choice, so among equal settings the
        // lowest alternate number wins. With 0, 3 and 3 endpoints in settings 0, 1 and 2, setting
        // 1 is taken.
        if (other && other->bNumEndpoints > first->bNumEndpoints)
            first = other;
    }
    for (ULONG i = 0; i < interfaces; ++i)
        list[i].InterfaceDescriptor = first;
    PURB urb = first ? USBD_CreateConfigurationRequestEx(configuration, list) : nullptr;
    NTSTATUS status = urb ? STATUS_SUCCESS : STATUS_INSUFFICIENT_RESOURCES;
    PUSBD_INTERFACE_INFORMATION selected = urb ? list[0].Interface : nullptr;
    classlayer::PipeConfig configs[kCamMaxPipes] = {};
    // configs has kCamMaxPipes entries and Configure is told to fill one for each pipe, so the
    // count has to be checked before the call.
    if (NT_SUCCESS(status) && selected->NumberOfPipes > kCamMaxPipes)
        status = STATUS_INVALID_PARAMETER;
    if (NT_SUCCESS(status))
        status = device.ops.Configure(device.busDevice, context, selected, configuration,
            selected->NumberOfPipes, configs, &device.deviceDescriptor);
    // The pipes as configured: the setting selected may have fewer (none until the camera
    // picks its streaming setting; their descriptors describe them), and its interface record
    // is only as long as its own.
    PUSBD_INTERFACE_INFORMATION configured = nullptr;
    if (NT_SUCCESS(status)) {
        configured = static_cast<PUSBD_INTERFACE_INFORMATION>(poolZeroed(selected->Length));
        if (configured)
            std::memcpy(configured, selected, selected->Length);
        else
            status = STATUS_INSUFFICIENT_RESOURCES;
    }
    if (NT_SUCCESS(status))
        status = CamSubmitUrb(device, urb);
    if (NT_SUCCESS(status)) {
        classlayer::PipeDescription described[kCamMaxPipes] = {};
        device.pipeCount = configured->NumberOfPipes;
        for (ULONG p = 0; p < device.pipeCount; ++p) {
            CamPipe& pipe = device.pipes[p];
            if (p < selected->NumberOfPipes) {
                const USBD_PIPE_INFORMATION& info = selected->Pipes[p];
                pipe.type = info.PipeType;
                // Bit 7 of an endpoint address is its direction: 0x81 is endpoint 1 IN, 0x01 is
                // endpoint 1 OUT.
                pipe.in = (info.EndpointAddress & 0x80) ? 1 : 0;
                pipe.maxPacket = info.MaximumPacketSize;
            } else if (const USB_ENDPOINT_DESCRIPTOR* endpoint = endpointOf(configuration, first, p)) {
                pipe.type = USBD_PIPE_TYPE(endpoint->bmAttributes & USB_ENDPOINT_TYPE_MASK);
                pipe.in = (endpoint->bEndpointAddress & 0x80) ? 1 : 0;
                pipe.maxPacket = endpoint->wMaxPacketSize;
            }
            pipe.config = configs[p];
            // The lock and both lists are set up for pipes the selected setting lacks as well,
            // because a later alternate setting can bring them into use.
            KeInitializeSpinLock(&pipe.lock);
            InitializeListHead(&pipe.inFlight);
            InitializeListHead(&pipe.parked);
            described[p] = {pipe.type, pipe.in != 0, pipe.config};
        }
        status = classlayer::ChoosePipeRoles(described, device.pipeCount, device.roles);
    }
    if (NT_SUCCESS(status)) {
        device.configurationHandle = urb->UrbSelectConfiguration.ConfigurationHandle;
        // The copy gets the larger of the two lengths so that it has room for the pipes as
        // configured, even when the selected setting reported fewer. Only selected->Length bytes
        // are copied; the rest stays zero.
        const ULONG length = std::max(configured->Length, selected->Length);
        device.interface = static_cast<PUSBD_INTERFACE_INFORMATION>(poolZeroed(length));
        if (device.interface) {
            std::memcpy(device.interface, selected, selected->Length);
            device.interface->Length = length;
        } else {
            status = STATUS_INSUFFICIENT_RESOURCES;
        }
    }
    if (configured)
        ExFreePoolWithTag(configured, kCamPoolTag);
    // selected points into this URB, so nothing may use it from here on. USBD allocated the block,
    // hence its tag and not the class layer's.
    if (urb)
        ExFreePoolWithTag(urb, kUsbdUrbTag);
    ExFreePoolWithTag(list, kCamPoolTag);
    return status;
}

// Clearing the pointers makes a second call harmless, and CamCloseDevice recognises a closed
// device by the null configuration and interface.
void freeDescriptors(CamDevice& device)
{
    if (device.configuration)
        ExFreePoolWithTag(device.configuration, kCamPoolTag);
    if (device.interface)
        ExFreePoolWithTag(device.interface, kCamPoolTag);
    if (device.jpegScratch)
        ExFreePoolWithTag(device.jpegScratch, kCamPoolTag);
    device.configuration = nullptr;
    device.interface = nullptr;
    device.jpegScratch = nullptr;
}

// Brings the record from raw extension memory to a configured device. The locks, semaphores,
// stackDevice and state have to be set before the first descriptor request, because CamSubmitUrb
// depends on them.
NTSTATUS startDevice(CamDevice& device, PHW_STREAM_REQUEST_BLOCK srb, PVOID context)
{
    PORT_CONFIGURATION_INFORMATION& config = *srb->CommandData.ConfigInfo;
    // A USB device is reached through its bus driver and has no port or memory ranges of its own,
    // so a configuration that lists some is not for this driver.
    if (config.NumberOfAccessRanges != 0)
        return STATUS_NO_SUCH_DEVICE;
    device.classDevice = config.ClassDeviceObject;
    device.classDevice->Flags |= DO_DIRECT_IO;
    device.classDevice->Flags &= ~DO_DEVICE_INITIALIZING;
    device.busDevice = config.PhysicalDeviceObject;
    device.stackDevice
        = config.RealPhysicalDeviceObject ? config.RealPhysicalDeviceObject : config.PhysicalDeviceObject;
    device.signature = kCamDeviceSignature;
    device.numberOfStreams = 1;
    // CamSubmitUrb refuses requests while the state is CamDeviceClosed, so this has to come before
    // getDescriptor.
    device.state = CamDeviceInitialising;
    device.power = PowerDeviceD0;
    KeInitializeSpinLock(&device.lock);
    for (ULONG s = 0; s < kCamMaxStreams; ++s) {
        device.resetCounters[s] = -1;
        InitializeListHead(&device.control[s].waiting);
    }
    // Both semaphores start at 1 with a limit of 1, so they work as locks with one holder at a
    // time.
    KeInitializeSemaphore(&device.streamSemaphore, 1, 1);
    KeInitializeSemaphore(&device.urbSemaphore, 1, 1);

    ULONG received = 0;
    NTSTATUS status = getDescriptor(device, USB_DEVICE_DESCRIPTOR_TYPE, &device.deviceDescriptor,
        sizeof(device.deviceDescriptor), &received);
    // A short device descriptor is an error, since the camera's Configure operation receives the
    // structure and would see zeros or stale bytes in its tail.
    if (NT_SUCCESS(status) && received != sizeof(device.deviceDescriptor))
        status = STATUS_DEVICE_DATA_ERROR;
    if (NT_SUCCESS(status))
        status = readConfiguration(device);
    if (NT_SUCCESS(status))
        status = selectConfiguration(device, context);
    if (NT_SUCCESS(status))
        status = device.ops.Initialize(device.busDevice, context);
    // Undoes a partial start. Configure with a null interface tells the camera to free what it
    // kept, and the closed state then makes CamSubmitUrb turn down further requests.
    if (!NT_SUCCESS(status)) {
        freeDescriptors(device);
        device.ops.Configure(device.busDevice, context, nullptr, nullptr, 0, nullptr, nullptr);
        device.state = CamDeviceClosed;
        return status;
    }
    // The count was 1 until the pipe roles were known. It now sizes the stream descriptor, which
    // completeStreamInfo fills with the same number of entries: 72 + 2 * 136 = 344 bytes for two
    // streams.
    device.numberOfStreams = device.roles.streams;
    config.StreamDescriptorSize
        = ULONG(sizeof(HW_STREAM_HEADER) + device.numberOfStreams * sizeof(HW_STREAM_INFORMATION));
    device.state = CamDeviceStarted;
    return STATUS_SUCCESS;
}

// Counts the enabled events instead of keeping a flag, so disabling one leaves the others in
// force. The interlocked calls keep the count right when enables and disables overlap.
NTSTATUS stillButtonEvent(HW_EVENT_DESCRIPTOR* descriptor)
{
    auto* device = static_cast<CamDevice*>(descriptor->DeviceExtension);
    if (descriptor->Enable)
        InterlockedIncrement(&device->eventsEnabled);
    else
        InterlockedDecrement(&device->eventsEnabled);
    return STATUS_SUCCESS;
}

const KSEVENT_ITEM kStillButtonItem = {0, sizeof(KSEVENTDATA), 0, nullptr, nullptr, nullptr};
KSEVENT_SET gStillButtonSet[1] = {{&KSEVENTSETID_VIDCAPTOSTI, 1, &kStillButtonItem}};

// The 1 in the handler slot is not an address: the stream class reads that slot as a "get
// supported" flag. The null set slot makes the property read-only. The same holds for the
// dropped-frames item.
const KSPROPERTY_ITEM kConnectionItems[] = {
    {KSPROPERTY_CONNECTION_ALLOCATORFRAMING, {reinterpret_cast<PVOID>(1)}, sizeof(KSPROPERTY),
        sizeof(KSALLOCATOR_FRAMING), {nullptr}, nullptr, 0, nullptr, nullptr, 0},
};
const KSPROPERTY_ITEM kDroppedFramesItems[] = {
    {KSPROPERTY_DROPPEDFRAMES_CURRENT, {reinterpret_cast<PVOID>(1)},
        sizeof(KSPROPERTY_DROPPEDFRAMES_CURRENT_S), sizeof(KSPROPERTY_DROPPEDFRAMES_CURRENT_S), {nullptr},
        nullptr, 0, nullptr, nullptr, 0},
};
KSPROPERTY_SET gStreamPropertySets[2] = {
    {&KSPROPSETID_Connection, 1, kConnectionItems, 0, nullptr},
    {&PROPSETID_VIDCAP_DROPPEDFRAMES, 1, kDroppedFramesItems, 0, nullptr},
};

// Writes into the buffer whose size startDevice reported in StreamDescriptorSize, so
// numberOfStreams must not change between the two. The format arrays are not filled in here.
void completeStreamInfo(CamDevice& device, PHW_STREAM_REQUEST_BLOCK srb)
{
    HW_STREAM_HEADER& header = srb->CommandData.StreamBuffer->StreamHeader;
    header.NumberOfStreams = device.numberOfStreams;
    header.SizeOfHwStreamInformation = sizeof(HW_STREAM_INFORMATION);
    header.Topology = nullptr;
    if (device.options & kCamOptionStillButtonEvent) {
        header.NumDevEventArrayEntries = 1;
        header.DeviceEventsArray = gStillButtonSet;
        header.DeviceEventRoutine = stillButtonEvent;
    }
    // StreamInfo is declared as one element, but the entries for further streams follow it
    // directly in the same buffer.
    HW_STREAM_INFORMATION* streams = &srb->CommandData.StreamBuffer->StreamInfo;
    for (ULONG s = 0; s < device.numberOfStreams; ++s) {
        HW_STREAM_INFORMATION& info = streams[s];
        info.NumberOfPossibleInstances = 1;
        info.DataFlow = KSPIN_DATAFLOW_OUT;
        info.DataAccessible = true;
        // Stream 0 is the video stream and stream 1 the still stream, the numbering the rest of
        // the layer uses for its arrays.
        info.Category = s == 0 ? &PINNAME_VIDEO_CAPTURE : &PINNAME_VIDEO_STILL;
        info.Name = info.Category;
        info.NumStreamPropArrayEntries = 2;
        info.StreamPropertiesArray = gStreamPropertySets;
    }
}

// The private interface: the slots after the INTERFACE header.
struct CamPrivateInterface {
    INTERFACE header;
    decltype(&CamWaitOnDeviceEvent) waitOnDeviceEvent;
    decltype(&CamBulkReadWrite) bulkReadWrite;
    NTSTATUS (*setVideoFormat)(PVOID deviceContext, PHW_STREAM_REQUEST_BLOCK srb);
    decltype(&CamSetIsoPipeState) setIsoPipeState;
    decltype(&CamCancelBulkReadWrite) cancelBulkReadWrite;
};
// The callers see this layout as a binary interface: 32 bytes of INTERFACE and five 8-byte
// pointers make 72. A change in the order or number of the slots breaks them.
static_assert(sizeof(CamPrivateInterface) == 72);

// The interface is not reference counted: its Context is the device extension itself, and holding
// a reference does not keep that alive.
void referenceNothing(PVOID) { }

// Handles the query for the private interface, which reaches the driver as an unknown command.
// Other requests give STATUS_NOT_IMPLEMENTED; an interface query with a different GUID, size or
// version gives STATUS_NOT_SUPPORTED and leaves the caller's buffer untouched.
NTSTATUS answerUnknownCommand(CamDevice& device, PHW_STREAM_REQUEST_BLOCK srb)
{
    PIRP irp = srb->Irp;
    if (!irp)
        return STATUS_NOT_IMPLEMENTED;
    PIO_STACK_LOCATION location = IoGetCurrentIrpStackLocation(irp);
    if (location->MajorFunction != IRP_MJ_PNP || location->MinorFunction != IRP_MN_QUERY_INTERFACE)
        return STATUS_NOT_IMPLEMENTED;
    const auto& query = location->Parameters.QueryInterface;
    // The size has to match exactly, because the memset below writes the whole structure into the
    // caller's buffer.
    if (!IsEqualGUID(*query.InterfaceType, kCamPrivateInterface) || query.Size != sizeof(CamPrivateInterface)
        || query.Version != kCamInterfaceVersion)
        return STATUS_NOT_SUPPORTED;
    auto* answer = reinterpret_cast<CamPrivateInterface*>(query.Interface);
    std::memset(answer, 0, sizeof(*answer));
    answer->header.Size = sizeof(CamPrivateInterface);
    answer->header.Version = kCamInterfaceVersion;
    answer->header.Context = &device;
    answer->header.InterfaceReference = referenceNothing;
    answer->header.InterfaceDereference = referenceNothing;
    answer->waitOnDeviceEvent = CamWaitOnDeviceEvent;
    answer->bulkReadWrite = CamBulkReadWrite;
    answer->setVideoFormat = CamSetVideoFormat;
    answer->setIsoPipeState = CamSetIsoPipeState;
    answer->cancelBulkReadWrite = CamCancelBulkReadWrite;
    // The IRP gets its status here in addition to the SRB, which ClassAdapterReceivePacket fills
    // from the return value.
    irp->IoStatus.Status = STATUS_SUCCESS;
    return STATUS_SUCCESS;
}

// Streaming is touched on the direct moves between D0 and D3; other changes just record the new
// state. A request for the state already in force succeeds without doing anything.
NTSTATUS changePower(CamDevice& device, PVOID context, ULONG state)
{
    const auto wanted = DEVICE_POWER_STATE(state);
    if (wanted == device.power)
        return STATUS_SUCCESS;
    if (wanted < PowerDeviceD0 || wanted > PowerDeviceD3)
        return STATUS_INVALID_PARAMETER;
    CamStream* video = device.streams[0];
    const bool isoVideo = video && video->transferKind == kCamTransferIso;
    // Streaming is not restarted here. Clearing stoppedForPipeState and raising error leaves the
    // restart to the watchdog.
    if (wanted == PowerDeviceD0 && device.power == PowerDeviceD3 && isoVideo) {
        video->stoppedForPipeState = false;
        video->error = true; // the watchdog resets it
    }
    if (wanted == PowerDeviceD3 && device.power == PowerDeviceD0) {
        if (isoVideo && video->streaming) {
            video->stoppedForPipeState = true;
            CamStopIsoStreaming(*video, true);
        }
        // The camera is told to stop stream 0 even when no video stream is open or it is not
        // isochronous.
        device.ops.StopCapture(device.busDevice, context, 0);
    }
    device.power = wanted;
    return STATUS_SUCCESS;
}

// Closes the device once no stream is open: the camera's uninitialize operation, the
// descriptors freed.
void uninitialize(CamDevice& device, PVOID context)
{
    // The streams are stopped while the device still accepts URBs; once the state is closed,
    // CamSubmitUrb fails whatever they would send.
    for (CamStream* stream : device.streams) {
        if (stream)
            CamStopStreaming(*stream);
    }
    device.state = CamDeviceClosed;
    if (device.openCounts[0] == 0 && device.openCounts[1] == 0)
        CamCloseDevice(device, context);
}

// Arguments of a vendor request on their way to a work item, in one pool block with the data bytes
// behind them. The work routine owns the block once it is queued and frees it.
struct DeferredVendor {
    PIO_WORKITEM item;
    CamDevice* device;
    UCHAR request;
    USHORT value, index;
    BOOLEAN in;
    ULONG length;
    UCHAR data[1]; // length bytes
};

void deferredVendorWork(PDEVICE_OBJECT, PVOID context)
{
    auto* deferred = static_cast<DeferredVendor*>(context);
    // A local copy, because CamVendorRequest writes the received count back through the pointer.
    // Its status is dropped, as the caller has long returned.
    ULONG length = deferred->length;
    CamVendorRequest(*deferred->device, deferred->request, deferred->value, deferred->index, deferred->data,
        &length, deferred->in);
    // The work item goes first: its pointer is stored in the block freed next.
    IoFreeWorkItem(deferred->item);
    ExFreePoolWithTag(deferred, kCamPoolTag);
}

} // namespace

void CamCloseDevice(CamDevice& device, PVOID context)
{
    if (!device.configuration && !device.interface)
        return; // closed already, or never opened
    // The camera's operation runs before the descriptors are freed, so it can still rely on them.
    // The test above keeps it from running twice for one start.
    if (device.ops.Uninitialize)
        device.ops.Uninitialize(device.busDevice, context);
    freeDescriptors(device);
}

// Sends one URB and waits for its end, so the URB may live on the caller's stack. urbSemaphore
// lets one request through at a time. Because it blocks, it has to be called at PASSIVE_LEVEL.
NTSTATUS CamSubmitUrb(CamDevice& device, PURB urb)
{
    if (device.state == CamDeviceClosed)
        return STATUS_DEVICE_DATA_ERROR;
    KeWaitForSingleObject(&device.urbSemaphore, Executive, KernelMode, false, nullptr);
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, false);
    IO_STATUS_BLOCK status{};
    PIRP irp = IoBuildDeviceIoControlRequest(
        IOCTL_INTERNAL_USB_SUBMIT_URB, device.stackDevice, nullptr, 0, nullptr, 0, true, &done, &status);
    NTSTATUS result = STATUS_INSUFFICIENT_RESOURCES;
    if (irp) {
        // The USB stack looks for the URB in Argument1 of its own stack location, which is the
        // next one seen from here; the IRP itself carries no buffers.
        IoGetNextIrpStackLocation(irp)->Parameters.Others.Argument1 = urb;
        bool timedOut = false;
        if (IoCallDriver(device.stackDevice, irp) == STATUS_PENDING) {
            LARGE_INTEGER limit;
            // A negative value is a time relative to now, in units of 100 ns; a positive one would
            // be an absolute date.
            limit.QuadPart = -kCamUrbTimeout;
            if (KeWaitForSingleObject(&done, Executive, KernelMode, false, &limit) == STATUS_TIMEOUT) {
                // Not answered in time: it is cancelled and waited for.
                IoCancelIrp(irp);
                // This wait has no limit on purpose: done and status are on this stack frame and
                // the URB belongs to the caller, so returning before the IRP has completed would
                // let it write into memory that is gone.
                KeWaitForSingleObject(&done, Executive, KernelMode, false, nullptr);
                timedOut = true;
            }
        }
        // A request that timed out is reported as such even if it finished successfully just
        // before the cancel reached it.
        result = timedOut ? STATUS_IO_TIMEOUT : status.Status;
        // The IRP can succeed while the URB inside it carries an error, so both are checked.
        if (NT_SUCCESS(result) && USBD_ERROR(urb->UrbHeader.Status))
            result = STATUS_UNSUCCESSFUL;
    }
    KeReleaseSemaphore(&device.urbSemaphore, 0, 1, false);
    return result;
}

// The transfer runs on a nonpaged copy, so the USB stack never sees the caller's buffer. On a
// successful IN request the reply is copied back and *length becomes the bytes received; on
// failure both stay as they were. A null length means a request without data.
NTSTATUS CamVendorRequest(
    CamDevice& device, UCHAR request, USHORT value, USHORT index, PVOID buffer, ULONG* length, BOOLEAN in)
{
    const ULONG size = length ? *length : 0;
    PVOID copy = nullptr;
    if (size) {
        copy = poolZeroed(size);
        if (!copy)
            return STATUS_INSUFFICIENT_RESOURCES;
        if (!in)
            std::memcpy(copy, buffer, size);
    }
    URB urb{};
    _URB_CONTROL_VENDOR_OR_CLASS_REQUEST& vendor = urb.UrbControlVendorClassRequest;
    vendor.Hdr.Length = sizeof(vendor);
    vendor.Hdr.Function = URB_FUNCTION_VENDOR_DEVICE;
    // Without the short-transfer flag, a camera that answers with fewer bytes than asked for would
    // turn the request into an error.
    vendor.TransferFlags
        = in ? USBD_TRANSFER_DIRECTION_IN | USBD_SHORT_TRANSFER_OK : USBD_TRANSFER_DIRECTION_OUT;
    vendor.TransferBuffer = copy;
    vendor.TransferBufferLength = size;
    vendor.Request = request;
    vendor.Value = value;
    vendor.Index = index;
    const NTSTATUS status = CamSubmitUrb(device, &urb);
    // The received count is capped at size, so the copy back cannot run past the caller's buffer.
    if (NT_SUCCESS(status) && in && length) {
        *length = std::min(vendor.TransferBufferLength, size);
        std::memcpy(buffer, copy, *length);
    }
    if (copy)
        ExFreePoolWithTag(copy, kCamPoolTag);
    return status;
}

// Unlike the poolZeroed blocks, the buffer of 0x180000 bytes (1.5 MiB) is not cleared. A failed
// allocation leaves the pointer null, so the next call tries again.
PVOID CamJpegScratch(PVOID cameraContext)
{
    CamDevice& device = CamDeviceOfContext(cameraContext);
    if (!device.jpegScratch) {
        device.jpegScratchWanted = true;
        device.jpegScratch = ExAllocatePoolWithTag(NonPagedPool, kCamJpegScratchSize, kCamPoolTag);
    }
    return device.jpegScratch;
}

// The table is copied by value, so the caller's may go away afterwards. This has to happen before
// SRB_INITIALIZE_DEVICE, since startDevice calls Configure and Initialize through the copy.
VOID CamSetOperations(PVOID deviceExtension, const CameraOps& ops, ULONG interfaceVersion, ULONG options)
{
    auto* device = static_cast<CamDevice*>(deviceExtension);
    device->ops = ops;
    device->interfaceVersion = interfaceVersion;
    device->options = options;
}

PVOID ClassAdapterReceivePacket(
    PHW_STREAM_REQUEST_BLOCK srb, const CameraOps*, PDEVICE_OBJECT* stackDevice, BOOLEAN needsCompletion)
{
    auto& device = *static_cast<CamDevice*>(srb->HwDeviceExtension);
    PVOID context = CamCameraContext(&device);
    if (stackDevice)
        *stackDevice = device.stackDevice;
    // Without needsCompletion this is a plain lookup: the SRB is neither handled nor completed and
    // stays with the caller.
    if (!needsCompletion)
        return context;
    NTSTATUS status = STATUS_SUCCESS;
    switch (srb->Command) {
    case SRB_INITIALIZE_DEVICE:
        status = startDevice(device, srb, context);
        // startDevice has only now set stackDevice, so the value stored above was the one from
        // before the start.
        if (stackDevice)
            *stackDevice = device.stackDevice;
        break;
    case SRB_GET_STREAM_INFO:
        completeStreamInfo(device, srb);
        break;
    case SRB_OPEN_STREAM:
        status = CamOpenStream(device, srb);
        break;
    case SRB_CLOSE_STREAM:
        status = CamCloseStream(device, srb);
        break;
    case SRB_CHANGE_POWER_STATE:
        status = changePower(device, context, srb->CommandData.DeviceState);
        break;
    case SRB_UNINITIALIZE_DEVICE:
        uninitialize(device, context);
        break;
    case SRB_UNKNOWN_DEVICE_COMMAND:
        status = answerUnknownCommand(device, srb);
        break;
    // Nothing needs saving before the driver's pages go out, so the request simply succeeds.
    case SRB_PAGING_OUT_DRIVER:
        break;
    case SRB_SURPRISE_REMOVAL:
        device.removed = true;
        break;
    default:
        status = STATUS_NOT_IMPLEMENTED;
        break;
    }
    // The status has to be in place before the notification, which hands the SRB back to the
    // stream class; after it the SRB must not be touched.
    srb->Status = status;
    StreamClassDeviceNotification(DeviceRequestComplete, &device, srb);
    return context;
}

NTSTATUS SendVendorCommand(PVOID cameraContext, UCHAR request, USHORT value, USHORT index, PVOID buffer,
    ULONG* length, BOOLEAN directionIn)
{
    CamDevice& device = CamDeviceOfContext(cameraContext);
    // CamSubmitUrb waits, which is allowed at PASSIVE_LEVEL but not at raised IRQL, where the
    // request is queued instead.
    if (KeGetCurrentIrql() == PASSIVE_LEVEL)
        return CamVendorRequest(device, request, value, index, buffer, length, directionIn);
    // Later, from a work item, with a copy of the caller's bytes of its own.
    const ULONG size = length ? *length : 0;
    auto* deferred = static_cast<DeferredVendor*>(poolZeroed(sizeof(DeferredVendor) + size));
    if (!deferred)
        return STATUS_INSUFFICIENT_RESOURCES;
    deferred->item = IoAllocateWorkItem(device.classDevice);
    if (!deferred->item) {
        ExFreePoolWithTag(deferred, kCamPoolTag);
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    deferred->device = &device;
    deferred->request = request;
    deferred->value = value;
    deferred->index = index;
    deferred->in = directionIn;
    deferred->length = size;
    // For an IN request there is nothing to send, and the zeroed data bytes just serve as room for
    // the reply.
    if (size && !directionIn)
        std::memcpy(deferred->data, buffer, size);
    // From here on the block belongs to deferredVendorWork, which may already have freed it when
    // this call returns.
    IoQueueWorkItem(deferred->item, deferredVendorWork, DelayedWorkQueue, deferred);
    return STATUS_PENDING;
}

VOID CamSetDecodedFormat(PVOID cameraContext, BOOLEAN decoded)
{
    CamDeviceOfContext(cameraContext).decodedFormat = decoded;
}

// The pointer itself is kept, so the flag has to live as long as the device uses it, for instance
// inside the camera context.
VOID CamSetStartCommandFlag(PVOID cameraContext, ULONG* flag)
{
    CamDeviceOfContext(cameraContext).startCommandFlag = flag;
}

NTSTATUS CamRegisterAdapter(
    PDRIVER_OBJECT driver, PUNICODE_STRING registryPath, ULONG contextSize, PHW_RECEIVE_DEVICE_SRB receive)
{
    HW_INITIALIZATION_DATA init{};
    init.HwInitializationDataSize = sizeof(init);
    init.HwReceivePacket = receive;
    init.HwCancelPacket = AdapterCancelPacket;
    init.HwRequestTimeoutHandler = AdapterTimeoutPacket;
    // One allocation holds the CamDevice, rounded up to 16 bytes, and the camera context behind
    // it; CamCameraContext uses the same rounding to find the context.
    init.DeviceExtensionSize = CamDeviceExtensionSize(contextSize);
    init.PerStreamExtensionSize = CamStreamExtensionSize;
    init.PerRequestExtensionSize = CamReadExtensionSize;
    init.FilterInstanceExtensionSize = 0;
    init.BusMasterDMA = false;
    // This is an alignment mask, so 3 asks for 4-byte aligned buffers.
    init.BufferAlignment = 3;
    // The stream class then no longer serialises its calls into the driver, which is why the layer
    // has its own spin locks, semaphores and control queues.
    init.TurnOffSynchronization = true;
    init.DmaBufferSize = 0;
    return StreamClassRegisterAdapter(driver, registryPath, &init);
}
