// enhancesetup from the install image on a virtual screen, driven with the mouse through xdotool.
#include "platform/settings/GeneralKeys.h"
#include "platform/settings/Profile.h"
#include "platform/testing/ProgramProcess.h"
#include "utilities/enhancesetup/CEnhancesetupDlg.h"
#include "utilities/testing/ScreenDriver.h"
#include "utilities/testing/UtilityTestRoot.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
// The limit for a single wait, given separately to the wait for the window and the wait for the
// exit.
constexpr int kTimeoutMs = 20000;

// Gives each test its own settings, install folder and virtual screen, and runs the real program
// against them. Tests put the settings file in place if they want one, call Start, click, and wait
// for the exit before looking at the file.
class EnhancesetupProgram : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the bodies can rely on screen
        // being set.
        if (!utilitytest::ScreenDriver::Available())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        screen = std::make_unique<utilitytest::ScreenDriver>();
        ASSERT_FALSE(screen->Display().empty());
        fs::create_directories(Install());
        // The installer writes the folder with its closing separator.
        ASSERT_TRUE(
            utilitytest::SetMachineString(kSuiteGeneralKey, u"Location", (Install() / "").u16string()));
    }

    fs::path Install() const { return root.Path() / "install"; }
    fs::path File() const { return Install() / "SystemSetting.ini"; }
    std::string Value(const char16_t* key) const
    {
        char16_t buffer[64] = {};
        const std::u16string file = File().u16string();
        GetPrivateProfileStringW(u"ImageEnhance", key, u"<none>", buffer, 64, file.c_str());
        return QString::fromUtf16(buffer).toStdString();
    }
    // Starts the program and waits for its dialog on the screen; the dialog's top-left corner.
    POINT Start()
    {
        ProgramOptions options;
        options.environment = root.Environment();
        screen->AddEnvironment(options);
        // Started elsewhere: the install folder comes from "Location".
        options.workingFolder = root.Path();
        program = std::make_unique<ProgramProcess>("enhancesetup", options);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. After a failure the test goes on with a corner of 0, 0.
        EXPECT_TRUE(program->WaitForWindow(std::nullopt, u"enhancesetup", kTimeoutMs))
            << program->ErrorOutput();
        const auto origin = screen->WaitForWindow("enhancesetup");
        EXPECT_TRUE(origin) << "the dialog did not show";
        return origin.value_or(POINT{});
    }
    void Click(POINT at) const { screen->Click(at); }
    // A point on a slider's channel for a position of 0 to 20.
    static POINT SliderPoint(POINT dialog, const RECT& slider, int position)
    {
        // The channel is taken to begin 8 pixels inside each end of the slider. Position 0 is its
        // left end and 20 its right; on a channel 200 wide, position 15 lies 150 from the left.
        // Multiplying before the integer division keeps the steps from being cut short.
        const RECT channel{slider.left + 8, slider.top, slider.right - 8, slider.bottom};
        return {dialog.x + channel.left + position * channel.Width() / 20,
            dialog.y + (slider.top + slider.bottom) / 2};
    }
    static POINT ControlCentre(POINT dialog, UINT id)
    {
        // The rectangle is looked up in the dialog's own template, so a click follows a control
        // that is moved there.
        for (const DialogControl& control : EnhancesetupTemplate().controls)
            if (control.id == id)
                return utilitytest::ControlCentre(dialog, control.rect);
        ADD_FAILURE() << "no control " << id;
        return {};
    }

    // Members are destroyed in reverse order: the program goes before the screen it draws on, and
    // both before the folder.
    utilitytest::TestRoot root;
    std::unique_ptr<utilitytest::ScreenDriver> screen;
    std::unique_ptr<ProgramProcess> program;
};

TEST_F(EnhancesetupProgram, ASliderMovedWithTheMouseIsWrittenByOk)
{
    fs::copy_file("tests/fixtures/SystemSetting.ini", File());
    const POINT dialog = Start();
    Click(SliderPoint(dialog, kEnhanceBrightnessSliderRect, 15));
    Click(ControlCentre(dialog, IDOK));
    // The program writes the file in its own process, so the values are read after it has ended.
    ASSERT_EQ(program->WaitForExit(kTimeoutMs), 0) << program->ErrorOutput();
    EXPECT_EQ(Value(u"image_enhance_brightness"), "0.5");
    EXPECT_EQ(Value(u"image_enhance_contrast"), "0.3") << "the nearest position of 0.26";
    EXPECT_EQ(Value(u"image_enhance_enabled"), "1");
}

// Ticks the box before using the slider, as the sliders are disabled without a file. The install
// folder must then be empty, which also rules out a file under another name.
TEST_F(EnhancesetupProgram, WithoutTheFileOkMakesNone)
{
    const POINT dialog = Start();
    Click(ControlCentre(dialog, IDC_ENHANCE_ENABLE));
    Click(SliderPoint(dialog, kEnhanceBrightnessSliderRect, 3));
    Click(ControlCentre(dialog, IDOK));
    ASSERT_EQ(program->WaitForExit(kTimeoutMs), 0) << program->ErrorOutput();
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_TRUE(fs::is_empty(Install()));
}

// Position 2 would be written as "-0.8", so finding the fixture's "0.7" shows that the moved
// slider was dropped.
TEST_F(EnhancesetupProgram, CancelWritesNothing)
{
    fs::copy_file("tests/fixtures/SystemSetting.ini", File());
    const POINT dialog = Start();
    Click(SliderPoint(dialog, kEnhanceBrightnessSliderRect, 2));
    Click(ControlCentre(dialog, IDCANCEL));
    ASSERT_EQ(program->WaitForExit(kTimeoutMs), 0) << program->ErrorOutput();
    EXPECT_EQ(Value(u"image_enhance_brightness"), "0.7");
}

} // namespace
