/*
 * Drives the adjustment panel through simulated button clicks and checks where each one ends up:
 * as bytes at a local camera, as an operation recorded by the test host, or as a code received by
 * a remote end. The host's situation, client and controller fields decide the route, so tests
 * change those between clicks. Further tests call the panel directly to check enabling, the
 * mirrored freeze state and docking. Recorded operations and bytes accumulate, so later
 * expectations include earlier clicks unless the record is cleared.
 */
#include "camera/sdk/tests/ChannelCamera.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/camera/panels/CDoccamCommonControlPanel.h"
#include "whiteboard/camera/panels/tests/PanelTestHost.h"
#include "whiteboard/camera/panels/tests/RemoteCameraEnd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace adjustment;
using testing::ElementsAre;
using testing::IsEmpty;

// Writes the first byte of each command in hex and the next three in decimal, ending each command
// with a semicolon, so two commands read "B1 2 0 0;B1 3 0 0;" and none reads "".
std::string commands(const ChannelCamera& cam)
{
    std::string out;
    for (const auto& bytes : cam.Commands())
        out += QString::asprintf("%X %d %d %d;", bytes[0], bytes[1], bytes[2], bytes[3]).toStdString();
    return out;
}

// host is declared before panel because the panel is constructed with it, and members are
// destroyed in reverse order, so the panel goes first.
class AdjustmentPanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // With the local camera chosen, clicks stay off the remote route until a test changes
        // this.
        host.situation.localChosen = true;
        ASSERT_TRUE(panel.CreatePanel(nullptr));
    }
    void TearDown() override
    {
        // A test's presenter captures that test's locals by reference, so it must not stay
        // installed after the test.
        SetMessageBoxPresenter({});
        panel.DestroyWindow();
    }
    // The last argument stands where WM_COMMAND carries the control's window handle; zero there
    // would mean a menu or accelerator.
    void Click(UINT id) { panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 1); }

    PanelTestHost host;
    CDoccamCommonControlPanel panel{BOARDAPP_IMAGE_DIR, host};
};

TEST_F(AdjustmentPanelTest, GainAndOnePushButtonsReachTheCameraAsCommandBytes)
{
    ChannelCamera cam(0x61);
    host.controller = cam.controller.get();
    struct Case {
        UINT id;
        const char* sent;
    } cases[] = {
        {IDC_RED_OUT, "B1 2 1 1;"},
        {IDC_RED_IN, "B1 2 0 0;"},
        {IDC_BLUE_OUT, "B1 3 1 1;"},
        {IDC_BLUE_IN, "B1 3 0 0;"},
        {IDC_WB_MEASURE, "B1 4 0 0;"},
    };
    for (const Case& c : cases) {
        // Clearing before each click leaves just that button's bytes to compare.
        cam.camera->ClearExchanges();
        Click(c.id);
        EXPECT_EQ(commands(cam), c.sent) << c.id;
    }
}

TEST_F(AdjustmentPanelTest, OtherButtonsRunTheApplicationsCameraOperations)
{
    for (UINT id : {IDC_BRIGHTNESS_OUT, IDC_BRIGHTNESS_IN, IDC_CONTRAST_OUT, IDC_CONTRAST_IN, IDC_WB_AUTO,
             IDC_FOCUS_FAR, IDC_FOCUS_NEAR, IDC_EXPOSURE_OUT, IDC_EXPOSURE_IN, IDC_EXPOSURE_AUTO,
             IDC_EFFECT_NEGATIVE, IDC_EFFECT_BLACK_WHITE, IDC_EFFECT_COLOR, IDC_IMAGE_ENHANCE, IDC_WIDE_ANGLE,
             IDC_MICROSCOPE, IDC_INFINITE, IDC_MACRO})
        Click(id);
    using Op = CameraOp;
    // ElementsAre compares in click order, so the last three pair up as microscope with mode 4,
    // infinite with mode 6 and macro with mode 5.
    EXPECT_THAT(host.ops,
        ElementsAre(Op::BrightnessDown, Op::BrightnessUp, Op::ContrastDown, Op::ContrastUp,
            Op::ToggleWhiteBalanceAuto, Op::FocusFar, Op::FocusNear, Op::ExposureDown, Op::ExposureUp,
            Op::ToggleExposureMode, Op::Negative, Op::BlackWhite, Op::Color, Op::ToggleImageEnhance,
            Op::ToggleWideAngle, Op::PreviewMode4, Op::PreviewMode6, Op::PreviewMode5));
}

// Walks the routing rule with a local camera and a remote end attached at once, so a command
// taking the wrong route would show up on the other side.
TEST_F(AdjustmentPanelTest, ALiveRemoteCameraHearsTheCodesAndAFrozenOneLeavesThemLocal)
{
    ChannelCamera cam(0x61);
    host.controller = cam.controller.get();
    RemoteCameraEnd remote;
    ASSERT_TRUE(remote.client->Connected());
    host.client = remote.client.get();
    host.situation.localChosen = false;
    host.situation.remoteReceived = true;
    cam.camera->ClearExchanges();
    for (UINT id : {IDC_RED_OUT, IDC_RED_IN, IDC_BLUE_OUT, IDC_BLUE_IN, IDC_WB_MEASURE, IDC_WB_AUTO,
             IDC_EXPOSURE_AUTO, IDC_AUTO_IMAGE, IDC_IMAGE_ENHANCE, IDC_WIDE_ANGLE})
        Click(id);
    // The codes are case-sensitive: W is blue out while w is automatic white balance. The two
    // checks that follow prove that nothing was also done locally.
    EXPECT_THAT(
        remote.Take(10), ElementsAre("C 0", "N 0", "W 0", "B 0", "M 0", "w 0", "e 0", "i 0", "~ 0", "A 0"));
    EXPECT_EQ(commands(cam), "");
    EXPECT_THAT(host.ops, IsEmpty());

    // The connection and the chosen source stay as they were; the frozen remote picture alone
    // brings the commands back to this computer. Red in then arrives as camera bytes and automatic
    // white balance as a host operation.
    host.situation.remoteStatus.frozen = 1;
    Click(IDC_RED_IN);
    Click(IDC_WB_AUTO);
    EXPECT_EQ(commands(cam), "B1 2 0 0;");
    EXPECT_THAT(host.ops, ElementsAre(CameraOp::ToggleWhiteBalanceAuto));
    // The picture is made live again first, so that applying received input is the one reason left
    // for the next click to stay local.
    host.situation.remoteStatus.frozen = 0;
    host.applyingInput = true;
    Click(IDC_BLUE_IN);
    EXPECT_EQ(commands(cam), "B1 2 0 0;B1 3 0 0;") << "a received command acts on this camera";
    // None of the three local clicks may have added a code for the remote end.
    EXPECT_THAT(remote.Take(1), IsEmpty());
}

// The second press arrives from inside the first one's message box. Both presses still toggle the
// wide angle, and just the nested warning is suppressed.
TEST_F(AdjustmentPanelTest, WideAngleWarnsOnceWhileItsBoxIsOpen)
{
    CDialog main{DialogTemplate{}};
    ASSERT_TRUE(main.Create());
    host.mainWindow = &main;
    int boxes = 0;
    SetMessageBoxPresenter([&](CWnd*, const QString& text, const QString& caption, UINT) {
        ++boxes;
        EXPECT_EQ(text, QStringLiteral("Wide Angle Mode is suggested for still image capture only."));
        EXPECT_EQ(caption, QStringLiteral("Warning"));
        // Clicking for the first box alone keeps a broken guard from opening boxes without end;
        // the test would then fail on the count instead.
        if (boxes == 1)
            Click(IDC_WIDE_ANGLE); // pressed again while the box is open
        return IDOK;
    });
    Click(IDC_WIDE_ANGLE);
    EXPECT_EQ(boxes, 1);
    EXPECT_THAT(host.ops, ElementsAre(CameraOp::ToggleWideAngle, CameraOp::ToggleWideAngle));
    Click(IDC_WIDE_ANGLE);
    EXPECT_EQ(boxes, 2) << "the next press warns again";
}

TEST_F(AdjustmentPanelTest, EnablingFollowsTheModelsFeatures)
{
    struct Case {
        uint8_t model;
        bool askFeatures;
        bool focus, wideAngle;
    } cases[] = {
        {0x61, false, false, false},
        {0xB2, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.model));
        ChannelCamera cam(c.model, c.askFeatures);
        // Each pass has its own camera, so the host must point at the new controller before
        // EnableControls asks about features.
        host.controller = cam.controller.get();
        panel.EnableControls(true);
        EXPECT_EQ(panel.Button(IDC_FOCUS_FAR).IsWindowEnabled(), c.focus);
        EXPECT_EQ(panel.Button(IDC_WIDE_ANGLE).IsWindowEnabled(), c.wideAngle);
        // Brightness does not depend on the model here, which makes it the control that shows the
        // general switch working in both directions.
        EXPECT_TRUE(panel.Button(IDC_BRIGHTNESS_IN).IsWindowEnabled());
        panel.EnableControls(false);
        EXPECT_FALSE(panel.Button(IDC_BRIGHTNESS_IN).IsWindowEnabled());
    }
}

// Calls ReflectCameraState repeatedly to separate what follows the current state, such as the
// button's check, from what happens once on the change, such as stopping a recording.
TEST_F(AdjustmentPanelTest, FreezingShowsOnTheFreezeButtonAndHidesTheSnapshotPanel)
{
    ChannelCamera cam(0x61);
    host.controller = cam.controller.get();
    CHoverPNGButton freeze;
    CDialog snapshot{DialogTemplate{}};
    ASSERT_TRUE(snapshot.Create());
    panel.m_pSnapshotPanel = &snapshot;
    // The snapshot panel must be visible beforehand, or finding it hidden later would prove
    // nothing.
    snapshot.ShowWindow(SW_SHOWNA);
    cam.controller->m_freeze = 1;
    cam.controller->m_effect = 1;
    panel.ReflectCameraState(&freeze);
    EXPECT_TRUE(freeze.m_bChecked);
    EXPECT_TRUE(host.pausedShown);
    EXPECT_EQ(host.recordingStops, 1);
    EXPECT_FALSE(snapshot.IsWindowVisible());
    EXPECT_TRUE(panel.Button(IDC_EFFECT_BLACK_WHITE).m_bChecked);
    EXPECT_FALSE(panel.Button(IDC_EFFECT_COLOR).m_bChecked);

    panel.ReflectCameraState(&freeze);
    EXPECT_EQ(host.recordingStops, 1) << "only when the freeze is first seen";
    cam.controller->m_freeze = 0;
    panel.ReflectCameraState(&freeze);
    EXPECT_FALSE(freeze.m_bChecked);
    EXPECT_FALSE(host.pausedShown);
}

// The camera panel spans x 500 to 570. A left edge at 584 is 14 pixels from its right side and
// snaps to 570; one at 585 is 15 away, so the panel floats and stays where it was put.
TEST_F(AdjustmentPanelTest, ADraggedPanelDocksWithinFourteenPixels)
{
    CDialog cameraPanel{DialogTemplate{}};
    ASSERT_TRUE(cameraPanel.Create());
    cameraPanel.SetWindowPos(nullptr, 500, 100, 70, 600, SWP_NOZORDER);
    cameraPanel.ShowWindow(SW_SHOWNA);
    panel.SetWindowPos(nullptr, 584, 150, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    panel.OnMoved(&cameraPanel);
    EXPECT_EQ(panel.m_nDockState, DockSide::Right);
    EXPECT_EQ(panel.GetWindowRect().left, 570);
    // The panel starts this move docked, so the step also shows that dragging it away releases it.
    panel.SetWindowPos(nullptr, 585, 150, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    panel.OnMoved(&cameraPanel);
    EXPECT_EQ(panel.m_nDockState, DockSide::Floating);
    EXPECT_EQ(panel.GetWindowRect().left, 585);
}

} // namespace
