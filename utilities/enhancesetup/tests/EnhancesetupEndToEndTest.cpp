// enhancesetup from the install image on a virtual screen, driven with the mouse through xdotool.
#include "platform/settings/GeneralKeys.h"
#include "platform/settings/Profile.h"
#include "platform/testing/ProgramProcess.h"
#include "platform/testing/VirtualScreen.h"
#include "utilities/enhancesetup/CEnhancesetupDlg.h"
#include "utilities/testing/UtilityTestRoot.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
constexpr int kTimeoutMs = 20000;

std::string commandOutput(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    return text;
}

int shellValue(const std::string& text, const std::string& name)
{
    const auto at = text.find(name + "=");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + name.size() + 1);
}

class EnhancesetupProgram : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::system("command -v xdotool >/dev/null") != 0 || !VirtualScreen::Available())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        screen = std::make_unique<VirtualScreen>(800, 600, kTimeoutMs);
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
    std::string Xdotool(const std::string& arguments) const
    {
        return commandOutput("DISPLAY=" + screen->Display() + " xdotool " + arguments);
    }

    // Starts the program and waits for its dialog on the screen; the dialog's top-left corner.
    POINT Start()
    {
        ProgramOptions options;
        options.environment = root.Environment();
        options.environment.insert(options.environment.end(),
            {{"DISPLAY", screen->Display()}, {"QT_QPA_PLATFORM", "xcb"},
                {"LSAN_OPTIONS", "suppressions=" + fs::absolute("tests/fixtures/lsan-xcb.supp").string()}});
        // Started elsewhere: the install folder comes from "Location".
        options.workingFolder = root.Path();
        program = std::make_unique<ProgramProcess>("enhancesetup", options);
        EXPECT_TRUE(program->WaitForWindow(std::nullopt, u"enhancesetup", kTimeoutMs))
            << program->ErrorOutput();
        for (int i = 0; i < 200; ++i) {
            const std::string id = Xdotool("search --onlyvisible --name '^enhancesetup$'");
            if (!id.empty()) {
                window = id.substr(0, id.find('\n'));
                const std::string geometry = Xdotool("getwindowgeometry --shell " + window);
                return {shellValue(geometry, "X"), shellValue(geometry, "Y")};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the dialog did not show";
        return {};
    }
    void Click(POINT at) const
    {
        Xdotool("mousemove --sync " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    }
    // A point on a slider's channel for a position of 0 to 20.
    static POINT SliderPoint(POINT dialog, const RECT& slider, int position)
    {
        const RECT channel{slider.left + 8, slider.top, slider.right - 8, slider.bottom};
        return {dialog.x + channel.left + position * channel.Width() / 20,
            dialog.y + (slider.top + slider.bottom) / 2};
    }
    static POINT ControlCentre(POINT dialog, UINT id)
    {
        for (const DialogControl& control : EnhancesetupTemplate().controls)
            if (control.id == id)
                return {dialog.x + (control.rect.left + control.rect.right) / 2,
                    dialog.y + (control.rect.top + control.rect.bottom) / 2};
        ADD_FAILURE() << "no control " << id;
        return {};
    }

    utilitytest::TestRoot root;
    std::unique_ptr<VirtualScreen> screen;
    std::unique_ptr<ProgramProcess> program;
    std::string window;
};

TEST_F(EnhancesetupProgram, ASliderMovedWithTheMouseIsWrittenByOk)
{
    fs::copy_file("tests/fixtures/SystemSetting.ini", File());
    const POINT dialog = Start();
    Click(SliderPoint(dialog, kEnhanceBrightnessSliderRect, 15));
    Click(ControlCentre(dialog, IDOK));
    ASSERT_EQ(program->WaitForExit(kTimeoutMs), 0) << program->ErrorOutput();
    EXPECT_EQ(Value(u"image_enhance_brightness"), "0.5");
    EXPECT_EQ(Value(u"image_enhance_contrast"), "0.3") << "the nearest position of 0.26";
    EXPECT_EQ(Value(u"image_enhance_enabled"), "1");
}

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
