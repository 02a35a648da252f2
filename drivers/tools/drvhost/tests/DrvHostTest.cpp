// drvhost from the install image runs a minidriver over the simulated bus as a user runs it:
// the test minidriver and the bulk and isochronous camera drivers with their frames, the image's channel
// driver usbchannel with its requests, the bulk camera driver's property requests.

#include "platform/testing/ProgramProcess.h"
#include "platform/usb/SimulatedCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class DrvHost : public ::testing::Test {
protected:
    DrvHost()
        : out_(std::filesystem::temp_directory_path() / ("drvhost-test-" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(out_);
    }
    ~DrvHost() override { std::filesystem::remove_all(out_); }

    // The exit status of drvhost of the install image with those arguments (separated by
    // spaces); what it printed in `printed`, its output and then its errors. The devices'
    // stored settings of its runs are the test's own.
    int run(const std::string& arguments)
    {
        ProgramOptions options;
        std::istringstream words(arguments);
        for (std::string word; words >> word;)
            options.arguments.push_back(word);
        options.environment.push_back({"SUITE_SETTINGS_ROOT", (out_ / "settings").string()});
        ProgramProcess drvhost("drvhost", options);
        printed.clear();
        if (!drvhost.Started())
            return -1;
        const std::optional<int> status = drvhost.WaitForExit(120000);
        printed = drvhost.Output() + drvhost.ErrorOutput();
        return status.value_or(-1);
    }

    std::vector<unsigned char> frame(int number) const
    {
        char name[32];
        std::snprintf(name, sizeof(name), "frame-%04d.raw", number);
        std::ifstream file(out_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    std::filesystem::path out_;
    std::string printed;
};

TEST_F(DrvHost, RunsAMinidriverOverTheSimulatedBusAndWritesItsFrames)
{
    ASSERT_EQ(
        run(std::string("--driver ") + DRVHOST_TEST_MINIDRIVER + " --frames 3 --out " + out_.string()), 0)
        << printed;
    for (int number = 1; number <= 3; ++number) {
        const std::vector<unsigned char> data = frame(number);
        ASSERT_EQ(data.size(), 64u) << number;
        EXPECT_EQ(data[0], number);
        // The product id the minidriver read from the simulated camera's device descriptor.
        EXPECT_EQ(data[1], 0x01);
        EXPECT_EQ(data[2], 0x03);
        EXPECT_EQ(data[63], 0xA5);
    }
    EXPECT_FALSE(std::filesystem::exists(out_ / "frame-0004.raw"));
    EXPECT_NE(printed.find("frame-0003.raw: 64 bytes, picture 3, time 999999"), std::string::npos) << printed;
}

TEST_F(DrvHost, GivesTheDriverACameraOfTheTransportAndProductAsked)
{
    ASSERT_EQ(run(std::string("--driver ") + DRVHOST_TEST_MINIDRIVER
                  + " --transport iso --product 0302 --frames 1 --out " + out_.string()),
        0)
        << printed;
    const std::vector<unsigned char> data = frame(1);
    ASSERT_EQ(data.size(), 64u);
    EXPECT_EQ(data[1], 0x02);
    EXPECT_EQ(data[2], 0x03);
}

TEST_F(DrvHost, SendsTheCommandChannelRequestsOfAConnectionAndTheCameraCommandsAsked)
{
    // Brightness to 12, then asked back; then the camera's identity.
    ASSERT_EQ(
        run(std::string("--driver usbchannel") + " --command AB020C00 --inquiry 3B000000 --inquiry 31000000"),
        0)
        << printed;
    for (const char* line : {
             "device descriptor: 12 01 00 02", // then the maker's ids and product 0301
             "configuration: 09 02",
             "string 1: Maker\n",
             "string 2: Document Camera\n",
             "pipe 0: endpoint 0x81, type 2, max packet 512",
             "pipe 1: endpoint 0x82, type 2, max packet 512",
             "command AB020C00: done\n",
             "inquiry 3B000000: 3B 0C 00 00 00 00\n",
             "inquiry 31000000: 31 68 00 00 00 00\n",
         })
        EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
    EXPECT_NE(printed.find("3A 2C 01 03"), std::string::npos) << printed;
    EXPECT_LT(printed.find("usb stack version"), printed.find("string 1")) << printed;
    EXPECT_LT(printed.find("command AB020C00"), printed.find("inquiry 3B000000")) << printed;

    // A driver without a command channel.
    EXPECT_EQ(run(std::string("--driver ") + DRVHOST_TEST_MINIDRIVER + " --channel"), 1) << printed;
    EXPECT_NE(printed.find("the command channel does not open"), std::string::npos) << printed;
    // Four bytes exactly.
    EXPECT_EQ(run("--driver usbchannel --command AB02"), 2);
    EXPECT_EQ(run("--driver usbchannel --command AB020C0G"), 2);
}

TEST_F(DrvHost, RunsTheChannelDriverOfTheImageAndReachesTheCameraThroughIt)
{
    // Brightness to 12 and asked back, the driver's version, and a frame header read from the
    // camera's frame pipe (pipe 1) by bulk transfer.
    ASSERT_EQ(run("--driver usbchannel --command AB020C00 --inquiry 3B000000 --ioctl 222060::6 "
                  "--ioctl 222042:01000000:64"),
        0)
        << printed;
    for (const char* line : {
             "device descriptor: 12 01 00 02 FF FF FF 40 3A 2C 01 03",
             "configuration: 09 02 20 00",
             "string 1: Maker\n",
             "string 2: Document Camera\n",
             "pipe 0: endpoint 0x81, type 2, max packet 512, max transfer 10485760\n",
             "pipe 1: endpoint 0x82, type 2, max packet 512, max transfer 10485760\n",
             "command AB020C00: done\n",
             "inquiry 3B000000: 3B 0C 00 00 00 00\n",
             "ioctl 0x222060: 6 bytes: 01 00 02 00 01 00\n",
             "ioctl 0x222042: 64 bytes: 42 65 67 69 ", // "Begi"
             "camera saw command AB020C00\ncamera saw inquiry 3B000000\n",
         })
        EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;

    // A request the driver refuses fails the run; a code that is not hexadecimal is refused.
    EXPECT_EQ(run("--driver usbchannel --ioctl 222050::3"), 1) << printed;
    EXPECT_NE(printed.find("ioctl 0x222050: failed, status 0xC0000001"), std::string::npos) << printed;
    EXPECT_EQ(run("--driver usbchannel --ioctl 2220ZZ"), 2);
    EXPECT_EQ(run("--driver usbchannel --ioctl 222000:123:4"), 2);
}

TEST_F(DrvHost, RunsTheBulkCameraDriverOfTheImageAndReadsYuy2FramesAfterANegotiatedFormat)
{
    // The camera's own YUY2 640 x 480 comes first; its JPEG 1024 x 768 with the YUY2 forms the
    // driver makes of it follow, each YUY2 form before the JPEG of its size.
    ASSERT_EQ(run("--driver bulkcamdrv --frames 10 --out " + out_.string()), 0) << printed;
    for (const char* line : {
             "range 0: YUY2 640 x 480, ",
             "range 1: YUY2 1024 x 768, 1572864 bytes\n",
             "range 2: WJPG 1024 x 768, ",
             "range 3: YUY2 320 x 240, 153600 bytes\n",
             "range 4: YUY2 352 x 288, 202752 bytes\n",
             "frame-0010.raw: 614400 bytes",
         })
        EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
    EXPECT_EQ(printed.find("range 5:"), std::string::npos) << printed;
    for (int number = 1; number <= 10; ++number) {
        const std::vector<unsigned char> data = frame(number);
        ASSERT_EQ(data.size(), 640u * 480 * 2) << number;
        // The marker the camera starts its frame with is gone: the picture's own bytes.
        EXPECT_EQ(data[0], data[2]) << number;
        EXPECT_EQ(data[1], data[3]) << number;
    }
    EXPECT_FALSE(std::filesystem::exists(out_ / "frame-0011.raw"));
}

// The simulated camera's 1024 x 768 YUY2 test pictures 0 to 63.
const std::vector<std::vector<uint8_t>>& testPictures()
{
    static const std::vector<std::vector<uint8_t>> pictures = [] {
        usb::SimulatedCamera camera;
        std::vector<std::vector<uint8_t>> made(64, std::vector<uint8_t>(1024 * 768 * 2));
        for (uint32_t n = 0; n < made.size(); ++n)
            camera.FillFrame(made[n].data(), made[n].size(), n);
        return made;
    }();
    return pictures;
}

// The mean difference of a 640 x 480 YUY2 picture from the middle of the simulated camera's
// 1024 x 768 test picture of that number, over every `rowStep`th row.
double differenceFromTestPicture(const std::vector<unsigned char>& frame, uint32_t picture, size_t rowStep)
{
    const std::vector<std::vector<uint8_t>>& sources = testPictures();
    const std::vector<uint8_t>& source = sources[picture % sources.size()];
    double sum = 0;
    size_t count = 0;
    for (size_t y = 0; y < 480; y += rowStep) {
        for (size_t x = 0; x < 640 * 2; ++x, ++count)
            sum += std::abs(double(frame[y * 1280 + x]) - double(source[(y + 144) * 2048 + 384 + x]));
    }
    return sum / double(count);
}

TEST_F(DrvHost, TheBulkCameraDriverMakesYuy2FramesOfTheCamerasJpegPictures)
{
    // A camera that sends JPEG 1024 x 768 only: the driver offers the middle 640 x 480 of it as
    // YUY2 first.
    ASSERT_EQ(run("--driver bulkcamdrv --camera-formats jpeg --frames 3 --out " + out_.string()), 0)
        << printed;
    for (const char* line : {
             "range 0: YUY2 640 x 480, 614400 bytes\n",
             "range 1: YUY2 1024 x 768, 1572864 bytes\n",
             "range 2: WJPG 1024 x 768, ",
             "frame-0003.raw: 614400 bytes",
         })
        EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
    for (int number = 1; number <= 3; ++number) {
        const std::vector<unsigned char> data = frame(number);
        ASSERT_EQ(data.size(), 640u * 480 * 2) << number;
        // The camera's picture (its band moves with the picture's number) within the error
        // of its JPEG coding.
        uint32_t best = 0;
        for (uint32_t picture = 1; picture < 64; ++picture) {
            if (differenceFromTestPicture(data, picture, 16) < differenceFromTestPicture(data, best, 16))
                best = picture;
        }
        EXPECT_LT(differenceFromTestPicture(data, best, 1), 1.5) << number;
    }
}

// Whether a YUY2 frame of width x height is the isochronous camera's 1024 x 768 test picture of
// some number cut the way the driver cuts it: every step-th macropixel and line of the window
// (in pixels from the top left) of that size.
bool isCutFromTestPicture(const std::vector<unsigned char>& frame, size_t width, size_t height,
    size_t windowLeft, size_t windowTop, size_t step)
{
    if (frame.size() != width * height * 2)
        return false;
    for (const std::vector<uint8_t>& source : testPictures()) {
        bool same = true;
        for (size_t y = 0; y < height && same; ++y) {
            for (size_t x = 0; x < width / 2 && same; ++x) {
                const uint8_t* in = &source[((windowTop + y * step) * 1024 + windowLeft + x * step * 2) * 2];
                same = std::equal(in, in + 4, &frame[(y * width / 2 + x) * 4]);
            }
        }
        if (same)
            return true;
    }
    return false;
}

TEST_F(DrvHost, RunsTheIsochronousCameraDriverOfTheImageAndReadsFramesCutFromItsPicture)
{
    // The six fixed formats in their order; 320 x 240 takes every second macropixel and line of
    // the middle 640 x 480, 1024 x 768 is the camera's picture as it came.
    const struct {
        const char* range;
        size_t width, height, left, top, step;
    } cases[] = {
        {"5", 320, 240, 192, 144, 2},
        {"1", 1024, 768, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        std::filesystem::remove_all(out_);
        ASSERT_EQ(run(std::string("--driver isocamdrv --transport iso --range ") + c.range
                      + " --frames 2 --out " + out_.string()),
            0)
            << printed;
        for (const char* line : {
                 "range 0: YUY2 640 x 480, 614400 bytes\n",
                 "range 1: YUY2 1024 x 768, 1572864 bytes\n",
                 "range 2: YUY2 352 x 288, 202752 bytes\n",
                 "range 3: YUY2 176 x 144, 50688 bytes\n",
                 "range 4: YUY2 160 x 120, 38400 bytes\n",
                 "range 5: YUY2 320 x 240, 153600 bytes\n",
             })
            EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
        EXPECT_EQ(printed.find("range 6:"), std::string::npos) << printed;
        for (int number = 1; number <= 2; ++number) {
            const std::vector<unsigned char> data = frame(number);
            ASSERT_EQ(data.size(), c.width * c.height * 2) << number;
            EXPECT_TRUE(isCutFromTestPicture(data, c.width, c.height, c.left, c.top, c.step)) << number;
        }
    }
}

TEST_F(DrvHost, SendsTheBulkCameraDriverPropertyRequestsAndPrintsTheirAnswers)
{
    // Brightness set and read back; a camera command, then an inquiry the simulated camera
    // answers with the brightness it now has.
    ASSERT_EQ(
        run("--driver bulkcamdrv --property brightness --property brightness=70 --property command=AB020C00 "
            "--property inquiry=3B000000 --property whitebalance=373"),
        1)
        << printed;
    for (const char* line : {
             "brightness: 55\n",
             "brightness: 70\n",
             "command AB020C00: done\n",
             "inquiry 3B000000: 3B 0C 00 00 00 00\n",
             "whitebalance=373: failed, status 0xC000000D\n",
         })
        EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
    EXPECT_LT(printed.find("brightness: 55"), printed.find("brightness: 70")) << printed;
    EXPECT_EQ(run("--driver bulkcamdrv --property hue=3"), 2) << printed;
    EXPECT_EQ(run("--driver bulkcamdrv --property command=AB02"), 2) << printed;
}

TEST_F(DrvHost, RefusesWhatItCannotRun)
{
    EXPECT_EQ(run("--frames 3"), 2); // no driver
    EXPECT_EQ(run(std::string("--driver ") + DRVHOST_TEST_MINIDRIVER + " --bus usb"), 2);
    EXPECT_EQ(run(std::string("--driver ") + DRVHOST_TEST_MINIDRIVER + " --frames many"), 2);
    EXPECT_EQ(run(std::string("--driver ") + DRVHOST_TEST_MINIDRIVER + " --camera-formats i420"), 2);
    EXPECT_EQ(run("--driver /nonexistent/libnodriver.so --out " + out_.string()), 1);
    EXPECT_NE(printed.find("libnodriver.so"), std::string::npos) << printed;
    // A stream the minidriver does not have.
    EXPECT_EQ(
        run(std::string("--driver ") + DRVHOST_TEST_MINIDRIVER + " --stream 1 --out " + out_.string()), 1);
    EXPECT_NE(printed.find("stream 1 has 0 data ranges"), std::string::npos) << printed;
}

} // namespace
