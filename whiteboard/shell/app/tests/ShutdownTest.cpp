// The whiteboard's exit with its threads running: the receiver thread on the simulated
// receiver, the camera on the simulated camera, the frame pump feeding a recording; and a
// secondary frame that refuses to close.
#include "platform/base/AtomicFile.h"
#include "platform/settings/AppProfile.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/live/CFrameBuffer.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/recorder/service/FramePump.h"
#include "whiteboard/response/receiver/CHID_DIALOG.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/StudentPenPanels.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"

#include <QCoreApplication>
#include <chrono>
#include <gmock/gmock.h>
#include <thread>

namespace {

// Polls with Qt events running in between, so that work posted to this thread can finish while the
// test waits. The 2000 rounds of 5 ms give up after at least 10 s. The condition is asked once
// more at the end, so it must bear being called repeatedly.
bool eventuallyDone(const std::function<bool()>& done)
{
    for (int i = 0; i < 2000 && !done(); ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// A file that cannot be read gives the same empty text as an empty one, so a check against "" also
// holds when the file was never written.
std::string savedFileText(const std::filesystem::path& path)
{
    std::string bytes;
    return readWholeFile(path, bytes) == FileRead::Read ? bytes : "";
}

// A screen recording the pump feeds; stopping it is what the exit asks of the recorders.
class Recording : public FramePumpHost {
public:
    bool IsRecording() override { return recording; }
    DWORD RecordingStartTick() override { return 0; }
    int FrameIntervalMs() override { return 1; }
    int NextFrameNumber() override { return frames; }
    bool RecordsDesktop() override { return true; }
    void CopyScreen() override { }
    void DrawPageToRecord() override { }
    void OnFrameReady() override { ++frames; }

    // Atomic because the test reads and changes these while the pump is using the host. The exit
    // clears recording through the stop hook, and IsRecording then tells the pump that nothing is
    // left to feed.
    std::atomic<bool> recording{true};
    std::atomic<int> frames{0};
};

// A frame whose user cancels the save question while refuse is set.
class QuestioningFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;
    bool refuse = true;

protected:
    // Leaving out the base class's handler keeps the frame open, which the exit sees as a refusal.
    void OnClose() override
    {
        if (!refuse)
            CMainFrame::OnClose();
    }
};

class ShutdownTest : public InstalledAppFixture {
protected:
    void SetUp() override
    {
        InstalledAppFixture::SetUp();
        // These have to be set before InitInstance below, which starts the camera and the
        // receiver.
        Set("SUITE_SIMULATED_CAMERA", "1");
        Set("SUITE_SIMULATED_RECEIVER", "1");
        Set("SUITE_SIMULATED_RECEIVER_LOG", root_ / "receiver-commands");
        // The tool bar's layouts, as an install has them, so that the only boxes are the test's.
        for (const char* folder : {"ToolBarDialog", "CustomizedToolbarDialog"}) {
            const auto pictures = Install() / "ToolBarDialogImage" / folder;
            std::filesystem::create_directories(pictures);
            ASSERT_TRUE(writeFileAtomically(pictures / "Config.ini", "[Button0]\r\nA.png\r\nB.png\r\n0\r\n"));
        }
        app_ = std::make_unique<CQuorNoteApp>();
        ASSERT_EQ(app_->InitInstance({}), CQuorNoteApp::StartResult::Run);
    }
    void TearDown() override
    {
        // The application goes before the base fixture is torn down, the reverse of the order in
        // SetUp.
        app_.reset();
        InstalledAppFixture::TearDown();
    }

    std::unique_ptr<CQuorNoteApp> app_;
};

TEST_F(ShutdownTest, ExitWithEveryThreadRunningEndsThemAndWritesTheSettings)
{
    Recording recording;
    int stops = 0;
    app_->Recording().Hooks().framePump = &recording;
    // Stands in for the recorder's own stop. The counter shows below that the exit calls it
    // exactly once, and the cleared flag lets the pump see the recording end.
    app_->Recording().Hooks().stopRecording = [&] {
        ++stops;
        recording.recording = false;
    };
    ASSERT_TRUE(eventuallyDone([] { return g_bReceiverOpen != 0; })) << "the receiver thread opened it";
    ASSERT_TRUE(eventuallyDone([&] { return app_->Camera().LiveImage().m_nFrameCount > 2; }))
        << "the camera streams";
    // The time is passed in, so no waiting is needed: the calls at 300, 600 and 900 are three
    // working ticks, and the pump starts at the third.
    for (DWORD now = 300; now <= 900; now += 300)
        app_->PanelTimerProc(now);
    ASSERT_TRUE(app_->Recording().Pump()->HasStarted()) << "at the third working tick";
    ASSERT_TRUE(eventuallyDone([&] { return recording.frames > 3; }));
    app_->Recording().Capture().totalTimeIndex = 2;
    app_->Recording().Capture().intervalIndex = 3;
    app_->Recording().Capture().shotCount = 9;

    EXPECT_EQ(app_->ExitInstance(), 0);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(app_->GetReceiverDialog()->IsRunning());
    EXPECT_FALSE(g_bReceiverOpen) << "the receiver is closed with the thread";
    EXPECT_TRUE(app_->Recording().Pump()->HasStopped());
    EXPECT_FALSE(app_->Camera().Controller());
    EXPECT_EQ(app_->m_bClosing, 1);
    const int framesAtExit = recording.frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(recording.frames, framesAtExit) << "nothing feeds the recorder after the exit";
    EXPECT_NE(savedFileText(Documents() / "AskConfig.ini"), "");
    // A fresh profile object reads back what the exit stored. The default of 0 differs from the 2
    // and 3 set above, so an entry that was never written fails the check.
    AppProfile profile(u"本機 AppWizard 所產生的應用程式", u"boardapp");
    EXPECT_EQ(profile.GetProfileInt(u"Settings", u"TotalTime", 0), 2u);
    EXPECT_EQ(profile.GetProfileInt(u"Settings", u"IntervalTime", 0), 3u);
    EXPECT_EQ(app_->ExitInstance(), 1) << "a second exit returns at once";
}

// No timer ticks during the exit: the pens on panels go back to answer mode at once, while the
// receiver still takes commands, and their panels are free.
TEST_F(ShutdownTest, TheExitGivesTheStudentPensOnPanelsBackToAnswerMode)
{
    ASSERT_TRUE(eventuallyDone([] { return g_bReceiverOpen != 0; })) << "the receiver thread opened it";
    StudentPenPanels& pens = *app_->GetStudentPens();
    // Pen 5 goes on panel 0 and pen 7 on panel 3. The commands searched for in the receiver's log
    // below differ in their third byte in the same way, 05 and 07.
    for (const auto& [k, pen] : {std::pair{0, 5}, std::pair{3, 7}}) {
        pens.Panel(k)->m_state.penId = pen;
        pens.Panel(k)->SetTarget(0, app_->GetMainFrame());
    }

    EXPECT_EQ(app_->ExitInstance(), 0);
    const std::string commands = savedFileText(root_ / "receiver-commands");
    const size_t first = commands.find("04 10 05 02 00 00 00 00");
    EXPECT_NE(first, std::string::npos) << commands;
    EXPECT_GT(commands.find("04 10 07 02 00 00 00 00"), first) << "in panel order\n" << commands;
    // The panels that never had a pen are checked too: after the exit each slot holds pen -1 and
    // no frame.
    for (int k = 0; k < kStudentSlots; ++k) {
        EXPECT_EQ(pens.Panel(k)->m_state.penId, -1) << k;
        EXPECT_FALSE(pens.Panel(k)->m_state.frame) << k;
    }
}

TEST_F(ShutdownTest, ARecorderThatStaysBusyIsLoggedAndTheStepsAfterItStillRun)
{
    // Busy for good, so the exit has to use up its whole 2000 ms limit before it goes on. The
    // index of 4 set next is read back from the profile to prove that the settings are still
    // written after that wait.
    app_->Recording().Hooks().busy = [] { return true; };
    app_->Recording().Capture().totalTimeIndex = 4;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app_->ExitInstance(), 0);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(),
        ::testing::HasSubstr("boardapp: the recorder did not end within 2000 ms; the exit goes on"));
    EXPECT_FALSE(app_->Camera().Controller());
    AppProfile profile(u"本機 AppWizard 所產生的應用程式", u"boardapp");
    EXPECT_EQ(profile.GetProfileInt(u"Settings", u"TotalTime", 0), 4u);
    EXPECT_FALSE(app_->GetMenuDialog()->GetWidget()) << "the panels went";
}

TEST_F(ShutdownTest, AFrameThatRefusesKeepsTheProgramRunningUntilItAgrees)
{
    QuestioningFrame second(*app_);
    ASSERT_TRUE(second.CreateFrame());
    second.ShowWindow(SW_SHOW);
    ASSERT_EQ(app_->m_frames.Frames().size(), 2u);

    EXPECT_EQ(app_->ExitInstance(), CQuorNoteApp::kExitRefused);
    // A refused exit has to take back what it had begun. Both flags return to 0, the frames and
    // the menu panel stay visible, and the receiver and the camera keep running, so that the user
    // can go on working.
    EXPECT_EQ(app_->m_bExiting, 0);
    EXPECT_EQ(app_->m_bClosing, 0);
    EXPECT_TRUE(second.IsWindowVisible());
    EXPECT_EQ(second.m_bClosingFromExit, 0);
    EXPECT_TRUE(app_->GetMainFrame()->GetSafeHwnd());
    EXPECT_TRUE(app_->GetMenuDialog()->IsWindowVisible());
    EXPECT_TRUE(app_->GetReceiverDialog()->IsRunning());
    EXPECT_TRUE(app_->Camera().Controller());
    EXPECT_EQ(savedFileText(Documents() / "AskConfig.ini"), "") << "nothing was written";

    second.refuse = false;
    EXPECT_EQ(app_->ExitInstance(), 0);
    EXPECT_FALSE(second.GetWidget()) << "closed and destroyed by the exit";
    // The second frame is a local of this test, so the application's list must not keep its
    // address once the exit has destroyed its window.
    EXPECT_THAT(app_->m_frames.Frames(), ::testing::Not(::testing::Contains(&second)));
    EXPECT_FALSE(app_->GetReceiverDialog()->IsRunning());
}

TEST_F(ShutdownTest, TimedCaptureSavesTheCameraFramesAndAFailedSaveStopsItWithItsMessage)
{
    // A frame is decoded only while a view asks for one.
    ASSERT_TRUE(eventuallyDone([&] {
        // The request is repeated in each round because one request need not meet a frame. The
        // lock is held while the bits are looked at, since the camera may be replacing the frame
        // at that moment.
        app_->Camera().LiveImage().Subject().RequestRefresh();
        CriticalSectionGuard guard(app_->m_csCameraFrame);
        return app_->Camera().LiveImage().LastFrame()->GetBits() != nullptr;
    }));
    const auto folder = root_ / "shots";
    app_->Recording().Capture().saveFolder = QString::fromStdString(folder.string());
    app_->Recording().Capture().intervalIndex = 0; // 5 s
    app_->Recording().Capture().shotCount = 2;
    DWORD now = 1000000;
    app_->Recording().TimedCapture().Start(now, QStringLiteral("DoccamCapture.bmp"));
    // The clock is simulated: 40 ticks of 300 ms reach 11.7 s after the start, enough for two
    // shots 5 s apart. The limit keeps a capture that never ends from hanging the test.
    for (int tick = 0; tick < 40 && app_->Recording().TimedCapture().IsCapturing(); ++tick, now += 300)
        app_->PanelTimerProc(now);
    EXPECT_FALSE(app_->Recording().TimedCapture().IsCapturing());
    // The name given at the start supplies just the stem: "DoccamCapture.bmp" becomes
    // "DoccamCapture_00000.jpg", with a five-digit number counting from 0. With a shot count of 2
    // the last one is 00001.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "DoccamCapture_00000.jpg"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "DoccamCapture_00001.jpg"));
    EXPECT_FALSE(std::filesystem::exists(folder / "DoccamCapture_00002.jpg"));
    EXPECT_EQ(savedFileText(root_ / "boxes"), "");

    // A folder that cannot be made: under a file.
    ASSERT_TRUE(writeFileAtomically(root_ / "plain", "x"));
    // A folder below a regular file cannot be created whatever rights the test runs with, so the
    // failure does not depend on the account.
    app_->Recording().Capture().saveFolder = QString::fromStdString((root_ / "plain" / "shots").string());
    app_->Recording().TimedCapture().Start(now, QStringLiteral("DoccamCapture.bmp"));
    // Five ticks reach only 1.2 s after the start, less than the 5 s interval still set. So the
    // first shot's failed save must end the capture, not a later one.
    for (int tick = 0; tick < 5; ++tick, now += 300)
        app_->PanelTimerProc(now);
    EXPECT_FALSE(app_->Recording().TimedCapture().IsCapturing());
    EXPECT_THAT(savedFileText(root_ / "boxes"), ::testing::HasSubstr("Failed to save captured file"));
}

} // namespace
