// twainacquire from the install image, as a user runs it, with the simulated camera: it loads the
// source, opens it, negotiates, enables it without the window, gets the transfer-ready notice,
// takes the picture in each transfer mode and closes the source.
#include "platform/testing/ProgramProcess.h"
#include "platform/testing/ScreenInput.h"
#include "platform/testing/SessionFixture.h"
#include "platform/testing/SourceFiles.h"
#include "platform/testing/VirtualScreen.h"

#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The most frequent grey down the picture's middle. The simulated camera's picture is mid grey
// with a white band that moves from frame to frame, so no single pixel is sure to be grey.
int CommonGray(const QImage& picture)
{
    std::map<int, int> count;
    for (int y = 0; y < picture.height(); y += 4)
        ++count[qGray(picture.pixel(picture.width() / 2, y))];
    int gray = -1;
    for (const auto& [value, n] : count)
        if (gray < 0 || n > count[gray])
            gray = value;
    return gray;
}

constexpr int kTimeoutMs = 60000;

class TwainEndToEndTest : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        Set("SUITE_SIMULATED_CAMERA", "1");
    }

    // Runs the program to its end; its standard output, or the failure.
    std::string Acquire(const std::vector<std::string>& arguments)
    {
        ProgramProcess program("twainacquire", ProgramOptions{arguments, {}, {}, root_, root_ / "stderr"});
        EXPECT_TRUE(program.Started());
        const auto code = program.WaitForExit(kTimeoutMs);
        EXPECT_EQ(code, 0) << program.Output() << program.ErrorOutput();
        return program.Output();
    }

    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

TEST_F(TwainEndToEndTest, EachTransferModeTakesTheCamerasPictureThroughTheSourcesStates)
{
    for (const std::string mode : {"native", "memory", "file"}) {
        const std::string file = (root_ / (mode + ".bmp")).string();
        const std::string output = Acquire({"--mode", mode, "--out", file});
        // Each step with the return code the protocol gives it, in the order of the states; the
        // notice comes from the camera's thread, during or after enabling.
        const std::vector<std::string> expected
            = {"identity: rc 0", "source: QuorPlus DocCam TWAIN, QuorMedia, protocol 1.6", "open: rc 0",
                "set transfer mechanism: rc 0", "enable: rc 0", "transfer ready: notice", "image info: rc 0",
                "image: 1024 x 768, 24 bits"};
        size_t at = 0;
        for (const std::string& line : Lines(output))
            if (at < expected.size() && line == expected[at])
                ++at;
        EXPECT_EQ(at, expected.size()) << mode << ":\n" << output;
        const std::string transferLine = mode == "native" ? "native transfer: rc 6"
            : mode == "memory"                            ? "memory transfer: rc 6, 10 blocks"
                                                          : "file transfer: rc 6";
        EXPECT_NE(output.find(transferLine), std::string::npos) << output;
        // The notice is printed by the camera's thread and may fall between any two steps.
        std::string steps;
        for (const std::string& line : Lines(output))
            if (line.rfind("notice: ", 0) != 0)
                steps += line + "\n";
        EXPECT_NE(
            steps.find("end transfer: rc 0\npending: 0\ndisable: rc 0\nclose: rc 0\n"), std::string::npos)
            << output;
        EXPECT_EQ(output.find("condition code"), std::string::npos) << output;
        // One notice for one picture.
        EXPECT_NE(output.find("notice: MSG_XFERREADY"), std::string::npos) << output;
        EXPECT_EQ(output.find("notice: "), output.rfind("notice: ")) << output;

        const QImage picture(QString::fromStdString(file));
        ASSERT_FALSE(picture.isNull()) << mode;
        EXPECT_EQ(picture.width(), 1024) << mode;
        EXPECT_EQ(picture.height(), 768) << mode;
        // The simulated camera's grey picture, not an empty or a white one.
        EXPECT_GT(CommonGray(picture), 60) << mode;
        EXPECT_LT(CommonGray(picture), 235) << mode;
        if (std::system("command -v identify >/dev/null") == 0) {
            std::FILE* identify = popen(("identify -format '%w %h' '" + file + "'").c_str(), "r");
            char size[64] = {};
            ASSERT_NE(identify, nullptr);
            const size_t read = std::fread(size, 1, sizeof size - 1, identify);
            pclose(identify);
            EXPECT_EQ(std::string(size, read), "1024 768") << mode << ": a picture as ImageMagick reads it";
        }
    }
}

TEST_F(TwainEndToEndTest, TheCapabilitiesAreListedInTheSourcesOrderWithTheirCurrentValues)
{
    const std::string output = Acquire({"--caps", "--out", (root_ / "caps.bmp").string()});
    // Every listed capability in the source's order, with its value at load.
    const std::vector<std::string> expected
        = Lines(suitetest::SourceText("twain/tests/fixtures/capabilities.txt"));
    std::vector<std::string> listed;
    for (const std::string& line : Lines(output))
        if (line.rfind("cap ", 0) == 0)
            listed.push_back(line);
    EXPECT_EQ(listed, expected) << output;
}

TEST_F(TwainEndToEndTest, WithoutACameraEnablingFailsAndTheUserIsTold)
{
    Set("SUITE_SIMULATED_CAMERA", "0");
    Set("SUITE_LANGID", "0x0409");
    Set("SUITE_MESSAGE_BOX_LOG", root_ / "boxes");
    ProgramProcess program("twainacquire",
        ProgramOptions{{"--out", (root_ / "none.bmp").string()}, {}, {}, root_, root_ / "stderr"});
    EXPECT_EQ(program.WaitForExit(kTimeoutMs), 1);
    EXPECT_NE(program.Output().find("open: rc 0\n"), std::string::npos) << program.Output();
    EXPECT_NE(program.Output().find("enable: rc 1, condition code 5\n"), std::string::npos)
        << program.Output();
    std::FILE* boxes = std::fopen((root_ / "boxes").c_str(), "r");
    ASSERT_NE(boxes, nullptr) << "a message box was shown";
    char text[512] = {};
    const size_t read = std::fread(text, 1, sizeof text - 1, boxes);
    std::fclose(boxes);
    EXPECT_NE(std::string(text, read).find("No document camera is connected"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(root_ / "none.bmp"));
}

TEST_F(TwainEndToEndTest, GrayAndBlackAndWhiteAreTheSourcesSamplePictures)
{
    struct Case {
        const char* pixel;
        int depth;
    };
    for (const Case c : {Case{"gray", 8}, Case{"bw", 1}}) {
        const std::string file = (root_ / (std::string(c.pixel) + ".bmp")).string();
        const std::string output = Acquire({"--pixel", c.pixel, "--out", file});
        EXPECT_NE(output.find("set pixel type: rc 0\n"), std::string::npos) << output;
        EXPECT_NE(output.find("native transfer: rc 6\n"), std::string::npos) << output;
        std::FILE* in = std::fopen(file.c_str(), "rb");
        ASSERT_NE(in, nullptr) << c.pixel;
        unsigned char header[54] = {};
        EXPECT_EQ(std::fread(header, 1, sizeof header, in), sizeof header);
        std::fclose(in);
        EXPECT_EQ(header[0], 'B');
        EXPECT_EQ(header[28], c.depth) << c.pixel << ": bits per pixel";
        const QImage picture(QString::fromStdString(file));
        EXPECT_EQ(picture.width(), 640) << c.pixel;
        EXPECT_EQ(picture.height(), 480) << c.pixel;
        // The page: white paper below the ramp, a ruled line every 24 rows, all in grays.
        const QRgb paper = picture.pixel(300, 100), line = picture.pixel(300, 72);
        EXPECT_GT(qGray(paper), 200) << c.pixel;
        EXPECT_LT(qGray(line), 60) << c.pixel;
        EXPECT_TRUE(qRed(paper) == qBlue(paper) && qRed(line) == qGreen(line)) << c.pixel;
    }
}

// The source's window on a screen of the test's own, driven with the mouse as a user does.
class TwainWindowTest : public TwainEndToEndTest {
protected:
    void SetUp() override
    {
        TwainEndToEndTest::SetUp();
        if (std::system("command -v xdotool >/dev/null") != 0 || !VirtualScreen::Available())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        screen_ = std::make_unique<VirtualScreen>(1024, 768, kTimeoutMs);
        ASSERT_FALSE(screen_->Display().empty());
        Set("DISPLAY", screen_->Display());
        Set("QT_QPA_PLATFORM", "xcb");
        Set("LSAN_OPTIONS", std::filesystem::path("suppressions=" TWAIN_LSAN_SUPPRESSIONS));
    }

    // Starts twainacquire with the window; the window's top-left corner once it shows.
    std::optional<POINT> StartWithWindow(const std::string& file)
    {
        program_ = std::make_unique<ProgramProcess>(
            "twainacquire", ProgramOptions{{"--ui", "--out", file}, {}, {}, root_, root_ / "stderr"});
        EXPECT_TRUE(program_->Started());
        for (int i = 0; i < 400; ++i) {
            const std::string geometry
                = xdotool("search --onlyvisible --name '^QuorPlus DocCam TWAIN$' getwindowgeometry --shell");
            if (!geometry.empty())
                return POINT{shellValue(geometry, "X"), shellValue(geometry, "Y")};
            if (program_->WaitForExit(50))
                break;
        }
        ADD_FAILURE() << "the window did not show\n" << program_->Output() << program_->ErrorOutput();
        return std::nullopt;
    }

    // A click at the centre of the control whose top-left corner and size are given, in the
    // window's coordinates.
    static void Click(POINT window, int x, int y, int width, int height)
    {
        xdotool("mousemove --sync " + std::to_string(window.x + x + width / 2) + " "
            + std::to_string(window.y + y + height / 2) + " click 1");
    }

    std::unique_ptr<VirtualScreen> screen_;
    std::unique_ptr<ProgramProcess> program_;
};

TEST_F(TwainWindowTest, TheCaptureButtonHandsTheLivePictureToTheApplication)
{
    const std::string file = (root_ / "window.bmp").string();
    const auto window = StartWithWindow(file);
    ASSERT_TRUE(window);
    // Nothing is taken before the button.
    EXPECT_FALSE(program_->WaitForExit(300));
    EXPECT_EQ(program_->Output().find("notice: "), std::string::npos) << program_->Output();
    Click(*window, 601, 350, 80, 40);
    ASSERT_EQ(program_->WaitForExit(kTimeoutMs), 0) << program_->Output() << program_->ErrorOutput();
    const std::string output = program_->Output();
    EXPECT_NE(output.find("enable: rc 0\nnotice: MSG_XFERREADY\ntransfer ready: notice\n"), std::string::npos)
        << output;
    EXPECT_NE(
        output.find("native transfer: rc 6\nend transfer: rc 0\npending: 0\ndisable: rc 0\nclose: rc 0\n"),
        std::string::npos)
        << output;
    const QImage picture(QString::fromStdString(file));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(1024, 768));
    // The simulated camera's grey picture with its white band.
    EXPECT_GT(CommonGray(picture), 60);
    int white = 0;
    for (int y = 0; y < picture.height(); y += 8)
        white += qGray(picture.pixel(512, y)) > 240;
    EXPECT_GT(white, 0) << "the band of the camera's picture";
}

TEST_F(TwainWindowTest, TheCloseButtonAsksTheApplicationToCloseTheSource)
{
    const std::string file = (root_ / "closed.bmp").string();
    const auto window = StartWithWindow(file);
    ASSERT_TRUE(window);
    Click(*window, 645, 394, 80, 36);
    ASSERT_EQ(program_->WaitForExit(kTimeoutMs), 1) << program_->Output() << program_->ErrorOutput();
    const std::string output = program_->Output();
    EXPECT_NE(output.find("notice: MSG_CLOSEDSREQ\nclose request: notice\ndisable: rc 0\nclose: rc 0\n"),
        std::string::npos)
        << output;
    EXPECT_EQ(output.find("MSG_XFERREADY"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(file));
    // The window is gone with the disabling, and it kept where it stood.
    EXPECT_TRUE(xdotool("search --onlyvisible --name '^QuorPlus DocCam TWAIN$'").empty());
}

} // namespace
