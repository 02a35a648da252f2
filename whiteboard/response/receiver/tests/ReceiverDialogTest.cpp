// The pen-receiver dialog on its own thread over a simulated receiver. The receiver is driven
// on the dialog's thread (through Send), as the simulated receiver is driven from one thread.
#include "platform/hid/RecordingPointer.h"
#include "platform/hid/SimulatedReceiver.h"
#include "whiteboard/response/receiver/CHID_DIALOG.h"
#include "whiteboard/response/receiver/ReceiverDialogHost.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr DWORD kLimitMs = 10000;

class RecordingHost : public ReceiverDialogHost {
public:
    bool TrayHoldsReceiver() override { return tray; }
    bool VideoPanelVisible() override { return video; }
    void DoPenButtonFunction(int code) override { calls.push_back("button " + std::to_string(code)); }
    void SendPresentationKey(int event) override { calls.push_back("key " + std::to_string(event)); }
    void TeacherPenSeen() override { calls.push_back("teacher pen seen"); }
    void SetPointerSpeedLevel(int level) override { calls.push_back("speed level " + std::to_string(level)); }
    void PostReport(LPARAM report) override { calls.push_back("9023 " + std::to_string(report)); }
    void TellTrayTheMainFrameClass() override { calls.push_back("tray told"); }
    void ReceiverOpenChanged(bool open) override { openings.push_back(open); }

    bool tray = false;
    bool video = false;
    std::vector<std::string> calls;
    std::vector<bool> openings;
};

class ReceiverDialogTest : public ::testing::Test {
protected:
    ReceiverDialogTest()
        : services_(receiver_.Services(&pointer_))
        , dialog_(host_)
        , thread_([this] { result_ = dialog_.DoModal(); })
    {
    }
    ~ReceiverDialogTest() override
    {
        dialog_.EndModalLoop(0);
        thread_.join();
    }

    // Runs on the dialog's thread and waits; the reports it causes are handled before the
    // second send returns.
    void OnDialogThread(std::function<void()> work)
    {
        ASSERT_TRUE(dialog_.Send(std::move(work), kLimitMs));
        ASSERT_TRUE(dialog_.Send([] {}, kLimitMs));
    }
    void WaitForOpenReceiver()
    {
        for (int i = 0; i < 1000 && !(dialog_.IsRunning() && g_bReceiverOpen); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(g_bReceiverOpen);
    }

    hid::SimulatedReceiver receiver_;
    hid::RecordingPointer pointer_;
    hid::ScopedHidServices services_;
    RecordingHost host_;
    CHID_DIALOG dialog_;
    int result_ = -1;
    std::thread thread_;
};

struct ReportCase {
    const char* name;
    bool tray;
    bool video;
    BYTE subCode;
    BYTE pen;
    BYTE value;
    const char* call; // null: nothing reaches the host
};

class TeacherPenReportTest : public ReceiverDialogTest, public ::testing::WithParamInterface<ReportCase> { };

TEST_P(TeacherPenReportTest, EachReportReachesItsOperationOrTheMenuPanel)
{
    const ReportCase& c = GetParam();
    host_.tray = c.tray;
    host_.video = c.video;
    WaitForOpenReceiver();
    OnDialogThread([&] { receiver_.EmitEvent(c.subCode, c.pen, c.value, c.value); });
    if (c.call)
        EXPECT_EQ(host_.calls, std::vector<std::string>{c.call});
    else
        EXPECT_TRUE(host_.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Reports, TeacherPenReportTest,
    ::testing::Values(ReportCase{"ButtonWithoutTray", false, false, 0x14, 0, 0x04, "button 4"},
        ReportCase{"ButtonWhileTheTrayHoldsIt", true, false, 0x14, 0, 0x04, nullptr},
        ReportCase{"ButtonForTheVisibleVideoPanel", true, true, 0x14, 0, 0x08, "button 8"},
        ReportCase{"PresentationKey", false, false, 0x51, 0, 2, "key 2"},
        ReportCase{"PresentationKeyWhileTheTrayHoldsIt", true, true, 0x51, 0, 2, nullptr},
        ReportCase{"Battery", false, false, 0x35, 0, 80, "teacher pen seen"},
        ReportCase{"PointerSpeed10", false, false, 0x10, 0, 10, "speed level 2"},
        ReportCase{"PointerSpeed14", false, false, 0x10, 0, 14, "speed level 3"},
        ReportCase{"UnknownPointerSpeed", false, false, 0x10, 0, 7, nullptr},
        // Kind 6 (a clicked button) of pen 3: 3 << 8 | 6.
        ReportCase{"StudentButtonGoesToTheMenuPanel", false, false, 0x14, 3, 0x04, "9023 774"},
        ReportCase{"StudentBatteryGoesToTheMenuPanel", false, false, 0x35, 2, 80, "9023 514"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiverDialogTest, TheLoopEndsWithItsResultAndClosesTheReceiver)
{
    WaitForOpenReceiver();
    dialog_.EndModalLoop(7);
    thread_.join();
    EXPECT_EQ(result_, 7);
    EXPECT_FALSE(g_bReceiverOpen);
    EXPECT_FALSE(dialog_.Send([] {}, kLimitMs)) << "no loop runs to take the work";
    thread_ = std::thread([] {});
}

TEST_F(ReceiverDialogTest, HandOverStopsPollingUntilResumedAndAPulledReceiverIsClosed)
{
    WaitForOpenReceiver();
    OnDialogThread([&] {
        dialog_.OnCommand(ID_RECEIVER_HAND_OVER);
        receiver_.Unplug();
    });
    EXPECT_EQ(host_.calls, std::vector<std::string>{"tray told"});
    EXPECT_FALSE(g_bReceiverOpen);
    OnDialogThread([&] { receiver_.Plug(); });
    EXPECT_FALSE(g_bReceiverOpen) << "the tray holds it now";
    OnDialogThread([&] { dialog_.OnCommand(ID_RECEIVER_RESUME_POLLING); });
    EXPECT_TRUE(g_bReceiverOpen);
    // Each opening and closing is told, so the buttons that need the receiver follow it.
    EXPECT_EQ(host_.openings, (std::vector<bool>{true, false, true}));
}

} // namespace
