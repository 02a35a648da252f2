// The camera window's controls against a view that only records, with the simulated camera:
// each command's camera command or notice, the controls by the model's features, the frozen
// state, the colour modes and the once-a-second refresh on a clock of the test's own.
#include "twain/CameraControls.h"

#include "platform/usb/CommandChannelDevices.h"
#include "platform/usb/SimulatedCamera.h"
#include "platform/usb/SimulatedCommandChannelDevice.h"
#include "twain/CTarvexApp.h"
#include "twain/tests/RecordingManager.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace {

// Runs CameraControls without a window: a recording view keeps what it is told in maps and
// counters, and a simulated camera logs the exchanges it receives. A test calls OnButtonEvent,
// ConfigUpdate, OnUpdate or OnIdle, then compares the view, the camera's log, the notices sent or
// the app's globals. The controller's fields serve as the camera's last known status, so a test
// can write them directly to freeze the picture without any frame arriving.
class RecordingView final : public CameraControlsView {
public:
    bool IsEnabled(WORD id) override { return !disabled.count(id); }
    void Enable(WORD id, bool on) override
    {
        // Counted even when the control is already in the wanted state, so a redundant call shows
        // up.
        ++changes;
        if (on)
            disabled.erase(id);
        else
            disabled.insert(id);
    }
    void Show(WORD id, bool shown) override { this->shown[id] = shown; }
    // The map lookup adds 0 for an id not seen before, so a control starts out unchecked.
    int CheckState(WORD id) override { return checks[id]; }
    void SetCheck(WORD id, int state) override
    {
        ++changes;
        checks[id] = state;
    }
    void SetRange(WORD id, int minimum, int maximum) override { ranges[id] = {minimum, maximum}; }
    int Position(WORD id) override { return positions[id]; }
    void SetPosition(WORD id, int position) override { positions[id] = position; }
    void SetSeparator(WORD id, int value) override { separators[id] = value; }
    void SetTip(WORD id, const QString& text) override { tips[id] = text; }
    void InvalidateControls() override { }
    void InvalidateVideo() override { }
    int Osd() override { return osd; }
    void ShowOsd(int message, int ticks) override
    {
        osd = message;
        osdTicks = ticks;
    }
    bool IsMinimized() override { return minimized; }
    void Maximize() override { maximized = true; }
    void ShowAbout() override { about = true; }
    // Runs the continuation at once, inside the caller, so a command with pauses in it has
    // finished when OnButtonEvent returns.
    void After(int milliseconds, std::function<void()> then) override
    {
        pauses.push_back(milliseconds);
        then();
    }

    // Holds the disabled ids, not the enabled ones, so an empty set means that no control is off.
    std::set<WORD> disabled;
    std::map<WORD, bool> shown;
    std::map<WORD, int> checks, positions, separators;
    std::map<WORD, std::pair<int, int>> ranges;
    std::map<WORD, QString> tips;
    // changes counts Enable and SetCheck calls alone; ranges, positions and tips can be written
    // again without raising it.
    int osd = 0, osdTicks = 0, changes = 0;
    bool minimized = false, maximized = false, about = false;
    std::vector<int> pauses;
};

class CameraControlsTest : public QuietCameraTest {
protected:
    void SetUp() override
    {
        // The base goes first: the controller and the main panel used below are taken from theApp
        // after its set-up.
        QuietCameraTest::SetUp();
        controller_ = theApp.m_pController;
        controls_ = std::make_unique<CameraControls>(view_, *theApp.MainPanel(), theApp);
        PutInState(500);
    }
    void TearDown() override
    {
        // The controls were given the main panel, so they go before the base takes its set-up
        // down.
        controls_.reset();
        QuietCameraTest::TearDown();
    }
    // The commands (not inquiries) the camera received since the last call, by their code.
    std::vector<BYTE> Commands()
    {
        std::vector<BYTE> codes;
        for (const auto& e : camera_->Exchanges())
            if (!e.inquiry)
                codes.push_back(e.bytes[0]);
        // Emptying the log makes each call cover only what came after the previous one.
        camera_->ClearExchanges();
        return codes;
    }

    ZynDocCamController* controller_ = nullptr;
    RecordingView view_;
    std::unique_ptr<CameraControls> controls_;
};

TEST_F(CameraControlsTest, EachCommandReachesTheCamera)
{
    struct Case {
        WORD command;
        BYTE cameraCommand;
    };
    // The three zoom commands share the code 0xAA, so for them the table proves only that a zoom
    // command went out. Freeze is listed twice, so that its second press starts from the state the
    // first one left.
    const Case cases[] = {
        {kCmdAutoFocus, 0xB7},
        {kCmdZoomIn, 0xAA},
        {kCmdZoomOut, 0xAA},
        {kCmdZoomReset, 0xAA},
        {kCmdFreeze, 0xA9},
        {kCmdFreeze, 0xA9},
        {kCmdRotate, 0xAE},
        {kCmdMirror, 0xAF},
        {kCmdColorMode, 0xB0},
        {kCmdAutoExposure, 0xB2},
        {kCmdAutoWhiteBalance, 0xB1},
        {kCmdBrightness, 0xAB},
        {kCmdHighQuality, 0xBF},
    };
    for (const Case& c : cases) {
        // A brightness one step above the camera's.
        controller_->GetBrightnessConfig();
        // The slider has to differ from the camera's value, so it is placed relative to the
        // brightness just read.
        view_.positions[kCmdBrightness] = controller_->m_brightness + 1;
        // The result is dropped on purpose: this clears what reading the brightness put in the
        // log.
        Commands();
        EXPECT_EQ(controls_->OnButtonEvent(c.command, controller_), 1) << c.command;
        const std::vector<BYTE> sent = Commands();
        // Searched for, not compared with the whole list, so further commands sent along do no
        // harm.
        EXPECT_NE(std::find(sent.begin(), sent.end(), c.cameraCommand), sent.end())
            << c.command << " brightness " << controller_->m_brightness;
    }
    EXPECT_FALSE(view_.IsEnabled(kCmdHighQuality)) << "until the still has come";
    EXPECT_EQ(theApp.MainPanel()->m_bHQPending.load(), 1);
    // 0 reports a command that was not handled.
    EXPECT_EQ(controls_->OnButtonEvent(kCmdZoomIndicator, controller_), 0);
    EXPECT_EQ(controls_->OnButtonEvent(kCmdAutoFocus, nullptr), 0) << "no camera, nothing handled";
}

TEST_F(CameraControlsTest, CaptureCloseAboutAndFullScreen)
{
    EXPECT_EQ(controls_->OnButtonEvent(kCmdCapture, controller_), 1);
    EXPECT_EQ(controls_->OnButtonEvent(kCmdClose, controller_), 1);
    EXPECT_EQ(controls_->OnButtonEvent(kCmdTitleClose, controller_), 1);
    // The window's two close commands give the same notice, and the notices come in the order of
    // the commands.
    const std::vector<Notice> notices = Notices();
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].msg, MSG_XFERREADY);
    EXPECT_EQ(notices[1].msg, MSG_CLOSEDSREQ);
    EXPECT_EQ(notices[2].msg, MSG_CLOSEDSREQ);
    EXPECT_EQ(controls_->OnButtonEvent(kCmdAbout, controller_), 1);
    EXPECT_TRUE(view_.about);
    EXPECT_EQ(controls_->OnButtonEvent(kCmdFullScreen, controller_), 1);
    EXPECT_TRUE(view_.maximized);
}

TEST_F(CameraControlsTest, TheControlsFollowTheModelAndTheFrozenCamera)
{
    controls_->ConfigUpdate(controller_);
    controls_->OnInitialUpdate(controller_);
    // This model focuses, turns, mirrors and sets its brightness within its own range.
    for (WORD id : {kCmdAutoFocus, kCmdRotate, kCmdMirror, kCmdBrightness})
        EXPECT_TRUE(view_.shown[id]) << id;
    // Compared with the controller's own limits instead of fixed numbers, so the test follows the
    // simulated model.
    EXPECT_EQ(view_.ranges[kCmdBrightness],
        std::pair(int(controller_->m_brightnessMin), int(controller_->m_brightnessMax)));
    EXPECT_EQ(view_.ranges[kCmdZoomIndicator].first, 100);

    controls_->OnUpdate(controller_);
    EXPECT_TRUE(view_.disabled.empty()) << "all controls of a live camera of this model";
    // The first OnUpdate has brought the view in step with the camera. From here a second one with
    // the same status must make no Enable or SetCheck call at all.
    const int changes = view_.changes;
    controls_->OnUpdate(controller_);
    EXPECT_EQ(view_.changes, changes) << "an unchanged camera changes no control";

    // Written to the controller alone, because OnUpdate goes by its fields; the simulated camera
    // itself is not frozen.
    controller_->m_freeze = 1;
    controls_->OnUpdate(controller_);
    for (WORD id : {kCmdAutoFocus, kCmdZoomReset, kCmdZoomIn, kCmdZoomOut, kCmdZoomIndicator, kCmdBrightness,
             kCmdRotate, kCmdMirror, kCmdColorMode, kCmdAutoExposure, kCmdAutoWhiteBalance, kCmdHighQuality})
        EXPECT_FALSE(view_.IsEnabled(id)) << id;
    // Freeze must stay usable, or the user could not let the picture run again.
    for (WORD id : {kCmdFreeze, kCmdCapture, kCmdClose, kCmdAbout, kCmdFullScreen})
        EXPECT_TRUE(view_.IsEnabled(id)) << id;
    EXPECT_EQ(view_.checks[kCmdFreeze], 1);
    controller_->m_freeze = 0;
    controls_->OnUpdate(controller_);
    EXPECT_TRUE(view_.disabled.empty());
    EXPECT_EQ(view_.checks[kCmdFreeze], 0);
}

TEST_F(CameraControlsTest, TheColourModeCyclesAndBlackAndWhiteHasNoWhiteBalance)
{
    // Three presses make one whole cycle, 1, 2 and back to 0, and the tip names the mode now on.
    const std::pair<int, const char*> steps[]
        = {{1, "Gray display"}, {2, "Inverted display"}, {0, "Color display"}};
    controls_->OnUpdate(controller_);
    for (const auto& [state, tip] : steps) {
        controls_->OnButtonEvent(kCmdColorMode, controller_);
        controls_->ConfigUpdate(controller_);
        controls_->OnUpdate(controller_);
        EXPECT_EQ(view_.checks[kCmdColorMode], state);
        EXPECT_EQ(view_.tips[kCmdColorMode].toStdString(), tip);
        // Only gray (1) switches white balance off; inverted (2) leaves it available.
        EXPECT_EQ(view_.IsEnabled(kCmdAutoWhiteBalance), state != 1) << state;
    }
}

TEST_F(CameraControlsTest, TheRefreshComesOnceASecondAndNeverWhileMinimised)
{
    // A last tick of 0 makes the refresh overdue at 5000. The result 0 alone does not prove a
    // refresh, since a minimised window gives 0 as well, so the stored tick is checked too.
    theApp.m_lastIdleTick = 0;
    EXPECT_EQ(controls_->OnIdle(controller_, 5000), 0) << "refreshed";
    EXPECT_EQ(theApp.m_lastIdleTick, 5000u);
    EXPECT_EQ(controls_->OnIdle(controller_, 5600), 1);
    // Exactly 1000 ms after 5000 is still too early: the refresh needs more than a second.
    EXPECT_EQ(controls_->OnIdle(controller_, 6000), 1);
    view_.minimized = true;
    // 2000 ms have passed, so only the minimised state holds the refresh back. The tick stays at
    // 5000, which leaves the refresh due as soon as the window is back.
    EXPECT_EQ(controls_->OnIdle(controller_, 7000), 0);
    EXPECT_EQ(theApp.m_lastIdleTick, 5000u) << "no refresh while minimised";
    view_.minimized = false;
    controller_->m_freeze = 1;
    // The camera is frozen as well as the controller, so that a status read during the refresh
    // cannot clear m_freeze again.
    camera_->SetSettings([this] {
        auto s = camera_->CurrentSettings();
        s.freeze = 1;
        return s;
    }());
    // 7001 is 2001 ms past the kept 5000, so the refresh runs. At 7002 the next call is again too
    // early and gets 1.
    EXPECT_EQ(controls_->OnIdle(controller_, 7001), 0);
    EXPECT_EQ(view_.osd, kOsdFrozen) << "the frozen camera's message, renewed each second";
    EXPECT_EQ(controls_->OnIdle(controller_, 7002), 1);
    EXPECT_EQ(controls_->OnButtonEvent(kCmdCapture, nullptr), 0);
    EXPECT_EQ(controls_->OnIdle(nullptr, 9000), 0);
}

} // namespace
