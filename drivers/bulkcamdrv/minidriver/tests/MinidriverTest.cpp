// The bulk camera minidriver run by the stream-class host over the simulated bulk camera: the
// formats it offers for cameras answering more or less of its inquiries, its start-up, the
// stream state requests of the models that want them, format proposals and frames read.

#include "drivers/bulkcamdrv/minidriver/Minidriver.h"

#include "drivers/bulkcamdrv/minidriver/Formats.h"
#include "drivers/bulkcamdrv/minidriver/Properties.h"
#include "platform/ks/KsClient.h"
#include "platform/ks/KsGuids.h"
#include "platform/testing/MjpegEncoder.h"
#include "platform/usb/SimulatedCamera.h"
#include "platform/usbd/SimulatedCameraDevice.h"
#include "platform/usbd/UsbBus.h"
#include "platform/wdm/DeviceRegistry.h"
#include "platform/wdm/Kernel.h"
#include "platform/wdm/PnpManager.h"
#include "platform/wdm/Pool.h"
#include "platform/wdm/Thread.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Descriptor = usb::SimulatedCamera::FormatDescriptor;

// One data range as a client sees it. The defaulted comparison lets a test compare whole lists, so
// the order of the ranges is checked along with their contents.
struct Offered {
    std::string fourcc;
    LONG width, height;
    ULONG sampleSize;
    friend bool operator==(const Offered&, const Offered&) = default;
};

// Lets the test framework print a list in words when a comparison fails, for example YUY2 640x480
// 614400.
std::ostream& operator<<(std::ostream& out, const Offered& o)
{
    return out << o.fourcc << " " << o.width << "x" << o.height << " " << o.sampleSize;
}

// Runs the driver on a simulated device stack. A test first shapes camera_ (its lists, replies and
// settings), then calls start(), because the driver asks its questions while it starts. After that
// it works through client_, or looks straight into the driver's context.
class Minidriver : public ::testing::Test {
protected:
    explicit Minidriver(UCHAR model = 0x68)
        : camera_(model)
    {
    }
    // The client goes first because it still talks to the stack, then the device is removed and
    // unplugged, and the driver is unloaded last. The kernel object is a member and so is still
    // alive here. pdo_ is null when a test did not plug anything in, or took its device down
    // without starting another.
    ~Minidriver() override
    {
        client_.reset();
        if (pdo_) {
            wdm::RemoveDevice(pdo_);
            bus_.Unplug(pdo_);
            wdm::UnloadDriver(driver_);
        }
        std::filesystem::remove_all(registryFolder());
    }
    // Each test's device registry (the stored picture values) is its own.
    static std::filesystem::path registryFolder()
    {
        // The process id keeps test processes that run side by side apart. Within one process the
        // path is the same for each test, which is why it is emptied both before a kernel is made
        // and after the test.
        static const std::filesystem::path folder
            = std::filesystem::temp_directory_path() / ("bulkcamdrv-registry-" + std::to_string(getpid()));
        return folder;
    }
    // Runs as the initialiser of kernel_, so the folder is emptied before the kernel is given it.
    // It is static because the fixture is still under construction at that point.
    static wdm::KernelOptions options()
    {
        std::filesystem::remove_all(registryFolder());
        wdm::KernelOptions options;
        options.scheduling = wdm::Scheduling::Deterministic;
        options.registryFolder = registryFolder();
        return options;
    }
    // Returns the status of the start itself. client_ is made only when the start succeeded, so a
    // test must assert success before it uses the client or any helper built on it. pdo_ is set
    // either way, and the destructor then takes down a device that failed to start.
    NTSTATUS start()
    {
        device_ = std::make_unique<usbd::SimulatedCameraDevice>(camera_, usbd::CameraTransport::Bulk, 0x0301);
        pdo_ = bus_.Plug(*device_, u"USB\\VID_2C3A&PID_0301\\1");
        wdm::LoadDriver(bulkcam::BulkCamDriverEntry, u"bulkcamdrv", &driver_);
        wdm::AddDevice(driver_, pdo_);
        const NTSTATUS status = wdm::StartDevice(pdo_);
        if (NT_SUCCESS(status))
            client_ = std::make_unique<ks::KsClient>(pdo_->AttachedDevice);
        return status;
    }
    // The driver's own state, found through the device object attached above pdo_. The reference
    // goes stale when the device is removed, so ask again after a restart.
    bulkcam::CameraContext& context()
    {
        return bulkcam::ContextOf(ks::MinidriverExtension(pdo_->AttachedDevice));
    }
    std::vector<Offered> offered(ULONG stream = 0)
    {
        std::vector<Offered> list;
        for (const KSDATARANGE* range : client_->Ranges(stream)) {
            const auto& video = reinterpret_cast<const KS_DATARANGE_VIDEO&>(*range);
            // The first field of the subtype GUID holds the four-character code with its first
            // character in the lowest byte, so shifting right by 8 walks through the letters in
            // reading order.
            const ULONG f = range->SubFormat.Data1;
            list.push_back({std::string{char(f), char(f >> 8), char(f >> 16), char(f >> 24)},
                video.VideoInfoHeader.bmiHeader.biWidth, video.VideoInfoHeader.bmiHeader.biHeight,
                range->SampleSize});
        }
        return list;
    }
    // The format the driver makes of the stream's range.
    std::vector<UCHAR> formatOf(ULONG stream, size_t range)
    {
        std::vector<UCHAR> format;
        // The index counts within the stream's range list, in the driver's order. An index past
        // the end throws and ends the test, instead of reading outside the list.
        EXPECT_EQ(client_->Intersect(stream, *client_->Ranges(stream).at(range), format), STATUS_SUCCESS);
        return format;
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // kernel outlives everything that uses it, and the camera outlives the device object built on
    // it.
    wdm::Kernel kernel_{options()};
    usb::SimulatedCamera camera_;
    usbd::UsbBus bus_;
    std::unique_ptr<usbd::SimulatedCameraDevice> device_;
    // Null means that no device is plugged in. Tests that restart the device set it to null after
    // taking the first one down, so a failure in between does not remove it twice.
    PDEVICE_OBJECT pdo_ = nullptr;
    PDRIVER_OBJECT driver_ = nullptr;
    std::unique_ptr<ks::KsClient> client_;
};

TEST_F(Minidriver, ACameraAnsweringNoListGetsTheDefaultJpegWithTheYuy2FormsTheDriverMakes)
{
    ASSERT_EQ(start(), STATUS_SUCCESS);
    // 640 x 480 first, the YUY2 form of 1024 x 768 before its JPEG form.
    const std::vector<Offered> expected = {
        {"YUY2", 640, 480, 614400},
        {"YUY2", 1024, 768, 1572864},
        {"WJPG", 1024, 768, 786432},
        {"YUY2", 320, 240, 153600},
        {"YUY2", 352, 288, 202752},
    };
    EXPECT_EQ(offered(), expected);
    EXPECT_EQ(context().formatTableSupported, 0);
    EXPECT_EQ(context().modelCode, 0x68);
    EXPECT_EQ(context().largestWidth, 1024);
    EXPECT_EQ(client_->Ranges(1).size(), 4u); // the still stream's fixed list
    // Entry 1 is the 1024 x 768 picture decoded whole; entry 0 is cut from it and so carries the
    // scaled mark.
    EXPECT_EQ(context().formats[1].decoded, 1u);
    EXPECT_EQ(context().formats[0].scaled, 1u);
}

TEST_F(Minidriver, TheMainListDropsItsUnreadableAndItsOddSizeAndCountsTheSensorWidthTwice)
{
    // The first number of a descriptor chooses the kind: as the expected list shows, 0 gives JPEG,
    // 1 YUY2 and 2 I420.
    camera_.SetFormatLists(
        std::vector<Descriptor>{{1, 1024, 768}, {1, 800, 608}, {0, 1280, 960}, {2, 640, 480}}, std::nullopt);
    usb::SimulatedCamera::Settings settings = camera_.CurrentSettings();
    settings.largestWidth = 1024; // the sensor is raised to the largest format, 1280 x 960
    settings.largestHeight = 768;
    camera_.SetSettings(settings);
    ASSERT_EQ(start(), STATUS_SUCCESS);
    // The settings say 1024 x 768, but one listed format is 1280 x 960, and the larger width wins.
    // The sample sizes below are worked out from it.
    EXPECT_EQ(context().largestWidth, 1280);
    EXPECT_EQ(context().cameraFormatCount, 3); // 800 x 608 is never offered
    // Reported formats count 1280 x 1280 pixels; the made one its own; the camera's own
    // YUY2 1024 x 768 and I420 640 x 480 keep the driver from making those.
    const LONG p = 1280 * 1280;
    // With p = 1,638,400 the I420 range gets 12 bits a pixel, 2,457,600 bytes, and the camera's
    // YUY2 range 3,276,800. For JPEG, p / 2 is 819,200, less than the 1,228,800 pixels of the
    // format, so the latter is used.
    const std::vector<Offered> expected = {
        {"I420", 640, 480, ULONG(12 * p / 8)}, {"YUY2", 1280, 960, 1280 * 960 * 2},
        {"YUY2", 1024, 768, ULONG(2 * p)},
        {"WJPG", 1280, 960, 1280 * 960}, // the larger of p / 2 and its own pixels
    };
    EXPECT_EQ(offered(), expected);
}

TEST_F(Minidriver, TheExtendedListSkipsItsUnusedNumbersAndDuplicates)
{
    // Model 0x6A answers 'N' with the preview command bit; its list is read from 1.
    camera_.SetReply('N', {'N', 0x02, 0, 0, 0, 0});
    // Entries 2, 4, 5 and 6 are given sizes that must not turn up in the offer, and entry 7
    // repeats entry 1. extendedFormatCount still says 7, because it counts the entries reported
    // and not the ones kept.
    camera_.SetFormatLists(std::nullopt,
        std::vector<Descriptor>{
            {0, 640, 480}, {0, 999, 999}, {0, 1024, 768}, {0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {0, 640, 480}});
    ASSERT_EQ(start(), STATUS_SUCCESS);
    EXPECT_EQ(context().extendedListPresent, 1u);
    EXPECT_EQ(context().extendedFormatCount, 7);
    // For JPEG the larger of two figures counts: 640 x 480 has 307,200 pixels and gets 524,288,
    // while 1024 x 768 keeps its own 786,432.
    const std::vector<Offered> expected = {
        {"YUY2", 640, 480, 640 * 480 * 2},
        {"YUY2", 1024, 768, 1572864},
        {"WJPG", 640, 480, 1024 * 1024 / 2}, // the sensor's width twice
        {"WJPG", 1024, 768, 1024 * 768},
        {"YUY2", 320, 240, 153600},
        {"YUY2", 352, 288, 202752},
    };
    EXPECT_EQ(offered(), expected);
}

TEST_F(Minidriver, IntersectionGivesTheRangesFormatAndMatchingRefusesOthers)
{
    ASSERT_EQ(start(), STATUS_SUCCESS);
    // Range 3 is YUY2 320 x 240, whose picture is 320 * 240 * 2 = 153,600 bytes.
    std::vector<UCHAR> format = formatOf(0, 3);
    // 152 bytes are the 64 of the data format followed by the 88 of the video info header.
    ASSERT_EQ(format.size(), 152u);
    auto& made = *reinterpret_cast<KS_DATAFORMAT_VIDEOINFOHEADER*>(format.data());
    EXPECT_EQ(made.DataFormat.SampleSize, 153600u);
    EXPECT_EQ(made.VideoInfoHeader.bmiHeader.biSizeImage, 153600u);
    EXPECT_EQ(made.VideoInfoHeader.bmiHeader.biWidth, 320);
    // A successful intersection leaves the index of the range it matched in the context.
    EXPECT_EQ(context().matchedFormat, 3);

    bulkcam::CameraContext& camera = context();
    // A proposed format with a negative height matches the positive range and is rewritten.
    made.VideoInfoHeader.bmiHeader.biHeight = -240;
    // MatchFormat writes into the proposal it is given: the height comes back positive. A caller
    // that needs the original must keep a copy.
    EXPECT_TRUE(bulkcam::MatchFormat(camera, &made.DataFormat, 0));
    EXPECT_EQ(made.VideoInfoHeader.bmiHeader.biHeight, 240);
    made.VideoInfoHeader.bmiHeader.biSizeImage = 1; // not the range's picture size
    EXPECT_FALSE(bulkcam::MatchFormat(camera, &made.DataFormat, 0));
    // Each wrong field is put right before the next one is spoiled, so every refusal here has a
    // single cause.
    made.VideoInfoHeader.bmiHeader.biSizeImage = 153600;
    made.DataFormat.FormatSize = 100; // too short to hold the header
    EXPECT_FALSE(bulkcam::MatchFormat(camera, &made.DataFormat, 0));
    made.DataFormat.FormatSize = 152;
    // The last argument is the stream number, and the driver has streams 0 and 1.
    EXPECT_FALSE(bulkcam::MatchFormat(camera, &made.DataFormat, 2));

    // Opening with a format of no range fails; with a matching one it opens.
    std::vector<UCHAR> wrong = format;
    reinterpret_cast<KS_DATAFORMAT_VIDEOINFOHEADER*>(wrong.data())->VideoInfoHeader.bmiHeader.biWidth = 321;
    EXPECT_EQ(client_->Open(0, wrong), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(client_->Open(0, format), STATUS_SUCCESS);
    EXPECT_EQ(camera.streamOpened, 1);
    // A scaled format is made from the camera's 1024 x 768.
    EXPECT_EQ(camera.streamWidth, 1024u);
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
}

TEST_F(Minidriver, FormatRequestsOfAnOpenStreamAreMatchedAndSetThroughTheClassInterface)
{
    ASSERT_EQ(start(), STATUS_SUCCESS);
    bulkcam::CameraContext& camera = context();
    ASSERT_EQ(client_->Open(0, formatOf(0, 0)), STATUS_SUCCESS); // YUY2 640 x 480
    EXPECT_EQ(camera.streamWidth, 1024u); // made from the camera's 1024 x 768
    std::vector<UCHAR> other = formatOf(0, 1); // YUY2 1024 x 768, decoded without cutting
    std::vector<UCHAR> none = other;
    reinterpret_cast<KS_DATAFORMAT_VIDEOINFOHEADER*>(none.data())->VideoInfoHeader.bmiHeader.biWidth = 999;
    // A proposal is only checked against the ranges, and the open stream keeps its format. Setting
    // the same kind of block further down does change it.
    EXPECT_EQ(client_->FormatRequest(0, SRB_PROPOSE_DATA_FORMAT, other), STATUS_SUCCESS);
    EXPECT_EQ(client_->FormatRequest(0, SRB_PROPOSE_DATA_FORMAT, none), STATUS_NO_MATCH);
    EXPECT_EQ(client_->FormatRequest(0, SRB_SET_DATA_FORMAT, none), STATUS_NO_MATCH);
    EXPECT_EQ(client_->FormatRequest(0, SRB_GET_DATA_FORMAT, other), STATUS_NOT_IMPLEMENTED);
    std::vector<UCHAR> small = formatOf(0, 3); // YUY2 320 x 240, cut from 1024 x 768
    other = formatOf(0, 2); // the JPEG 1024 x 768
    EXPECT_EQ(client_->FormatRequest(0, SRB_SET_DATA_FORMAT, other), STATUS_SUCCESS);
    EXPECT_EQ(camera.streamWidth, 1024u);
    EXPECT_EQ(camera.streamHeight, 768u);
    // The class layer's own device record, used here to see the format that the stream really runs
    // with and not just what the driver remembers.
    CamDevice& device = bulkcam::ClassDeviceOf(ks::MinidriverExtension(pdo_->AttachedDevice));
    EXPECT_EQ(device.streams[0]->format->bmiHeader.biCompression, KsFourcc('W', 'J', 'P', 'G'));

    // Without the class interface a new format is only checked.
    camera.classInterface.Version = 0;
    EXPECT_EQ(client_->FormatRequest(0, SRB_SET_DATA_FORMAT, small), STATUS_SUCCESS);
    // The request succeeded, yet the stream still runs the JPEG format. Success without the
    // interface means that the format would fit, not that it is in use.
    EXPECT_EQ(device.streams[0]->format->bmiHeader.biCompression, KsFourcc('W', 'J', 'P', 'G'));
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
}

TEST_F(Minidriver, IntersectionStatusesForShortBuffersAndMismatchedRanges)
{
    ASSERT_EQ(start(), STATUS_SUCCESS);
    bulkcam::CameraContext& camera = context();
    // A copy, because the cases spoil it and the driver's own range must stay as it is.
    KS_DATARANGE_VIDEO range = *reinterpret_cast<const KS_DATARANGE_VIDEO*>(client_->Ranges(0).at(0));
    std::vector<UCHAR> out(256);
    // Calls the driver's handler without the class layer in between, so that the statuses seen are
    // the driver's own.
    STREAM_DATA_INTERSECT_INFO info{0, &range.DataRange, out.data(), 0};
    HW_STREAM_REQUEST_BLOCK srb{};
    srb.CommandData.IntersectInfo = &info;
    // spoil may be null, meaning that the range is passed as the driver offers it, apart from the
    // frame interval.
    struct Case {
        const char* what;
        ULONG stream, room;
        void (*spoil)(KS_DATARANGE_VIDEO&);
        NTSTATUS status;
    } cases[] = {
        {"size asked", 0, 0, nullptr, STATUS_BUFFER_OVERFLOW},
        {"too small", 0, 151, nullptr, STATUS_BUFFER_TOO_SMALL},
        {"room", 0, 152, nullptr, STATUS_SUCCESS},
        {"no such stream", 2, 152, nullptr, STATUS_INVALID_PARAMETER},
        {"caps differ in a byte", 0, 152, [](KS_DATARANGE_VIDEO& r) { r.ConfigCaps.StretchTapsX = 1; },
            STATUS_NOT_FOUND},
        {"other width", 0, 152, [](KS_DATARANGE_VIDEO& r) { r.VideoInfoHeader.bmiHeader.biWidth = 1; },
            STATUS_NOT_FOUND},
        {"bitmap header past the range", 0, 152,
            [](KS_DATARANGE_VIDEO& r) { r.VideoInfoHeader.bmiHeader.biSize = 41; }, STATUS_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        // Restored on every round, since the spoiled field of the previous case would otherwise
        // carry over.
        range = *reinterpret_cast<const KS_DATARANGE_VIDEO*>(client_->Ranges(0).at(0));
        range.VideoInfoHeader.AvgTimePerFrame = 5000000; // slower than the range allows
        if (c.spoil)
            c.spoil(range);
        info.StreamNumber = c.stream;
        info.SizeOfDataFormatBuffer = c.room;
        srb.ActualBytesTransferred = 0;
        EXPECT_EQ(bulkcam::DataIntersection(camera, &srb), c.status) << c.what;
        if (c.status == STATUS_BUFFER_OVERFLOW || c.status == STATUS_SUCCESS) {
            // Asking for the size reports the same count as filling the buffer, so a caller can
            // allocate exactly that much and ask again.
            EXPECT_EQ(srb.ActualBytesTransferred, 152u) << c.what;
        }
    }
    info.StreamNumber = 0;
    info.SizeOfDataFormatBuffer = 152;
    // The last case left a spoiled range behind, so it is taken afresh here.
    range = *reinterpret_cast<const KS_DATARANGE_VIDEO*>(client_->Ranges(0).at(0));
    range.VideoInfoHeader.AvgTimePerFrame = 5000000;
    ASSERT_EQ(bulkcam::DataIntersection(camera, &srb), STATUS_SUCCESS);
    const auto& made = *reinterpret_cast<const KS_DATAFORMAT_VIDEOINFOHEADER*>(out.data());
    // The interval asked for, 5,000,000 units of 100 ns or half a second, is brought down to the
    // slowest one that the range allows, about a sixth of a second. The bit rate follows that
    // slowest rate.
    EXPECT_EQ(made.VideoInfoHeader.AvgTimePerFrame, 1666667);
    EXPECT_EQ(made.VideoInfoHeader.dwBitRate, ULONG(range.ConfigCaps.MinBitsPerSecond));
}

TEST_F(Minidriver, StartsWithItsInquiriesAndGetsTheClassInterfaceFromItsOwnStack)
{
    ASSERT_EQ(start(), STATUS_SUCCESS);
    bulkcam::CameraContext& camera = context();
    EXPECT_EQ(camera.signature, bulkcam::kCameraSignature);
    ASSERT_NE(camera.interfaceCopy, nullptr);
    // The transfer limit is set in the driver's copy of the interface description: 0x8000 is
    // 32,768 bytes.
    EXPECT_EQ(camera.interfaceCopy->Pipes[0].MaximumTransferSize, 0x8000u);
    EXPECT_EQ(camera.numberOfStreams, 1u);
    // Set from the start on, so the first frame of the right size that goes through the decoder is
    // thrown away.
    EXPECT_EQ(camera.dropNextFrame, 1u);
    // The class layer answered its private interface, which is kept whole.
    EXPECT_EQ(camera.classInterface.Version, kCamInterfaceVersion);
    EXPECT_NE(camera.classInterface.setVideoFormat, nullptr);
    EXPECT_NE(camera.classInterface.setIsoPipeState, nullptr);
    // Inquiries went to the camera: the ready handshake, then the format count and 'N', '1',
    // 'Q', 'R'.
    std::vector<UCHAR> codes;
    // The first byte of an exchange is the command or inquiry code. The ready handshake and the
    // format count leave no entry in this list, so exactly four codes are expected, in this order.
    for (const auto& exchange : camera_.Exchanges())
        codes.push_back(exchange.bytes[0]);
    EXPECT_EQ(codes, (std::vector<UCHAR>{'N', '1', 'Q', 'R'}));
}

TEST_F(Minidriver, ReadsFramesOfACameraYuy2FormatCentredAtTheStreamSize)
{
    camera_.SetFormatLists(std::vector<Descriptor>{{1, 640, 480}}, std::nullopt);
    usb::SimulatedCamera::Settings settings = camera_.CurrentSettings();
    // These two words are the width and height that the status block gives for the picture. The
    // stream stays at 640 x 480, so the driver has a border to fill.
    settings.extWords[4] = 320; // the frames are smaller than the stream
    settings.extWords[5] = 240;
    camera_.SetSettings(settings);
    ASSERT_EQ(start(), STATUS_SUCCESS);
    const std::vector<UCHAR> format = formatOf(0, 0);
    ASSERT_EQ(client_->Open(0, format), STATUS_SUCCESS);
    for (KSSTATE state : {KSSTATE_ACQUIRE, KSSTATE_PAUSE, KSSTATE_RUN})
        ASSERT_EQ(client_->SetState(0, state), STATUS_SUCCESS);
    EXPECT_TRUE(camera_.Streaming());
    std::vector<UCHAR> picture(320 * 240 * 2, 0x40);
    // The raw frames of these tests begin with the bytes FF 00; the checks of the picture look
    // past them.
    picture[0] = 0xFF;
    picture[1] = 0x00;
    device_->QueueFrame(picture);
    ks::KsClient::Frame frame;
    // The read buffer has the size of the format's sample, not of the smaller picture the camera
    // sends.
    const ULONG room = reinterpret_cast<const KSDATAFORMAT*>(format.data())->SampleSize;
    ASSERT_EQ(client_->Read(0, room, frame), STATUS_SUCCESS);
    ASSERT_EQ(frame.data.size(), 640u * 480 * 2);
    EXPECT_EQ(frame.data[0], 0x00); // black around it
    EXPECT_EQ(frame.data[1], 0x80);
    // The picture starts at column (640 - 320) / 2 = 160 and row (480 - 240) / 2 = 120. Four bytes
    // further on lies the second pixel pair, past the FF 00 at the front.
    EXPECT_EQ(frame.data[(120 * 640 + 160) * 2 + 4], 0x40);
    EXPECT_EQ(client_->SetState(0, KSSTATE_STOP), STATUS_SUCCESS);
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
    EXPECT_FALSE(camera_.Streaming()); // the capture stops as the stream closes
}

TEST_F(Minidriver, ACameraThatNeverGetsReadyFailsItsStartAfterTenPolls)
{
    // A count of -1 makes the simulated camera answer that it is not ready for as long as it is
    // asked.
    camera_.SetPollsUntilReady(-1);
    LARGE_INTEGER before, after;
    KeQuerySystemTime(&before);
    EXPECT_FALSE(NT_SUCCESS(start()));
    KeQuerySystemTime(&after);
    // System time counts in units of 100 ns, so 10,000,000 is one second. Ten polls a second apart
    // take at least ten seconds, and an eleventh would break the upper bound.
    EXPECT_GE(after.QuadPart - before.QuadPart, 10 * 10000000LL);
    EXPECT_LT(after.QuadPart - before.QuadPart, 11 * 10000000LL);
}

TEST_F(Minidriver, ARequestNotAnsweredWithinFiveSecondsIsCancelledAndTimesOut)
{
    ASSERT_EQ(start(), STATUS_SUCCESS);
    UCHAR reply[64] = {};
    // The length goes in as the room in the buffer and can come back changed, so it is set again
    // before the second call.
    ULONG length = sizeof(reply);
    // Six seconds is past the limit of five and four seconds is within it, so the two calls
    // enclose the limit from both sides.
    device_->Usb().SetDelay(6 * 10000000LL);
    EXPECT_EQ(SendVendorCommand(&context(), bulkcam::kRequestInquiry, 'N', 0, reply, &length, true),
        STATUS_IO_TIMEOUT);
    device_->Usb().SetDelay(4 * 10000000LL);
    length = sizeof(reply);
    EXPECT_EQ(SendVendorCommand(&context(), bulkcam::kRequestInquiry, 'N', 0, reply, &length, true),
        STATUS_SUCCESS);
    EXPECT_EQ(reply[0], 'N');
    // Put back so that the requests made while the device is taken down are not held up.
    device_->Usb().SetDelay(0);
}

TEST_F(Minidriver, TheReadyHandshakeWaitsForASlowCameraAndTheStreamPicksItsFormatAndStartsIt)
{
    camera_.SetFormatLists(std::vector<Descriptor>{{1, 800, 600}, {0, 1024, 768}}, std::nullopt);
    camera_.SetPollsUntilReady(3);
    LARGE_INTEGER before, after;
    KeQuerySystemTime(&before);
    ASSERT_EQ(start(), STATUS_SUCCESS);
    KeQuerySystemTime(&after);
    // A poll a second until the camera says it is ready.
    EXPECT_GE(after.QuadPart - before.QuadPart, 3 * 10000000LL);
    EXPECT_LT(after.QuadPart - before.QuadPart, 4 * 10000000LL);
    EXPECT_EQ(context().dropNextFrame, 1u);
    // Each format chooses the camera's format by its index in the camera's list; a format cut
    // down from the 1024 x 768 picture asks for format 0.
    const struct {
        std::string fourcc;
        LONG width;
        bool decoded;
        USHORT video;
    } cases[] = {
        {"YUY2", 800, false, 0}, {"WJPG", 1024, false, 1}, {"YUY2", 1024, true, 1}, {"YUY2", 640, true, 0}};
    const std::vector<Offered> list = offered();
    for (const auto& c : cases) {
        // Looked up by kind and width, so the test does not depend on where the driver places a
        // range in its list.
        const auto at = std::find_if(list.begin(), list.end(),
            [&](const Offered& o) { return o.fourcc == c.fourcc && o.width == c.width; });
        ASSERT_NE(at, list.end()) << c.fourcc << " " << c.width;
        ASSERT_EQ(client_->Open(0, formatOf(0, size_t(at - list.begin()))), STATUS_SUCCESS) << c.width;
        EXPECT_EQ(camera_.VideoFormat(), c.video) << c.width;
        EXPECT_EQ(context().bandwidthIndex, 0);
        EXPECT_EQ(context().interfaceCopy->AlternateSetting, 0);
        EXPECT_EQ(context().decodePath, c.decoded) << c.width;
        // The decoder exists just for the formats that need one, and decodePath says the same of
        // the frame path.
        EXPECT_EQ(context().jpegDecoder != nullptr, c.decoded) << c.width;
        // The camera streams as soon as the stream is open: no state has been set yet. Closing is
        // likewise enough to stop it.
        EXPECT_TRUE(camera_.Streaming());
        EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
        EXPECT_FALSE(camera_.Streaming());
        EXPECT_EQ(context().decodeBuffer, nullptr); // given back with the bandwidth
    }
}

// A picture of coloured 32-pixel squares: red, blue, grey and white.
std::vector<UCHAR> squares(int width, int height)
{
    static const UCHAR colours[4][3]
        = {{40, 40, 200}, {200, 40, 40}, {128, 128, 128}, {230, 230, 230}}; // BGR
    // A square to the right moves on by one colour and a square down by two, so a shift of one
    // square in either direction changes the picture. Pixel (40, 70) lies in column 1 and row 2:
    // (1 + 4) % 4 = 1, the blue.
    std::vector<UCHAR> bgr(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::memcpy(&bgr[(size_t(y) * width + x) * 3], colours[(x / 32 + 2 * (y / 32)) % 4], 3);
    return bgr;
}

// How far a YUY2 picture is from the part of a BGR picture it should show, as mean differences
// of Y, Cb and Cr: the output's pixel (x, y) is the source's (left + x * step, top + y * step).
std::array<double, 3> distance(const std::vector<UCHAR>& yuy2, int width, int height,
    const std::vector<UCHAR>& bgr, int sourceWidth, int left, int top, int step)
{
    // The sums for Y, Cb and Cr are kept apart, so swapped chroma cannot hide behind a good luma
    // result.
    std::array<double, 3> sum{};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const UCHAR* p = &bgr[(size_t(top + y * step) * sourceWidth + left + x * step) * 3];
            const double b = p[0], g = p[1], r = p[2];
            // The full-range conversion that JPEG files use, which is the form the decoder's
            // output is compared with.
            const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
            const double cb = 128 - 0.168736 * r - 0.331264 * g + 0.5 * b;
            const double cr = 128 + 0.5 * r - 0.418688 * g - 0.081312 * b;
            // x & ~1 finds the start of the pixel's YUY2 group. Pixel 5 belongs to the group at 4,
            // where its luma is byte 2 and the chroma shared by both pixels is in bytes 1 and 3.
            const UCHAR* out = &yuy2[(size_t(y) * width + (x & ~1)) * 2];
            sum[0] += std::abs(double(out[(x & 1) ? 2 : 0]) - luma);
            sum[1] += std::abs(double(out[1]) - cb);
            sum[2] += std::abs(double(out[3]) - cr);
        }
    }
    for (double& value : sum)
        value /= double(width) * height;
    return sum;
}

// A running stream of a format the driver makes from the camera's JPEG 1024 x 768 frames.
class Decoded : public Minidriver {
protected:
    // Starts the device and brings the chosen format up to RUN. An assertion that fails in here
    // ends just this helper and not the test, and the test then goes on with whatever was set up.
    void run(LONG width, const std::string& fourcc = "YUY2")
    {
        ASSERT_EQ(start(), STATUS_SUCCESS);
        const std::vector<Offered> list = offered();
        const auto at = std::find_if(list.begin(), list.end(),
            [&](const Offered& o) { return o.fourcc == fourcc && o.width == width; });
        ASSERT_NE(at, list.end());
        format_ = formatOf(0, size_t(at - list.begin()));
        ASSERT_EQ(client_->Open(0, format_), STATUS_SUCCESS);
        // The states are stepped through one at a time, as streaming clients do, instead of
        // jumping from STOP to RUN.
        for (KSSTATE state : {KSSTATE_ACQUIRE, KSSTATE_PAUSE, KSSTATE_RUN})
            ASSERT_EQ(client_->SetState(0, state), STATUS_SUCCESS);
    }
    // An empty result with a success status is how a dropped frame looks to the reader. Tests
    // therefore check the status and the size separately.
    std::vector<UCHAR> read(NTSTATUS* status = nullptr)
    {
        ks::KsClient::Frame frame;
        const NTSTATUS result
            = client_->Read(0, reinterpret_cast<const KSDATAFORMAT*>(format_.data())->SampleSize, frame);
        if (status)
            *status = result;
        return frame.data;
    }
    void queueJpeg(int width, int height, Chroma chroma)
    {
        device_->QueueFrame(encodeMjpeg(
            squares(width, height), width, height, chroma, HuffmanTables::Standard, RestartMarkers::None));
    }
    // Counts the 0xC2 commands sent since the camera was made. The list is not cleared in between,
    // so the tests compare running totals. Settling first lets a command that is still on its way
    // arrive.
    int previewCommands()
    {
        kernel_.Settle();
        int count = 0;
        for (const auto& exchange : camera_.Exchanges())
            count += !exchange.inquiry && exchange.bytes[0] == 0xC2;
        return count;
    }
    std::vector<UCHAR> format_;
};

TEST_F(Decoded, TheCamerasJpegFramesBecomeYuy2CutDownOrWholeAfterTheFirstIsDropped)
{
    camera_.SetFormatLists(std::vector<Descriptor>{{0, 1024, 768}}, std::nullopt);
    // left, top and step are in source pixels: output pixel (319, 0) of the 320 x 240 case shows
    // source column 192 + 319 * 2 = 830. Both chroma forms appear, since they take different ways
    // through the interleaving.
    const struct {
        LONG width, height;
        Chroma chroma;
        int left, top, step;
    } cases[] = {
        {640, 480, Chroma::Yuv422, 192, 144, 1},
        {320, 240, Chroma::Yuv420, 192, 144, 2},
        {352, 288, Chroma::Yuv422, 160, 96, 2},
        {1024, 768, Chroma::Yuv420, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // The device is started in the first round and kept for the others, so the cases also
        // check that streams can be opened one after another.
        if (!client_) {
            ASSERT_EQ(start(), STATUS_SUCCESS);
        }
        const std::vector<Offered> list = offered();
        const auto at = std::find_if(list.begin(), list.end(),
            [&](const Offered& o) { return o.fourcc == "YUY2" && o.width == c.width; });
        ASSERT_NE(at, list.end());
        format_ = formatOf(0, size_t(at - list.begin()));
        ASSERT_EQ(client_->Open(0, format_), STATUS_SUCCESS);
        for (KSSTATE state : {KSSTATE_ACQUIRE, KSSTATE_PAUSE, KSSTATE_RUN})
            ASSERT_EQ(client_->SetState(0, state), STATUS_SUCCESS);
        // The first frame of the right size after the start is dropped, the next delivered.
        queueJpeg(1024, 768, c.chroma);
        NTSTATUS status = STATUS_UNSUCCESSFUL;
        // The dropped frame completes the read with success and no data, not with an error.
        EXPECT_TRUE(read(&status).empty());
        EXPECT_EQ(status, STATUS_SUCCESS);
        queueJpeg(1024, 768, c.chroma);
        const std::vector<UCHAR> picture = read(&status);
        EXPECT_EQ(status, STATUS_SUCCESS);
        ASSERT_EQ(picture.size(), size_t(c.width) * c.height * 2);
        const auto d = distance(picture, c.width, c.height, squares(1024, 768), 1024, c.left, c.top, c.step);
        // The limits leave room for the loss of JPEG and for the averaged chroma, while a picture
        // shifted by a noticeable amount would exceed them.
        EXPECT_LT(d[0], 3.0);
        EXPECT_LT(d[1], 4.0);
        EXPECT_LT(d[2], 4.0);
        // The sampling is the value read from the frame itself: 0x21 for 4:2:2 and 0x22 for 4:2:0.
        EXPECT_EQ(context().chromaSampling, c.chroma == Chroma::Yuv422 ? 0x21 : 0x22);
        EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
    }
}

TEST_F(Decoded, AFrameOfAnotherSizeIsCentredOrAsksForThePreviewModeOnceASecond)
{
    camera_.SetFormatLists(std::vector<Descriptor>{{0, 1024, 768}}, std::nullopt);
    // The second byte of the reply to 'N' carries the preview command bit. It is 0 here, and 0x02
    // in the second half of the test.
    camera_.SetReply('N', {'N', 0, 0, 0, 0, 0});
    run(1024);
    ASSERT_EQ(context().previewCommandSupported, 0);
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    // Without the preview command an 800 x 600 frame is centred in the 1024 x 768 picture
    // (the first is dropped as the first of a start).
    queueJpeg(800, 600, Chroma::Yuv422);
    EXPECT_TRUE(read(&status).empty());
    queueJpeg(800, 600, Chroma::Yuv422);
    std::vector<UCHAR> picture = read(&status);
    ASSERT_EQ(picture.size(), 1024u * 768 * 2);
    EXPECT_EQ(picture[0], 0); // black around it
    EXPECT_EQ(picture[1], 128);
    std::vector<UCHAR> middle(800 * 600 * 2);
    // Copies the middle out row by row: the left margin is (1024 - 800) / 2 = 112 pixels and the
    // top margin (768 - 600) / 2 = 84 rows, with 800 * 2 = 1600 bytes in a row.
    for (int y = 0; y < 600; ++y)
        std::memcpy(&middle[size_t(y) * 1600], &picture[(size_t(y + 84) * 1024 + 112) * 2], 1600);
    EXPECT_LT(distance(middle, 800, 600, squares(800, 600), 800, 0, 0, 1)[0], 3.0);
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);

    // With it, frames of the wrong size are dropped; the first starts the clock, and the
    // camera is asked for the format's preview mode at most once a second.
    usb::SimulatedCamera::Reply n{'N', 0x02, 0, 0, 0, 0};
    camera_.SetReply('N', n);
    // The reply to 'N' is read while the device starts, so the device has to be taken down and
    // started again for the new one to count. The order is the same as in the fixture's
    // destructor.
    client_.reset();
    wdm::RemoveDevice(pdo_);
    bus_.Unplug(pdo_);
    wdm::UnloadDriver(driver_);
    pdo_ = nullptr;
    run(1024);
    ASSERT_EQ(context().previewCommandSupported, 1);
    // In the first round the clock has just started, so no command goes out; each later round adds
    // one although it brings three wrong frames. The running total therefore equals the round's
    // number.
    for (int second = 0; second < 3; ++second) {
        for (int i = 0; i < 3; ++i) {
            queueJpeg(800, 600, Chroma::Yuv422);
            EXPECT_TRUE(read(&status).empty());
            EXPECT_EQ(status, STATUS_SUCCESS);
        }
        EXPECT_EQ(previewCommands(), second) << second;
        LARGE_INTEGER wait;
        // A negative time is relative: 11,000,000 units are 1.1 seconds, just past the limit of
        // one command a second.
        wait.QuadPart = -11000000LL;
        KeDelayExecutionThread(KernelMode, false, &wait);
    }
    // After a command the first right-sized frame is dropped again.
    EXPECT_EQ(context().dropNextFrame, 1u);
    queueJpeg(1024, 768, Chroma::Yuv422);
    EXPECT_TRUE(read(&status).empty());
    queueJpeg(1024, 768, Chroma::Yuv422);
    EXPECT_EQ(read(&status).size(), 1024u * 768 * 2);
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
}

TEST_F(Decoded, AWideFrameOfACameraWithTheSpecialSizesIsCutToTheStreamWhenItsBuffersHoldIt)
{
    // The special sizes and no format table: 1280 x 720 frames fit the buffers and are cut left
    // and right and padded above and below; with a format table they do not fit.
    camera_.SetReply('N', {'N', 0, 0x80, 0, 0, 0});
    // No format list is set, so the camera has no format table, and the third byte of its reply to
    // 'N' turns the special sizes on.
    run(1024);
    ASSERT_EQ(context().specialSizes, 1u);
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    queueJpeg(1280, 720, Chroma::Yuv422);
    // The very first frame is expected back here; no earlier one is queued to be dropped.
    const std::vector<UCHAR> picture = read(&status);
    ASSERT_EQ(picture.size(), 1024u * 768 * 2);
    EXPECT_EQ(picture[0], 0); // padded above
    EXPECT_EQ(picture[1], 128);
    std::vector<UCHAR> middle(1024 * 720 * 2);
    // The padding above is (768 - 720) / 2 = 24 rows. The copied part spans the full width of the
    // output, so a single copy takes all 720 rows.
    std::memcpy(middle.data(), &picture[24 * 1024 * 2], middle.size());
    // The source is 1280 wide and the stream 1024, so (1280 - 1024) / 2 = 128 columns are missing
    // on the left.
    EXPECT_LT(distance(middle, 1024, 720, squares(1280, 720), 1280, 128, 0, 1)[0], 3.0);
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);

    client_.reset();
    wdm::RemoveDevice(pdo_);
    bus_.Unplug(pdo_);
    wdm::UnloadDriver(driver_);
    pdo_ = nullptr;
    // The same camera, now with a format table. Its buffers are too small for the 1280 x 720
    // frame, which is dropped with a success status instead of being cut.
    camera_.SetFormatLists(std::vector<Descriptor>{{0, 1024, 768}}, std::nullopt);
    run(1024);
    queueJpeg(1280, 720, Chroma::Yuv422);
    EXPECT_TRUE(read(&status).empty());
    EXPECT_EQ(status, STATUS_SUCCESS);
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
}

TEST_F(Decoded, ADamagedOrOversizedFrameIsDroppedAndTheStreamGoesOn)
{
    camera_.SetFormatLists(std::vector<Descriptor>{{0, 1024, 768}}, std::nullopt);
    run(640);
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    queueJpeg(1024, 768, Chroma::Yuv422);
    read(&status); // the first of the start
    std::vector<UCHAR> frame = encodeMjpeg(
        squares(1024, 768), 1024, 768, Chroma::Yuv422, HuffmanTables::Standard, RestartMarkers::None);
    // A later start-of-frame segment naming a picture larger than the buffers.
    std::vector<UCHAR> larger = frame;
    // The segment names 4096 x 4096. The frame's first segment still says 1024 x 768, so just the
    // check of the largest size can stop it before the decoder writes past its buffers.
    const std::vector<UCHAR> sof
        = {0xFF, 0xC0, 0, 17, 8, 0x10, 0x00, 0x10, 0x00, 3, 1, 0x21, 0, 2, 0x11, 1, 3, 0x11, 1};
    // Inserted ahead of the last two bytes, the end-of-image marker, so that it still lies inside
    // the image.
    larger.insert(larger.end() - 2, sof.begin(), sof.end());
    // Entropy data cut off half way.
    std::vector<UCHAR> cut(frame.begin(), frame.begin() + frame.size() / 2);
    for (const auto& bad : {larger, cut}) {
        device_->QueueFrame(bad);
        EXPECT_TRUE(read(&status).empty());
        EXPECT_EQ(status, STATUS_SUCCESS);
    }
    device_->QueueFrame(frame);
    // The first good frame after the two bad ones is delivered at once: a damaged frame does not
    // cause another one to be dropped.
    EXPECT_EQ(read(&status).size(), 640u * 480 * 2);
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
}

// ---- the device property sets

// A property block of that set and id, size bytes long, with a u32 at offset 24.
std::vector<UCHAR> propertyBlock(const GUID& set, ULONG id, size_t size, ULONG word = 0)
{
    std::vector<UCHAR> block(size, 0);
    KSPROPERTY property{};
    property.Set = set;
    property.Id = id;
    // Copies no more than the block holds, because some tests ask for blocks that are shorter than
    // they should be. The word at 24 is left out when the block ends before byte 28.
    std::memcpy(block.data(), &property, std::min(size, sizeof(property)));
    if (size >= 28)
        std::memcpy(block.data() + 24, &word, sizeof(word));
    return block;
}

// Reads through a copy, so the offset need not be aligned for a 32-bit value.
ULONG u32(const std::vector<UCHAR>& bytes, size_t at)
{
    ULONG value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof(value));
    return value;
}

class Properties : public Minidriver {
protected:
    // The block goes as both property and data, as the camera SDK sends it; value keeps what
    // came back.
    NTSTATUS request(bool set, std::vector<UCHAR>& value, ULONG* returned = nullptr)
    {
        // The property part is capped at 160 bytes, the size of a command block, while the value
        // may be the 24,000,032 bytes of a still image.
        const std::vector<UCHAR> property(value.begin(), value.begin() + std::min<size_t>(value.size(), 160));
        return client_->DeviceProperty(set, property, value, returned);
    }
    NTSTATUS command(bool set, ULONG id, std::vector<UCHAR>& value, ULONG word = 0, ULONG* returned = nullptr)
    {
        // The size of value decides the size of the request, with an empty one meaning 160 bytes.
        // Its old contents are replaced by zeros, so a reply from an earlier call cannot be
        // mistaken for a new one.
        value = propertyBlock(KSPROPSETID_CameraCommand, id, value.empty() ? 160 : value.size(), word);
        return request(set, value, returned);
    }
    // The driver's own dispatch, as a host that checks no sizes would call it.
    NTSTATUS dispatch(bool set, std::vector<UCHAR>& property, std::vector<UCHAR>& value, ULONG* returned)
    {
        // Fills in the request by hand, with the property and the data in separate buffers of the
        // sizes given. The class layer's checks are skipped, so what comes back is the driver's
        // own judgement.
        STREAM_PROPERTY_DESCRIPTOR descriptor{};
        descriptor.Property = reinterpret_cast<KSPROPERTY*>(property.data());
        descriptor.PropertyInfo = value.data();
        descriptor.PropertyInputSize = ULONG(property.size());
        descriptor.PropertyOutputSize = ULONG(value.size());
        HW_STREAM_REQUEST_BLOCK srb{};
        srb.CommandData.PropertyInfo = &descriptor;
        bulkcam::DevicePropertyDispatch(context(), &srb, set, bulkcam::KSPROPERTY_CUSTOM_STILL_IMAGE);
        *returned = srb.ActualBytesTransferred;
        return srb.Status;
    }
    NTSTATUS procAmp(bool set, ULONG id, LONG& value)
    {
        // The 40 bytes are the property (24), the value at 24, the flags at 28 and the
        // capabilities at 32.
        std::vector<UCHAR> block = propertyBlock(PROPSETID_VIDCAP_VIDEOPROCAMP, id, 40);
        std::memcpy(block.data() + 24, &value, sizeof(value));
        const NTSTATUS status = request(set, block);
        // value is replaced after a successful read only; otherwise it keeps what the caller put
        // in.
        if (!set && NT_SUCCESS(status)) {
            std::memcpy(&value, block.data() + 24, sizeof(value));
            EXPECT_EQ(u32(block, 28), 2u); // manual
            EXPECT_EQ(u32(block, 32), 2u);
        }
        return status;
    }
};

TEST_F(Properties, TheCameraCommandSetAnswersEachItemInItsDirectionAndRefusesShortBuffers)
{
    ASSERT_EQ(start(), STATUS_SUCCESS);
    // An item or direction missing from the set's table is answered with this status, which
    // differs from an item that is listed but not supported in the direction asked for.
    const NTSTATUS notOffered = STATUS_NOT_FOUND;
    // Inquiry '1', and later a descriptor read the camera answers (its ready state).
    const ULONG inquiry = 0x31, descriptor = 0x00010000;
    // The order of the rows matters: an inquiry is stored by id 2 and used by the read after it,
    // first by id 3 and then, with another word, by id 5.
    const struct {
        ULONG id;
        bool set;
        ULONG word;
        NTSTATUS status; // with a block of the right size or a longer one
    } cases[] = {
        {1, true, 0x000C02AB, STATUS_SUCCESS},
        {1, false, 0, STATUS_NOT_SUPPORTED},
        {2, true, inquiry, STATUS_SUCCESS},
        {2, false, 0, STATUS_NOT_SUPPORTED},
        {3, false, 0, STATUS_SUCCESS},
        {3, true, 0, STATUS_NOT_SUPPORTED},
        {4, false, 0, STATUS_SUCCESS},
        {4, true, 0, STATUS_NOT_SUPPORTED},
        {2, true, descriptor, STATUS_SUCCESS},
        {5, false, 0, STATUS_SUCCESS},
        {5, true, 0, notOffered},
        {6, false, 0, notOffered},
        {6, true, 1, STATUS_NOT_SUPPORTED}, // no format table
        {7, true, 1, STATUS_SUCCESS},
        {7, false, 0, notOffered},
        {8, true, 0, notOffered},
        {8, false, 0, STATUS_SUCCESS},
        {9, false, 0, notOffered},
        {9, true, 0, notOffered},
    };
    for (const auto& c : cases) {
        const size_t right = c.id == 8 ? bulkcam::kStillBlockSize : 160;
        // The exact size, one byte less and 64 bytes more: longer blocks are accepted, shorter
        // ones are not.
        for (const size_t size : {right, right - 1, right + 64}) {
            std::vector<UCHAR> value(size);
            ULONG returned = 99;
            // A short block is refused unless the item is not offered at all.
            const NTSTATUS expected
                = size < right && c.status != notOffered ? STATUS_BUFFER_TOO_SMALL : c.status;
            EXPECT_EQ(command(c.set, c.id, value, c.word, &returned), expected)
                << c.id << " " << c.set << " " << size;
            // A longer block does not raise the count: 160 bytes are reported for a command block.
            // Id 8 has no still to give here, so just its 32 bytes of header come back.
            const ULONG bytes = !NT_SUCCESS(expected) ? 0 : c.id == 8 ? 32 : 160;
            EXPECT_EQ(returned, bytes) << c.id << " " << c.set << " " << size;
        }
    }
    EXPECT_EQ(context().commandSetUsed, 1);
    EXPECT_EQ(context().strictSize, 1u);
    // The driver checks the sizes itself too, before it reads or writes anything: a still
    // image asked for with a block that cannot hold one, a short command block.
    for (const auto& [id, size] : {std::pair{8u, size_t(160)}, std::pair{4u, size_t(120)}}) {
        std::vector<UCHAR> property = propertyBlock(KSPROPSETID_CameraCommand, id, 160);
        // The marker bytes must all survive the call, which shows that the refusal came before the
        // first write.
        std::vector<UCHAR> value(size, 0xEE);
        ULONG returned = 99;
        EXPECT_EQ(dispatch(false, property, value, &returned), STATUS_BUFFER_TOO_SMALL) << id;
        EXPECT_EQ(returned, 0u);
        EXPECT_TRUE(std::all_of(value.begin(), value.end(), [](UCHAR b) { return b == 0xEE; })) << id;
    }
}

TEST_F(Properties, CommandsAndInquiriesReachTheCameraAndItsRepliesComeBack)
{
    ASSERT_EQ(start(), STATUS_SUCCESS);
    // Removes the inquiries of the start-up, so that what follows in the list comes from this
    // test.
    camera_.ClearExchanges();
    std::vector<UCHAR> value;
    // Brightness 12 (command AB 02 0C 00), then asked back with inquiry 3B.
    ASSERT_EQ(command(true, bulkcam::KSPROPERTY_CUSTOM_COMMAND, value, 0x000C02AB), STATUS_SUCCESS);
    // The command's parameter bytes are 02 and 0C, and the second one is the brightness, 12.
    EXPECT_EQ(camera_.CurrentSettings().brightness, 12);
    // Without an inquiry stored, inquiry 0 goes out.
    value.clear();
    // The status is left unchecked on purpose: what counts is the inquiry of four zero bytes that
    // went out.
    command(false, bulkcam::KSPROPERTY_CUSTOM_REPLY, value);
    ASSERT_FALSE(camera_.Exchanges().empty());
    EXPECT_EQ(camera_.Exchanges().back(), (usb::SimulatedCamera::Exchange{true, {0, 0, 0, 0}}));
    value.clear();
    ASSERT_EQ(command(true, bulkcam::KSPROPERTY_CUSTOM_INQUIRY, value, 0x3B), STATUS_SUCCESS);
    value.clear();
    ASSERT_EQ(command(false, bulkcam::KSPROPERTY_CUSTOM_REPLY, value), STATUS_SUCCESS);
    EXPECT_EQ(u32(value, 24), 0x3Bu); // the inquiry answered
    // The reply starts at 28, after the property and the four command bytes. Its first byte
    // repeats the inquiry code and the next holds the value.
    EXPECT_EQ(value[28], 0x3B);
    EXPECT_EQ(value[29], 12);
    // A descriptor read of the stored inquiry: value 0, index 1 is the ready state.
    value.clear();
    ASSERT_EQ(command(true, bulkcam::KSPROPERTY_CUSTOM_INQUIRY, value, 0x00010000), STATUS_SUCCESS);
    value.clear();
    ASSERT_EQ(command(false, bulkcam::KSPROPERTY_CUSTOM_DESCRIPTOR, value), STATUS_SUCCESS);
    // The ready state is a 16-bit number with its low byte first.
    EXPECT_GE(value[28] | value[29] << 8, 3);
    // A command the camera fails gives its status and no bytes.
    camera_.FailNext(1);
    value.clear();
    ULONG returned = 99;
    EXPECT_FALSE(NT_SUCCESS(command(true, bulkcam::KSPROPERTY_CUSTOM_COMMAND, value, 0x000C02AB, &returned)));
    EXPECT_EQ(returned, 0u);
}

TEST_F(Properties, TheVideoModeGoesToACameraWithAFormatTableAroundItsStreaming)
{
    camera_.SetFormatLists(std::vector<Descriptor>{{1, 640, 480}, {0, 1024, 768}}, std::nullopt);
    ASSERT_EQ(start(), STATUS_SUCCESS);
    // Range 0 is the camera's own format with index 0, so the 1 seen later can come from the
    // property request alone.
    ASSERT_EQ(client_->Open(0, formatOf(0, 0)), STATUS_SUCCESS);
    ASSERT_TRUE(camera_.Streaming());
    camera_.ClearExchanges();
    std::vector<UCHAR> value;
    ASSERT_EQ(command(true, bulkcam::KSPROPERTY_CUSTOM_VIDEO_MODE, value, 1), STATUS_SUCCESS);
    EXPECT_EQ(camera_.VideoFormat(), 1);
    EXPECT_TRUE(camera_.Streaming()); // stopped and started again around it
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
}

TEST_F(Properties, TheStillImageIsTakenOnceAndOneTooLargeOrLostIsFlagged)
{
    ASSERT_EQ(start(), STATUS_SUCCESS);
    bulkcam::CameraContext& camera = context();
    // Does what the frame processing does when it keeps a still: it puts a pool buffer and its
    // size into the context. From then on the driver owns the buffer and frees it once the image
    // is taken or refused.
    const auto keepStill = [&](ULONG size) {
        camera.stillBuffer = ExAllocatePoolWithTag(NonPagedPool, size, bulkcam::kFrameBufferTag);
        std::memset(camera.stillBuffer, 0x77, size);
        camera.stillSize = size;
    };
    std::vector<UCHAR> value(bulkcam::kStillBlockSize);
    keepStill(5000);
    ULONG returned = 0;
    ASSERT_EQ(command(false, bulkcam::KSPROPERTY_CUSTOM_STILL_IMAGE, value, 0, &returned), STATUS_SUCCESS);
    EXPECT_EQ(u32(value, 24), 5000u);
    EXPECT_EQ(u32(value, 28), 0u);
    EXPECT_EQ(value[32], 0x77);
    // The last byte of the image, to show that the copy is not cut short. The count returned is
    // the 32 bytes of header plus the 5000 of the image.
    EXPECT_EQ(value[32 + 4999], 0x77);
    EXPECT_EQ(returned, 5032u);
    // Taken: the second answer is empty.
    ASSERT_EQ(command(false, bulkcam::KSPROPERTY_CUSTOM_STILL_IMAGE, value, 0, &returned), STATUS_SUCCESS);
    EXPECT_EQ(u32(value, 24), 0u);
    EXPECT_EQ(u32(value, 28), 0u);
    EXPECT_EQ(returned, 32u);
    // One whose allocation failed, and one larger than the block holds.
    for (const bool failed : {true, false}) {
        if (failed)
            camera.stillFailed = 1;
        else
            keepStill(bulkcam::kStillImageLimit + 1);
        ASSERT_EQ(
            command(false, bulkcam::KSPROPERTY_CUSTOM_STILL_IMAGE, value, 0, &returned), STATUS_SUCCESS);
        EXPECT_EQ(u32(value, 24), 0u) << failed;
        EXPECT_EQ(u32(value, 28), 1u) << failed;
        EXPECT_EQ(camera.stillBuffer, nullptr);
        EXPECT_EQ(camera.stillFailed, 0);
    }
}

TEST_F(Properties, ThePictureValuesKeepTheirRangesAndStartAtTheirDefaults)
{
    ASSERT_EQ(start(), STATUS_SUCCESS);
    const struct {
        ULONG id;
        LONG defaultValue, maximum;
    } values[] = {
        {KSPROPERTY_VIDEOPROCAMP_BRIGHTNESS, 55, 108},
        {KSPROPERTY_VIDEOPROCAMP_CONTRAST, 44, 108},
        {KSPROPERTY_VIDEOPROCAMP_SATURATION, 77, 108},
        {KSPROPERTY_VIDEOPROCAMP_SHARPNESS, 77, 108},
        {KSPROPERTY_VIDEOPROCAMP_WHITEBALANCE, 253, 372},
    };
    for (const auto& v : values) {
        // A value outside the range, so finding the default afterwards proves that the request
        // filled it in.
        LONG value = -5;
        ASSERT_EQ(procAmp(false, v.id, value), STATUS_SUCCESS) << v.id;
        EXPECT_EQ(value, v.defaultValue) << v.id;
        // The two nearest values outside the range. Both bounds themselves are allowed, as the set
        // to the maximum below shows for the upper one.
        for (LONG wrong : {v.maximum + 1, LONG(-1)}) {
            value = wrong;
            EXPECT_EQ(procAmp(true, v.id, value), STATUS_INVALID_PARAMETER) << v.id << " " << wrong;
        }
        value = v.maximum;
        EXPECT_EQ(procAmp(true, v.id, value), STATUS_SUCCESS) << v.id;
        value = 0;
        ASSERT_EQ(procAmp(false, v.id, value), STATUS_SUCCESS);
        EXPECT_EQ(value, v.maximum) << v.id;
    }
    LONG hue = 1;
    EXPECT_EQ(procAmp(false, KSPROPERTY_VIDEOPROCAMP_HUE, hue), STATUS_NOT_FOUND); // not offered
    // The values are the driver's: nothing went to the camera.
    EXPECT_EQ(context().commandSetUsed, 0);
    // The ranges as advertised: stepping 11 over 0 .. maximum, and the default.
    const HW_STREAM_HEADER& header = client_->StreamInfo()->StreamHeader;
    ASSERT_EQ(header.NumDevPropArrayEntries, 3u);
    // The set at index 1 is the picture values here, and its fifth item is the white balance.
    const KSPROPERTY_SET& set = header.DevicePropertiesArray[1];
    ASSERT_EQ(set.PropertiesCount, 5u);
    EXPECT_EQ(set.PropertyItem[0].PropertyId, KSPROPERTY_VIDEOPROCAMP_BRIGHTNESS);
    const KSPROPERTY_VALUES& advertised = *set.PropertyItem[4].Values;
    // The first member list holds the stepped range and the second the default. Both must agree
    // with what the driver accepts and starts with, since clients build their controls from them.
    const auto& stepping = *static_cast<const KSPROPERTY_STEPPING_LONG*>(advertised.MembersList[0].Members);
    EXPECT_EQ(stepping.SteppingDelta, 11u);
    EXPECT_EQ(stepping.Bounds.SignedMaximum, 372);
    EXPECT_EQ(*static_cast<const LONG*>(advertised.MembersList[1].Members), 253);
}

TEST_F(Properties, TheVideoControlSetGivesTheTriggerTheFrameRatesAndTheMode)
{
    ASSERT_EQ(start(), STATUS_SUCCESS);
    const GUID& set = PROPSETID_VIDCAP_VIDEOCONTROL;
    // The still stream's trigger capabilities.
    for (const auto& [stream, status] :
        {std::pair{1u, STATUS_SUCCESS}, std::pair{0u, NTSTATUS(STATUS_NOT_SUPPORTED)}}) {
        std::vector<UCHAR> caps = propertyBlock(set, KSPROPERTY_VIDEOCONTROL_CAPS, 32, stream);
        EXPECT_EQ(request(false, caps), status) << stream;
        if (NT_SUCCESS(status)) {
            // 12 is the external trigger enable flag (4) and the trigger flag (8) together.
            EXPECT_EQ(u32(caps, 28), 12u);
        }
    }
    // The actual rate needs the capture stream open.
    std::vector<UCHAR> rate = propertyBlock(set, KSPROPERTY_VIDEOCONTROL_ACTUAL_FRAME_RATE, 56, 0);
    EXPECT_EQ(request(false, rate), STATUS_NOT_SUPPORTED);
    const std::vector<Offered> list = offered();
    const auto at320
        = std::find_if(list.begin(), list.end(), [](const Offered& o) { return o.width == 320; });
    ASSERT_NE(at320, list.end());
    ASSERT_EQ(client_->Open(0, formatOf(0, size_t(at320 - list.begin()))), STATUS_SUCCESS);
    rate = propertyBlock(set, KSPROPERTY_VIDEOCONTROL_ACTUAL_FRAME_RATE, 56, 0);
    ASSERT_EQ(request(false, rate), STATUS_SUCCESS);
    // The two intervals lie at 40 and 48 in units of 100 ns: 416,666 is about 24 frames a second
    // and 400,000 is 25.
    LONGLONG actual = 0, most = 0;
    std::memcpy(&actual, rate.data() + 40, 8);
    std::memcpy(&most, rate.data() + 48, 8);
    // A scaled format's stream is the 1024 x 768 picture: the intervals themselves.
    EXPECT_EQ(actual, 416666);
    EXPECT_EQ(most, 400000);
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
    // The frame-rate list of a size: asked for its size, then given.
    const struct {
        LONG width;
        LONGLONG first;
    } sizes[] = {{640, 625000}, {320, 1875000}, {160, 468750}};
    for (const auto& size : sizes) {
        std::vector<UCHAR> property = propertyBlock(set, KSPROPERTY_VIDEOCONTROL_FRAME_RATES, 40);
        // The width asked about goes to offset 32, and the height behind it stays 0.
        std::memcpy(property.data() + 32, &size.width, sizeof(size.width));
        std::vector<UCHAR> none;
        ULONG returned = 0;
        // A request without a buffer is the question for the size. The answer, 32, is two 32-bit
        // words (the total size and the number of entries) and three intervals of 8 bytes.
        EXPECT_EQ(client_->DeviceProperty(false, property, none, &returned), STATUS_BUFFER_OVERFLOW);
        EXPECT_EQ(returned, 32u);
        std::vector<UCHAR> small(16);
        EXPECT_EQ(client_->DeviceProperty(false, property, small, &returned), STATUS_BUFFER_TOO_SMALL);
        std::vector<UCHAR> list(32);
        ASSERT_EQ(client_->DeviceProperty(false, property, list, &returned), STATUS_SUCCESS);
        EXPECT_EQ(returned, 32u);
        EXPECT_EQ(u32(list, 0), 32u);
        EXPECT_EQ(u32(list, 4), 3u);
        LONGLONG first = 0, last = 0;
        std::memcpy(&first, list.data() + 8, 8);
        std::memcpy(&last, list.data() + 24, 8);
        EXPECT_EQ(first, size.first) << size.width;
        // The last interval keeps the proportion of the 640 list, 333,333 to 625,000. For 320 that
        // is 1,875,000 * 333,333 / 625,000 = 999,999, and for 160 it is 249,999 after the division
        // drops the fraction.
        EXPECT_EQ(last, size.first * 333333 / 625000) << size.width;
    }
    std::vector<UCHAR> mode = propertyBlock(set, KSPROPERTY_VIDEOCONTROL_MODE, 32, 1);
    ASSERT_EQ(request(false, mode), STATUS_SUCCESS);
    EXPECT_EQ(u32(mode, 28), 12u);
    mode = propertyBlock(set, KSPROPERTY_VIDEOCONTROL_MODE, 32, 1);
    std::memcpy(mode.data() + 28, &KS_VideoControlFlag_Trigger, 4);
    EXPECT_EQ(request(true, mode), STATUS_SUCCESS);
}

// A device registry and a camera started over it, for the stored values.
struct StoredCamera {
    // Does the same steps as the fixture's start(), but over a registry folder that belongs to the
    // caller. Making a second object over the same folder therefore acts like a restart of the
    // machine.
    explicit StoredCamera(const std::filesystem::path& registry)
        : kernel(options(registry))
    {
        device = std::make_unique<usbd::SimulatedCameraDevice>(camera, usbd::CameraTransport::Bulk, 0x0301);
        pdo = bus.Plug(*device, u"USB\\VID_2C3A&PID_0301\\7");
        wdm::LoadDriver(bulkcam::BulkCamDriverEntry, u"bulkcamdrv", &driver);
        wdm::AddDevice(driver, pdo);
        started = wdm::StartDevice(pdo);
        if (NT_SUCCESS(started))
            client = std::make_unique<ks::KsClient>(pdo->AttachedDevice);
    }
    // Removal is unconditional, so the constructor must have plugged the device in, which it does
    // even if the start then fails.
    ~StoredCamera()
    {
        client.reset();
        wdm::RemoveDevice(pdo);
        bus.Unplug(pdo);
        wdm::UnloadDriver(driver);
    }
    static wdm::KernelOptions options(const std::filesystem::path& registry)
    {
        // Unlike the fixture's options, the folder is not emptied here, since the values in it
        // have to last from one object to the next.
        wdm::KernelOptions options;
        options.scheduling = wdm::Scheduling::Deterministic;
        options.registryFolder = registry;
        return options;
    }
    bulkcam::CameraContext& context()
    {
        return bulkcam::ContextOf(ks::MinidriverExtension(pdo->AttachedDevice));
    }
    // A stored value written straight into the device's "Settings" key.
    void store(const char16_t* name, ULONG type, const void* data, ULONG size)
    {
        HANDLE driverKey = nullptr, settings = nullptr;
        ASSERT_EQ(
            IoOpenDeviceRegistryKey(pdo, PLUGPLAY_REGKEY_DRIVER, KEY_ALL_ACCESS, &driverKey), STATUS_SUCCESS);
        UNICODE_STRING key, value;
        RtlInitUnicodeString(&key, u"Settings");
        RtlInitUnicodeString(&value, name);
        OBJECT_ATTRIBUTES attributes;
        // The driver's key is the root, so the name "Settings" is opened beneath it and not as a
        // path from the top of the registry.
        InitializeObjectAttributes(
            &attributes, &key, OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE, driverKey, nullptr);
        ULONG disposition = 0;
        // Creating opens the key if it is already there, so values saved earlier are kept. The
        // type and size are passed on unchecked, which lets a test store a value that does not
        // fit.
        ASSERT_EQ(
            ZwCreateKey(&settings, KEY_ALL_ACCESS, &attributes, 0, nullptr, 0, &disposition), STATUS_SUCCESS);
        EXPECT_EQ(ZwSetValueKey(settings, &value, 0, type, const_cast<void*>(data), size), STATUS_SUCCESS);
        ZwClose(settings);
        ZwClose(driverKey);
    }
    // A capture stream: its bandwidth reads the values, the stop of its capture writes them.
    void open()
    {
        std::vector<UCHAR> format;
        ASSERT_EQ(client->Intersect(0, *client->Ranges(0).at(0), format), STATUS_SUCCESS);
        // Opening alone gets the bandwidth and with it the stored values; no state change is
        // needed.
        ASSERT_EQ(client->Open(0, format), STATUS_SUCCESS);
    }
    void close() { ASSERT_EQ(client->Close(0), STATUS_SUCCESS); }

    wdm::Kernel kernel;
    usb::SimulatedCamera camera;
    usbd::UsbBus bus;
    std::unique_ptr<usbd::SimulatedCameraDevice> device;
    PDEVICE_OBJECT pdo = nullptr;
    PDRIVER_OBJECT driver = nullptr;
    NTSTATUS started = STATUS_UNSUCCESSFUL;
    std::unique_ptr<ks::KsClient> client;
};

TEST(StoredPictureValues, AreSavedWhenTheCaptureStopsAndBackAfterARestartWrongOnesGivingTheirDefaults)
{
    const std::filesystem::path registry
        = std::filesystem::temp_directory_path() / ("bulkcamdrv-stored-" + std::to_string(getpid()));
    // Clears what an earlier run with the same process id may have left, so that the first camera
    // really starts from the defaults.
    std::filesystem::remove_all(registry);
    {
        StoredCamera first(registry);
        ASSERT_EQ(first.started, STATUS_SUCCESS);
        bulkcam::CameraContext& camera = first.context();
        EXPECT_EQ(camera.procAmp[bulkcam::Brightness], 55);
        first.open();
        // Changed after the open, because opening reads the stored values and would overwrite
        // anything set before it.
        camera.procAmp[bulkcam::Brightness] = 70;
        camera.procAmp[bulkcam::WhiteBalance] = 300;
        first.close(); // written as the capture stops
        EXPECT_EQ(camera.procAmp[bulkcam::Brightness], 70);
    }
    {
        // The next start of the machine finds them; then stored values of the wrong size or
        // out of range give the defaults at the next stream start.
        StoredCamera second(registry);
        ASSERT_EQ(second.started, STATUS_SUCCESS);
        bulkcam::CameraContext& camera = second.context();
        EXPECT_EQ(camera.procAmp[bulkcam::Brightness], 70);
        EXPECT_EQ(camera.procAmp[bulkcam::WhiteBalance], 300);
        // 200 is past the maximum of 108, and the other two have a size other than four bytes
        // although 20 and 30 would be in range. So the size is judged as well as the value.
        const ULONG contrast = 200;
        const USHORT shortSharpness = 20;
        const ULONGLONG longSaturation = 30;
        second.store(u"Contrast", REG_DWORD, &contrast, 4);
        second.store(u"Sharpness", REG_DWORD, &shortSharpness, 2);
        second.store(u"Saturation", REG_BINARY, &longSaturation, 8);
        second.open();
        EXPECT_EQ(camera.procAmp[bulkcam::Contrast], 44);
        EXPECT_EQ(camera.procAmp[bulkcam::Sharpness], 77);
        EXPECT_EQ(camera.procAmp[bulkcam::Saturation], 77);
        // The values are judged one by one: the good brightness stays although its neighbours fell
        // back to their defaults.
        EXPECT_EQ(camera.procAmp[bulkcam::Brightness], 70);
        second.close();
    }
    std::filesystem::remove_all(registry);
}

// A running YUY2 640 x 480 stream of the camera's own format, and its frames.
class Streaming : public Minidriver {
protected:
    explicit Streaming(UCHAR model = 0x68)
        : Minidriver(model)
    {
    }
    void run()
    {
        // The camera itself sends this format, so no decoding takes place and the first frame is
        // delivered.
        camera_.SetFormatLists(std::vector<Descriptor>{{1, 640, 480}}, std::nullopt);
        usb::SimulatedCamera::Settings settings = camera_.CurrentSettings();
        // The status block's picture size equals the stream's, so frames pass through without a
        // border.
        settings.extWords[4] = 640;
        settings.extWords[5] = 480;
        camera_.SetSettings(settings);
        ASSERT_EQ(start(), STATUS_SUCCESS);
        format_ = formatOf(0, 0);
        ASSERT_EQ(client_->Open(0, format_), STATUS_SUCCESS);
        for (KSSTATE state : {KSSTATE_ACQUIRE, KSSTATE_PAUSE, KSSTATE_RUN})
            ASSERT_EQ(client_->SetState(0, state), STATUS_SUCCESS);
    }
    void queueFrame(UCHAR fill)
    {
        std::vector<UCHAR> picture(640 * 480 * 2, fill);
        // Puts the bytes FF 00 in front of the evenly filled picture; readFrame looks beyond them
        // at byte 4.
        picture[0] = 0xFF;
        picture[1] = 0x00;
        device_->QueueFrame(picture);
    }
    // One read: its status, and the frame's first picture byte after the marker (-1 for none).
    int readFrame(NTSTATUS& status)
    {
        ks::KsClient::Frame frame;
        status = client_->Read(0, reinterpret_cast<const KSDATAFORMAT*>(format_.data())->SampleSize, frame);
        // -1 stands for a cancelled read, a dropped frame or a wrong size, so the status has to be
        // looked at to tell them apart.
        return frame.data.size() == 640u * 480 * 2 ? frame.data[4] : -1;
    }
    std::vector<UCHAR> format_;
};

// Makes a header with the total length at 4 and the payload length, 100, at 8. The marks are right
// unless another beginning is given, so each use has one fault.
std::vector<UCHAR> badHeader(ULONG total, const char* begin = "Begi")
{
    std::vector<UCHAR> header(64, 0);
    std::memcpy(header.data(), begin, 4);
    std::memcpy(header.data() + 60, "nImg", 4);
    for (int i = 0; i < 4; ++i)
        header[4 + i] = UCHAR(total >> (8 * i)), header[8 + i] = UCHAR(100 >> (8 * i));
    return header;
}

TEST_F(Streaming, ABrokenStreamIsResetByTheWatchdogAndFramesComeBackWithoutAnErrorToTheReader)
{
    run();
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    queueFrame(0x21);
    EXPECT_EQ(readFrame(status), 0x21);
    EXPECT_EQ(status, STATUS_SUCCESS);
    // The lengths are chosen to fail one check at a time: 1000 is not a multiple of 512, 64 << 20
    // is 64 MiB, and the header with the wrong mark has the acceptable length 512.
    const struct {
        const char* what;
        void (*breakIt)(usbd::SimulatedCameraDevice&);
    } cases[] = {
        {"a header whose length is not whole packets",
            [](usbd::SimulatedCameraDevice& d) { d.Usb().QueueIn(0x82, badHeader(1000)); }},
        {"a header larger than the raw frame",
            [](usbd::SimulatedCameraDevice& d) { d.Usb().QueueIn(0x82, badHeader(64u << 20)); }},
        {"a header without its marks",
            [](usbd::SimulatedCameraDevice& d) { d.Usb().QueueIn(0x82, badHeader(512, "Bxgi")); }},
        {"a stalled pipe", [](usbd::SimulatedCameraDevice& d) { d.Usb().Stall(0x82); }},
    };
    UCHAR fill = 0x30;
    for (const auto& c : cases) {
        c.breakIt(*device_);
        // The good frame is queued behind the fault, and its fill value is new in each round. The
        // read thus has to outlast the reset, and a frame left over from before would be noticed.
        queueFrame(++fill);
        EXPECT_EQ(readFrame(status), fill) << c.what;
        EXPECT_EQ(status, STATUS_SUCCESS) << c.what;
    }
    EXPECT_EQ(client_->SetState(0, KSSTATE_STOP), STATUS_SUCCESS);
    // STOP and RUN again: streaming resumes with a header read.
    ASSERT_EQ(client_->SetState(0, KSSTATE_PAUSE), STATUS_SUCCESS);
    // Goes from PAUSE to RUN on the stream that is still open, so restarting does not need a new
    // open.
    ASSERT_EQ(client_->SetState(0, KSSTATE_RUN), STATUS_SUCCESS);
    queueFrame(0x44);
    EXPECT_EQ(readFrame(status), 0x44);
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
}

TEST_F(Streaming, TheStillStreamWithoutAPipeOfItsOwnLeavesTheVideoFramesWhole)
{
    run();
    // Every pipe of the bulk camera is a video pipe: the still stream opens, but no transfer
    // of its own reads the frame pipe.
    std::vector<UCHAR> still = formatOf(1, 2);
    ASSERT_EQ(client_->Open(1, still), STATUS_SUCCESS);
    for (KSSTATE state : {KSSTATE_ACQUIRE, KSSTATE_PAUSE, KSSTATE_RUN})
        ASSERT_EQ(client_->SetState(1, state), STATUS_SUCCESS);
    CamDevice& device = bulkcam::ClassDeviceOf(ks::MinidriverExtension(pdo_->AttachedDevice));
    // No transfer was set up for the still stream. If there were one, it would compete for the
    // same pipe and take pieces out of the video frames.
    EXPECT_EQ(device.streams[1]->transfers[0], nullptr);
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    for (UCHAR fill : {0x11, 0x12, 0x13}) {
        queueFrame(fill);
        EXPECT_EQ(readFrame(status), fill);
        EXPECT_EQ(status, STATUS_SUCCESS);
    }
    EXPECT_EQ(client_->Close(1), STATUS_SUCCESS);
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
}

TEST_F(Streaming, AnAlternateSettingChangeParksTheTransfersInFlightAndSendsThemAgain)
{
    run();
    bulkcam::CameraContext& camera = context();
    CamDevice& device = bulkcam::ClassDeviceOf(ks::MinidriverExtension(pdo_->AttachedDevice));
    // The header read waits in flight on pipe 1.
    kernel_.Settle();
    ASSERT_FALSE(IsListEmpty(&device.pipes[1].inFlight));
    camera.interfaceCopy->AlternateSetting = 0;
    // Selects the setting already in use, which still goes through the whole change: transfers are
    // parked, the setting is selected, and the transfers are sent again.
    EXPECT_EQ(SelectAlternateSetting(&camera, camera.interfaceCopy), STATUS_SUCCESS);
    // Nothing may be left parked, since a header read that stayed there would never complete and
    // the stream would stand still.
    EXPECT_TRUE(IsListEmpty(&device.pipes[1].parked));
    EXPECT_FALSE(IsListEmpty(&device.pipes[1].inFlight));
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    queueFrame(0x52);
    EXPECT_EQ(readFrame(status), 0x52);
    EXPECT_EQ(status, STATUS_SUCCESS);
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
}

// A timer whose DPC cancels the oldest read waiting in the video stream's queue.
struct Canceller {
    // The timer and DPC live inside this object, so it must not go out of scope or be armed again
    // before the timer has fired.
    KTIMER timer;
    KDPC dpc;
    CamStream* stream;
    bool cancelled;
};

// Runs as a DPC while the test's thread is blocked in its read. cancelled tells the test whether a
// read was waiting at that moment.
VOID cancelOldest(PKDPC, PVOID context, PVOID, PVOID)
{
    auto* canceller = static_cast<Canceller*>(context);
    CamStream& stream = *canceller->stream;
    KIRQL irql;
    KeAcquireSpinLock(&stream.readLock, &irql);
    // The oldest read is at the head of the list. The lock is released before AdapterCancelPacket
    // is called, since a spin lock cannot be taken a second time by the code that already holds
    // it.
    PHW_STREAM_REQUEST_BLOCK srb
        = IsListEmpty(&stream.reads) ? nullptr : CONTAINING_RECORD(stream.reads.Flink, CamRead, link)->srb;
    KeReleaseSpinLock(&stream.readLock, irql);
    canceller->cancelled = srb != nullptr;
    if (srb)
        AdapterCancelPacket(srb);
}

void cancelAfter(Canceller& canceller, CamStream& stream, LONGLONG ms)
{
    canceller.stream = &stream;
    canceller.cancelled = false;
    KeInitializeTimer(&canceller.timer);
    KeInitializeDpc(&canceller.dpc, cancelOldest, &canceller);
    LARGE_INTEGER due;
    // A negative due time is relative, with 10,000 units to a millisecond: 20 ms becomes -200,000.
    due.QuadPart = -ms * 10000LL;
    KeSetTimer(&canceller.timer, due, &canceller.dpc);
}

TEST_F(Streaming, AReadCancelledWhileTheHeaderOrThePayloadIsInFlightEndsAndTheStreamGoesOn)
{
    run();
    CamDevice& device = bulkcam::ClassDeviceOf(ks::MinidriverExtension(pdo_->AttachedDevice));
    CamStream& video = *device.streams[0];
    NTSTATUS status = STATUS_SUCCESS;
    Canceller canceller;
    // The header read waits for a frame that does not come.
    cancelAfter(canceller, video, 20);
    // This read blocks until the timer cancels it after 20 ms, so a cancel that did nothing would
    // leave the test hanging here.
    EXPECT_EQ(readFrame(status), -1);
    EXPECT_EQ(status, STATUS_CANCELLED);
    EXPECT_TRUE(canceller.cancelled);
    // Slow transfers: the payload read is in flight when the read is cancelled; that frame
    // finds no read and is dropped.
    device_->Usb().SetDelay(50 * 10000LL);
    queueFrame(0x61);
    // With 50 ms for a transfer, the header arrives at about 50 ms and the payload would at about
    // 100 ms. Cancelling at 70 ms falls between the two.
    cancelAfter(canceller, video, 70);
    EXPECT_EQ(readFrame(status), -1);
    EXPECT_EQ(status, STATUS_CANCELLED);
    kernel_.AdvanceClock(std::chrono::milliseconds(200)); // no read comes for it in time
    device_->Usb().SetDelay(0);
    queueFrame(0x62);
    // The fill of the later frame, which shows that the frame whose read was cancelled was not
    // kept for this one.
    EXPECT_EQ(readFrame(status), 0x62);
    EXPECT_EQ(status, STATUS_SUCCESS);

    // STOP while a payload read is in flight: it is cancelled and no header read follows.
    device_->Usb().SetDelay(50 * 10000LL);
    queueFrame(0x63);
    // Advances the clock in steps of 10 ms, at most 300 ms in total, until the driver has read a
    // header and expects a payload. The bound ends the loop if that does not happen, and the
    // assertion after it reports the failure.
    for (int step = 0; step < 30 && video.transfers[video.bufferIndex]->expectedPayload == 0; ++step)
        kernel_.AdvanceClock(std::chrono::milliseconds(10));
    ASSERT_NE(video.transfers[video.bufferIndex]->expectedPayload, 0u);
    ASSERT_FALSE(IsListEmpty(&device.pipes[1].inFlight));
    EXPECT_EQ(client_->SetState(0, KSSTATE_STOP), STATUS_SUCCESS);
    kernel_.AdvanceClock(std::chrono::milliseconds(200));
    // After 200 ms, several times the transfer delay, the pipe is still idle, so the cancelled
    // payload read did not lead to a new header read.
    EXPECT_TRUE(IsListEmpty(&device.pipes[1].inFlight));
    EXPECT_FALSE(video.streaming);
    device_->Usb().SetDelay(0);
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
}

// What an interface transfer's completion routine heard.
struct Heard {
    // Counting the calls, and not just noting one, catches a completion that is reported twice.
    // The pending status marks that nothing has been heard.
    int calls = 0;
    NTSTATUS status = STATUS_PENDING;
};

VOID heardRoutine(PVOID, PVOID context, NTSTATUS status)
{
    auto* heard = static_cast<Heard*>(context);
    ++heard->calls;
    heard->status = status;
}

TEST_F(Streaming, InterfaceTransfersTellTheirCallerWhatReallyHappened)
{
    run();
    const bulkcam::ClassInterface& api = context().classInterface;
    // The interface carries its functions as plain pointers, so they are cast back to the
    // signatures of the class layer's functions before use. A change to one of those signatures is
    // picked up here by decltype.
    auto bulk = reinterpret_cast<decltype(&CamBulkReadWrite)>(api.bulkReadWrite);
    auto cancel = reinterpret_cast<decltype(&CamCancelBulkReadWrite)>(api.cancelBulkReadWrite);
    auto waitEvent = reinterpret_cast<decltype(&CamWaitOnDeviceEvent)>(api.waitOnDeviceEvent);
    std::vector<UCHAR> buffer(1024);
    Heard heard;
    // 700 bytes for a buffer of 1024: a short transfer counts as a success, and byte 699 is the
    // last one filled.
    device_->Usb().QueueIn(0x81, std::vector<UCHAR>(700, 0x5C));
    ASSERT_EQ(
        bulk(api.Context, 0, buffer.data(), ULONG(buffer.size()), heardRoutine, &heard), STATUS_SUCCESS);
    kernel_.Settle();
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.status, STATUS_SUCCESS);
    EXPECT_EQ(buffer[699], 0x5C);

    // A stalled pipe: the caller hears of the failure, not of a success.
    device_->Usb().Stall(0x81);
    heard = {};
    // The call reports just that the transfer was sent. Whether it worked is told by the routine
    // alone, which is why both are checked.
    ASSERT_EQ(
        bulk(api.Context, 0, buffer.data(), ULONG(buffer.size()), heardRoutine, &heard), STATUS_SUCCESS);
    kernel_.Settle();
    EXPECT_EQ(heard.calls, 1);
    EXPECT_FALSE(NT_SUCCESS(heard.status));
    // Takes the stall away, so that the next transfer waits for data instead of failing at once.
    device_->Usb().ClearHalt(0x81);

    // One waiting is cancelled; a second on a busy pipe and an interrupt read on a bulk pipe
    // are refused.
    heard = {};
    ASSERT_EQ(
        bulk(api.Context, 0, buffer.data(), ULONG(buffer.size()), heardRoutine, &heard), STATUS_SUCCESS);
    kernel_.Settle();
    // Pipe 0 still has the first transfer waiting, and it takes one at a time.
    EXPECT_EQ(bulk(api.Context, 0, buffer.data(), ULONG(buffer.size()), heardRoutine, &heard),
        STATUS_INVALID_PARAMETER);
    EXPECT_EQ(waitEvent(api.Context, 0, buffer.data(), ULONG(buffer.size()), heardRoutine, &heard, false),
        STATUS_INVALID_PARAMETER);
    EXPECT_EQ(cancel(api.Context, 0), STATUS_SUCCESS);
    // The routine has run by the time the cancel returns, as nothing settles the kernel in
    // between. The count of 1 also shows that the two refused requests did not call it.
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.status, STATUS_CANCELLED);
    EXPECT_EQ(cancel(api.Context, 0), STATUS_SUCCESS); // nothing left
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
}

// A camera that wants command 0xBD after the first frame header of a run.
class StartCommandModel : public Streaming {
protected:
    StartCommandModel()
        : Streaming(bulkcam::kModelStartCommand)
    {
    }
    // Counts exchanges equal to the command BD with three zero parameters. The total runs on
    // across runs, so a second run is expected to bring it to 2.
    int startCommands()
    {
        kernel_.Settle();
        const usb::SimulatedCamera::Exchange command{false, {0xBD, 0, 0, 0}};
        const auto exchanges = camera_.Exchanges();
        return int(std::count(exchanges.begin(), exchanges.end(), command));
    }
};

TEST_F(StartCommandModel, TheFirstFrameHeaderOfARunSendsTheStartCommandOnce)
{
    run();
    EXPECT_EQ(context().modelCode, 0x7A);
    // The flag is set before any frame has come. The first header sends the command and clears it,
    // which is what keeps the second frame from sending another.
    EXPECT_EQ(context().startFlag, 1u);
    // This model's status block gives no picture size, so only the exchanges are looked at.
    NTSTATUS status = STATUS_UNSUCCESSFUL;
    queueFrame(0x71);
    // The frame's content is ignored and only the status counts; the read is here to carry a
    // header through the driver.
    readFrame(status);
    EXPECT_EQ(status, STATUS_SUCCESS);
    EXPECT_EQ(startCommands(), 1);
    EXPECT_EQ(context().startFlag, 0u);
    queueFrame(0x72);
    readFrame(status);
    EXPECT_EQ(status, STATUS_SUCCESS);
    EXPECT_EQ(startCommands(), 1);
    // A new run wants it again.
    ASSERT_EQ(client_->SetState(0, KSSTATE_PAUSE), STATUS_SUCCESS);
    // Going through PAUSE back to RUN sets the flag again without closing the stream.
    ASSERT_EQ(client_->SetState(0, KSSTATE_RUN), STATUS_SUCCESS);
    queueFrame(0x73);
    readFrame(status);
    EXPECT_EQ(status, STATUS_SUCCESS);
    EXPECT_EQ(startCommands(), 2);
    EXPECT_EQ(client_->Close(0), STATUS_SUCCESS);
}

// A camera whose streaming is started and stopped by the minidriver's control hook.
class StreamRequestModel : public Minidriver {
protected:
    StreamRequestModel()
        : Minidriver(bulkcam::kModelStreamRequests)
    {
    }
};

TEST_F(StreamRequestModel, StopIsRetriedTwentyTimesAndFailsWithTheRequestsStatus)
{
    ASSERT_EQ(start(), STATUS_SUCCESS);
    EXPECT_EQ(context().modelCode, 0x76);
    ASSERT_EQ(client_->Open(0, formatOf(0, 0)), STATUS_SUCCESS);
    for (KSSTATE state : {KSSTATE_ACQUIRE, KSSTATE_PAUSE, KSSTATE_RUN})
        ASSERT_EQ(client_->SetState(0, state), STATUS_SUCCESS) << state;
    EXPECT_TRUE(camera_.Streaming());
    // Three failures, then the fourth try stops it.
    camera_.FailNext(3);
    // Three failures are within the number of tries, so the caller sees a plain success.
    EXPECT_EQ(client_->SetState(0, KSSTATE_PAUSE), STATUS_SUCCESS);
    EXPECT_FALSE(camera_.Streaming());
    ASSERT_EQ(client_->SetState(0, KSSTATE_RUN), STATUS_SUCCESS);
    camera_.FailNext(20);
    // Exactly twenty failures use up the twenty tries. A driver that tried once more would
    // succeed, and this check would then fail.
    EXPECT_NE(client_->SetState(0, KSSTATE_STOP), STATUS_SUCCESS);
    EXPECT_TRUE(camera_.Streaming());
    // The failures are used up, so asking again stops the camera. A failed STOP thus leaves the
    // stream in a state from which it can be repeated.
    EXPECT_EQ(client_->SetState(0, KSSTATE_STOP), STATUS_SUCCESS);
}

TEST_F(StreamRequestModel, ItsExtendedListsThirdFormatIsTheFullPictureWhateverItSays)
{
    camera_.SetReply('N', {'N', 0x02, 0, 0, 0, 0});
    // The third entry says 800 x 600, but for this model it must be offered as 1024 x 768, while
    // the first entry is taken at its word.
    camera_.SetFormatLists(std::nullopt, std::vector<Descriptor>{{0, 640, 480}, {0, 9, 9}, {0, 800, 600}});
    ASSERT_EQ(start(), STATUS_SUCCESS);
    EXPECT_EQ(context().extendedFormatCount, 3);
    const std::vector<Offered> list = offered();
    // Compares kind and size and leaves out the sample size, which is not what this test is about.
    const auto has = [&](const char* fourcc, LONG width, LONG height) {
        return std::any_of(list.begin(), list.end(),
            [&](const Offered& o) { return o.fourcc == fourcc && o.width == width && o.height == height; });
    };
    EXPECT_TRUE(has("WJPG", 1024, 768));
    EXPECT_FALSE(has("WJPG", 800, 600));
    EXPECT_TRUE(has("WJPG", 640, 480));
}

} // namespace
