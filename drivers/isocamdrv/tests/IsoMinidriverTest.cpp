// The isochronous camera minidriver run by the stream-class host over our model of the camera
// class driver and the simulated isochronous camera: the formats it offers, frames of every
// format cut from the camera's picture, the fallback to alternate setting 1 when setting 2
// does not fit the bus, two cameras streaming different formats at once, and the property
// requests it answers.

#include "drivers/isocamdrv/IsoMinidriver.h"

#include "drivers/bulkcamdrv/minidriver/Properties.h"
#include "drivers/isocamdrv/IsoFrames.h"
#include "platform/ks/KsClient.h"
#include "platform/ks/KsGuids.h"
#include "platform/usb/SimulatedCamera.h"
#include "platform/usbd/SimulatedCameraDevice.h"
#include "platform/usbd/UsbBus.h"
#include "platform/wdm/Kernel.h"
#include "platform/wdm/PnpManager.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using isocam::kCaptureSizes;

// One simulated isochronous camera with the driver started on it.
struct Camera {
    // Members are destroyed in reverse order, so the client goes first and this camera model
    // outlives the device built on it.
    usb::SimulatedCamera camera;
    std::unique_ptr<usbd::SimulatedCameraDevice> device;
    // Stays null until the device is plugged in, which the fixture's destructor checks.
    PDEVICE_OBJECT pdo = nullptr;
    std::unique_ptr<ks::KsClient> client;
};

// Holds one simulated kernel, one bus and one driver shared by however many cameras a test starts.
class IsoMinidriver : public ::testing::Test {
protected:
    // Undoes start() backwards: the client lets go of the device, the device is removed, then
    // unplugged. The driver is unloaded only when no camera uses it any more.
    ~IsoMinidriver() override
    {
        for (auto& c : cameras_) {
            c->client.reset();
            if (c->pdo) {
                wdm::RemoveDevice(c->pdo);
                bus_.Unplug(c->pdo);
            }
        }
        if (driver_)
            wdm::UnloadDriver(driver_);
        std::filesystem::remove_all(registryFolder());
    }
    static std::filesystem::path registryFolder()
    {
        // The process id keeps test processes that run side by side out of each other's registry;
        // the static makes each call return the same path.
        static const std::filesystem::path folder
            = std::filesystem::temp_directory_path() / ("isocamdrv-registry-" + std::to_string(getpid()));
        return folder;
    }
    // Static because it runs while kernel_, the first member, is still being built.
    static wdm::KernelOptions options()
    {
        // Clears what an earlier test may have left, so that stored picture values don't leak into
        // this one.
        std::filesystem::remove_all(registryFolder());
        wdm::KernelOptions options;
        options.scheduling = wdm::Scheduling::Deterministic;
        options.registryFolder = registryFolder();
        return options;
    }
    // A camera plugged in and started; bandwidth 0 leaves the bus's default.
    Camera& start(ULONG bandwidth = 0)
    {
        // The vector holds pointers, so a reference returned for the first camera stays valid when
        // a second one makes the vector grow.
        auto& c = *cameras_.emplace_back(std::make_unique<Camera>());
        c.device = std::make_unique<usbd::SimulatedCameraDevice>(
            c.camera, usbd::CameraTransport::Isochronous, 0x0302);
        // Set before the camera is plugged in, so the limit already holds when the driver picks an
        // alternate setting.
        if (bandwidth)
            c.device->Usb().SetBandwidth(bandwidth);
        // The new camera is already in the vector, so the first gets the digit 1 and the second 2.
        // One character is enough for up to nine cameras.
        const std::u16string id
            = u"USB\\VID_2C3A&PID_0302\\" + std::u16string(1, char16_t(u'0' + cameras_.size()));
        c.pdo = bus_.Plug(*c.device, id.c_str());
        // Loaded with the first camera only; later cameras are added to the same driver, as with
        // real hardware of one kind.
        if (!driver_)
            wdm::LoadDriver(isocam::IsoCamDriverEntry, u"isocamdrv", &driver_);
        wdm::AddDevice(driver_, c.pdo);
        EXPECT_EQ(wdm::StartDevice(c.pdo), STATUS_SUCCESS);
        // AttachedDevice is the driver's device on top of the bus's, and it exists only after
        // AddDevice.
        c.client = std::make_unique<ks::KsClient>(c.pdo->AttachedDevice);
        return c;
    }
    // Has the driver itself turn one of its ranges into a complete format, by data intersection.
    // The index is the position in kCaptureSizes.
    static std::vector<UCHAR> formatOf(Camera& c, size_t range)
    {
        std::vector<UCHAR> format;
        EXPECT_EQ(c.client->Intersect(0, *c.client->Ranges(0).at(range), format), STATUS_SUCCESS);
        return format;
    }
    // Opens the stream and climbs through the states one by one. A failed ASSERT leaves only this
    // helper, not the test that called it.
    static void run(Camera& c, size_t range)
    {
        ASSERT_EQ(c.client->Open(0, formatOf(c, range)), STATUS_SUCCESS);
        for (KSSTATE state : {KSSTATE_ACQUIRE, KSSTATE_PAUSE, KSSTATE_RUN})
            ASSERT_EQ(c.client->SetState(0, state), STATUS_SUCCESS);
    }
    // The next frame with data (a frame the driver drops comes back empty).
    static std::vector<UCHAR> read(Camera& c, ULONG room)
    {
        // Gives up after eight empty frames and returns nothing, which then fails the size check
        // in the caller.
        for (int attempt = 0; attempt < 8; ++attempt) {
            ks::KsClient::Frame frame;
            EXPECT_EQ(c.client->Read(0, room, frame), STATUS_SUCCESS);
            if (!frame.data.empty())
                return frame.data;
        }
        return {};
    }
    static void stop(Camera& c)
    {
        EXPECT_EQ(c.client->SetState(0, KSSTATE_STOP), STATUS_SUCCESS);
        EXPECT_EQ(c.client->Close(0), STATUS_SUCCESS);
    }
    // Whether frame is the camera's 1024 x 768 picture of some number cut to width x height.
    static bool cutFromCamera(const Camera& c, const std::vector<UCHAR>& frame, ULONG width, ULONG height)
    {
        std::vector<UCHAR> picture(isocam::kCameraFrameBytes), cut(width * height * 2);
        // Dropped frames make the number of the picture unknown, so the first 64 are tried; the
        // frame must equal one of them byte for byte.
        for (uint32_t n = 0; n < 64; ++n) {
            c.camera.FillFrame(picture.data(), picture.size(), n);
            if (isocam::DecimateFrame(picture.data(), width, height, cut.data(), ULONG(cut.size()))
                    == cut.size()
                && cut == frame)
                return true;
        }
        return false;
    }

    // Declared first, so the kernel is built before the bus and the cameras and destroyed after
    // them.
    wdm::Kernel kernel_{options()};
    usbd::UsbBus bus_;
    std::vector<std::unique_ptr<Camera>> cameras_;
    PDRIVER_OBJECT driver_ = nullptr;
};

TEST_F(IsoMinidriver, OffersTheSixFormatsInOrderAndReadsEachCutFromTheCamerasPicture)
{
    Camera& c = start();
    const std::vector<const KSDATARANGE*> ranges = c.client->Ranges(0);
    // The loop below relies on range i standing for kCaptureSizes[i], so the counts must agree
    // before it starts.
    ASSERT_EQ(ranges.size(), std::size(kCaptureSizes));
    EXPECT_TRUE(c.client->Ranges(1).empty()); // the still stream is not offered
    for (size_t i = 0; i < ranges.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& video = reinterpret_cast<const KS_DATARANGE_VIDEO&>(*ranges[i]);
        const LONG width = kCaptureSizes[i].width, height = kCaptureSizes[i].height;
        const LONGLONG pixels = LONGLONG(width) * height;
        EXPECT_EQ(ranges[i]->SubFormat.Data1, 0x32595559u); // YUY2
        EXPECT_EQ(video.VideoInfoHeader.bmiHeader.biWidth, width);
        EXPECT_EQ(video.VideoInfoHeader.bmiHeader.biHeight, height);
        EXPECT_EQ(video.VideoInfoHeader.bmiHeader.biSizeImage, ULONG(pixels * 2));
        // The format's bit rate counts the 16 bits a YUY2 pixel really takes, the capabilities
        // below only 12: for 320 x 240 at 30 frames that is 36864000 against 27648000.
        EXPECT_EQ(video.VideoInfoHeader.dwBitRate, ULONG(pixels * 16 * 30));
        EXPECT_EQ(video.ConfigCaps.MinBitsPerSecond, LONG(pixels * 12 * 6));
        EXPECT_EQ(video.ConfigCaps.MaxBitsPerSecond, LONG(pixels * 12 * 30));
        // In units of 100 ns these are 30 and 6 frames a second, the same two rates used in the
        // bit rates above.
        EXPECT_EQ(video.ConfigCaps.MinFrameInterval, 333333);
        EXPECT_EQ(video.ConfigCaps.MaxFrameInterval, 1666667);

        run(c, i);
        const std::vector<UCHAR> frame = read(c, ULONG(pixels * 2));
        ASSERT_EQ(frame.size(), size_t(pixels * 2));
        EXPECT_TRUE(cutFromCamera(c, frame, ULONG(width), ULONG(height)));
        // Alternate setting 2 while the stream runs, 0 once it stops.
        EXPECT_EQ(c.device->Usb().AlternateSetting(0), 2);
        stop(c);
        EXPECT_EQ(c.device->Usb().AlternateSetting(0), 0);
    }
}

// The actual-frame-rate answer of the open capture stream: current and most.
std::pair<LONGLONG, LONGLONG> actualRate(Camera& c)
{
    // The layout is a 24-byte property header, stream and range index of 4 bytes each, a size of 8
    // bytes, then the two rates of 8 bytes each at offsets 40 and 48, 56 in all. The zeros ask for
    // stream 0 and range 0.
    std::vector<UCHAR> property(56, 0);
    KSPROPERTY header{PROPSETID_VIDCAP_VIDEOCONTROL, KSPROPERTY_VIDEOCONTROL_ACTUAL_FRAME_RATE, 0};
    std::memcpy(property.data(), &header, sizeof(header));
    std::vector<UCHAR> value = property;
    EXPECT_EQ(c.client->DeviceProperty(false, property, value), STATUS_SUCCESS);
    LONGLONG actual = 0, most = 0;
    // Copied out rather than read through a cast pointer, because a byte buffer promises no
    // LONGLONG object at that place.
    std::memcpy(&actual, value.data() + 40, 8);
    std::memcpy(&most, value.data() + 48, 8);
    return {actual, most};
}

TEST_F(IsoMinidriver, FallsBackToAlternateSettingOneWhenSettingTwoDoesNotFitTheBus)
{
    // The actual intervals are those of the chosen rows in kBandwidthRows: 416666 is 24 frames a
    // second, 625000 is 16. A bandwidth of 0 keeps the default.
    const struct {
        ULONG bandwidth;
        UCHAR setting;
        LONGLONG actual, most;
    } cases[] = {
        {0, 2, 416666, 400000}, {1000, 1, 625000, 625000}, // 1023-byte packets do not fit, 768-byte ones do
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.bandwidth);
        // Each round adds another camera with its own limit; the earlier ones stay plugged in,
        // with their streams closed.
        Camera& c = start(k.bandwidth);
        run(c, 5);
        EXPECT_EQ(c.device->Usb().AlternateSetting(0), k.setting);
        EXPECT_EQ(actualRate(c), std::pair(k.actual, k.most));
        const std::vector<UCHAR> frame = read(c, 320 * 240 * 2);
        ASSERT_EQ(frame.size(), 320u * 240 * 2);
        EXPECT_TRUE(cutFromCamera(c, frame, 320, 240));
        stop(c);
    }
    // No setting fits: the stream does not open.
    Camera& c = start(100);
    // A limit of 100 is below both 768 and 1023. The failure shows at open, not at the change to
    // running, because bandwidth is claimed when the stream opens.
    EXPECT_NE(c.client->Open(0, formatOf(c, 5)), STATUS_SUCCESS);
}

TEST_F(IsoMinidriver, TwoCamerasStreamDifferentFormatsAtOnce)
{
    Camera& first = start();
    Camera& second = start();
    run(first, 5); // 320 x 240
    run(second, 1); // 1024 x 768, matched after the first camera's format
    // Reading in turns is what shows a mix-up: if the matched format were shared, the first camera
    // would deliver frames in the second one's size.
    for (int round = 0; round < 2; ++round) {
        const std::vector<UCHAR> small = read(first, 320 * 240 * 2);
        const std::vector<UCHAR> whole = read(second, isocam::kCameraFrameBytes);
        ASSERT_EQ(small.size(), 320u * 240 * 2);
        ASSERT_EQ(whole.size(), size_t(isocam::kCameraFrameBytes));
        EXPECT_TRUE(cutFromCamera(first, small, 320, 240));
        EXPECT_TRUE(cutFromCamera(second, whole, 1024, 768));
    }
    stop(first);
    stop(second);
}

TEST_F(IsoMinidriver, OpensAndAcceptsOnlyFormatsThatMatchARangeWhole)
{
    Camera& c = start();
    const std::vector<UCHAR> made = formatOf(c, 5); // 320 x 240
    // Looks into the buffer of the untouched format, which each case below copies and then
    // changes.
    auto& header = *reinterpret_cast<const KS_DATAFORMAT_VIDEOINFOHEADER*>(made.data());
    EXPECT_EQ(header.DataFormat.FormatSize, made.size());
    EXPECT_EQ(header.VideoInfoHeader.bmiHeader.biSizeImage, 320u * 240 * 2);
    using Change = void (*)(KS_DATAFORMAT_VIDEOINFOHEADER&);
    // Each case changes one field, so a refusal points to that field. The sample size of 153599 is
    // one byte below the picture's 153600, and the format size of 151 is one below the 152 of the
    // whole structure (64 + 88). A negative height means the other line order and still matches.
    const struct {
        const char* what;
        Change change;
        bool matches;
    } cases[] = {
        {"as made", [](KS_DATAFORMAT_VIDEOINFOHEADER&) {}, true},
        {"upside down", [](KS_DATAFORMAT_VIDEOINFOHEADER& f) { f.VideoInfoHeader.bmiHeader.biHeight = -240; },
            true},
        {"picture larger than its samples",
            [](KS_DATAFORMAT_VIDEOINFOHEADER& f) { f.DataFormat.SampleSize = 320 * 240 * 2 - 1; }, false},
        {"format too short", [](KS_DATAFORMAT_VIDEOINFOHEADER& f) { f.DataFormat.FormatSize = 151; }, false},
        {"size not offered",
            [](KS_DATAFORMAT_VIDEOINFOHEADER& f) { f.VideoInfoHeader.bmiHeader.biWidth = 800; }, false},
        {"picture size wrong",
            [](KS_DATAFORMAT_VIDEOINFOHEADER& f) { f.VideoInfoHeader.bmiHeader.biSizeImage += 2; }, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<UCHAR> format = made;
        k.change(*reinterpret_cast<KS_DATAFORMAT_VIDEOINFOHEADER*>(format.data()));
        // A proposal to the open stream, then an open with the format.
        std::vector<UCHAR> open = made;
        // A proposal needs an open stream, so one is opened with the unchanged format first.
        ASSERT_EQ(c.client->Open(0, open), STATUS_SUCCESS);
        // The two ways of refusing differ: a proposal ends with STATUS_NO_MATCH, an open with the
        // STATUS_INVALID_PARAMETER that AdapterReceivePacket gives.
        EXPECT_EQ(c.client->FormatRequest(0, SRB_PROPOSE_DATA_FORMAT, format),
            k.matches ? STATUS_SUCCESS : STATUS_NO_MATCH);
        ASSERT_EQ(c.client->Close(0), STATUS_SUCCESS);
        const NTSTATUS opened = c.client->Open(0, format);
        EXPECT_EQ(opened, k.matches ? STATUS_SUCCESS : STATUS_INVALID_PARAMETER);
        // A refused open leaves nothing to close, and an accepted one must be closed so that the
        // next case can open the stream again.
        if (NT_SUCCESS(opened))
            EXPECT_EQ(c.client->Close(0), STATUS_SUCCESS);
    }
}

// ---- the property requests

std::vector<UCHAR> block(const GUID& set, ULONG id, size_t size, ULONG word = 0)
{
    // Bytes beyond the header and the word stay zero.
    std::vector<UCHAR> bytes(size, 0);
    KSPROPERTY property{set, id, 0};
    std::memcpy(bytes.data(), &property, sizeof(property));
    // Offset 24 is the first byte after the KSPROPERTY header: 16 for the set, 4 for the id, 4 for
    // the flags.
    std::memcpy(bytes.data() + 24, &word, sizeof(word));
    return bytes;
}

TEST_F(IsoMinidriver, AnswersThePropertyRequestsOfItsThreeSets)
{
    Camera& c = start();
    const GUID& procAmp = PROPSETID_VIDCAP_VIDEOPROCAMP;
    const GUID& command = KSPROPSETID_CameraCommand;
    // The cases run in this order on one camera, and some depend on it: the inquiry has to be
    // stored before its reply is asked for. Pairs such as 108 and 109 or 372 and 373 stand on
    // either side of an upper limit, and a refused request returns 0 bytes.
    const struct {
        const char* what;
        const GUID* set;
        ULONG id;
        bool set_;
        ULONG word;
        size_t size;
        NTSTATUS status;
        ULONG returned;
    } cases[] = {
        {"brightness 108", &procAmp, KSPROPERTY_VIDEOPROCAMP_BRIGHTNESS, true, 108, 40, STATUS_SUCCESS, 40},
        {"brightness 109", &procAmp, KSPROPERTY_VIDEOPROCAMP_BRIGHTNESS, true, 109, 40,
            STATUS_INVALID_PARAMETER, 0},
        {"white balance 372", &procAmp, KSPROPERTY_VIDEOPROCAMP_WHITEBALANCE, true, 372, 40, STATUS_SUCCESS,
            40},
        {"white balance 373", &procAmp, KSPROPERTY_VIDEOPROCAMP_WHITEBALANCE, true, 373, 40,
            STATUS_INVALID_PARAMETER, 0},
        {"command", &command, bulkcam::KSPROPERTY_CUSTOM_COMMAND, true, 0x000C02AB, 160, STATUS_SUCCESS, 160},
        {"inquiry stored", &command, bulkcam::KSPROPERTY_CUSTOM_INQUIRY, true, 0x3B, 160, STATUS_SUCCESS,
            160},
        {"inquiry reply", &command, bulkcam::KSPROPERTY_CUSTOM_REPLY, false, 0, 160, STATUS_SUCCESS, 160},
        {"status block", &command, bulkcam::KSPROPERTY_CUSTOM_COMMAND_STAT, false, 0, 160, STATUS_SUCCESS,
            160},
        // Ids past 4 are the bulk camera's alone.
        {"descriptor", &command, bulkcam::KSPROPERTY_CUSTOM_DESCRIPTOR, false, 0, 160, STATUS_NOT_FOUND, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<UCHAR> property = block(*k.set, k.id, k.size, k.word);
        // The value buffer starts as a copy of the request, since for a set it must carry the new
        // value as well as the header.
        std::vector<UCHAR> value = property;
        ULONG returned = 0;
        EXPECT_EQ(c.client->DeviceProperty(k.set_, property, value, &returned), k.status);
        EXPECT_EQ(returned, k.returned);
    }
    // The command went to the camera as request 1, the inquiry's reply came from it.
    const std::vector<UCHAR> ask = block(command, bulkcam::KSPROPERTY_CUSTOM_REPLY, 160);
    std::vector<UCHAR> reply = ask;
    ASSERT_EQ(c.client->DeviceProperty(false, ask, reply), STATUS_SUCCESS);
    // The word at offset 24 gives back the stored inquiry, and the camera's answer starts at
    // offset 28.
    EXPECT_EQ(reply[24], 0x3B);
    EXPECT_EQ(reply[28], 0x3B);
    EXPECT_EQ(reply[29], 0x0C); // the brightness the command set
    // The values read back as stored.
    const std::vector<UCHAR> get = block(procAmp, KSPROPERTY_VIDEOPROCAMP_WHITEBALANCE, 40);
    std::vector<UCHAR> value = get;
    ASSERT_EQ(c.client->DeviceProperty(false, get, value), STATUS_SUCCESS);
    LONG stored = 0;
    std::memcpy(&stored, value.data() + 24, 4);
    // Still 372, although 373 was sent afterwards: a refused value doesn't replace the stored one.
    EXPECT_EQ(stored, 372);
}

TEST_F(IsoMinidriver, AnInquiryAskedBeforeAnyWasStoredSendsWordZero)
{
    Camera& c = start();
    // Forgets the exchanges of the start-up, so that what is seen below comes from this request.
    c.camera.ClearExchanges();
    // The 0x55 in the request is a decoy: the camera must be sent the stored inquiry, still 0
    // after initialisation, and not the word in the caller's buffer.
    const std::vector<UCHAR> ask
        = block(KSPROPSETID_CameraCommand, bulkcam::KSPROPERTY_CUSTOM_REPLY, 160, 0x55);
    std::vector<UCHAR> reply = ask;
    c.client->DeviceProperty(false, ask, reply);
    // The test judges what reached the camera, so the last exchange is checked and not the reply.
    const std::vector<usb::SimulatedCamera::Exchange> seen = c.camera.Exchanges();
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.back().inquiry);
    EXPECT_EQ(seen.back().bytes, (usb::SimulatedCamera::Bytes4{0, 0, 0, 0}));
}

} // namespace
