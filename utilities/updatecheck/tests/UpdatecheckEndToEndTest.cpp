// updatecheck from the install image on a virtual screen, against the test's own update server:
// "Update all" clicked with the mouse downloads the newer component's installer, which starts
// only with the publisher's signature.
#include "platform/testing/CopyDataRecorder.h"
#include "utilities/testing/ScreenDriver.h"
#include "utilities/updatecheck/CLxUpdateDialog.h"
#include "utilities/updatecheck/tests/UpdateServerFixture.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Signing = updatetest::UpdateServerFixture::Signing;
constexpr int kTimeoutMs = 20000;
constexpr const char* kTitle = "Quor Infomation Software Updater";

class UpdatecheckProgram : public updatetest::UpdateServerFixture {
protected:
    void SetUp() override
    {
        if (!utilitytest::ScreenDriver::Available())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        UpdateServerFixture::SetUp();
        screen = std::make_unique<utilitytest::ScreenDriver>();
        ASSERT_FALSE(screen->Display().empty());
    }

    // Starts the program, waits for its dialog and clicks "Update all".
    void StartAndUpdateAll()
    {
        ProgramOptions options;
        options.environment = root.Environment();
        // The user's own documents (and a LangPath.ini there) stay out of it.
        options.environment.insert(options.environment.end(),
            {{"HOME", root.Path().string()}, {"XDG_CONFIG_HOME", (root.Path() / "config").string()}});
        screen->AddEnvironment(options);
        program = std::make_unique<ProgramProcess>("updatecheck", options);
        const char16_t* title = u"Quor Infomation Software Updater";
        ASSERT_TRUE(program->WaitForWindow(std::nullopt, title, kTimeoutMs)) << program->ErrorOutput();
        const auto origin = screen->WaitForWindow(kTitle);
        ASSERT_TRUE(origin) << "the dialog did not show";
        dialog = *origin;
        for (const DialogControl& control : UpdateDialogTemplate().controls)
            if (control.id == IDC_UPDATE_ALL)
                screen->Click(utilitytest::ControlCentre(dialog, control.rect));
    }
    bool WaitFor(const fs::path& file) const
    {
        for (int i = 0; i < kTimeoutMs / 20 && !fs::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return fs::exists(file);
    }
    void Close()
    {
        for (const DialogControl& control : UpdateDialogTemplate().controls)
            if (control.id == IDOK)
                screen->Click(utilitytest::ControlCentre(dialog, control.rect));
        EXPECT_EQ(program->WaitForExit(kTimeoutMs), 0) << program->ErrorOutput();
    }

    std::unique_ptr<utilitytest::ScreenDriver> screen;
    std::unique_ptr<ProgramProcess> program;
    POINT dialog;
};

TEST_F(UpdatecheckProgram, TheSignedInstallerOfTheNewerComponentStarts)
{
    Publish(Signing::Good);
    StartAndUpdateAll();
    EXPECT_TRUE(WaitFor(Marker())) << program->ErrorOutput();
    EXPECT_EQ(utilitytest::ReadFileText(Marker()), "started\n");
    Close();
}

TEST_F(UpdatecheckProgram, AnInstallerSignedWithAnotherKeyDoesNotStart)
{
    Publish(Signing::OtherKey);
    StartAndUpdateAll();
    // Its signature arrives after it; the check follows at once.
    ASSERT_TRUE(WaitFor(Install() / "setup.sh.sig")) << program->ErrorOutput();
    Close();
    EXPECT_TRUE(fs::exists(Install() / "setup.sh"));
    EXPECT_FALSE(fs::exists(Marker()));
}

// An updater window already there: a start with a file hands it the file's path (UTF-16, no
// terminator) and ends without a dialog of its own; a start without one just ends.
TEST_F(UpdatecheckProgram, AStartHandsItsFileToTheUpdaterWindowThereAndEnds)
{
    CopyDataRecorder updater(std::nullopt, u"Software Updater");
    ASSERT_TRUE(updater.Listening());
    const fs::path file = root.Path() / "component.ini";
    std::ofstream(file) << "[Component]\n";
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{file.string()},
             std::vector<std::string>{}, std::vector<std::string>{(root.Path() / "missing.ini").string()}}) {
        ProgramOptions options;
        options.environment = root.Environment();
        options.arguments = arguments;
        ProgramProcess second("updatecheck", options);
        EXPECT_EQ(second.WaitForExit(kTimeoutMs), 0) << second.ErrorOutput();
    }
    const std::vector<IpcMessage> messages = updater.WaitForMessages(1, kTimeoutMs);
    ASSERT_EQ(messages.size(), 1u) << "only the readable file is handed over";
    EXPECT_EQ(messages[0].message, UINT(WM_COPYDATA));
    EXPECT_EQ(messages[0].lParam, 0);
    const QString path = QString::fromStdString(file.string());
    const auto* bytes = reinterpret_cast<const BYTE*>(path.utf16());
    EXPECT_EQ(messages[0].payload, std::vector<BYTE>(bytes, bytes + path.size() * 2));
}

} // namespace
