// The class layer's isochronous loop under a small minidriver of the tests, over a simulated
// device whose one interface has an isochronous IN pipe: every picture is a 64-byte header
// packet and nine packets of 100 bytes, one packet a frame; the completion thread hands each
// picture to the minidriver, and a picture with a lost packet is dropped, the stream going on.
// The same minidriver over a bulk device with an OUT pipe writes the still stream's bytes.

#include "drivers/bulkcamdrv/classlayer/CamDevice.h"
#include "platform/ks/KsClient.h"
#include "platform/ks/KsGuids.h"
#include "platform/usbd/SimulatedCameraDevice.h"
#include "platform/usbd/SimulatedUsbDevice.h"
#include "platform/usbd/UsbBus.h"
#include "platform/wdm/Kernel.h"
#include "platform/wdm/PnpManager.h"
#include "platform/wdm/Thread.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Drives a streaming class driver through a small set of minidriver callbacks and checks what a
// reading client gets back. isoPacketOf makes the bytes from the frame number alone,
// isoProcessPacket cuts them into pictures and flags the ended ones, and isoProcessRawFrame copies
// a picture to the reader. The tests judge the numbers read back by the same picture rules the
// source uses. The fixture's constructor loads the driver and run() starts device and client, so
// gIsoStill has to be set between the two. StillWrites builds its own kernel and bulk device to
// check writes.
constexpr ULONG kIsoDataPackets = 9, kIsoDataBytes = 100;
constexpr ULONG kIsoPicture = kIsoDataPackets * kIsoDataBytes;

// Parsing state carried from packet to packet. A header fills announced with the size of the
// picture it opens, and the data packets add up in frameBytes; the two are compared when the next
// header arrives.
struct IsoCameraContext {
    ULONG frameBytes, announced;
    int processed;
    bool stillEnding; // the picture being assembled is one the camera marked as a still
};

// The pipe serves both streams, and the camera marks some pictures for the still stream:
// those it sends to it (packet flag 4) and those it marks as still pictures of the video
// stream (packet flag 8 when they end).
bool gIsoStill = false;
bool isoSentToStill(ULONG picture)
{
    // Pictures 2, 6, 10 and so on. Some numbers, such as 22, also meet isoMarkedStill; isoPacketOf
    // tests this rule first, so such a picture goes to the still stream and carries no still mark.
    return picture % 4 == 2;
}
bool isoMarkedStill(ULONG picture)
{
    return picture % 3 == 1;
}

// Every seventh picture loses a packet.
bool isoLoses(ULONG picture)
{
    // Pictures 3, 10, 17 and so on. Seven shares no factor with the 4 and 3 of the still rules, so
    // losses also fall on pictures of both still kinds.
    return picture % 7 == 3;
}

std::vector<UCHAR> isoConfiguration()
{
    // One configuration, one interface and one isochronous IN endpoint, 0x81, with packets of up
    // to 1023 bytes, enough for the 64-byte header and the 100-byte data packets.
    std::vector<UCHAR> bytes = {
        9, 2, 0, 0, 1, 1, 0, 0x80, 50, //
        9, 4, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0, //
        7, 5, 0x81, 0x05, 0xFF, 0x03, 1, //
    };
    // Fills in the total length, 25 here. Only the low byte is written and the high one stays 0,
    // so the set has to stay below 256 bytes.
    bytes[2] = UCHAR(bytes.size());
    return bytes;
}

std::optional<usbd::SimulatedUsbDevice::IsoFrame> isoPacketOf(UCHAR, ULONG frame)
{
    usbd::SimulatedUsbDevice::IsoFrame sent;
    // Ten frames make a picture: index 0 is the header and 1 to 9 are data. Frame 33 is picture 3,
    // index 3, which is the packet lost below.
    const ULONG picture = frame / (kIsoDataPackets + 1), index = frame % (kIsoDataPackets + 1);
    if (isoLoses(picture) && index == 3) {
        // The lost packet has an error status and no bytes, so its picture adds up to 800 bytes
        // instead of the 900 its header announced.
        sent.status = USBD_STATUS_ISO_NOT_ACCESSED_BY_HW;
        return sent;
    }
    if (index == 0) {
        sent.bytes.assign(64, 0);
        std::memcpy(sent.bytes.data(), "Begi", 4);
        // The picture size, low byte first: 900 is 0x384, so byte 8 is 0x84 and byte 9 is 3.
        // isoProcessPacket puts it together again from these two bytes.
        sent.bytes[8] = UCHAR(kIsoPicture), sent.bytes[9] = UCHAR(kIsoPicture >> 8);
        sent.bytes[12] = isoSentToStill(picture) ? 'S' : isoMarkedStill(picture) ? 'C' : 0;
        std::memcpy(sent.bytes.data() + 60, "nImg", 4);
    } else {
        // The whole packet carries the low byte of the picture number and its first byte the high
        // one. Picture 300 gives 1 followed by 0x2C throughout, which lets a test read the number
        // from the first two bytes of a frame and compare its two ends.
        sent.bytes.assign(kIsoDataBytes, UCHAR(picture));
        sent.bytes[0] = UCHAR(picture >> 8);
    }
    return sent;
}

NTSTATUS isoOk(PDEVICE_OBJECT, PVOID)
{
    return STATUS_SUCCESS;
}
NTSTATUS isoOkStream(PDEVICE_OBJECT, PVOID, ULONG)
{
    return STATUS_SUCCESS;
}
NTSTATUS isoConfigure(PDEVICE_OBJECT, PVOID, PUSBD_INTERFACE_INFORMATION interface,
    PUSB_CONFIGURATION_DESCRIPTOR, ULONG pipes, classlayer::PipeConfig* configs, USB_DEVICE_DESCRIPTOR*)
{
    // Without an interface no pipe is given a role. With gIsoStill set a pipe serves both streams
    // and is multiplexed; otherwise each pipe, an OUT pipe included, is declared video data.
    for (ULONG p = 0; interface && p < pipes; ++p)
        configs[p] = gIsoStill ? classlayer::PipeConfig{classlayer::kStreamVideo | classlayer::kStreamStill,
                         classlayer::kPipeMultiplexed}
                               : classlayer::PipeConfig{classlayer::kStreamVideo, classlayer::kPipeData};
    return STATUS_SUCCESS;
}
NTSTATUS isoAllocate(PDEVICE_OBJECT, PVOID, ULONG* rawFrameLength, PVOID, ULONG)
{
    *rawFrameLength = 4096;
    return STATUS_SUCCESS;
}
// Returns how many bytes of the packet belong to the picture, 0 for a header. A picture has no end
// mark of its own, so the next header closes it: flags 2 and 8 speak of the picture that ended,
// flag 4 of the one that starts. At the header of picture 26 the flags are 8 | 4, since 25 was
// marked as a still and 26 is sent to the still stream.
ULONG isoProcessPacket(PDEVICE_OBJECT, PVOID context, PVOID, PUSBD_ISO_PACKET_DESCRIPTOR, PVOID,
    PUSBD_ISO_PACKET_DESCRIPTOR data, PVOID buffer, BOOLEAN* frameStart, ULONG* flags, ULONG* offset, ULONG)
{
    auto& camera = *static_cast<IsoCameraContext*>(context);
    const auto* bytes = static_cast<const UCHAR*>(buffer);
    // A failed packet counts as empty whatever its length says, which leaves frameBytes short and
    // shows up at the next header.
    ULONG valid = USBD_ERROR(data->Status) ? 0 : data->Length;
    *frameStart = false;
    *flags = 0;
    *offset = 0;
    // The length is tested first, so the compare does not read the buffer of a lost packet. Data
    // packets are 100 bytes and cannot pass for a header whatever they hold.
    if (valid == 64 && std::memcmp(bytes, "Begi", 4) == 0) {
        *frameStart = true;
        // Has to come before announced and frameBytes are overwritten below. After picture 3 this
        // compares 800 with 900 and reports the loss.
        if (camera.frameBytes != camera.announced)
            *flags = 2; // the picture that ended lost a packet
        if (camera.stillEnding)
            *flags |= 8;
        if (bytes[12] == 'S')
            *flags |= 4;
        // Kept until the next header, because flag 8 is raised when the marked picture ends; the
        // test of the old value above therefore has to come first.
        camera.stillEnding = bytes[12] == 'C';
        camera.announced = ULONG(bytes[8] | bytes[9] << 8);
        camera.frameBytes = 0;
        return 0;
    }
    camera.frameBytes += valid;
    return valid;
}
// Nothing to reset here: isoProcessPacket clears its byte count itself at each header.
VOID isoNewFrame(PVOID, PVOID, ULONG) { }
NTSTATUS isoProcessRawFrame(PDEVICE_OBJECT, PVOID context, PVOID, PVOID frame, ULONG frameLength, PVOID raw,
    ULONG rawLength, ULONG, ULONG* bytes, ULONG)
{
    ++static_cast<IsoCameraContext*>(context)->processed;
    *bytes = std::min(frameLength, rawLength);
    // The length copied is the smaller of the reader's buffer and the raw picture, so neither is
    // overrun; a short buffer gets the start of the picture.
    std::memcpy(frame, raw, *bytes);
    return STATUS_SUCCESS;
}

// The entries are positional and have to follow the member order of CameraOps. isoOk and
// isoOkStream fill the hooks for which these tests need no work.
const CameraOps gIsoOps = {0, isoOk, isoOk, isoProcessPacket, isoNewFrame, isoProcessRawFrame, isoOkStream,
    isoOkStream, isoConfigure, isoOk, isoOk, isoAllocate, isoOkStream};

// Zeroed first, so the fields not set here, the subformat among them, stay 0. gIsoFormats points
// at this object, which therefore has to live as long as the driver is loaded.
KS_DATARANGE_VIDEO gIsoRange = [] {
    KS_DATARANGE_VIDEO range{};
    range.DataRange.FormatSize = sizeof(range);
    range.DataRange.SampleSize = kIsoPicture;
    range.DataRange.MajorFormat = KSDATAFORMAT_TYPE_VIDEO;
    range.DataRange.Specifier = KSDATAFORMAT_SPECIFIER_VIDEOINFO;
    return range;
}();
PKSDATAFORMAT gIsoFormats[1] = {&gIsoRange.DataRange};

// Cases that break go on to ClassAdapterReceivePacket at the end; cases that return have completed
// the request themselves. Passing a completed request on as well would finish it twice.
VOID isoAdapterReceive(PHW_STREAM_REQUEST_BLOCK srb)
{
    switch (srb->Command) {
    case SRB_INITIALIZE_DEVICE:
        // The callbacks are registered before the class layer is handed this same initialization
        // request.
        CamSetOperations(srb->HwDeviceExtension, gIsoOps, kCamInterfaceVersion, kCamDefaultOptions);
        break;
    case SRB_GET_STREAM_INFO:
        // The still stream gets an entry only when gIsoStill is set, and then the same single
        // format as the video stream.
        for (ULONG s = 0; s < (gIsoStill ? 2 : 1); ++s) {
            (&srb->CommandData.StreamBuffer->StreamInfo)[s].NumberOfFormatArrayEntries = 1;
            (&srb->CommandData.StreamBuffer->StreamInfo)[s].StreamFormatsArray = gIsoFormats;
        }
        break;
    case SRB_INITIALIZATION_COMPLETE:
        srb->Status = STATUS_SUCCESS;
        StreamClassDeviceNotification(DeviceRequestComplete, srb->HwDeviceExtension, srb);
        return;
    case SRB_GET_DATA_INTERSECTION: {
        STREAM_DATA_INTERSECT_INFO& intersect = *srb->CommandData.IntersectInfo;
        constexpr ULONG kSize = sizeof(KS_DATAFORMAT_VIDEOINFOHEADER);
        // A buffer size of 0 is a question about the size: the answer is STATUS_BUFFER_OVERFLOW
        // with the needed size in ActualBytesTransferred, and the caller asks again with a buffer
        // of that size.
        srb->Status = intersect.SizeOfDataFormatBuffer == 0 ? STATUS_BUFFER_OVERFLOW : STATUS_SUCCESS;
        srb->ActualBytesTransferred = kSize;
        if (intersect.SizeOfDataFormatBuffer >= kSize) {
            KS_DATAFORMAT_VIDEOINFOHEADER format{};
            format.DataFormat = gIsoRange.DataRange;
            // The copied range still holds its own, different size, so the size of the full format
            // replaces it.
            format.DataFormat.FormatSize = kSize;
            format.VideoInfoHeader.AvgTimePerFrame = 333333;
            format.VideoInfoHeader.bmiHeader.biSize = sizeof(KS_BITMAPINFOHEADER);
            format.VideoInfoHeader.bmiHeader.biSizeImage = kIsoPicture;
            std::memcpy(intersect.DataFormatBuffer, &format, kSize);
        }
        StreamClassDeviceNotification(DeviceRequestComplete, srb->HwDeviceExtension, srb);
        return;
    }
    default:
        break;
    }
    ClassAdapterReceivePacket(srb, &gIsoOps, nullptr, true);
}

NTSTATUS isoMinidriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath)
{
    HW_INITIALIZATION_DATA init{};
    init.HwInitializationDataSize = sizeof(init);
    init.HwReceivePacket = isoAdapterReceive;
    init.HwCancelPacket = AdapterCancelPacket;
    init.HwRequestTimeoutHandler = AdapterTimeoutPacket;
    // The size passed in makes room for an IsoCameraContext within the device extension; the
    // callbacks receive it as their context.
    init.DeviceExtensionSize = CamDeviceExtensionSize(sizeof(IsoCameraContext));
    init.PerStreamExtensionSize = CamStreamExtensionSize;
    init.PerRequestExtensionSize = CamReadExtensionSize;
    // Stream class then does not serialize calls into the minidriver, so requests may overlap and
    // the layer below has to do its own locking.
    init.TurnOffSynchronization = true;
    return StreamClassRegisterAdapter(driver, registryPath, &init);
}

class IsoTransfers : public ::testing::Test {
protected:
    IsoTransfers()
    {
        device_ = std::make_unique<usbd::SimulatedUsbDevice>(
            usbd::SimulatedCameraDevice::DeviceDescriptor(0x0302), isoConfiguration());
        device_->SetIsoSource(isoPacketOf);
        // The device is plugged in and the driver added, but starting is left to run(), so a test
        // can still set gIsoStill before the pipes are configured.
        pdo_ = bus_.Plug(*device_, u"USB\\VID_2C3A&PID_0302\\1");
        wdm::LoadDriver(isoMinidriverEntry, u"camisotest", &driver_);
        wdm::AddDevice(driver_, pdo_);
    }
    ~IsoTransfers() override
    {
        // The client holds open streams on the device, so it goes before the device is removed.
        // gIsoStill is global and is put back for the next test.
        client_.reset();
        gIsoStill = false;
        wdm::RemoveDevice(pdo_);
        bus_.Unplug(pdo_);
        wdm::UnloadDriver(driver_);
    }
    static wdm::KernelOptions options()
    {
        wdm::KernelOptions options;
        options.scheduling = wdm::Scheduling::Deterministic;
        return options;
    }
    void run()
    {
        ASSERT_EQ(wdm::StartDevice(pdo_), STATUS_SUCCESS);
        client_ = std::make_unique<ks::KsClient>(pdo_->AttachedDevice);
        std::vector<UCHAR> format;
        ASSERT_EQ(client_->Intersect(0, *client_->Ranges(0).at(0), format), STATUS_SUCCESS);
        ASSERT_EQ(client_->Open(0, format), STATUS_SUCCESS);
        // The stream is taken up through each state in turn; the tests begin with it running.
        for (KSSTATE state : {KSSTATE_ACQUIRE, KSSTATE_PAUSE, KSSTATE_RUN})
            ASSERT_EQ(client_->SetState(0, state), STATUS_SUCCESS);
    }
    CamDevice& cam() { return *static_cast<CamDevice*>(ks::MinidriverExtension(pdo_->AttachedDevice)); }

    // Declared first, so the kernel is built before the bus, device and client and outlives them
    // when the members are destroyed.
    wdm::Kernel kernel_{options()};
    usbd::UsbBus bus_;
    std::unique_ptr<usbd::SimulatedUsbDevice> device_;
    PDEVICE_OBJECT pdo_ = nullptr;
    PDRIVER_OBJECT driver_ = nullptr;
    std::unique_ptr<ks::KsClient> client_;
};

TEST_F(IsoTransfers, PicturesComeWholeFromTheTwoRecordsAndOneWithALostPacketIsDropped)
{
    run();
    EXPECT_EQ(cam().streams[0]->transferKind, 1);
    std::vector<int> pictures;
    int empty = 0;
    // Ends after 20 whole pictures, or after 50 empty reads so that a stream delivering nothing
    // fails the test instead of looping on.
    while (pictures.size() < 20 && empty < 50) {
        ks::KsClient::Frame frame;
        ASSERT_EQ(client_->Read(0, kIsoPicture, frame), STATUS_SUCCESS);
        if (frame.data.empty()) {
            ++empty;
            continue;
        }
        ASSERT_EQ(frame.data.size(), kIsoPicture);
        // Byte 0 holds the high half of the number, so the comparison starts at byte 1. Equal ends
        // mean the first and last data packets carry the same picture number.
        EXPECT_EQ(frame.data[1], frame.data[kIsoPicture - 1]);
        pictures.push_back(frame.data[0] << 8 | frame.data[1]);
    }
    ASSERT_EQ(pictures.size(), 20u);
    EXPECT_GT(empty, 0); // a picture with a lost packet came as a read without data
    // In order (one read at a time misses the pictures that start while none waits), and
    // those with a lost packet never reach the reader.
    for (size_t i = 1; i < pictures.size(); ++i)
        EXPECT_LT(pictures[i - 1], pictures[i]) << i;
    for (int picture : pictures)
        EXPECT_FALSE(isoLoses(ULONG(picture))) << picture;
    EXPECT_EQ(client_->SetState(0, KSSTATE_STOP), STATUS_SUCCESS);
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
}

TEST_F(IsoTransfers, StopEndsTheWaitingReadsAndRunStartsAgain)
{
    run();
    ks::KsClient::Frame frame;
    ASSERT_EQ(client_->Read(0, kIsoPicture, frame), STATUS_SUCCESS);
    EXPECT_EQ(client_->SetState(0, KSSTATE_STOP), STATUS_SUCCESS);
    EXPECT_FALSE(cam().streams[0]->streaming);
    ASSERT_EQ(client_->SetState(0, KSSTATE_PAUSE), STATUS_SUCCESS);
    ASSERT_EQ(client_->SetState(0, KSSTATE_RUN), STATUS_SUCCESS);
    int got = 0;
    for (int tries = 0; tries < 20 && got < 3; ++tries) {
        ASSERT_EQ(client_->Read(0, kIsoPicture, frame), STATUS_SUCCESS);
        // A lost picture gives a successful read without data, so only full ones count and 20
        // tries are allowed for 3 of them.
        got += frame.data.size() == kIsoPicture;
    }
    EXPECT_EQ(got, 3);
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
}

// Timer routine that cancels the read being filled or, if there is none, the first one queued.
// With neither it does nothing.
VOID isoCancelOldest(PKDPC, PVOID context, PVOID, PVOID)
{
    CamStream& stream = *static_cast<CamStream*>(context);
    KIRQL irql;
    // The lock covers the choice of the request, as current and the list change while pictures
    // arrive. It is released before the cancel routine is called.
    KeAcquireSpinLock(&stream.readLock, &irql);
    PHW_STREAM_REQUEST_BLOCK srb = stream.current ? stream.current->srb
        : IsListEmpty(&stream.reads)              ? nullptr
                                                  : CONTAINING_RECORD(stream.reads.Flink, CamRead, link)->srb;
    KeReleaseSpinLock(&stream.readLock, irql);
    if (srb)
        AdapterCancelPacket(srb);
}

TEST_F(IsoTransfers, AReadCancelledWhileItIsFilledEndsAndTheStreamGoesOn)
{
    run();
    CamStream& video = *cam().streams[0];
    KTIMER timer;
    KDPC dpc;
    KeInitializeTimer(&timer);
    KeInitializeDpc(&dpc, isoCancelOldest, &video);
    LARGE_INTEGER due;
    // A negative due time is relative and counts units of 100 ns, so this is 15 ms from now, while
    // the read below is waiting.
    due.QuadPart = -15 * 10000LL;
    KeSetTimer(&timer, due, &dpc);
    ks::KsClient::Frame frame;
    // Returns after the timer routine has cancelled it. The timer and DPC live on this stack, so
    // the routine has to have run before the test ends.
    EXPECT_EQ(client_->Read(0, kIsoPicture, frame), STATUS_CANCELLED);
    int got = 0;
    for (int tries = 0; tries < 20 && got < 3; ++tries) {
        ASSERT_EQ(client_->Read(0, kIsoPicture, frame), STATUS_SUCCESS);
        got += frame.data.size() == kIsoPicture;
    }
    EXPECT_EQ(got, 3);
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
}

TEST_F(IsoTransfers, PowerDownStopsTheTransfersAndPowerUpHasTheWatchdogRestartThem)
{
    run();
    ks::KsClient::Frame frame;
    ASSERT_EQ(client_->Read(0, kIsoPicture, frame), STATUS_SUCCESS);
    EXPECT_EQ(wdm::SystemPowerRequest(pdo_, IRP_MN_SET_POWER, PowerSystemSleeping3), STATUS_SUCCESS);
    CamStream& video = *cam().streams[0];
    EXPECT_TRUE(video.stoppedForPipeState);
    EXPECT_EQ(wdm::SystemPowerRequest(pdo_, IRP_MN_SET_POWER, PowerSystemWorking), STATUS_SUCCESS);
    int got = 0;
    // The restart is left to the watchdog, so the first of these reads may wait for it. For that
    // reason stoppedForPipeState is checked after the loop and not straight after power-up.
    for (int tries = 0; tries < 20 && got < 3; ++tries) {
        ASSERT_EQ(client_->Read(0, kIsoPicture, frame), STATUS_SUCCESS);
        got += frame.data.size() == kIsoPicture;
    }
    EXPECT_EQ(got, 3);
    EXPECT_FALSE(video.stoppedForPipeState);
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
}

TEST_F(IsoTransfers, ThePipeStateStopsTheVideoStreamAndBringsItBack)
{
    run();
    CamDevice& device = cam();
    EXPECT_EQ(CamSetIsoPipeState(&device, 0), STATUS_INVALID_PARAMETER); // in force already
    EXPECT_EQ(CamSetIsoPipeState(&device, 1), STATUS_SUCCESS);
    EXPECT_TRUE(device.streams[0]->stoppedForPipeState);
    EXPECT_FALSE(device.streams[0]->streaming);
    EXPECT_EQ(CamSetIsoPipeState(&device, 1), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(CamSetIsoPipeState(&device, 0), STATUS_SUCCESS);
    // Unlike after power-up, the stream is already running when the call returns.
    EXPECT_TRUE(device.streams[0]->streaming);
    ks::KsClient::Frame frame;
    int got = 0;
    for (int tries = 0; tries < 20 && got < 2; ++tries) {
        ASSERT_EQ(client_->Read(0, kIsoPicture, frame), STATUS_SUCCESS);
        got += frame.data.size() == kIsoPicture;
    }
    EXPECT_EQ(got, 2);
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
}

// Reads of the still stream on a thread of the model, their pictures' numbers kept.
struct StillReader {
    // Filled by the reader thread. While that thread runs the test looks at done alone, which is
    // atomic; the vectors are read after the join. The object has to outlive the thread.
    ks::KsClient* client;
    int reads;
    std::vector<int> pictures;
    std::vector<NTSTATUS> statuses;
    std::atomic<int> done{0};
};

VOID readStills(PVOID context)
{
    auto& reader = *static_cast<StillReader*>(context);
    for (int i = 0; i < reader.reads; ++i) {
        ks::KsClient::Frame frame;
        // Failed reads are recorded too, so statuses has one entry for each read while pictures
        // holds whole pictures only.
        reader.statuses.push_back(reader.client->Read(1, kIsoPicture, frame));
        if (frame.data.size() == kIsoPicture)
            reader.pictures.push_back(frame.data[0] << 8 | frame.data[1]);
        ++reader.done;
    }
    PsTerminateSystemThread(STATUS_SUCCESS);
}

PVOID startStillReader(StillReader& reader)
{
    HANDLE handle = nullptr;
    PVOID thread = nullptr;
    EXPECT_EQ(
        PsCreateSystemThread(&handle, THREAD_ALL_ACCESS, nullptr, nullptr, nullptr, readStills, &reader),
        STATUS_SUCCESS);
    // Turns the handle into a reference to the thread object. The reference stays valid after the
    // handle is closed and is given up in joinStillReader, which has to be called once for each
    // start.
    ObReferenceObjectByHandle(handle, THREAD_ALL_ACCESS, nullptr, KernelMode, &thread, nullptr);
    ZwClose(handle);
    return thread;
}

void joinStillReader(PVOID thread)
{
    LARGE_INTEGER limit;
    // A relative limit of 60 seconds, so a reader that never finishes fails the test instead of
    // hanging it.
    limit.QuadPart = -60 * 10000000LL;
    EXPECT_EQ(KeWaitForSingleObject(thread, Executive, KernelMode, false, &limit), STATUS_SUCCESS);
    ObDereferenceObject(thread);
}

TEST_F(IsoTransfers, TheStillStreamGetsThePicturesTheCameraSendsItAndCopiesOfItsStillPictures)
{
    // Has to precede run(): the pipe roles and the number of formats are settled while the device
    // starts.
    gIsoStill = true;
    run();
    std::vector<UCHAR> format;
    ASSERT_EQ(client_->Intersect(1, *client_->Ranges(1).at(0), format), STATUS_SUCCESS);
    ASSERT_EQ(client_->Open(1, format), STATUS_SUCCESS);
    ASSERT_TRUE(cam().streams[1]->sharesVideoPipe);
    for (KSSTATE state : {KSSTATE_ACQUIRE, KSSTATE_PAUSE, KSSTATE_RUN})
        ASSERT_EQ(client_->SetState(1, state), STATUS_SUCCESS);
    StillReader stills{client_.get(), 10, {}, {}, {}};
    PVOID thread = startStillReader(stills);
    std::vector<int> videos;
    // This thread keeps reading video while the other reads stills, until there are 30 videos and
    // 10 stills; 200 tries bound the loop.
    for (int tries = 0; tries < 200 && (videos.size() < 30 || stills.done < 10); ++tries) {
        ks::KsClient::Frame frame;
        ASSERT_EQ(client_->Read(0, kIsoPicture, frame), STATUS_SUCCESS);
        if (frame.data.size() == kIsoPicture)
            videos.push_back(frame.data[0] << 8 | frame.data[1]);
    }
    joinStillReader(thread);
    ASSERT_EQ(stills.pictures.size(), 10u);
    bool sent = false, copied = false;
    for (size_t i = 0; i < stills.pictures.size(); ++i) {
        const auto picture = ULONG(stills.pictures[i]);
        // Both kinds have to turn up among the ten, as they reach the still stream by different
        // ways: sent to it directly, or copied from the video stream.
        sent |= isoSentToStill(picture);
        copied |= isoMarkedStill(picture);
        EXPECT_TRUE(isoSentToStill(picture) || isoMarkedStill(picture)) << picture;
        EXPECT_FALSE(isoLoses(picture)) << picture; // a lost still waits for the next one
        if (i > 0) {
            EXPECT_LT(stills.pictures[i - 1], stills.pictures[i]);
        }
    }
    EXPECT_TRUE(sent);
    EXPECT_TRUE(copied) << ::testing::PrintToString(stills.pictures) << ::testing::PrintToString(videos);
    // The video stream has its own pictures and the marked ones, never the still stream's.
    for (int picture : videos)
        EXPECT_FALSE(isoSentToStill(ULONG(picture))) << picture;

    // A still read left waiting ends when the still stream closes.
    StillReader waiting{client_.get(), 1, {}, {}, {}};
    for (int tries = 0; tries < 5; ++tries) {
        ks::KsClient::Frame frame;
        client_->Read(0, kIsoPicture, frame);
    }
    thread = startStillReader(waiting);
    ks::KsClient::Frame frame;
    // Blocking in a video read gives the new thread a chance to get its still read under way
    // before the stream is closed.
    client_->Read(0, kIsoPicture, frame);
    EXPECT_EQ(client_->Close(1), STATUS_SUCCESS);
    joinStillReader(thread);
    ASSERT_EQ(waiting.statuses.size(), 1u);
    // Either outcome is right: a still may arrive during the video read above and complete the
    // read, or closing the stream cancels it.
    EXPECT_TRUE(waiting.statuses[0] == STATUS_CANCELLED || waiting.statuses[0] == STATUS_SUCCESS);
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
}

// The same minidriver over a bulk device with an OUT pipe: the still stream's writes go there.
std::vector<UCHAR> bulkWithOutConfiguration()
{
    // Two bulk IN endpoints, 0x81 and 0x82, and one bulk OUT, 0x02, each with packets of 512
    // bytes. The total length filled in below is 39.
    std::vector<UCHAR> bytes = {
        9, 2, 0, 0, 1, 1, 0, 0x80, 50, //
        9, 4, 0, 0, 3, 0xFF, 0xFF, 0xFF, 0, //
        7, 5, 0x81, 0x02, 0x00, 0x02, 0, //
        7, 5, 0x82, 0x02, 0x00, 0x02, 0, //
        7, 5, 0x02, 0x02, 0x00, 0x02, 0, //
    };
    bytes[2] = UCHAR(bytes.size());
    return bytes;
}

TEST(StillWrites, GoToTheFirstBulkOutPipeAndCompleteWithTheirStatus)
{
    wdm::KernelOptions options;
    options.scheduling = wdm::Scheduling::Deterministic;
    // Declared before the bus and the device, so it is destroyed after them.
    wdm::Kernel kernel(options);
    usbd::UsbBus bus;
    usbd::SimulatedUsbDevice device(
        usbd::SimulatedCameraDevice::DeviceDescriptor(0x0301), bulkWithOutConfiguration());
    PDEVICE_OBJECT pdo = bus.Plug(device, u"USB\\VID_2C3A&PID_0301\\2");
    PDRIVER_OBJECT driver = nullptr;
    wdm::LoadDriver(isoMinidriverEntry, u"camwritetest", &driver);
    wdm::AddDevice(driver, pdo);
    ASSERT_EQ(wdm::StartDevice(pdo), STATUS_SUCCESS);
    {
        // The inner block ends the client's life before the device is removed below.
        ks::KsClient client(pdo->AttachedDevice);
        std::vector<UCHAR> format;
        ASSERT_EQ(client.Intersect(0, *client.Ranges(0).at(0), format), STATUS_SUCCESS);
        ASSERT_EQ(client.Open(0, format), STATUS_SUCCESS);
        // gIsoStill is false here, so the minidriver gave a format to stream 0 alone; the format
        // negotiated there opens both streams.
        ASSERT_EQ(client.Open(1, format), STATUS_SUCCESS);
        // 1500 is not a multiple of the 512-byte packet, so the last packet is a short one of 476
        // bytes.
        const std::vector<UCHAR> bytes(1500, 0x3C);
        ULONG written = 0;
        EXPECT_EQ(client.Write(1, bytes, &written), STATUS_SUCCESS);
        EXPECT_EQ(written, 1500u);
        const std::vector<std::vector<UCHAR>> sent = device.TakeOut(0x02);
        // The chunks are added up, so the test does not depend on how the write was split.
        size_t total = 0;
        for (const auto& chunk : sent)
            total += chunk.size();
        EXPECT_EQ(total, 1500u);
        // A stalled pipe fails the write; the video stream writes nothing.
        device.Stall(0x02);
        EXPECT_FALSE(NT_SUCCESS(client.Write(1, bytes, &written)));
        EXPECT_EQ(client.Write(0, bytes, &written), STATUS_NOT_IMPLEMENTED);
        EXPECT_EQ(client.Close(1), STATUS_SUCCESS);
        EXPECT_EQ(client.Close(0), STATUS_SUCCESS);
    }
    // Takes down in the reverse order of the setup: device, bus connection, driver.
    wdm::RemoveDevice(pdo);
    bus.Unplug(pdo);
    wdm::UnloadDriver(driver);
}

} // namespace
