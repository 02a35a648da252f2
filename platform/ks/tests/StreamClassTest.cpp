/*
 * Runs the stream class host against a scripted minidriver on a simulated USB camera and checks
 * what each side sees. The host sends adapter SRBs to receivePacket; once SRB_OPEN_STREAM has set
 * a stream's receivers, control SRBs go to controlPacket and reads to dataPacket. The minidriver
 * records what reaches it in globals, and gMode selects the way it misbehaves. The fixture clears
 * most of those records, loads the minidriver and adds the device but does not start it, so a test
 * can set gMode before wdm::StartDevice. The host's refusal and time-out counters run for the
 * whole process, so tests compare them with a value read beforehand.
 */
#include "platform/ks/StreamClass.h"

#include "platform/ks/KsClient.h"
#include "platform/ks/KsGuids.h"
#include "platform/usb/SimulatedCamera.h"
#include "platform/usbd/SimulatedCameraDevice.h"
#include "platform/usbd/UsbBus.h"
#include "platform/wdm/Kernel.h"
#include "platform/wdm/PnpManager.h"
#include "platform/wdm/Pool.h"
#include "platform/wdm/Timer.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// How the test minidriver behaves.
enum class Mode {
    Plain, // completes every SRB at once
    LateInitialize, // completes SRB_INITIALIZE_DEVICE from a timer 100 ms later
    FailInitialize,
    ShortDescriptor, // asks for a stream descriptor too small for its streams
    HoldReads, // never completes a read; its time-out handler lets it go
    HoldReadsOnceMore, // the time-out handler asks for one more period, once
    Overclaim, // reports more bytes than the buffers hold
};

// Lives in HwStreamExtension, sized by PerStreamExtensionSize. SRB_OPEN_STREAM writes state alone,
// so pictures and clock rely on the host handing over zeroed memory: the first picture is expected
// to be number 1, and a null clock means no master clock.
struct StreamExtension {
    KSSTATE state;
    LONGLONG pictures;
    HANDLE clock;
};

// The timer and DPC sit in the device extension because they must outlive the call to
// receivePacket that arms them. The field late is set only under LateInitialize and names the SRB
// that completeLate finishes.
struct MinidriverExtension {
    PDEVICE_OBJECT classDevice;
    PDEVICE_OBJECT physicalDevice;
    KTIMER timer;
    KDPC dpc;
    PHW_STREAM_REQUEST_BLOCK late;
};

// Tests set this after the fixture is built, and the fixture's destructor puts it back to Plain,
// so a mode does not carry over into the next test.
Mode gMode = Mode::Plain;
std::vector<SRB_COMMAND> gCommands;
std::vector<KIRQL> gLevels;
// Takes the command of each adapter SRB whose extension is present and starts with a zero byte;
// only that first byte is looked at.
std::vector<ULONG> gRequestExtensions; // bytes of SRBExtension seen zeroed
std::vector<SRB_COMMAND> gStreamCommands;
// The read that dataPacket last kept without completing it. The time-out test completes it after
// the host has given up, to see that completion refused.
PHW_STREAM_REQUEST_BLOCK gHeld = nullptr;
int gTimeoutCalls = 0;
ULONG gOpenFormatSize = 0;
std::vector<ULONG> gPowerStates; // of each SRB_CHANGE_POWER_STATE

// A balance, not a total: each enable adds one and each disable takes one away, so 0 means every
// enabled event was disabled again. The fixture does not reset it; the event test does.
int gEventsEnabled = 0;
NTSTATUS eventRoutine(HW_EVENT_DESCRIPTOR* descriptor)
{
    gEventsEnabled += descriptor->Enable ? 1 : -1;
    return STATUS_SUCCESS;
}
// The set's only event, so asking for id 7 of the same set ends in STATUS_NOT_FOUND.
const KSEVENT_ITEM gStillItems[1]
    = {{KSEVENT_VIDCAP_AUTO_UPDATE, sizeof(KSEVENTDATA), 0, nullptr, nullptr, nullptr}};
KSEVENT_SET gEventSets[1] = {{&KSEVENTSETID_VIDCAPTOSTI, 1, gStillItems}};

// Left all zero and shared by both streams as their single format. The intersection handler copies
// it from the client's range and then fills in the real FormatSize.
KSDATAFORMAT gFormat{};
PKSDATAFORMAT gFormats[1] = {&gFormat};

// Timer DPC, so it runs at DISPATCH_LEVEL, after receivePacket has returned. Status was already
// set to success there; only the completion is left to do.
void completeLate(PKDPC, PVOID context, PVOID, PVOID)
{
    auto* extension = static_cast<MinidriverExtension*>(context);
    StreamClassDeviceNotification(DeviceRequestComplete, extension, extension->late);
}

// Answers state and clock requests from the stream extension. Every SRB is completed twice, first
// through the adapter notification and then through the stream one, so each control request adds
// exactly one to the host's refusals.
VOID controlPacket(PHW_STREAM_REQUEST_BLOCK srb)
{
    gStreamCommands.push_back(srb->Command);
    auto* stream = static_cast<StreamExtension*>(srb->StreamObject->HwStreamExtension);
    srb->Status = STATUS_SUCCESS;
    if (srb->Command == SRB_SET_STREAM_STATE)
        stream->state = srb->CommandData.StreamState;
    else if (srb->Command == SRB_GET_STREAM_STATE)
        srb->CommandData.StreamState = stream->state;
    else if (srb->Command == SRB_INDICATE_MASTER_CLOCK)
        stream->clock = srb->CommandData.MasterClockHandle;
    else
        srb->Status = STATUS_NOT_IMPLEMENTED;
    // Completed as an adapter request first: refused, the SRB stays the minidriver's.
    StreamClassDeviceNotification(DeviceRequestComplete, srb->HwDeviceExtension, srb);
    // The completion that counts. It comes last because the SRB goes back to the host here and
    // must not be touched afterwards.
    StreamClassStreamNotification(StreamRequestComplete, srb->StreamObject, srb);
}

// Fills one frame per read while the stream runs. A read in another state still succeeds but
// carries no data.
VOID dataPacket(PHW_STREAM_REQUEST_BLOCK srb)
{
    gStreamCommands.push_back(srb->Command);
    auto* stream = static_cast<StreamExtension*>(srb->StreamObject->HwStreamExtension);
    // Returning without a notification leaves the SRB outstanding, so the host's 15-second
    // countdown decides how the read ends.
    if (gMode == Mode::HoldReads || gMode == Mode::HoldReadsOnceMore) {
        gHeld = srb;
        return;
    }
    PKSSTREAM_HEADER header = srb->CommandData.DataBufferArray;
    srb->Status = STATUS_SUCCESS;
    if (srb->Command != SRB_READ_DATA || stream->state != KSSTATE_RUN) {
        header->DataUsed = 0;
    } else {
        ++stream->pictures;
        // Writes no more than the buffer holds: 100 bytes for an extent of 4096, 64 for an extent
        // of 64. Each byte is the picture number, so a test can tell the frames apart.
        const ULONG used = std::min<ULONG>(100, header->FrameExtent);
        std::memset(header->Data, int(stream->pictures), used);
        // Only the reported length is false, the bytes written stay inside the buffer: an extent
        // of 64 is reported as 564, which the host has to cut back to 64.
        header->DataUsed = gMode == Mode::Overclaim ? header->FrameExtent + 500 : used;
        // In 100 ns units, so pictures are about 33.3 ms apart and picture 3 is stamped 999999.
        header->PresentationTime.Time = stream->pictures * 333333;
        // With a master clock the stream time replaces the stamp computed from the picture count.
        if (stream->clock) {
            HW_TIME_CONTEXT time{srb->HwDeviceExtension, srb->StreamObject, TIME_GET_STREAM_TIME, 0, 0};
            StreamClassQueryMasterClockSync(stream->clock, &time);
            header->PresentationTime.Time = LONGLONG(time.Time);
        }
        header->OptionsFlags = KSSTREAM_HEADER_OPTIONSF_SPLICEPOINT;
        // The frame information lies directly behind the header. The room for it exists because
        // SRB_OPEN_STREAM asked for sizeof(KS_FRAME_INFO) in StreamHeaderMediaSpecific; without
        // that request this write would run past the header.
        auto* info = reinterpret_cast<KS_FRAME_INFO*>(header + 1);
        info->PictureNumber = stream->pictures;
        info->DropCount = 0;
    }
    StreamClassStreamNotification(StreamRequestComplete, srb->StreamObject, srb);
}

// Leaving TimeoutCounter at 0 lets the host complete the read with STATUS_IO_TIMEOUT. Under
// HoldReadsOnceMore the first call restores the original 15 seconds, so the host calls again after
// 30 seconds in all and then gives up.
VOID timeoutPacket(PHW_STREAM_REQUEST_BLOCK srb)
{
    ++gTimeoutCalls;
    if (gMode == Mode::HoldReadsOnceMore && gTimeoutCalls == 1)
        srb->TimeoutCounter = srb->TimeoutOriginal;
}

// Handles the adapter SRBs. A case that breaks is completed once at the bottom with the Status it
// set; a case that returns has completed the SRB itself or left that to the timer, and must not
// reach the common completion as well.
VOID receivePacket(PHW_STREAM_REQUEST_BLOCK srb)
{
    gCommands.push_back(srb->Command);
    gLevels.push_back(KeGetCurrentIrql());
    auto* extension = static_cast<MinidriverExtension*>(srb->HwDeviceExtension);
    if (srb->SRBExtension && *static_cast<UCHAR*>(srb->SRBExtension) == 0)
        gRequestExtensions.push_back(srb->Command);
    srb->Status = STATUS_SUCCESS;
    switch (srb->Command) {
    case SRB_INITIALIZE_DEVICE: {
        PORT_CONFIGURATION_INFORMATION& config = *srb->CommandData.ConfigInfo;
        extension->classDevice = config.ClassDeviceObject;
        extension->physicalDevice = config.RealPhysicalDeviceObject;
        // The host allocates the descriptor buffer from this size: 72 + 2 * 136 = 344 bytes for
        // both streams, or 72 + 136 = 208 under ShortDescriptor, which has room for one.
        config.StreamDescriptorSize = sizeof(HW_STREAM_HEADER)
            + (gMode == Mode::ShortDescriptor ? 1 : 2) * sizeof(HW_STREAM_INFORMATION);
        if (gMode == Mode::FailInitialize)
            srb->Status = STATUS_NO_SUCH_DEVICE;
        // The SRB stays outstanding until completeLate runs, so this path leaves before the
        // completion at the end of the function.
        if (gMode == Mode::LateInitialize) {
            extension->late = srb;
            KeInitializeTimer(&extension->timer);
            KeInitializeDpc(&extension->dpc, completeLate, extension);
            LARGE_INTEGER due;
            // A negative due time is relative, in 100 ns units: -1,000,000 is 100 ms from now.
            due.QuadPart = -100 * 10000LL;
            KeSetTimer(&extension->timer, due, &extension->dpc);
            return;
        }
        break;
    }
    case SRB_GET_STREAM_INFO: {
        HW_STREAM_DESCRIPTOR& descriptor = *srb->CommandData.StreamBuffer;
        // Two streams are announced in every mode. Under ShortDescriptor that contradicts the size
        // asked for earlier, and this is what the host must notice.
        descriptor.StreamHeader.NumberOfStreams = 2;
        descriptor.StreamHeader.SizeOfHwStreamInformation = sizeof(HW_STREAM_INFORMATION);
        descriptor.StreamHeader.NumDevEventArrayEntries = 1;
        descriptor.StreamHeader.DeviceEventsArray = gEventSets;
        descriptor.StreamHeader.DeviceEventRoutine = eventRoutine;
        // The stream entries follow the header as an array that begins at StreamInfo, so the
        // second one starts at byte 72 + 136 = 208.
        HW_STREAM_INFORMATION* streams = &descriptor.StreamInfo;
        if (gMode == Mode::ShortDescriptor)
            break; // writing the second stream would leave the buffer
        for (int i = 0; i < 2; ++i) {
            streams[i].NumberOfPossibleInstances = 1;
            streams[i].DataFlow = KSPIN_DATAFLOW_OUT;
            streams[i].DataAccessible = true;
            streams[i].NumberOfFormatArrayEntries = 1;
            streams[i].StreamFormatsArray = gFormats;
            streams[i].Category = i == 0 ? &PINNAME_VIDEO_CAPTURE : &PINNAME_VIDEO_STILL;
            streams[i].Name = streams[i].Category;
        }
        break;
    }
    case SRB_GET_DATA_INTERSECTION: {
        STREAM_DATA_INTERSECT_INFO& intersect = *srb->CommandData.IntersectInfo;
        constexpr ULONG kSize = sizeof(KS_DATAFORMAT_VIDEOINFOHEADER);
        // A client asks twice: with a buffer size of 0 it learns the size needed and gets
        // STATUS_BUFFER_OVERFLOW, then it comes back with a buffer of that size. A buffer that is
        // too small but not empty is an error and reports no size.
        if (intersect.SizeOfDataFormatBuffer == 0) {
            srb->ActualBytesTransferred = kSize;
            srb->Status = STATUS_BUFFER_OVERFLOW;
        } else if (intersect.SizeOfDataFormatBuffer < kSize) {
            srb->Status = STATUS_BUFFER_TOO_SMALL;
        } else {
            KS_DATAFORMAT_VIDEOINFOHEADER format{};
            format.DataFormat = *intersect.DataRange;
            format.DataFormat.FormatSize = kSize;
            format.VideoInfoHeader.bmiHeader.biWidth = 64;
            std::memcpy(intersect.DataFormatBuffer, &format, kSize);
            // Overclaim reports 4000 bytes although only kSize were copied; the client must still
            // end up with kSize.
            srb->ActualBytesTransferred = gMode == Mode::Overclaim ? 4000 : kSize;
        }
        break;
    }
    case SRB_OPEN_STREAM: {
        gOpenFormatSize = srb->CommandData.OpenFormat->FormatSize;
        // The receivers have to be in place when this SRB completes, since later state changes and
        // reads reach the minidriver only through them.
        HW_STREAM_OBJECT& object = *srb->StreamObject;
        object.ReceiveDataPacket = dataPacket;
        object.ReceiveControlPacket = controlPacket;
        object.StreamHeaderMediaSpecific = sizeof(KS_FRAME_INFO);
        object.Pio = true;
        static_cast<StreamExtension*>(object.HwStreamExtension)->state = KSSTATE_STOP;
        break;
    }
    case SRB_CHANGE_POWER_STATE:
        gPowerStates.push_back(srb->CommandData.DeviceState);
        break;
    // Completes the SRB itself to try a second completion, then returns, as the common completion
    // below would make a third and change the refusal count the start test expects.
    case SRB_INITIALIZATION_COMPLETE:
        StreamClassDeviceNotification(DeviceRequestComplete, extension, srb);
        // A second completion of the same SRB is refused.
        StreamClassDeviceNotification(DeviceRequestComplete, extension, srb);
        return;
    default:
        break;
    }
    StreamClassDeviceNotification(DeviceRequestComplete, extension, srb);
}

NTSTATUS minidriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath)
{
    HW_INITIALIZATION_DATA init{};
    // Must equal the host's own size of the structure, or registration fails with
    // STATUS_INVALID_PARAMETER_2.
    init.HwInitializationDataSize = sizeof(init);
    init.HwReceivePacket = receivePacket;
    init.HwRequestTimeoutHandler = timeoutPacket;
    init.DeviceExtensionSize = sizeof(MinidriverExtension);
    init.PerStreamExtensionSize = sizeof(StreamExtension);
    init.PerRequestExtensionSize = 16;
    init.BufferAlignment = 3;
    init.TurnOffSynchronization = true;
    return StreamClassRegisterAdapter(driver, registryPath, &init);
}

// Gives each test its own kernel, bus and camera with the minidriver's device added but not
// started. Tests start it themselves, because the mode has to be chosen before the initialisation
// SRBs are sent.
class StreamClass : public ::testing::Test {
protected:
    StreamClass()
    {
        // The records are process-wide, so whatever an earlier test left would otherwise show up
        // in the command lists compared here.
        gCommands.clear();
        gLevels.clear();
        gRequestExtensions.clear();
        gStreamCommands.clear();
        gHeld = nullptr;
        gTimeoutCalls = 0;
        gPowerStates.clear();
        device_ = std::make_unique<usbd::SimulatedCameraDevice>(camera_, usbd::CameraTransport::Bulk, 0x0301);
        pdo_ = bus_.Plug(*device_, u"USB\\VID_2C3A&PID_0301\\1");
        wdm::LoadDriver(minidriverEntry, u"streamtest", &driver_);
        wdm::AddDevice(driver_, pdo_);
    }
    ~StreamClass() override
    {
        // Teardown runs from the top of the stack down: the device is removed while the minidriver
        // can still take SRB_UNINITIALIZE_DEVICE, then the camera is unplugged, then the driver
        // unloaded. It also runs after tests that already removed the device, and the status is
        // not looked at.
        wdm::RemoveDevice(pdo_);
        bus_.Unplug(pdo_);
        wdm::UnloadDriver(driver_);
        gMode = Mode::Plain;
    }
    static wdm::KernelOptions options()
    {
        wdm::KernelOptions options;
        // Several tests compare elapsed system time exactly, which needs a clock that does not run
        // on with the real one.
        options.scheduling = wdm::Scheduling::Deterministic;
        return options;
    }

    // Members are destroyed in reverse order, so the kernel outlives the bus and the devices, and
    // the camera outlives the device built on it.
    wdm::Kernel kernel_{options()};
    usb::SimulatedCamera camera_;
    usbd::UsbBus bus_;
    std::unique_ptr<usbd::SimulatedCameraDevice> device_;
    PDEVICE_OBJECT pdo_ = nullptr;
    PDRIVER_OBJECT driver_ = nullptr;
};

TEST_F(StreamClass, StartsTheAdapterInOrderAndUninitialisesItAtRemoval)
{
    const LONG refused = ks::RefusedNotifications();
    ASSERT_EQ(wdm::StartDevice(pdo_), STATUS_SUCCESS);
    EXPECT_EQ(gCommands,
        (std::vector<SRB_COMMAND>{SRB_INITIALIZE_DEVICE, SRB_GET_STREAM_INFO, SRB_INITIALIZATION_COMPLETE}));
    EXPECT_EQ(gLevels, (std::vector<KIRQL>(3, PASSIVE_LEVEL)));
    EXPECT_EQ(gRequestExtensions.size(), 3u); // each SRB with its zeroed extension
    // The one refusal is the second completion of SRB_INITIALIZATION_COMPLETE.
    EXPECT_EQ(ks::RefusedNotifications(), refused + 1);

    PDEVICE_OBJECT classDevice = pdo_->AttachedDevice;
    auto* extension = static_cast<MinidriverExtension*>(ks::MinidriverExtension(classDevice));
    EXPECT_EQ(extension->classDevice, classDevice);
    EXPECT_EQ(extension->physicalDevice, pdo_);
    const HW_STREAM_DESCRIPTOR* descriptor = ks::StreamDescriptor(classDevice);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->StreamHeader.NumberOfStreams, 2u);
    EXPECT_EQ((&descriptor->StreamInfo)[1].Category, &PINNAME_VIDEO_STILL);

    ASSERT_EQ(wdm::RemoveDevice(pdo_), STATUS_SUCCESS);
    EXPECT_EQ(gCommands.back(), SRB_UNINITIALIZE_DEVICE);
}

TEST_F(StreamClass, TellsTheMinidriverOfASurpriseRemovalBeforeItUninitialisesIt)
{
    ASSERT_EQ(wdm::StartDevice(pdo_), STATUS_SUCCESS);
    // Drops the start sequence so that the comparisons below hold the removal SRBs alone.
    gCommands.clear();
    device_->Usb().Remove();
    ASSERT_EQ(wdm::SurpriseRemoveDevice(pdo_), STATUS_SUCCESS);
    EXPECT_EQ(gCommands, (std::vector<SRB_COMMAND>{SRB_SURPRISE_REMOVAL}));
    ASSERT_EQ(wdm::RemoveDevice(pdo_), STATUS_SUCCESS);
    EXPECT_EQ(gCommands, (std::vector<SRB_COMMAND>{SRB_SURPRISE_REMOVAL, SRB_UNINITIALIZE_DEVICE}));
}

TEST_F(StreamClass, TellsTheMinidriverOfTheDevicePowerStateTheSystemSleepsAndWakesIn)
{
    // Five set requests and one query produce just two SRBs: the two sets before the start and the
    // query tell the minidriver nothing, sleeping brings D3, hibernating leaves it at D3, the
    // first return to working brings D0 and the repeated one changes nothing.
    EXPECT_EQ(wdm::SystemPowerRequest(pdo_, IRP_MN_SET_POWER, PowerSystemSleeping3), STATUS_SUCCESS);
    EXPECT_TRUE(gPowerStates.empty()); // not started: nothing to tell
    EXPECT_EQ(wdm::SystemPowerRequest(pdo_, IRP_MN_SET_POWER, PowerSystemWorking), STATUS_SUCCESS);
    ASSERT_EQ(wdm::StartDevice(pdo_), STATUS_SUCCESS);
    EXPECT_EQ(wdm::SystemPowerRequest(pdo_, IRP_MN_QUERY_POWER, PowerSystemSleeping3), STATUS_SUCCESS);
    EXPECT_TRUE(gPowerStates.empty()); // a query changes nothing
    EXPECT_EQ(wdm::SystemPowerRequest(pdo_, IRP_MN_SET_POWER, PowerSystemSleeping3), STATUS_SUCCESS);
    EXPECT_EQ(wdm::SystemPowerRequest(pdo_, IRP_MN_SET_POWER, PowerSystemHibernate), STATUS_SUCCESS);
    EXPECT_EQ(wdm::SystemPowerRequest(pdo_, IRP_MN_SET_POWER, PowerSystemWorking), STATUS_SUCCESS);
    EXPECT_EQ(wdm::SystemPowerRequest(pdo_, IRP_MN_SET_POWER, PowerSystemWorking), STATUS_SUCCESS);
    // Once into D3 (hibernating keeps it there) and once back.
    EXPECT_EQ(gPowerStates, (std::vector<ULONG>{PowerDeviceD3, PowerDeviceD0}));
    EXPECT_EQ(std::count(gCommands.begin(), gCommands.end(), SRB_CHANGE_POWER_STATE), 2);
}

TEST_F(StreamClass, WaitsForASrbTheMinidriverCompletesLater)
{
    gMode = Mode::LateInitialize;
    LARGE_INTEGER before, after;
    KeQuerySystemTime(&before);
    ASSERT_EQ(wdm::StartDevice(pdo_), STATUS_SUCCESS);
    KeQuerySystemTime(&after);
    // The start takes exactly the timer's 100 ms, 1,000,000 units, which shows that the host
    // waited for the completion and for no longer.
    EXPECT_EQ(after.QuadPart - before.QuadPart, 100 * 10000LL);
    EXPECT_EQ(gCommands.size(), 3u);
}

TEST_F(StreamClass, AFailedStartGoesNoFurther)
{
    struct Case {
        Mode mode;
        NTSTATUS status;
        std::vector<SRB_COMMAND> commands;
    };
    // The expected commands differ at the end: when initialisation itself fails there is nothing
    // to undo, but once it has succeeded a bad descriptor must be followed by
    // SRB_UNINITIALIZE_DEVICE. Both cases use the same device, so a failed start must also leave
    // it able to be started again.
    const Case cases[] = {
        {Mode::FailInitialize, STATUS_NO_SUCH_DEVICE, {SRB_INITIALIZE_DEVICE}},
        // Two streams announced in room for one: refused, and the adapter uninitialised.
        {Mode::ShortDescriptor, STATUS_INVALID_PARAMETER,
            {SRB_INITIALIZE_DEVICE, SRB_GET_STREAM_INFO, SRB_UNINITIALIZE_DEVICE}},
    };
    for (const Case& c : cases) {
        gMode = c.mode;
        gCommands.clear();
        EXPECT_EQ(wdm::StartDevice(pdo_), c.status);
        EXPECT_EQ(gCommands, c.commands);
        EXPECT_EQ(ks::StreamDescriptor(pdo_->AttachedDevice), nullptr);
    }
}

TEST_F(StreamClass, AClientNegotiatesAFormatOpensAStreamAndReadsFrames)
{
    ASSERT_EQ(wdm::StartDevice(pdo_), STATUS_SUCCESS);
    ks::KsClient client(pdo_->AttachedDevice);
    ASSERT_NE(client.StreamInfo(), nullptr);
    const std::vector<const KSDATARANGE*> ranges = client.Ranges(0);
    ASSERT_EQ(ranges.size(), 1u);
    // Valid stream indexes are 0 and 1; one past the end gives an empty list.
    EXPECT_TRUE(client.Ranges(2).empty());

    std::vector<UCHAR> format;
    ASSERT_EQ(client.Intersect(0, *ranges[0], format), STATUS_SUCCESS);
    ASSERT_EQ(format.size(), sizeof(KS_DATAFORMAT_VIDEOINFOHEADER)); // asked for its size, then got it
    EXPECT_EQ(
        reinterpret_cast<KS_DATAFORMAT_VIDEOINFOHEADER*>(format.data())->VideoInfoHeader.bmiHeader.biWidth,
        64);

    EXPECT_EQ(client.Open(3, format), STATUS_INVALID_PARAMETER); // no such stream
    ASSERT_EQ(client.Open(0, format), STATUS_SUCCESS);
    EXPECT_EQ(gOpenFormatSize, sizeof(KS_DATAFORMAT_VIDEOINFOHEADER));
    EXPECT_EQ(client.Open(0, format), STATUS_INVALID_PARAMETER); // open already

    const LONG refused = ks::RefusedNotifications();
    ks::KsClient::Frame frame;
    ASSERT_EQ(client.Read(0, 4096, frame), STATUS_SUCCESS);
    EXPECT_TRUE(frame.data.empty()); // stopped: no data
    for (KSSTATE state : {KSSTATE_ACQUIRE, KSSTATE_PAUSE, KSSTATE_RUN})
        ASSERT_EQ(client.SetState(0, state), STATUS_SUCCESS);
    KSSTATE state = KSSTATE_STOP;
    ASSERT_EQ(client.GetState(0, state), STATUS_SUCCESS);
    EXPECT_EQ(state, KSSTATE_RUN);
    // Three SetState calls and one GetState make the four.
    EXPECT_EQ(ks::RefusedNotifications(), refused + 4); // each control SRB first completed as the wrong kind
    // The earlier read in the stopped state did not advance the picture count, so numbering begins
    // at 1 here.
    for (LONGLONG picture = 1; picture <= 3; ++picture) {
        ASSERT_EQ(client.Read(0, 4096, frame), STATUS_SUCCESS);
        EXPECT_EQ(frame.data, std::vector<UCHAR>(100, UCHAR(picture)));
        EXPECT_EQ(frame.info.PictureNumber, picture);
        EXPECT_EQ(frame.header.PresentationTime.Time, picture * 333333);
        EXPECT_EQ(frame.header.FrameExtent, 4096u);
        EXPECT_EQ(frame.header.Size, sizeof(KSSTREAM_HEADER) + sizeof(KS_FRAME_INFO));
    }
    ASSERT_EQ(client.SetState(0, KSSTATE_STOP), STATUS_SUCCESS);
    ASSERT_EQ(client.Close(0), STATUS_SUCCESS);
    // Only adapter SRBs show up in this list; state changes and reads went to the stream's
    // receivers. The intersection appears twice, once for the size and once for the data.
    EXPECT_EQ(gCommands,
        (std::vector<SRB_COMMAND>{SRB_INITIALIZE_DEVICE, SRB_GET_STREAM_INFO, SRB_INITIALIZATION_COMPLETE,
            SRB_GET_DATA_INTERSECTION, SRB_GET_DATA_INTERSECTION, SRB_OPEN_STREAM, SRB_CLOSE_STREAM}));
    // One read while stopped and three while running.
    EXPECT_EQ(std::count(gStreamCommands.begin(), gStreamCommands.end(), SRB_READ_DATA), 4);
}

TEST_F(StreamClass, LengthsTheMinidriverOverstatesAreCutToTheBuffers)
{
    ASSERT_EQ(wdm::StartDevice(pdo_), STATUS_SUCCESS);
    // Set after the start, though the mode alters only the lengths reported for intersections and
    // reads.
    gMode = Mode::Overclaim;
    ks::KsClient client(pdo_->AttachedDevice);
    std::vector<UCHAR> format;
    ASSERT_EQ(client.Intersect(0, *client.Ranges(0)[0], format), STATUS_SUCCESS);
    EXPECT_EQ(format.size(), sizeof(KS_DATAFORMAT_VIDEOINFOHEADER));
    ASSERT_EQ(client.Open(0, format), STATUS_SUCCESS);
    ASSERT_EQ(client.SetState(0, KSSTATE_RUN), STATUS_SUCCESS);
    ks::KsClient::Frame frame;
    ASSERT_EQ(client.Read(0, 64, frame), STATUS_SUCCESS);
    EXPECT_EQ(frame.data.size(), 64u);
}

TEST_F(StreamClass, ARequestTheMinidriverNeverCompletesTimesOut)
{
    ASSERT_EQ(wdm::StartDevice(pdo_), STATUS_SUCCESS);
    ks::KsClient client(pdo_->AttachedDevice);
    std::vector<UCHAR> format;
    ASSERT_EQ(client.Intersect(0, *client.Ranges(0)[0], format), STATUS_SUCCESS);
    ASSERT_EQ(client.Open(0, format), STATUS_SUCCESS);
    struct Case {
        Mode mode;
        LONGLONG seconds;
        int handlerCalls;
    };
    // The first case ends after one 15-second period and one handler call; the second gets one
    // more period from its handler, which makes 30 seconds and two calls.
    for (const Case& c : {Case{Mode::HoldReads, 15, 1}, Case{Mode::HoldReadsOnceMore, 30, 2}}) {
        gMode = c.mode;
        gTimeoutCalls = 0;
        const LONG timedOut = ks::TimedOutRequests();
        LARGE_INTEGER before, after;
        KeQuerySystemTime(&before);
        ks::KsClient::Frame frame;
        EXPECT_EQ(client.Read(0, 4096, frame), STATUS_IO_TIMEOUT);
        KeQuerySystemTime(&after);
        // System time counts 100 ns units, so dividing by 10,000,000 gives whole seconds.
        EXPECT_EQ((after.QuadPart - before.QuadPart) / 10000000, c.seconds);
        EXPECT_EQ(gTimeoutCalls, c.handlerCalls);
        EXPECT_EQ(ks::TimedOutRequests(), timedOut + 1);
        // The minidriver's completion after the host gave up is refused, not applied.
        const LONG refused = ks::RefusedNotifications();
        StreamClassStreamNotification(StreamRequestComplete, nullptr, gHeld);
        EXPECT_EQ(ks::RefusedNotifications(), refused + 1);
    }
    gMode = Mode::Plain;
}

TEST_F(StreamClass, AStreamReadsTheMasterClockItIsGiven)
{
    ASSERT_EQ(wdm::StartDevice(pdo_), STATUS_SUCCESS);
    ks::KsClient client(pdo_->AttachedDevice);
    std::vector<UCHAR> format;
    ASSERT_EQ(client.Intersect(0, *client.Ranges(0)[0], format), STATUS_SUCCESS);
    ASSERT_EQ(client.Open(0, format), STATUS_SUCCESS);
    ASSERT_EQ(client.SetState(0, KSSTATE_RUN), STATUS_SUCCESS);
    ASSERT_EQ(client.UseMasterClock(0), STATUS_SUCCESS);
    // Nothing moves the clock between giving it to the stream and this step, so the frame is
    // stamped with 2,500,000 units instead of the 333,333 that picture 1 would get without a
    // clock.
    kernel_.AdvanceClock(std::chrono::milliseconds(250));
    ks::KsClient::Frame frame;
    ASSERT_EQ(client.Read(0, 4096, frame), STATUS_SUCCESS);
    EXPECT_EQ(frame.header.PresentationTime.Time, 250 * 10000LL);

    // A handle that is no clock reads 0 and is refused.
    const LONG refused = ks::RefusedNotifications();
    // Time starts at 77 so that the 0 checked below can only have been written by the call.
    HW_TIME_CONTEXT time{nullptr, nullptr, TIME_GET_STREAM_TIME, 77, 0};
    StreamClassQueryMasterClockSync(reinterpret_cast<HANDLE>(0x1), &time);
    EXPECT_EQ(time.Time, 0u);
    EXPECT_EQ(ks::RefusedNotifications(), refused + 1);
}

TEST_F(StreamClass, AClientSeesTheDeviceEventsItEnabled)
{
    ASSERT_EQ(wdm::StartDevice(pdo_), STATUS_SUCCESS);
    PDEVICE_OBJECT classDevice = pdo_->AttachedDevice;
    PVOID hw = ks::MinidriverExtension(classDevice);
    // The fixture leaves this count alone, so the test begins from a known value.
    gEventsEnabled = 0;
    {
        // The inner scope ends the client before the last check, because it is the client's
        // destruction that disables the event and brings the count back to 0.
        ks::KsClient client(classDevice);
        EXPECT_EQ(client.EnableDeviceEvent(KSEVENTSETID_VIDCAPTOSTI, 7), STATUS_NOT_FOUND);
        ASSERT_EQ(
            client.EnableDeviceEvent(KSEVENTSETID_VIDCAPTOSTI, KSEVENT_VIDCAP_AUTO_UPDATE), STATUS_SUCCESS);
        EXPECT_EQ(gEventsEnabled, 1);
        StreamClassDeviceNotification(SignalMultipleDeviceEvents, hw, &KSEVENTSETID_VIDCAPTOSTI, 0);
        StreamClassDeviceNotification(SignalMultipleDeviceEvents, hw, &KSEVENTSETID_VIDCAPTOSTI, 0);
        StreamClassDeviceNotification(SignalMultipleDeviceEvents, hw, &PINNAME_VIDEO_STILL, 0); // another set
        // Two of the three signals count; the third names a set in which the client enabled
        // nothing.
        EXPECT_EQ(client.DeviceEventsSignalled(), 2u);
    }
    EXPECT_EQ(gEventsEnabled, 0); // the client's end disabled it
}

// Needs no device, so it goes without the fixture and uses a kernel of its own. HwReceivePacket is
// set, which leaves the size, 4 bytes short, as the only ground for refusal, and the status the
// entry routine returns comes back from LoadDriver.
TEST(StreamClassRegistration, RefusesInitialisationDataOfAnotherSize)
{
    wdm::Kernel kernel;
    PDRIVER_OBJECT driver = nullptr;
    const auto entry = [](PDRIVER_OBJECT object, PUNICODE_STRING path) -> NTSTATUS {
        HW_INITIALIZATION_DATA init{};
        init.HwInitializationDataSize = sizeof(init) - 4;
        init.HwReceivePacket = receivePacket;
        return StreamClassRegisterAdapter(object, path, &init);
    };
    EXPECT_EQ(wdm::LoadDriver(entry, u"streamshort", &driver), STATUS_INVALID_PARAMETER_2);
}

} // namespace
