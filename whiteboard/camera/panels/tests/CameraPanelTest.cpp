/*
 * Runs the camera panel as real windows together with its three side panels, a simulated camera
 * and a test host. The tests change the host or the controller, then click a button or call the
 * panel's update and move methods, and read the result from window states, positions and recorded
 * commands. One test adds a remote end to check routing. The last two use no fixture, because they
 * need a panel of their own: one looks at network sharing, the other at the status panel.
 */
#include "camera/sdk/tests/ChannelCamera.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/camera/panels/CDoccamCommonControlPanel.h"
#include "whiteboard/camera/panels/CDoccamPanel.h"
#include "whiteboard/camera/panels/CDoccamSnapshotPanel.h"
#include "whiteboard/camera/panels/CDoccamStatusPanel.h"
#include "whiteboard/camera/panels/CSettingDialog.h"
#include "whiteboard/camera/panels/tests/PanelTestHost.h"
#include "whiteboard/camera/panels/tests/RemoteCameraEnd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace camerapanel;
using testing::ElementsAre;

// The first byte is written in hex and the next three in decimal, so the bytes AA FF 00 00 read
// "AA 255 0 0;".
std::string commands(const ChannelCamera& cam)
{
    std::string out;
    for (const auto& bytes : cam.Commands())
        out += QString::asprintf("%X %d %d %d;", bytes[0], bytes[1], bytes[2], bytes[3]).toStdString();
    return out;
}

// The camera and host are declared before the panels that use them, so they are also destroyed
// after them.
class CameraPanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        host.controller = cam.controller.get();
        host.situation.localChosen = true;
        ASSERT_TRUE(adjustment.CreatePanel(nullptr));
        ASSERT_TRUE(snapshot.CreatePanel(nullptr));
        ASSERT_TRUE(setting.CreatePanel(nullptr));
        ASSERT_TRUE(panel.CreatePanel(nullptr));
        // The side panels are created before the camera panel is given pointers to them.
        panel.SetSidePanels(&adjustment, &snapshot, &setting);
        // At x 800 there is room for a side panel on the left, which the docking tests rely on.
        MoveTo(panel, 800, 100);
        panel.ShowWindow(SW_SHOWNA);
        // Drops whatever setting up may have sent, so a test sees just its own commands.
        cam.camera->ClearExchanges();
    }
    void TearDown() override
    {
        SetMessageBoxPresenter({});
        // The camera panel goes first, while the side panels it points to still have their
        // windows.
        panel.DestroyWindow();
        setting.DestroyWindow();
        snapshot.DestroyWindow();
        adjustment.DestroyWindow();
    }
    void Click(UINT id) { panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 1); }
    static void MoveTo(CWnd& window, int x, int y)
    {
        window.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // The nine camera buttons as letters, '-' for a disabled one.
    std::string Buttons()
    {
        // Reads the real windows' state, so it also covers the step that applies the decision to
        // the buttons.
        const char letters[] = "IORAFTJCS";
        std::string out;
        for (size_t i = 0; i < kCameraButtons.size(); ++i)
            out += panel.Button(kCameraButtons[i]).IsWindowEnabled() ? letters[i] : '-';
        return out;
    }

    ChannelCamera cam{0x61};
    PanelTestHost host;
    CDoccamCommonControlPanel adjustment{BOARDAPP_IMAGE_DIR, host};
    CDoccamSnapshotPanel snapshot{BOARDAPP_IMAGE_DIR, host};
    CSettingDialog setting{BOARDAPP_IMAGE_DIR, host};
    CDoccamPanel panel{BOARDAPP_IMAGE_DIR, host};
};

// Follows the panel through ticks of live, frozen, still frozen, live again and a page without a
// camera picture. The graphic change count rises on the freeze and on the release, and not on the
// tick between them.
TEST_F(CameraPanelTest, TheRefreshFollowsThePageAndTheFreeze)
{
    panel.UpdateFromCamera();
    EXPECT_EQ(Buttons(), "IORAFTJCS");
    EXPECT_TRUE(snapshot.m_btnSingleNormal.IsWindowEnabled());
    EXPECT_TRUE(adjustment.Button(adjustment::IDC_BRIGHTNESS_IN).IsWindowEnabled());

    cam.controller->m_freeze = 1;
    panel.UpdateFromCamera();
    EXPECT_EQ(Buttons(), "----F----");
    EXPECT_FALSE(snapshot.m_btnSingleNormal.IsWindowEnabled());
    EXPECT_TRUE(panel.Button(IDC_FREEZE).m_bChecked) << "the adjustment panel mirrors the freeze";
    EXPECT_EQ(host.cameraGraphicChanges, 1);
    // By now the paused picture is showing. That alone would disable the freeze button, so the
    // freeze itself has to take precedence or the user could not release it.
    panel.UpdateFromCamera();
    EXPECT_EQ(Buttons(), "----F----") << "still releasable with the paused picture shown";

    // One call must both drop the paused picture and give the buttons back; if the paused picture
    // still counted, the nine buttons would stay off.
    cam.controller->m_freeze = 0;
    panel.UpdateFromCamera();
    EXPECT_FALSE(host.pausedShown);
    EXPECT_EQ(Buttons(), "IORAFTJCS") << "live again on the next tick";
    EXPECT_EQ(host.cameraGraphicChanges, 2);

    host.pageHasCameraGraphic = false;
    panel.UpdateFromCamera();
    EXPECT_EQ(Buttons(), "-------CS");
    EXPECT_FALSE(adjustment.Button(adjustment::IDC_BRIGHTNESS_IN).IsWindowEnabled());
}

// Opening one side panel closes the one before it. A docked panel shares an edge with the camera
// panel, so its right edge equals the camera panel's left, or the reverse on the other side.
TEST_F(CameraPanelTest, SidePanelsOpenDockedOneAtATimeAndFollowThePanel)
{
    Click(IDC_IMAGE_ADJUSTMENT);
    ASSERT_TRUE(adjustment.IsWindowVisible());
    const RECT own = panel.GetWindowRect();
    const RECT side = adjustment.GetWindowRect();
    EXPECT_EQ(adjustment.m_nDockState, DockSide::Left);
    EXPECT_EQ(side.right, own.left);
    EXPECT_EQ(side.top, own.top);

    Click(IDC_SETTING);
    EXPECT_FALSE(adjustment.IsWindowVisible());
    ASSERT_TRUE(setting.IsWindowVisible());
    Click(IDC_SNAPSHOT);
    EXPECT_FALSE(setting.IsWindowVisible()) << "closed through OK";
    ASSERT_TRUE(snapshot.IsWindowVisible());

    // Near the screen's left edge the side panel opens on the right.
    snapshot.ShowWindow(SW_HIDE);
    // At x 30 too little room is left on the left side, so the next opening has to choose the
    // right.
    MoveTo(panel, 30, 50);
    Click(IDC_SNAPSHOT);
    EXPECT_EQ(snapshot.m_nDockState, DockSide::Right);
    EXPECT_EQ(snapshot.GetWindowRect().left, panel.GetWindowRect().right);

    MoveTo(panel, 300, 80);
    // The move keeps the side already chosen and carries the docked panel along to the new top of
    // 80.
    panel.OnMove();
    EXPECT_EQ(snapshot.GetWindowRect().left, panel.GetWindowRect().right);
    EXPECT_EQ(snapshot.GetWindowRect().top, 80);
}

// Following and flipping are separate steps: OnMove keeps the side even when that puts the panel
// beyond the screen, and OnMovedByUser then changes it.
TEST_F(CameraPanelTest, ADockedPanelThatWouldLeaveTheScreenFlipsSides)
{
    Click(IDC_SNAPSHOT);
    ASSERT_EQ(snapshot.m_nDockState, DockSide::Left);
    MoveTo(panel, 10, 100);
    panel.OnMove();
    // Confirms that the panel really is off the screen, since otherwise there would be no reason
    // to flip.
    ASSERT_LT(snapshot.GetWindowRect().left, 0);
    panel.OnMovedByUser();
    EXPECT_EQ(snapshot.m_nDockState, DockSide::Right);
    EXPECT_EQ(snapshot.GetWindowRect().left, panel.GetWindowRect().right);
}

// Locally, zoom reset and freeze go straight to the camera as bytes, while zoom in and rotate run
// as host operations. With a live remote source, the same kinds of button send codes instead.
TEST_F(CameraPanelTest, CameraCommandsReachTheLocalCameraOrTheRemoteOne)
{
    Click(IDC_ZOOM_RESET);
    EXPECT_EQ(commands(cam), "AA 255 0 0;");
    EXPECT_EQ(host.statusShown, (std::pair{9, 5000}));
    cam.camera->ClearExchanges();
    Click(IDC_FREEZE);
    EXPECT_EQ(commands(cam), "A9 1 0 0;");
    Click(IDC_ZOOM_IN);
    Click(IDC_ROTATE);
    EXPECT_THAT(host.ops, ElementsAre(CameraOp::ZoomIn, CameraOp::Rotate));

    RemoteCameraEnd remote;
    host.client = remote.client.get();
    host.situation.localChosen = false;
    host.situation.remoteReceived = true;
    cam.camera->ClearExchanges();
    for (UINT id : {IDC_ZOOM_IN, IDC_ZOOM_OUT, IDC_ZOOM_RESET, IDC_AUTO_FOCUS, IDC_ROTATE})
        Click(id);
    // The codes arrive in click order: zoom in, zoom out, reset, auto focus, rotate.
    EXPECT_THAT(remote.Take(5), ElementsAre("+ 0", "- 0", "r 0", "a 0", "t 0"));
    EXPECT_EQ(commands(cam), "");
    EXPECT_EQ(host.autoFocusRuns, 0);
    // The two operations are those recorded in the local half, so the remote clicks added none.
    EXPECT_EQ(host.ops.size(), 2u);
}

// On a shared client page the insertion waits for the user's answer: No leaves the count at 0, and
// Yes raises it to 1.
TEST_F(CameraPanelTest, AnotherCameraPictureOnASharedPageOnlyAfterYes)
{
    CDialog main{DialogTemplate{}};
    ASSERT_TRUE(main.Create());
    host.mainWindow = &main;
    host.sharedClientPage = true;
    // Captured by reference, so changing it later changes what the installed presenter answers.
    int answer = IDNO;
    SetMessageBoxPresenter([&](CWnd*, const QString&, const QString& caption, UINT) {
        EXPECT_EQ(caption, QStringLiteral("Warning"));
        return answer;
    });
    Click(IDC_ADD_ANOTHER);
    EXPECT_EQ(host.cameraGraphicsInserted, 0);
    answer = IDYES;
    Click(IDC_ADD_ANOTHER);
    EXPECT_EQ(host.cameraGraphicsInserted, 1);
}

// The host's dnsSd value is set before the panel is created, which the fixture could not offer, as
// its SetUp already creates one.
TEST(CameraPanelSharing, WithoutDnsSdLiveVideoSharingStaysOff)
{
    for (bool installed : {false, true}) {
        PanelTestHost host;
        host.dnsSd = installed;
        CDoccamPanel panel{BOARDAPP_IMAGE_DIR, host};
        ASSERT_TRUE(panel.CreatePanel(nullptr));
        EXPECT_EQ(panel.Button(IDC_NETWORK).IsWindowEnabled(), installed);
        panel.DestroyWindow();
    }
}

// Values given while the panel is hidden are dropped, not kept for later, so they must be given
// again once it shows.
TEST(CameraStatusPanel, ValuesChangeOnlyWhileShown)
{
    CDoccamStatusPanel panel;
    ASSERT_TRUE(panel.CreatePanel(nullptr));
    EXPECT_TRUE(panel.m_labels.GetWindowText().startsWith(QStringLiteral("Effect\nExposure\n")));
    statuspanel::Values values;
    // Three quarter turns read as 270 degrees, and a ratio of 1.5 is written with two decimals as
    // 1.50.
    values.rotationIndex = 3;
    values.zoomRatio = 1.5;
    panel.ShowValues(values);
    EXPECT_TRUE(panel.m_values.GetWindowText().isEmpty()) << "hidden";
    panel.ShowWindow(SW_SHOWNA);
    panel.ShowValues(values);
    EXPECT_TRUE(panel.m_values.GetWindowText().contains(QStringLiteral("270") + QChar(0x00B0)));
    EXPECT_TRUE(panel.m_values.GetWindowText().contains(QStringLiteral("1.50")));
    values.colorEffect = 2;
    panel.ShowValues(values);
    // Effect 5 has no text of its own, so the first line must keep the "Negative" that effect 2
    // wrote just before.
    values.colorEffect = 5;
    panel.ShowValues(values);
    EXPECT_TRUE(panel.m_values.GetWindowText().startsWith(QStringLiteral("Negative \n")));
    panel.DestroyWindow();
}

} // namespace
