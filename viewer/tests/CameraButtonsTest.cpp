// The camera button panel and its state indicator: the indicator's texts, the effect cycle,
// and the panel's buttons on the simulated camera as a user presses them.
#include "camera/sdk/ZynDocCamController.h"
#include "platform/testing/PumpEvents.h"
#include "platform/ui/TextFit.h"
#include "viewer/CDoccamControlPanel.h"
#include "viewer/CDoccamIndicatorDialog.h"
#include "viewer/CPanDialog.h"
#include "viewer/IndicatorText.h"
#include "whiteboard/camera/control/tests/CameraControllerRig.h"
#include "whiteboard/camera/control/tests/RemoteCamera.h"
#include "whiteboard/shell/controls/ControlsForm.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>

namespace viewer {
namespace {

TEST(IndicatorText, EachItemSaysWhatThePressChanged)
{
    // The two value sets differ in every two-state item, so those items can be read in both
    // states.
    IndicatorValues v;
    v.zoomRatio = 1.5;
    v.brightness = 37;
    // The index counts quarter turns: 3 * 90 = 270 degrees.
    v.rotationIndex = 3;
    IndicatorValues changed = v;
    changed.effect = 2;
    changed.frozen = true;
    changed.wideAngle = true;
    changed.adaptMotion = true;
    changed.autoImageOn = true;
    struct Case {
        int item;
        const IndicatorValues& values;
        const char* text;
    };
    // Item 9 runs opposite to its flag: adaptMotion set reads as Image Enhance Off. Numbers
    // outside the known items, 12 and -1 here, give an empty text.
    const Case cases[] = {
        {0, v, "Zoom 1.50"},
        {1, v, "Brightness 37"},
        {2, v, "Auto Focus"},
        {3, v, "Color"},
        {3, changed, "Negative"},
        {4, v, "Freeze Off"},
        {4, changed, "Freeze On"},
        {5, v, "Rotate 270\u00B0"},
        {6, v, "Infinite"},
        {7, v, "Macro"},
        {8, v, "Wide Angle Off"},
        {8, changed, "Wide Angle On"},
        {9, v, "Image Enhance On"},
        {9, changed, "Image Enhance Off"},
        {10, v, "Auto Image Off"},
        {10, changed, "Auto Image On"},
        {11, v, "This button is not supported"},
        {12, v, ""},
        {-1, v, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IndicatorText(c.item, c.values), QString::fromUtf8(c.text)) << c.item;
}

TEST(IndicatorText, ARemoteCameraIsReadFromItsRecordAndItsOddValuesStayInRange)
{
    LxTelmir::DocCamStatusRecord record;
    record.zoomRatio = 2.25f;
    // The fraction is cut off, not rounded: 120.7 shows as 120.
    record.brightness = 120.7f;
    record.frozen = 1;
    record.colorEffect = 1;
    record.flags = 0x08;
    const IndicatorValues v = RemoteIndicatorValues(record);
    EXPECT_EQ(IndicatorText(0, v), "Zoom 2.25");
    EXPECT_EQ(IndicatorText(1, v), "Brightness 120");
    EXPECT_EQ(IndicatorText(3, v), "Black and White");
    EXPECT_EQ(IndicatorText(4, v), "Freeze On");
    EXPECT_EQ(IndicatorText(10, v), "Auto Image On");
    // Converting a float that is NaN or too large to an int is undefined in C++, so the value has
    // to be brought into 0 to 255 before the conversion, not after it.
    for (float odd : {std::numeric_limits<float>::quiet_NaN(), -5.0f, 1e30f}) {
        record.brightness = odd;
        const int shown = RemoteIndicatorValues(record).brightness;
        EXPECT_TRUE(shown >= 0 && shown <= 255) << odd;
    }
}

TEST(IndicatorText, TheEffectCyclesThroughThreeStatesOrTogglesOnChannelJpegCameras)
{
    struct Case {
        int effect;
        bool channelJpeg;
        int next;
    };
    // Without channel JPEG the effects run 0, 1, 2 and back to 0, and an unknown effect such as 7
    // gives -1. With it there are only 0 and 1, so a 2 left over also goes back to 0.
    const Case cases[] = {{0, false, 1}, {1, false, 2}, {2, false, 0}, {7, false, -1}, {0, true, 1},
        {1, true, 0}, {2, true, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(NextEffect(c.effect, c.channelJpeg), c.next) << c.effect << " " << c.channelJpeg;
}

// The panel over a controller on the simulated camera, as the viewer holds them.
class CameraButtonsTest : public ::testing::Test, public CameraControllerRig, public CameraButtonsHost {
protected:
    void SetUp() override
    {
        // The panel and indicator objects already exist here, but their windows are created later,
        // in Attach, after this choice is made.
        ControlsForm::Use(ControlsForm::Program::Viewer);
        // Runs the rest of a command sequence at once instead of after a pause, so a test can read
        // the camera's exchanges as soon as a press returns.
        camera->m_cameraCommandPause = [](DWORD, CameraController::CommandContinuation then) { then(); };
        // Brightness steps go out twice in this form, which is why their rows in the button table
        // expect the same command two times.
        camera->m_commandForms.brightnessRepeated = true;
        camera->m_commandForms.previewModeArgument = false;
    }
    // Closes the windows while the fixture's members are still alive, since the panel and the
    // indicator refer to each other. The handle checks cover a window that was never created.
    void TearDown() override
    {
        if (panel.GetSafeHwnd())
            panel.DestroyWindow();
        if (indicator.GetSafeHwnd())
            indicator.DestroyWindow();
    }
    // Each test on this fixture calls this first: it puts a simulated camera of the given model
    // under the controller, starts it and reads its configuration before the windows are created.
    // Until then device is null.
    ZynDocCamController& Attach(uint8_t model)
    {
        device = rig.UseChannelCamera(model);
        ZynDocCamController& c = StartQuiet();
        c.Stop();
        c.GetAllConfig();
        EXPECT_TRUE(indicator.CreateIndicator());
        EXPECT_TRUE(panel.CreatePanel(nullptr));
        return c;
    }
    // SendMessage returns only after the panel has handled the command, so the results can be
    // checked on the next line.
    void Press(UINT id) { panel.SendMessage(WM_COMMAND, id); }

    CameraController& Camera() override { return *camera; }
    // Needs a started controller as well as the flag, so a test can make the local camera count as
    // absent without stopping it.
    bool LocalCameraRunning() override { return localRunning && camera->StartedController() != nullptr; }
    // The panel learns about the remote camera here, while the commands go through the controller.
    // A test has to set both remote and SetCameraRemote for the two to agree.
    bool RemoteCameraShown() override { return remote != nullptr; }
    LxTelmir::DocCamStatusRecord RemoteStatus() override
    {
        return remote ? remote->status : LxTelmir::DocCamStatusRecord{};
    }
    bool SharesCamera() override { return sharing; }
    bool RecordingToFile() override { return false; }
    // A 640 x 480 view whose right edge is 740 and bottom edge 530; the indicator's expected place
    // is worked out from these.
    RECT LiveViewRect() override { return RECT{100, 50, 740, 530}; }
    void ImageEnhanceChanged(bool, bool) override { ++enhanceChanges; }

    std::shared_ptr<usb::SimulatedCamera> device;
    const std::filesystem::path skin
        = std::filesystem::path(VIEWER_IMAGE_DIR) / "ToolBarDialogImage/Tarvex3/enUS";
    // The function reads panel, which is constructed after the indicator, so it must not run
    // during construction. The panel takes the indicator by reference, hence the order of the two
    // members.
    CDoccamIndicatorDialog indicator{skin, [this] { return panel.CurrentValues(); }};
    CDoccamControlPanel panel{skin, *this, indicator};
    bool sharing = false;
    bool localRunning = true;
    RemoteCamera* remote = nullptr;
    int enhanceChanges = 0;
};

TEST_F(CameraButtonsTest, EachButtonSendsItsCommandsAndShowsItsItem)
{
    Attach(0x61);
    using P = CDoccamControlPanel;
    struct Case {
        UINT id;
        const char* sent; // the commands the camera took, inquiries left out
        int item;
    };
    // The rows run in order on one camera and its state carries over. The command is written in
    // hex and its arguments in decimal, so zoom in is AA with 48, which is hex 30. Effect, rotate
    // and freeze each start from 0 and send 1.
    const Case cases[] = {
        {P::IDC_ZOOM_IN, "AA 48 0 0;", 0},
        {P::IDC_ZOOM_OUT, "AA 49 0 0;", 0},
        {P::IDC_ZOOM_RESET, "AA 255 0 0;", 0},
        {P::IDC_BRIGHTNESS_UP, "AB 0 0 0;AB 0 0 0;", 1},
        {P::IDC_BRIGHTNESS_DOWN, "AB 1 0 0;AB 1 0 0;", 1},
        {P::IDC_EFFECT, "B0 1 0 0;", 3},
        {P::IDC_ROTATE, "AE 1 0 0;", 5},
        {P::IDC_FREEZE, "A9 1 0 0;", 5},
    };
    for (const Case& c : cases) {
        // Drops the traffic of earlier presses, so that only this row's commands are compared.
        device->ClearExchanges();
        Press(c.id);
        // Inquiries only read the camera's state and may come at any press, so they are left out
        // of the comparison.
        std::vector<usb::SimulatedCamera::Exchange> commands;
        for (const auto& e : device->Exchanges())
            if (!e.inquiry)
                commands.push_back(e);
        EXPECT_EQ(SentCommands(commands), c.sent) << c.id;
        EXPECT_EQ(panel.m_nIndicatorItem, c.item) << c.id;
        EXPECT_TRUE(indicator.IsWindowVisible()) << c.id;
    }
    // The indicator stands at the view's bottom-right corner with the label above it.
    const RECT at = indicator.GetWindowRect();
    // The box is 162 x 32, so it starts at 578, 498; the label begins another 32 pixels higher, at
    // 466.
    EXPECT_EQ(at.left, 740 - 162);
    EXPECT_EQ(at.top, 530 - 32);
    EXPECT_EQ(indicator.Logo().GetWindowRect().top, 530 - 64);
    // Its timer hides both.
    EXPECT_TRUE(suitetest::PumpUntil([this] { return !indicator.IsWindowVisible(); }, 10000));
    EXPECT_FALSE(indicator.Logo().IsWindowVisible());
}

TEST_F(CameraButtonsTest, ButtonsFollowTheCameraAndEveryCaptionFits)
{
    ZynDocCamController& c = Attach(0x61);
    using P = CDoccamControlPanel;
    panel.UpdateFromCamera();
    for (UINT id : {P::IDC_ZOOM_IN, P::IDC_BRIGHTNESS_UP, P::IDC_EFFECT, P::IDC_ROTATE, P::IDC_FREEZE})
        EXPECT_TRUE(panel.Button(id).IsWindowEnabled()) << id;
    // The model has none of auto image, image enhance, wide angle and the preview modes.
    for (UINT id :
        {P::IDC_AUTO_IMAGE, P::IDC_IMAGE_ENHANCE, P::IDC_WIDE_ANGLE, P::IDC_MACRO, P::IDC_INFINITE})
        EXPECT_FALSE(panel.Button(id).IsWindowEnabled()) << id;
    // Auto focus depends on a feature bit of the model, so the expected state is taken from the
    // controller rather than fixed here.
    EXPECT_EQ(panel.Button(P::IDC_AUTO_FOCUS).IsWindowEnabled(), (c.GetDocCamModelFeature(0) & 0x4) != 0);

    // Frozen: every camera button but freeze goes grey, and freeze is drawn pressed.
    c.m_freeze = 1;
    panel.UpdateFromCamera();
    for (UINT id : {P::IDC_ZOOM_IN, P::IDC_ZOOM_OUT, P::IDC_ZOOM_RESET, P::IDC_BRIGHTNESS_UP, P::IDC_EFFECT,
             P::IDC_ROTATE, P::IDC_AUTO_FOCUS})
        EXPECT_FALSE(panel.Button(id).IsWindowEnabled()) << id;
    // Freeze has to stay enabled, or a frozen camera could not be released from the panel.
    EXPECT_TRUE(panel.Button(P::IDC_FREEZE).IsWindowEnabled());
    EXPECT_TRUE(panel.Button(P::IDC_FREEZE).m_bChecked);
    c.m_freeze = 0;
    panel.UpdateFromCamera();
    EXPECT_FALSE(panel.Button(P::IDC_FREEZE).m_bChecked);
    EXPECT_TRUE(panel.Button(P::IDC_ZOOM_IN).IsWindowEnabled());

    for (CHoverPNGButton& button : panel.m_buttons) {
        const std::vector<ShownText> shown = button.ShownTexts();
        // Stops here unless there is exactly one text, because the checks below index the first
        // one.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_FALSE(shown[0].text.isEmpty());
        EXPECT_TRUE(TextFit::Fits(shown[0].text, shown[0].font, shown[0].box, shown[0].flags))
            << shown[0].text.toStdString() << " in " << shown[0].box.width() << "x" << shown[0].box.height()
            << " at " << shown[0].font.pixelSize() << "px";
    }
}

TEST_F(CameraButtonsTest, WhileARemoteCameraIsShownTheButtonsDriveItAndTheIndicatorReadsIt)
{
    Attach(0x61);
    RemoteCamera shared;
    shared.status.zoomRatio = 2.0f;
    shared.status.colorEffect = 1;
    // Three things make the remote camera the active one: the controller's target for commands,
    // the host's remote pointer for status, and the local camera reported as not running.
    camera->SetCameraRemote(&shared);
    remote = &shared;
    localRunning = false;
    // From here on the local camera may see inquiries only, which the loop at the end checks.
    device->ClearExchanges();
    using P = CDoccamControlPanel;
    Press(P::IDC_ZOOM_IN);
    // The ratio comes from the remote record, which the press leaves at 2.0.
    EXPECT_EQ(IndicatorText(panel.m_nIndicatorItem, panel.CurrentValues()), "Zoom 2.00");
    Press(P::IDC_ROTATE);
    Press(P::IDC_EFFECT); // black and white on the remote camera: negative next
    // The effect is sent as the wanted state, not as a step: the record says 1, so the next one is
    // 2.
    EXPECT_THAT(shared.Take(3), ::testing::ElementsAre("+ 0", "t 0", "E 2"));

    // A frozen remote camera still hears freeze, and the buttons but freeze go grey.
    shared.status.frozen = 1;
    Press(P::IDC_FREEZE);
    EXPECT_THAT(shared.Take(1), ::testing::ElementsAre("f 0"));
    panel.UpdateFromCamera();
    EXPECT_TRUE(panel.Button(P::IDC_FREEZE).m_bChecked);
    EXPECT_TRUE(panel.Button(P::IDC_FREEZE).IsWindowEnabled());
    EXPECT_FALSE(panel.Button(P::IDC_ZOOM_IN).IsWindowEnabled());
    EXPECT_EQ(IndicatorText(4, panel.CurrentValues()), "Freeze On");
    for (const auto& e : device->Exchanges())
        EXPECT_TRUE(e.inquiry) << "the local camera took no command";
    // The remote camera is a local of this test, so the controller must let go of it before it is
    // destroyed.
    camera->SetCameraRemote(nullptr);
}

} // namespace
} // namespace viewer

namespace viewer {
namespace {

// The pan overlay over the same controller: one click is one step, and the buttons rest for
// 200 ms after it.
TEST_F(CameraButtonsTest, APanClickIsOneStepAndTheButtonsRestAfterIt)
{
    Attach(0x61);
    CPanDialog pan(skin, *camera);
    ASSERT_TRUE(pan.CreatePanel(nullptr));
    // Gives all the commands since the last clear, not just the newest, so an unchanged result
    // means that nothing more was sent.
    const auto sent = [&] {
        std::vector<usb::SimulatedCamera::Exchange> commands;
        for (const auto& e : device->Exchanges())
            if (!e.inquiry)
                commands.push_back(e);
        return SentCommands(commands);
    };
    device->ClearExchanges();
    pan.SendMessage(WM_COMMAND, CPanDialog::IDC_LEFT);
    const std::string first = sent();
    EXPECT_FALSE(first.empty()) << "the step reaches the camera";
    // Clicks during the rest are dropped, not queued: after the rest, one more click must bring
    // the total to exactly two steps.
    pan.SendMessage(WM_COMMAND, CPanDialog::IDC_LEFT);
    pan.SendMessage(WM_COMMAND, CPanDialog::IDC_UP);
    EXPECT_EQ(sent(), first) << "nothing more while the buttons rest";
    // Pumps events while it waits, so that the end of the rest can be noticed.
    EXPECT_TRUE(suitetest::PumpUntil([&] { return !pan.Resting(); }, 2000));
    pan.SendMessage(WM_COMMAND, CPanDialog::IDC_LEFT);
    EXPECT_EQ(sent(), first + first) << "the next click is the next step";

    // Shown over the view's lower-left corner while the pointer is there, hidden after.
    const RECT view{100, 50, 740, 530};
    pan.FollowPointer(POINT{130, 480}, view);
    EXPECT_TRUE(pan.IsWindowVisible());
    // The pad stands 15 pixels in from the view's left edge and 90 above its bottom: 100 + 15 and
    // 530 - 90.
    EXPECT_EQ(pan.GetWindowRect().left, 115);
    EXPECT_EQ(pan.GetWindowRect().top, 440);
    pan.FollowPointer(POINT{300, 300}, view);
    EXPECT_FALSE(pan.IsWindowVisible());
    pan.DestroyWindow();
}

} // namespace
} // namespace viewer
