#pragma once
// The whiteboard from the install image on a virtual screen of the test's own, in English, with
// its message boxes, menus and modal dialogs written to files under the session's folder and the
// welcome page shown before. Skips when Xvfb, xdotool or import is missing.

#include "platform/testing/ProgramProcess.h"
#include "platform/testing/ScreenInput.h"
#include "platform/testing/SourceFiles.h"
#include "platform/testing/VirtualScreen.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/app/tests/BoardAppProcess.h"

#include <chrono>
#include <memory>
#include <thread>

class ScreenAppFixture : public AppFixture {
protected:
    static constexpr int kScreenTimeoutMs = 60000;

    void SetUp() override
    {
        using namespace std::chrono_literals;
        AppFixture::SetUp();
        if (std::system("command -v xdotool >/dev/null") != 0
            || std::system("command -v import >/dev/null") != 0 || !VirtualScreen::Available())
            GTEST_SKIP() << "needs Xvfb, xdotool and import";
        screen_ = std::make_unique<VirtualScreen>(1280, 800, kScreenTimeoutMs);
        ASSERT_FALSE(screen_->Display().empty());
        Set("DISPLAY", screen_->Display());
        Set("QT_QPA_PLATFORM", "xcb");
        const std::filesystem::path fixtures = suitetest::SourcePath("whiteboard/shell/app/tests/fixtures");
        Set("LSAN_OPTIONS", "suppressions=" + (fixtures / "lsan-xcb.supp").string());
        Set("SUITE_MESSAGE_BOX_LOG", root_ / "boxes");
        Set("SUITE_MENU_LOG", root_ / "menus");
        // Each modal dialog an item opens is named there and closed again by the program.
        Set("SUITE_DIALOG_LOG", root_ / "dialogs");
        Set("SUITE_LANGID", "0x0C09");
        const std::u16string image = ProgramProcess::ImageFolder().u16string() + u"/";
        SetGeneralValue(u"Location", REG_SZ, image.c_str(), DWORD((image.size() + 1) * 2));
        // The welcome page has been shown before.
        std::filesystem::create_directories(Documents());
        ASSERT_TRUE(
            writeFileAtomically(Documents() / "AskConfig.ini", fileText(fixtures / "AskConfig-empty.ini")));
        for (int i = 0; i < 600 && xdotool("getmouselocation").empty(); ++i)
            std::this_thread::sleep_for(50ms);
        ASSERT_FALSE(xdotool("getmouselocation").empty()) << "no answer from " << screen_->Display();
    }

    std::string Errors() const { return app_ ? app_->ErrorOutput() : std::string(); }

    std::unique_ptr<VirtualScreen> screen_;
    std::unique_ptr<BoardAppProcess> app_;
};
