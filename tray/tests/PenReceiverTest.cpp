// The tray launcher holding the simulated pen receiver: opened at start after its settle wait,
// the teacher pen's clicks run the configured functions as key strokes, code 6 replaces the
// functions for the next press, pointer-speed reports set the level, an unplugged receiver is
// closed, and the teacher pen counts as alive for 7.2 s after its last status report.
#include "platform/hid/ProgramInput.h"
#include "platform/hid/RecordingInput.h"
#include "platform/hid/SimulatedReceiver.h"
#include "platform/hotplug/DeviceNotices.h"
#include "platform/hotplug/SimulatedDeviceSource.h"
#include "tray/CHidReciverDlg.h"
#include "tray/tests/TrayFixture.h"

#include <atomic>
#include <fstream>
#include <gmock/gmock.h>
#include <thread>

namespace {

using ::testing::ElementsAre;

class PenReceiverTest : public TrayFrameTest {
protected:
    void StartWithReceiver()
    {
        Start();
        frame_ = app_->MainFrame();
        ASSERT_TRUE(frame_->m_bReceiverOpen);
        frame_->m_pInjector = &input_;
    }
    // Plays script on the receiver and waits until the frame handled what it sent.
    void Play(const std::string& script, size_t calls)
    {
        ASSERT_TRUE(receiver_.Play(script));
        EXPECT_TRUE(suitetest::PumpUntil([&] { return input_.Calls().size() >= calls; })) << script;
    }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (const auto& call : input_.Calls())
            for (const hid::INPUT& record : call)
                lines.push_back(hid::InputLogLine(record));
        return lines;
    }

    // Outlives the frame's watch, which takes its notices from it.
    hotplug::SimulatedDeviceSource devices_;
    hid::SimulatedReceiver receiver_;
    hid::ScopedHidServices services_{receiver_.Services(nullptr)};
    hid::RecordingInput input_;
    CMainFrame* frame_ = nullptr;
};

TEST_F(PenReceiverTest, ClicksRunTheButtonFunctionsAndCodeSixReplacesThem)
{
    const DWORD before = receiver_.Clock().Now();
    StartWithReceiver();
    // The settle wait ran on the receiver's clock.
    EXPECT_GE(receiver_.Clock().Now() - before, 2000u);
    // Defaults without settings files: button 0 the slide-show toggle, button 1 Right.
    Play("event 0x14 0 0x02\nevent 0x14 0 0x04\nevent 0x14 0 0x02\n", 3);
    EXPECT_THAT(Lines(),
        ElementsAre("key 116 down 0", "key 116 up 0", "key 39 down 0", "key 39 up 0", "key 27 down 0",
            "key 27 up 0"));

    input_.Clear();
    // buttonsetup's six functions: button 0 now sends B.
    std::vector<BYTE> functions(24, 0);
    functions[0] = 11;
    const auto frame = FindWindowEndpoint(std::nullopt, u"DongleReceiver");
    ASSERT_TRUE(frame);
    // The frame answers on this thread, so the send comes from another.
    auto send = [&](std::span<const BYTE> payload) {
        std::atomic<bool> answered = false;
        std::thread sender([&] { answered = SendCopyData(*frame, 6, payload, 5000).has_value(); });
        suitetest::PumpUntil([&] { return answered.load(); });
        sender.join();
        return answered.load();
    };
    EXPECT_TRUE(send(functions));
    Play("event 0x14 0 0x02\n", 1);
    EXPECT_THAT(Lines(), ElementsAre("key 66 down 0", "key 66 up 0"));
    // A short code 6 changes nothing.
    functions[0] = 9;
    EXPECT_TRUE(send(std::span(functions).first(20)));
    EXPECT_EQ(frame_->m_nButtonFunction[0], 11);
}

TEST_F(PenReceiverTest, SettingsFilesGiveTheFunctionsAndHotKeys)
{
    const auto folder = root_ / "common" / "boardapp" / "QuorPen DataBase";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "CurrentSetting.ini") << "[ButtonFunction]\r\nBtn0=9\r\nBtn1=x\r\n";
    std::filesystem::create_directories(Install() / "QuorPen DataBase");
    std::ofstream(Install() / "QuorPen DataBase" / "MediaPlayerHotkey.ini")
        << "[VolumeControlHotkey]\r\nvolumeUp=F10\r\nvolumeDown=f9\r\n";
    RegisterInstallFolder();
    StartWithReceiver();
    EXPECT_EQ(frame_->m_nButtonFunction, (std::array<int, 6>{9, 0, 0, 0, 0, 0}));
    EXPECT_EQ(frame_->m_hotkeys, (MediaPlayerHotkeys{121, 0, 0}));
    // The install copy of the hot keys is put in the shared folder for the pen tools.
    EXPECT_TRUE(std::filesystem::exists(folder / "MediaPlayerHotkey.ini"));
    Play("event 0x14 0 0x02\n", 1);
    EXPECT_THAT(Lines(), ElementsAre("key 39 down 0", "key 39 up 0"));
}

// Reports are handled in the order they came, so a later one that shows tells that the
// earlier ones were handled.
TEST_F(PenReceiverTest, StatusSpeedAndSecondModelReports)
{
    StartWithReceiver();
    // A student pen's status says nothing of the teacher pen.
    ASSERT_TRUE(receiver_.Play("event 0x35 3 80 1\nevent 0x10 0 1 12 12\n"));
    ASSERT_TRUE(suitetest::PumpUntil([&] { return frame_->m_nPointerSpeedLevel == 2; }));
    EXPECT_FALSE(frame_->m_bTeacherPenAlive);
    ASSERT_TRUE(receiver_.Play("event 0x35 0 80 1\n"));
    EXPECT_TRUE(suitetest::PumpUntil([&] { return frame_->m_bTeacherPenAlive; }));
    // The flag lasts 7.2 s from the last report.
    EXPECT_TRUE(frame_->HasTimer(CMainFrame::kTeacherPenTimer));
    // A speed of 9 is no level; the second model's events of a student pen send nothing;
    // events 1 and 2 of the teacher pen over a window of no known kind.
    Play("event 0x10 0 1 9 9\nevent 0x51 2 1\nevent 0x51 0 1\nevent 0x51 0 2\n", 2);
    EXPECT_EQ(frame_->m_nPointerSpeedLevel, 2);
    EXPECT_THAT(Lines(), ElementsAre("mouse 64", "mouse 0", "mouse 32", "mouse 0"));
}

TEST_F(PenReceiverTest, UnpluggingClosesTheReceiverAndThePenToolsWindows)
{
    std::atomic<int> closes = 0;
    WindowEndpoint legend(
        u"PenTool", u"buttonlegend", 64,
        [&](const IpcMessage& message) {
            closes += message.message == WM_CLOSE;
            return LRESULT(0);
        },
        [](IpcMessage) {});
    StartWithReceiver();
    receiver_.Unplug();
    EXPECT_TRUE(suitetest::PumpUntil([&] { return !frame_->m_bReceiverOpen && closes == 1; }));
    EXPECT_EQ(frame_->m_nReceiverKind, -1);
}

// The arrival notice comes before the receiver's nodes can be opened: the frame opens it once
// they are there, and another device's arrival opens nothing.
TEST_F(PenReceiverTest, APluggedReceiverOpensOnceItsNodesAreThere)
{
    receiver_.Unplug();
    Start();
    frame_ = app_->MainFrame();
    frame_->m_pInjector = &input_;
    ASSERT_FALSE(frame_->m_bReceiverOpen);
    const std::string receiverPath = hotplug::DeviceInterfacePath("hidraw", 0x2A5C, 0x0206, "hidraw7");
    devices_.Plug(hotplug::DeviceInterfacePath("hidraw", 0x046D, 0xC077, "hidraw8"));
    devices_.Plug(receiverPath);
    // Noticed, but not there yet.
    suitetest::PumpUntil([] { return false; }, 2 * CHidReciverDlg::kLookMs);
    EXPECT_FALSE(frame_->m_bReceiverOpen);
    receiver_.Plug();
    EXPECT_TRUE(suitetest::PumpUntil([&] { return frame_->m_bReceiverOpen; }));
    Play("event 0x14 0 0x04\n", 1);
    EXPECT_THAT(Lines(), ElementsAre("key 39 down 0", "key 39 up 0"));

    devices_.Pull(receiverPath);
    EXPECT_TRUE(suitetest::PumpUntil([&] { return !frame_->m_bReceiverOpen; }));
    EXPECT_EQ(frame_->m_nReceiverKind, -1);
}

} // namespace
