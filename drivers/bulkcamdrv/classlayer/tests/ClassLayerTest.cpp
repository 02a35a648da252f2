// The class layer under a small minidriver of the tests, run by the stream-class host over the
// simulated bulk camera: start-up, streams opened and closed, reads queued and completed with
// their time stamps, pause and run, cancel, time-outs, surprise removal and power.

#include "drivers/bulkcamdrv/classlayer/CamDevice.h"
#include "platform/ks/KsClient.h"
#include "platform/ks/KsGuids.h"
#include "platform/usb/SimulatedCamera.h"
#include "platform/usbd/SimulatedCameraDevice.h"
#include "platform/usbd/UsbBus.h"
#include "platform/wdm/Kernel.h"
#include "platform/wdm/PnpManager.h"
#include "platform/wdm/Timer.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Two bytes a pixel: 64 * 48 * 2 = 6144 bytes a picture.
constexpr LONG kWidth = 64, kHeight = 48;
constexpr ULONG kPicture = kWidth * kHeight * 2;
// In 100 ns units, so 33.3 ms a frame or 30 frames a second.
constexpr LONGLONG kFrameTime = 333333;

// Counts the calls the class layer makes into the minidriver. It lives in the part of the device
// extension reserved in testMinidriverEntry and is read through the fixture's context(). Nothing
// here clears it, so the expected counts rest on the extension starting out zeroed.
struct TestCameraContext {
    int initialized, uninitialized, unconfigured, starts, stops, allocations, frees, framesDropped;
    ULONG pipesConfigured;
};

// Read by testConfigure while the device starts, so a test must set it before StartDevice; the
// fixture's destructor clears it for the next test.
bool gMultiplexed = false;

NTSTATUS testInitialize(PDEVICE_OBJECT, PVOID context)
{
    ++static_cast<TestCameraContext*>(context)->initialized;
    return STATUS_SUCCESS;
}
NTSTATUS testUninitialize(PDEVICE_OBJECT, PVOID context)
{
    ++static_cast<TestCameraContext*>(context)->uninitialized;
    return STATUS_SUCCESS;
}
NTSTATUS testStartCapture(PDEVICE_OBJECT, PVOID context, ULONG)
{
    ++static_cast<TestCameraContext*>(context)->starts;
    return STATUS_SUCCESS;
}
NTSTATUS testStopCapture(PDEVICE_OBJECT, PVOID context, ULONG)
{
    ++static_cast<TestCameraContext*>(context)->stops;
    return STATUS_SUCCESS;
}
// Every pipe a video data pipe, as the bulk camera's minidriver declares them.
NTSTATUS testConfigure(PDEVICE_OBJECT, PVOID context, PUSBD_INTERFACE_INFORMATION interface,
    PUSB_CONFIGURATION_DESCRIPTOR, ULONG pipes, classlayer::PipeConfig* configs, USB_DEVICE_DESCRIPTOR*)
{
    auto* camera = static_cast<TestCameraContext*>(context);
    // A null interface is the call that undoes the configuration; there is no pipe array to fill
    // then.
    if (!interface) {
        ++camera->unconfigured;
        return STATUS_SUCCESS;
    }
    for (ULONG p = 0; p < pipes; ++p)
        configs[p] = {classlayer::kStreamVideo, classlayer::kPipeData};
    // The other plan: the frame pipe serves both streams, the first pipe is not used.
    if (gMultiplexed && pipes == 2)
        configs[0] = {0, 0},
        configs[1] = {classlayer::kStreamVideo | classlayer::kStreamStill, classlayer::kPipeMultiplexed};
    camera->pipesConfigured = pipes;
    return STATUS_SUCCESS;
}
NTSTATUS testAllocate(PDEVICE_OBJECT, PVOID context, ULONG* rawFrameLength, PVOID, ULONG)
{
    ++static_cast<TestCameraContext*>(context)->allocations;
    *rawFrameLength = kPicture;
    return STATUS_SUCCESS;
}
NTSTATUS testFree(PDEVICE_OBJECT, PVOID context, ULONG)
{
    ++static_cast<TestCameraContext*>(context)->frees;
    return STATUS_SUCCESS;
}
// Called without buffers: the frame being assembled is dropped.
NTSTATUS testProcessRawFrame(PDEVICE_OBJECT, PVOID context, PVOID, PVOID frameBuffer, ULONG,
    PVOID rawFrameBuffer, ULONG, ULONG, ULONG*, ULONG)
{
    // With either buffer present the call is left alone, since the tests fill and complete their
    // reads from laterRoutine and not from camera data.
    if (!frameBuffer && !rawFrameBuffer)
        ++static_cast<TestCameraContext*>(context)->framesDropped;
    return STATUS_SUCCESS;
}

NTSTATUS testState(PDEVICE_OBJECT, PVOID)
{
    return STATUS_SUCCESS;
}

// The entries are positional, so their order must follow the declaration of CameraOps. testState
// fills two slots, as neither needs to do more than succeed.
const CameraOps gTestOps = {0, testInitialize, testUninitialize, nullptr, nullptr, testProcessRawFrame,
    testStartCapture, testStopCapture, testConfigure, testState, testState, testAllocate, testFree};

// The one format range of both streams. FormatSize must cover the whole video range and not just
// its KSDATARANGE head, as readers go by it to find the end. It has to stay in place, because
// gTestFormats keeps a pointer into it.
KS_DATARANGE_VIDEO gTestRange = [] {
    KS_DATARANGE_VIDEO range{};
    range.DataRange.FormatSize = sizeof(range);
    range.DataRange.SampleSize = kPicture;
    range.DataRange.MajorFormat = KSDATAFORMAT_TYPE_VIDEO;
    range.DataRange.Specifier = KSDATAFORMAT_SPECIFIER_VIDEOINFO;
    return range;
}();
PKSDATAFORMAT gTestFormats[1] = {&gTestRange.DataRange};

// The control SRBs the minidriver's hook saw, in order; with gNestOnce the first one sends a
// second control SRB to the class layer while it is being handled.
std::vector<ULONG> gHookLog;
bool gNestOnce = false;
// Logged when the nested call returns, with a value apart from the SRB commands in the log, so
// that the log shows whether the nested request was handled before or after that return.
constexpr ULONG kNestedReturned = 0xFFFF;

VOID testControlHook(PHW_STREAM_REQUEST_BLOCK srb, PVOID, BOOLEAN* needsCompletion)
{
    gHookLog.push_back(srb->Command);
    *needsCompletion = false;
    // Cleared before the nested request is sent, or the hook would nest again when it is called
    // for that one.
    if (gNestOnce) {
        gNestOnce = false;
        // Static, because the nested request is still waiting when this function returns and is
        // handled after that; on the stack, both the request and its extension would be gone by
        // then.
        static HW_STREAM_REQUEST_BLOCK nested;
        static UCHAR extension[sizeof(CamRead)];
        // The copy keeps the device and stream of the first request, so both go to the same
        // stream's queue. It gets an extension of its own, so that the two requests do not share
        // per-request memory.
        nested = *srb;
        nested.Command = SRB_PROPOSE_DATA_FORMAT;
        nested.SRBExtension = extension;
        ClassReceiveControlPacket(&nested);
        gHookLog.push_back(kNestedReturned);
    }
}

// The minidriver's entry for SRBs. Cases that break have added the minidriver's part and pass the
// request on to the class layer at the end; cases that return have completed it themselves and
// must not pass it on, or it would be completed twice.
VOID testAdapterReceive(PHW_STREAM_REQUEST_BLOCK srb)
{
    switch (srb->Command) {
    case SRB_OPEN_STREAM:
        // The hook takes three parameters where the field's type takes the SRB alone, so the cast
        // goes by way of a plain function pointer. The caller must cast it back to the hook's own
        // type before calling it.
        srb->StreamObject->ReceiveControlPacket
            = reinterpret_cast<PHW_RECEIVE_DEVICE_SRB>(reinterpret_cast<void (*)()>(testControlHook));
        break;
    case SRB_INITIALIZE_DEVICE:
        // The operations have to be set before the class layer sees this request, which happens in
        // the call after the switch.
        CamSetOperations(srb->HwDeviceExtension, gTestOps, kCamInterfaceVersion, kCamDefaultOptions);
        break;
    case SRB_GET_STREAM_INFO: {
        HW_STREAM_INFORMATION* streams = &srb->CommandData.StreamBuffer->StreamInfo;
        // Two entries, because both pipe plans of testConfigure come to two streams.
        for (int s = 0; s < 2; ++s) {
            streams[s].NumberOfFormatArrayEntries = 1;
            streams[s].StreamFormatsArray = gTestFormats;
        }
        break;
    }
    case SRB_INITIALIZATION_COMPLETE: // the minidriver's own, as the camera's queries the interface
        // The status must be in place before the notification, which hands the request back to the
        // stream class.
        srb->Status = STATUS_SUCCESS;
        StreamClassDeviceNotification(DeviceRequestComplete, srb->HwDeviceExtension, srb);
        return;
    case SRB_GET_DATA_INTERSECTION: {
        STREAM_DATA_INTERSECT_INFO& intersect = *srb->CommandData.IntersectInfo;
        constexpr ULONG kSize = sizeof(KS_DATAFORMAT_VIDEOINFOHEADER);
        srb->Status = STATUS_SUCCESS;
        srb->ActualBytesTransferred = kSize;
        // The size query of an intersection: with no buffer the caller gets STATUS_BUFFER_OVERFLOW
        // and the size needed in ActualBytesTransferred, then asks again with a buffer of that
        // size.
        if (intersect.SizeOfDataFormatBuffer == 0) {
            srb->Status = STATUS_BUFFER_OVERFLOW;
        } else {
            KS_DATAFORMAT_VIDEOINFOHEADER format{};
            format.DataFormat = gTestRange.DataRange;
            format.DataFormat.FormatSize = kSize;
            // The duration the class layer works with: the tests expect it in each finished header
            // and as the divisor of the drop counts.
            format.VideoInfoHeader.AvgTimePerFrame = kFrameTime;
            format.VideoInfoHeader.bmiHeader.biSize = sizeof(KS_BITMAPINFOHEADER);
            format.VideoInfoHeader.bmiHeader.biWidth = kWidth;
            format.VideoInfoHeader.bmiHeader.biHeight = kHeight;
            format.VideoInfoHeader.bmiHeader.biSizeImage = kPicture;
            std::memcpy(intersect.DataFormatBuffer, &format, kSize);
        }
        StreamClassDeviceNotification(DeviceRequestComplete, srb->HwDeviceExtension, srb);
        return;
    }
    default:
        break;
    }
    ClassAdapterReceivePacket(srb, &gTestOps, nullptr, true);
}

// Registers the test minidriver with the stream-class host. Cancel and time-out go straight to the
// class layer's handlers, while other requests pass through testAdapterReceive first.
NTSTATUS testMinidriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath)
{
    HW_INITIALIZATION_DATA init{};
    init.HwInitializationDataSize = sizeof(init);
    init.HwReceivePacket = testAdapterReceive;
    init.HwCancelPacket = AdapterCancelPacket;
    init.HwRequestTimeoutHandler = AdapterTimeoutPacket;
    // One extension holds the class layer's CamDevice and the minidriver's context, so the size
    // must come from this helper and not from the context alone.
    init.DeviceExtensionSize = CamDeviceExtensionSize(sizeof(TestCameraContext));
    init.PerStreamExtensionSize = CamStreamExtensionSize;
    init.PerRequestExtensionSize = CamReadExtensionSize;
    init.BufferAlignment = 3;
    // The stream class then does not serialise its calls, which leaves the ordering of requests to
    // the class layer; the test with the nested control request depends on that.
    init.TurnOffSynchronization = true;
    return StreamClassRegisterAdapter(driver, registryPath, &init);
}

// What a timer's DPC does to the stream's oldest read while the test waits for it.
enum class LaterAction { Complete, Cancel, CancelCurrent };

// The timer and its DPC are part of the object, so it must stay alive until the timer has fired.
// The tests see to that by waiting in Read, which ends through the DPC's action.
struct Later {
    KTIMER timer;
    KDPC dpc;
    CamDevice* device;
    LaterAction action;
    int completed;
};

// Runs as a DPC at DISPATCH_LEVEL and so must not wait. Cancel hits a read that is still queued,
// CancelCurrent one that has been taken for filling, and Complete plays the part of a picture
// arriving from the camera.
VOID laterRoutine(PKDPC, PVOID context, PVOID, PVOID)
{
    auto* later = static_cast<Later*>(context);
    // The video stream must still be open when the timer fires, as its slot is null after a close.
    CamStream& stream = *later->device->streams[0];
    if (later->action == LaterAction::Cancel) {
        KIRQL irql;
        // The lock covers just the look at the head of the list. It is released before the cancel,
        // because a spin lock cannot be taken again by the thread that holds it.
        KeAcquireSpinLock(&stream.readLock, &irql);
        PHW_STREAM_REQUEST_BLOCK srb = IsListEmpty(&stream.reads)
            ? nullptr
            : CONTAINING_RECORD(stream.reads.Flink, CamRead, link)->srb;
        KeReleaseSpinLock(&stream.readLock, irql);
        if (srb)
            AdapterCancelPacket(srb);
        return;
    }
    if (later->action == LaterAction::CancelCurrent) {
        // Taking the read first moves it from the queue to being filled, which is what makes its
        // cancel also drop the frame under assembly.
        if (CamRead* read = CamTakeNextRead(stream))
            AdapterCancelPacket(read->srb);
        return;
    }
    if (CamRead* read = CamTakeNextRead(stream)) {
        // A byte value the tests can find again in the data the client receives.
        std::memset(read->srb->CommandData.DataBufferArray->Data, 0x5A, kPicture);
        CamCompleteRead(stream, *read, STATUS_SUCCESS, kPicture);
        ++later->completed;
    }
}

// Gives each test its own kernel, bus, camera and loaded driver, with the device added but not
// started, so that a test can choose the pipe plan first. Tests reach the class layer from above
// through a KsClient, and look at its state through cam() and at the minidriver's counts through
// context().
class ClassLayer : public ::testing::Test {
protected:
    ClassLayer()
    {
        // The order matters: plugging the camera in yields the device object that the loaded
        // driver is then added to.
        device_ = std::make_unique<usbd::SimulatedCameraDevice>(camera_, usbd::CameraTransport::Bulk, 0x0301);
        pdo_ = bus_.Plug(*device_, u"USB\\VID_2C3A&PID_0301\\1");
        wdm::LoadDriver(testMinidriverEntry, u"camclasstest", &driver_);
        wdm::AddDevice(driver_, pdo_);
    }
    ~ClassLayer() override
    {
        // The client goes first, since it holds streams open on the device; then the device is
        // removed, unplugged, and the driver unloaded once nothing uses its code.
        client_.reset();
        gMultiplexed = false;
        wdm::RemoveDevice(pdo_);
        bus_.Unplug(pdo_);
        wdm::UnloadDriver(driver_);
    }
    static wdm::KernelOptions options()
    {
        wdm::KernelOptions options;
        // Threads, timers and DPCs then run in a repeatable order, which the checks on time stamps
        // and on work put off until later need.
        options.scheduling = wdm::Scheduling::Deterministic;
        return options;
    }
    // Looked up through the device attached on top of the bus's object, so it is valid from
    // AddDevice until the removal.
    CamDevice& cam() { return *static_cast<CamDevice*>(ks::MinidriverExtension(pdo_->AttachedDevice)); }
    TestCameraContext& context() { return *static_cast<TestCameraContext*>(CamCameraContext(&cam())); }

    // Started, with the video stream open in the state asked for.
    void openVideo(KSSTATE state)
    {
        // A failed ASSERT leaves just this helper and not the test that called it.
        ASSERT_EQ(wdm::StartDevice(pdo_), STATUS_SUCCESS);
        client_ = std::make_unique<ks::KsClient>(pdo_->AttachedDevice);
        std::vector<UCHAR> format;
        ASSERT_EQ(client_->Intersect(0, *client_->Ranges(0).at(0), format), STATUS_SUCCESS);
        ASSERT_EQ(client_->Open(0, format), STATUS_SUCCESS);
        // The states are entered one step at a time up to the one asked for: KSSTATE_PAUSE sends
        // ACQUIRE and PAUSE, KSSTATE_STOP sends none.
        for (KSSTATE step : {KSSTATE_ACQUIRE, KSSTATE_PAUSE, KSSTATE_RUN}) {
            if (step > state)
                break;
            ASSERT_EQ(client_->SetState(0, step), STATUS_SUCCESS) << step;
        }
    }
    // A timer that acts on the oldest read after `ms` milliseconds.
    void later(Later& later, LaterAction action, LONGLONG ms)
    {
        later.device = &cam();
        later.action = action;
        later.completed = 0;
        // Set up afresh at each call, so one Later can serve again once its timer has fired.
        KeInitializeTimer(&later.timer);
        KeInitializeDpc(&later.dpc, laterRoutine, &later);
        LARGE_INTEGER due;
        // A negative due time is relative and in 100 ns units: 50 ms becomes -500000.
        due.QuadPart = -ms * 10000LL;
        KeSetTimer(&later.timer, due, &later.dpc);
    }

    // Declared first, so that it is built before the members that use the kernel and destroyed
    // after them.
    wdm::Kernel kernel_{options()};
    usb::SimulatedCamera camera_;
    usbd::UsbBus bus_;
    std::unique_ptr<usbd::SimulatedCameraDevice> device_;
    PDEVICE_OBJECT pdo_ = nullptr;
    PDRIVER_OBJECT driver_ = nullptr;
    std::unique_ptr<ks::KsClient> client_;
};

TEST_F(ClassLayer, StartsTheCameraWithItsConfigurationAndPipeRolesAndClosesItAtRemoval)
{
    ASSERT_EQ(wdm::StartDevice(pdo_), STATUS_SUCCESS);
    CamDevice& device = cam();
    EXPECT_EQ(device.signature, kCamDeviceSignature);
    EXPECT_EQ(device.state, CamDeviceStarted);
    EXPECT_EQ(device.deviceDescriptor.idProduct, 0x0301);
    EXPECT_EQ(device_->Usb().Configuration(), 1);
    // Both bulk IN pipes are video data pipes: the last serves the video stream, and each
    // counts a stream.
    EXPECT_EQ(context().pipesConfigured, 2u);
    EXPECT_EQ(device.roles.bulkDataPipe, 1);
    EXPECT_EQ(device.roles.bulkStream, 0);
    EXPECT_EQ(device.numberOfStreams, 2u);
    EXPECT_EQ(device.pipes[1].in, 1);
    EXPECT_EQ(context().initialized, 1);
    EXPECT_EQ(device.stackDevice, pdo_);

    const HW_STREAM_DESCRIPTOR* descriptor = ks::StreamDescriptor(pdo_->AttachedDevice);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->StreamHeader.NumberOfStreams, 2u);
    EXPECT_EQ(descriptor->StreamHeader.NumDevEventArrayEntries, 1u); // the still button
    const HW_STREAM_INFORMATION* streams = &descriptor->StreamInfo;
    EXPECT_EQ(streams[0].Category, &PINNAME_VIDEO_CAPTURE);
    EXPECT_EQ(streams[1].Category, &PINNAME_VIDEO_STILL);
    EXPECT_EQ(streams[1].NumStreamPropArrayEntries, 2u);

    {
        ks::KsClient client(pdo_->AttachedDevice);
        EXPECT_EQ(client.EnableDeviceEvent(KSEVENTSETID_VIDCAPTOSTI, 0), STATUS_SUCCESS);
        // Enabling and disabling must balance: the count goes to 1 and back to 0 through one
        // client.
        EXPECT_EQ(device.eventsEnabled, 1);
        client.DisableDeviceEvents();
        EXPECT_EQ(device.eventsEnabled, 0);
    }

    ASSERT_EQ(wdm::RemoveDevice(pdo_), STATUS_SUCCESS);
}

TEST_F(ClassLayer, AStreamOpensWithItsFormatAndItsReadsFollowItsState)
{
    openVideo(KSSTATE_STOP);
    CamStream& stream = *cam().streams[0];
    EXPECT_EQ(stream.signature, kCamStreamSignature);
    EXPECT_EQ(stream.format->bmiHeader.biSizeImage, kPicture);
    // Both counts are 1 although the stream is still stopped: the open itself allocates the frame
    // buffers and starts the capture, not the change to RUN.
    EXPECT_EQ(context().allocations, 1);
    EXPECT_EQ(context().starts, 1);
    // A second open of the same stream, and a stream the device lacks, are refused.
    std::vector<UCHAR> format;
    ASSERT_EQ(client_->Intersect(0, *client_->Ranges(0).at(0), format), STATUS_SUCCESS);
    ks::KsClient other(pdo_->AttachedDevice);
    EXPECT_EQ(other.Open(0, format), STATUS_INVALID_PARAMETER);

    // Stopped: a read completes at once without data.
    ks::KsClient::Frame frame;
    ASSERT_EQ(client_->Read(0, kPicture, frame), STATUS_SUCCESS);
    EXPECT_TRUE(frame.data.empty());

    ASSERT_EQ(client_->SetState(0, KSSTATE_ACQUIRE), STATUS_SUCCESS);
    ASSERT_EQ(client_->SetState(0, KSSTATE_PAUSE), STATUS_SUCCESS);
    KSSTATE state = KSSTATE_STOP;
    // A paused capture stream answers with this status instead of success and still fills in the
    // state, so a caller must not discard the state on it.
    EXPECT_EQ(client_->GetState(0, state), STATUS_NO_DATA_DETECTED);
    EXPECT_EQ(state, KSSTATE_PAUSE);
    ASSERT_EQ(client_->SetState(0, KSSTATE_RUN), STATUS_SUCCESS);
    EXPECT_EQ(client_->GetState(0, state), STATUS_SUCCESS);
    EXPECT_EQ(state, KSSTATE_RUN);
    EXPECT_TRUE(stream.streaming);

    // A buffer that cannot hold the picture.
    EXPECT_EQ(client_->Read(0, kPicture - 1, frame), STATUS_INSUFFICIENT_RESOURCES);

    ASSERT_EQ(client_->SetState(0, KSSTATE_STOP), STATUS_SUCCESS);
    EXPECT_FALSE(stream.streaming);
    ASSERT_EQ(client_->Close(0), STATUS_SUCCESS);
    // The slot is emptied so that the stream can be opened again, and the one free matches the one
    // allocation made at open.
    EXPECT_EQ(cam().streams[0], nullptr);
    EXPECT_EQ(context().frees, 1);
}

TEST_F(ClassLayer, AnswersItsPrivateInterfaceQueryAndNoOther)
{
    ASSERT_EQ(wdm::StartDevice(pdo_), STATUS_SUCCESS);
    struct {
        INTERFACE header;
        PVOID slots[5];
    } answer{};
    // A 32-byte INTERFACE and five pointers of 8 bytes make 72 on a 64-bit build; the queries
    // below pass the same 72 as the size.
    static_assert(sizeof(answer) == 72);
    ASSERT_EQ(
        wdm::QueryInterface(pdo_, kCamPrivateInterface, 72, 0x200, &answer.header, nullptr), STATUS_SUCCESS);
    EXPECT_EQ(answer.header.Size, 72);
    EXPECT_EQ(answer.header.Version, 0x200);
    EXPECT_EQ(answer.header.Context, &cam());
    EXPECT_NE(answer.slots[2], nullptr); // set video format
    // Another size or version, or another interface, is not the class layer's: the bus below
    // does not offer it either.
    const GUID other = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    EXPECT_EQ(wdm::QueryInterface(pdo_, kCamPrivateInterface, 64, 0x200, &answer.header, nullptr),
        STATUS_NOT_SUPPORTED);
    EXPECT_EQ(wdm::QueryInterface(pdo_, kCamPrivateInterface, 72, 0x100, &answer.header, nullptr),
        STATUS_NOT_SUPPORTED);
    EXPECT_EQ(wdm::QueryInterface(pdo_, other, 72, 0x200, &answer.header, nullptr), STATUS_NOT_SUPPORTED);
}

TEST_F(ClassLayer, StreamPropertiesGiveTheFramingAndTheDroppedFrames)
{
    openVideo(KSSTATE_RUN);
    std::vector<UCHAR> value(sizeof(KSALLOCATOR_FRAMING));
    ASSERT_EQ(client_->GetProperty(0, KSPROPSETID_Connection, KSPROPERTY_CONNECTION_ALLOCATORFRAMING, value),
        STATUS_SUCCESS);
    ASSERT_EQ(value.size(), sizeof(KSALLOCATOR_FRAMING));
    KSALLOCATOR_FRAMING framing;
    std::memcpy(&framing, value.data(), sizeof(framing));
    EXPECT_EQ(framing.RequirementsFlags, 0x80000003u);
    EXPECT_EQ(framing.PoolType, NonPagedPool);
    EXPECT_EQ(framing.Frames, 5u);
    EXPECT_EQ(framing.FrameSize, kPicture);

    // Must come before the read: without a master clock the finished read gets no valid time, and
    // the counts below come from that time.
    ASSERT_EQ(client_->UseMasterClock(0), STATUS_SUCCESS);
    Later completer;
    later(completer, LaterAction::Complete, 200); // six frames' time: five dropped
    ks::KsClient::Frame frame;
    ASSERT_EQ(client_->Read(0, kPicture, frame), STATUS_SUCCESS);
    value.assign(sizeof(KSPROPERTY_DROPPEDFRAMES_CURRENT_S), 0);
    ASSERT_EQ(
        client_->GetProperty(0, PROPSETID_VIDCAP_DROPPEDFRAMES, KSPROPERTY_DROPPEDFRAMES_CURRENT, value),
        STATUS_SUCCESS);
    KSPROPERTY_DROPPEDFRAMES_CURRENT_S dropped;
    std::memcpy(&dropped, value.data(), sizeof(dropped));
    // The property repeats the counts that the last finished read carried, so both are compared
    // with that frame and not with fixed numbers.
    EXPECT_EQ(dropped.PictureNumber, frame.info.PictureNumber);
    EXPECT_EQ(dropped.DropCount, frame.info.DropCount);
    // 2000000 / 333333 is 6, less the one frame that came is 5. It is a lower bound, because the
    // read may finish somewhat after the 200 ms.
    EXPECT_GE(dropped.DropCount, 5);
    EXPECT_EQ(dropped.AverageFrameSize, kPicture);
    value.assign(8, 0);
    EXPECT_EQ(client_->GetProperty(0, PROPSETID_VIDCAP_VIDEOPROCAMP, 0, value), STATUS_NOT_IMPLEMENTED);
}

TEST_F(ClassLayer, ControlRequestsOfAStreamAreHandledOneAtATimeInArrivalOrder)
{
    openVideo(KSSTATE_PAUSE);
    // Opening the stream and changing its state may have logged requests already, and the
    // comparison below is with the whole log.
    gHookLog.clear();
    gNestOnce = true;
    // The count belongs to the host and not to this fixture, so the test compares the difference.
    const LONG refused = ks::RefusedNotifications();
    KSSTATE state = KSSTATE_STOP;
    EXPECT_EQ(client_->GetState(0, state), STATUS_NO_DATA_DETECTED);
    // The second waited until the first was done, then the same thread handled it.
    EXPECT_EQ(gHookLog, (std::vector<ULONG>{SRB_GET_STREAM_STATE, kNestedReturned, SRB_PROPOSE_DATA_FORMAT}));
    EXPECT_EQ(ks::RefusedNotifications(), refused + 1); // the host never sent that one
    // The queue must be left idle, or the stream's next control request would wait without anyone
    // to handle it.
    EXPECT_FALSE(cam().control[0].busy);
}

TEST_F(ClassLayer, VendorCommandsGoToTheCameraAtOnceOrFromAWorkItemAboveThePassiveLevel)
{
    ASSERT_EQ(wdm::StartDevice(pdo_), STATUS_SUCCESS);
    PVOID context = CamCameraContext(&cam());
    UCHAR reply[64] = {};
    // Goes in as the room in the reply buffer and comes back as the number of bytes received, here
    // 6 of 64.
    ULONG length = sizeof(reply);
    ASSERT_EQ(SendVendorCommand(context, 2, '1', 0, reply, &length, true), STATUS_SUCCESS);
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(reply[0], '1');
    EXPECT_EQ(reply[1], camera_.Model().identity);

    // Brightness to 12, sent from DISPATCH_LEVEL: later, with its own copy of the bytes.
    {
        UCHAR unused[4] = {1, 2, 3, 4};
        ULONG none = 0;
        KIRQL old;
        KeRaiseIrql(DISPATCH_LEVEL, &old);
        // A USB request has to be waited for, which is not allowed at DISPATCH_LEVEL, so the call
        // queues the work and returns STATUS_PENDING.
        EXPECT_EQ(SendVendorCommand(context, 1, 0x02AB, 0x000C, unused, &none, false), STATUS_PENDING);
        KeLowerIrql(old);
        // The caller's buffer is wiped once the call has returned, so the queued command must not
        // depend on it any more.
        std::memset(unused, 0, sizeof(unused));
    }
    // Shows that the command was really put off; the delay of 50 ms below then lets the work item
    // run.
    EXPECT_NE(camera_.CurrentSettings().brightness, 12);
    LARGE_INTEGER pause;
    pause.QuadPart = -50 * 10000LL;
    KeDelayExecutionThread(KernelMode, false, &pause);
    EXPECT_EQ(camera_.CurrentSettings().brightness, 12);
}

TEST_F(ClassLayer, AStillStreamSharingTheVideoPipeNeedsTheVideoStreamAndItsFormat)
{
    // Set before the start, because the minidriver's configure operation is called during it.
    gMultiplexed = true;
    ASSERT_EQ(wdm::StartDevice(pdo_), STATUS_SUCCESS);
    EXPECT_TRUE(cam().roles.multiplexed);
    // The single multiplexed pipe counts two, so the number of streams is the same as with two
    // separate video pipes.
    EXPECT_EQ(cam().numberOfStreams, 2u);
    client_ = std::make_unique<ks::KsClient>(pdo_->AttachedDevice);
    std::vector<UCHAR> format;
    ASSERT_EQ(client_->Intersect(1, *client_->Ranges(1).at(0), format), STATUS_SUCCESS);
    EXPECT_EQ(client_->Open(1, format), STATUS_INVALID_PARAMETER); // no video stream yet
    ASSERT_EQ(client_->Open(0, format), STATUS_SUCCESS);
    // Differs from the accepted format in the width alone, 128 against 64, so the refusal can be
    // put down to the comparison with the video stream's format.
    std::vector<UCHAR> wider = format;
    reinterpret_cast<KS_DATAFORMAT_VIDEOINFOHEADER*>(wider.data())->VideoInfoHeader.bmiHeader.biWidth
        = 2 * kWidth;
    EXPECT_EQ(client_->Open(1, wider), STATUS_INVALID_PARAMETER);
    ASSERT_EQ(client_->Open(1, format), STATUS_SUCCESS);
    EXPECT_TRUE(cam().streams[1]->sharesVideoPipe);
    // Without the video stream the still stream cannot change state.
    ASSERT_EQ(client_->Close(0), STATUS_SUCCESS);
    // The still stream opened correctly and stays open, but it is served from the video stream's
    // frames, so its state depends on that stream being there.
    EXPECT_EQ(client_->SetState(1, KSSTATE_ACQUIRE), STATUS_INVALID_PARAMETER);
}

TEST_F(ClassLayer, UninitialisingWithAStreamOpenClosesTheDeviceWhenTheStreamCloses)
{
    openVideo(KSSTATE_RUN);
    // Asked for now so that the buffer exists and the last checks can show that the close releases
    // it.
    PVOID scratch = CamJpegScratch(CamCameraContext(&cam()));
    ASSERT_NE(scratch, nullptr);
    EXPECT_EQ(CamJpegScratch(CamCameraContext(&cam())), scratch); // one, kept

    // As the stream class would send it with the stream still open.
    HW_STREAM_REQUEST_BLOCK uninitialise{};
    // Built by hand and passed straight to the class layer, past testAdapterReceive. It lives on
    // the stack and its status is read right after the call, so the request must be finished when
    // the call returns.
    uninitialise.SizeOfThisPacket = sizeof(uninitialise);
    uninitialise.Command = SRB_UNINITIALIZE_DEVICE;
    uninitialise.HwDeviceExtension = &cam();
    ClassAdapterReceivePacket(&uninitialise, &gTestOps, nullptr, true);
    EXPECT_EQ(uninitialise.Status, STATUS_SUCCESS);
    // The first half of the close happens at once: the device counts as closed and streaming ends.
    // The minidriver's uninitialise waits, as the open stream still needs the minidriver's
    // context.
    EXPECT_EQ(cam().state, CamDeviceClosed);
    EXPECT_FALSE(cam().streams[0]->streaming);
    EXPECT_EQ(context().uninitialized, 0);
    // Nothing more reaches the device.
    ULONG none = 0;
    EXPECT_EQ(SendVendorCommand(CamCameraContext(&cam()), 1, 0x02AB, 0x000C, nullptr, &none, false),
        STATUS_DEVICE_DATA_ERROR);

    // Stopping and closing must still succeed on a closed device, since the client has no other
    // way to let go of the stream.
    ASSERT_EQ(client_->SetState(0, KSSTATE_STOP), STATUS_SUCCESS);
    ASSERT_EQ(client_->Close(0), STATUS_SUCCESS);
    // The last stream's close carries out the second half: the minidriver is uninitialised once,
    // and the configuration and the scratch buffer are released.
    EXPECT_EQ(context().uninitialized, 1);
    EXPECT_EQ(cam().configuration, nullptr);
    EXPECT_EQ(cam().jpegScratch, nullptr);
    // The removal's own uninitialise finds it closed.
    client_.reset();
    ASSERT_EQ(wdm::RemoveDevice(pdo_), STATUS_SUCCESS);
}

TEST_F(ClassLayer, FinishedReadsCarryTheirPresentationTimeAndFrameCounts)
{
    openVideo(KSSTATE_RUN);
    ASSERT_EQ(client_->UseMasterClock(0), STATUS_SUCCESS);
    // Below any stream time, so that the first stamp passes the comparison even if it were 0.
    LONGLONG previous = -1;
    for (int n = 1; n <= 3; ++n) {
        // The first frame comes after 100 ms (three frames' time), then every 10 ms.
        Later completer;
        // The long first wait keeps the stamp's quotient at 3 or more for the three frames. With
        // 10 ms it would be 100000 / 333333 = 0, the drop count would stop at its floor of 0, and
        // the plain formulas below would not hold.
        later(completer, LaterAction::Complete, n == 1 ? 100 : 10);
        ks::KsClient::Frame frame;
        ASSERT_EQ(client_->Read(0, kPicture, frame), STATUS_SUCCESS) << n;
        ASSERT_EQ(completer.completed, 1);
        ASSERT_EQ(frame.data.size(), kPicture);
        EXPECT_EQ(frame.data[0], 0x5A);
        const LONGLONG time = frame.header.PresentationTime.Time;
        // The waits add up, so the stamps are at least 1000000, 1100000 and 1200000.
        EXPECT_GE(time, 1000000 + (n - 1) * 100000) << n;
        EXPECT_GT(time, previous);
        previous = time;
        EXPECT_EQ(frame.header.Duration, kFrameTime);
        // An exact comparison: the client set no options, so the splice point is added, and the
        // clock makes time and duration valid.
        EXPECT_EQ(frame.header.OptionsFlags,
            KSSTREAM_HEADER_OPTIONSF_SPLICEPOINT | KSSTREAM_HEADER_OPTIONSF_TIMEVALID
                | KSSTREAM_HEADER_OPTIONSF_DURATIONVALID);
        EXPECT_EQ(frame.info.ExtendedHeaderSize, sizeof(KS_FRAME_INFO));
        EXPECT_EQ(frame.info.PictureNumber, time / kFrameTime) << n;
        // Stamps right at 100, 110 and 120 ms all divide to 3, so the drop count falls 2, 1, 0:
        // frames that come faster than the frame rate make up for the late start.
        EXPECT_EQ(frame.info.DropCount, time / kFrameTime - n) << n;
    }
}

TEST_F(ClassLayer, AWaitingReadEndsWhenCancelledOrWhenItOutlivesItsTimeOut)
{
    openVideo(KSSTATE_RUN);
    Later canceller;
    later(canceller, LaterAction::Cancel, 50);
    ks::KsClient::Frame frame;
    // The read is cancelled while still queued, so no frame was being built for it: it ends
    // without a time stamp and the minidriver is not told to drop anything.
    EXPECT_EQ(client_->Read(0, kPicture, frame), STATUS_CANCELLED);
    EXPECT_EQ(frame.header.PresentationTime.Time, 0);
    EXPECT_EQ(context().framesDropped, 0);
    // The read being filled: the camera drops the frame it was assembling.
    later(canceller, LaterAction::CancelCurrent, 50);
    EXPECT_EQ(client_->Read(0, kPicture, frame), STATUS_CANCELLED);
    EXPECT_EQ(context().framesDropped, 1);
    // A cancelled read must not stay behind as the current one, or later data would be written
    // into a request that has already been given back.
    EXPECT_EQ(cam().streams[0]->current, nullptr);

    // No frame comes: after nine seconds the read ends instead of waiting for ever.
    LARGE_INTEGER before, after;
    KeQuerySystemTime(&before);
    EXPECT_EQ(client_->Read(0, kPicture, frame), STATUS_IO_TIMEOUT);
    KeQuerySystemTime(&after);
    // System time is in 100 ns units, so nine seconds are 90000000. No timer is set for this read,
    // which leaves the time-out handler as the one thing to end it.
    EXPECT_GE(after.QuadPart - before.QuadPart, 9 * 10000000LL);
    // The read that timed out must be off the list as well, since its request has gone back to the
    // client.
    EXPECT_TRUE(IsListEmpty(&cam().streams[0]->reads));
}

TEST_F(ClassLayer, AfterASurpriseRemovalStatesFailAndReadsAreCancelled)
{
    openVideo(KSSTATE_PAUSE);
    // The camera leaves the bus before the driver is told, as when a cable is pulled, so the
    // handling of the removal cannot count on any transfer succeeding.
    device_->Usb().Remove();
    ASSERT_EQ(wdm::SurpriseRemoveDevice(pdo_), STATUS_SUCCESS);
    EXPECT_TRUE(cam().removed);
    EXPECT_EQ(client_->SetState(0, KSSTATE_RUN), STATUS_DEVICE_REMOVED);
    ks::KsClient::Frame frame;
    EXPECT_EQ(client_->Read(0, kPicture, frame), STATUS_CANCELLED);
    // Moving on to RUN fails, but going back to STOP still works, so that a client can wind the
    // stream down after the camera has gone.
    EXPECT_EQ(client_->SetState(0, KSSTATE_STOP), STATUS_SUCCESS);
}

TEST_F(ClassLayer, PowerDownStopsTheCaptureAndPowerUpComesBack)
{
    openVideo(KSSTATE_RUN);
    EXPECT_EQ(wdm::SystemPowerRequest(pdo_, IRP_MN_SET_POWER, PowerSystemSleeping3), STATUS_SUCCESS);
    EXPECT_EQ(cam().power, PowerDeviceD3);
    // One stop for the running stream as the device goes down to D3.
    EXPECT_EQ(context().stops, 1);
    EXPECT_EQ(wdm::SystemPowerRequest(pdo_, IRP_MN_SET_POWER, PowerSystemWorking), STATUS_SUCCESS);
    EXPECT_EQ(cam().power, PowerDeviceD0);
    // Still 1: the way back up to D0 must not stop the capture a second time.
    EXPECT_EQ(context().stops, 1);
    // The stream still runs: a read is stamped and completed.
    Later completer;
    // The client sent no new state after the sleep, so a finished read shows that the stream kept
    // its RUN state across the power change.
    later(completer, LaterAction::Complete, 20);
    ks::KsClient::Frame frame;
    EXPECT_EQ(client_->Read(0, kPicture, frame), STATUS_SUCCESS);
    EXPECT_EQ(frame.data.size(), kPicture);
}

} // namespace
