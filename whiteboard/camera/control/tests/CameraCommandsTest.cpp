// The camera controller's commands on the simulated cameras, and to a shared remote camera
// over a command connection.
#include "camera/sdk/ZynDocCamController.h"
#include "platform/net/Tcp.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/control/CameraRemote.h"
#include "whiteboard/camera/control/tests/CameraControllerRig.h"
#include "whiteboard/camera/control/tests/RemoteCamera.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/panels/tests/RemoteCameraEnd.h"
#include "whiteboard/camera/sharing/BinaryDecoder.h"
#include "whiteboard/camera/sharing/CmdClient.h"
#include "whiteboard/camera/sharing/CmdHandlers.h"
#include "whiteboard/camera/sharing/CmdServer.h"
#include "whiteboard/camera/sharing/LxCommands.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <limits>
#include <mutex>
#include <netinet/in.h>
#include <thread>

namespace {

using Exchange = usb::SimulatedCamera::Exchange;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Replaces the controller's pause hook with one that notes the length asked for and runs the
// continuation at once on the same thread. A command that would wait therefore finishes before its
// call returns, and the tests check the waits in pauses instead of sitting through them.
class CameraCommandsTest : public ::testing::Test, public CameraControllerRig {
protected:
    void SetUp() override
    {
        camera->m_cameraCommandPause = [this](DWORD ms, CameraController::CommandContinuation then) {
            pauses.push_back(ms);
            then();
        };
    }
    // The controller started on the rig's camera, its capture stopped again so that no frame
    // or status report changes its cache, and the cache read afresh from the camera.
    ZynDocCamController& Attach()
    {
        ZynDocCamController& c = StartQuiet();
        c.Stop();
        c.GetAllConfig();
        return c;
    }

    std::vector<DWORD> pauses;
};

using Operation = void (CameraController::*)();

// The rows run in order on one camera and its cache, so a toggle's bytes depend on the rows before
// it: the first freeze row sends A9 1 and the second, finding the camera frozen, sends A9 0.
TEST_F(CameraCommandsTest, EachCommandSendsItsBytesToAChannelCamera)
{
    auto device = rig.UseChannelCamera(0x61);
    Attach();
    struct Case {
        Operation operation;
        const char* sent; // code and parameters in hexadecimal; '?' marks an inquiry
    };
    // SentCommands prints the code in hexadecimal but the three parameters in decimal, so "AA 48 0
    // 0;" carries the byte 0x30 and "AA 255 0 0;" the byte 0xFF.
    const Case cases[] = {
        {&CameraController::CamBrightnessUp, "AB 0 0 0;"},
        {&CameraController::CamBrightnessDown, "AB 1 0 0;"},
        {&CameraController::CamContrastUp, "AC 0 0 0;"},
        {&CameraController::CamContrastDown, "AC 1 0 0;"},
        {&CameraController::CamPreviewMode4, "C2 4 0 0;"},
        {&CameraController::CamNegative, "B0 2 0 0;"},
        {&CameraController::CamColor, "B0 0 0 0;"},
        {&CameraController::CamBlackWhite, "B0 1 0 0;"},
        {&CameraController::CamExposureDown, "B2 3 1 1;"},
        {&CameraController::CamExposureUp, "B2 3 0 0;"},
        {&CameraController::CamPanUp, "B3 0 0 0;?45 0 0 0;"},
        {&CameraController::CamPanLeft, "B5 0 0 0;?44 0 0 0;"},
        {&CameraController::CamZoomIn, "AA 48 0 0;?61 0 0 0;?43 0 0 0;?3A 0 0 0;?44 0 0 0;?45 0 0 0;"},
        {&CameraController::CamZoomOut, "AA 49 0 0;?61 0 0 0;?43 0 0 0;?3A 0 0 0;?44 0 0 0;?45 0 0 0;"},
        {&CameraController::CamZoomReset, "AA 255 0 0;"},
        {&CameraController::CamToggleExposureMode, "B2 1 0 0;"},
        {&CameraController::CamToggleWhiteBalanceAuto, "B1 1 0 0;"},
        {&CameraController::CamWBRedDown, "B1 2 1 1;"},
        {&CameraController::CamWBRedUp, "B1 2 0 0;"},
        {&CameraController::CamWBBlueDown, "B1 3 1 1;"},
        {&CameraController::CamWBBlueUp, "B1 3 0 0;"},
        // The model has neither auto image nor image enhancement.
        {&CameraController::CamToggleAutoImage, ""},
        {&CameraController::CamToggleImageEnhance, ""},
        {&CameraController::CamToggleFreeze, "?39 0 0 0;A9 1 0 0;"},
        {&CameraController::CamToggleFreeze, "?39 0 0 0;A9 0 0 0;"},
    };
    int row = 0;
    for (const Case& c : cases) {
        device->ClearExchanges();
        (camera.get()->*c.operation)();
        EXPECT_EQ(SentCommands(device->Exchanges()), c.sent) << "row " << row++;
    }
    // The pan and zoom re-reads are left out while the camera keeps its status current.
    camera->Controller()->IsFrozen(1);
    // A nonzero result stands for a status update that has answered. The zoom then sends its AA
    // command alone, where the same command in the table was followed by five inquiries.
    camera->LiveImage().m_nStatusResult = 1;
    device->ClearExchanges();
    camera->CamPanDown();
    camera->CamZoomIn();
    EXPECT_EQ(SentCommands(device->Exchanges()), "B4 0 0 0;AA 48 0 0;");
    // Covers the whole test: the zooms in the table and the one just above also ran without asking
    // for a wait.
    EXPECT_THAT(pauses, IsEmpty());
}

// The freeze is written straight into the cache, so the commands have to decide from m_freeze
// alone. Even an inquiry to the camera would fail the test, since the exchange list must stay
// empty.
TEST_F(CameraCommandsTest, AFrozenCameraNeitherZoomsNorRotatesNorFocuses)
{
    auto device = rig.UseChannelCamera(0x61);
    ZynDocCamController& c = Attach();
    c.m_freeze = 1;
    device->ClearExchanges();
    for (Operation operation : {&CameraController::CamZoomIn, &CameraController::CamZoomOut,
             &CameraController::CamZoomReset, &CameraController::CamRotate, &CameraController::CamAutoFocus})
        (camera.get()->*operation)();
    EXPECT_THAT(device->Exchanges(), IsEmpty());
}

TEST_F(CameraCommandsTest, ThePlainUvcCameraKeepsFreezeEffectAndModesInTheProgram)
{
    auto uvc = rig.UseUvcCamera();
    ZynDocCamController& c = Attach();
    ASSERT_TRUE(c.m_isQuorUvc);
    // Kept so that the second toggle can be checked against the state the camera started in, not
    // against an assumed zero.
    const BYTE freeze = c.m_freeze;
    uvc->ClearRegisterWrites();
    camera->CamToggleFreeze();
    EXPECT_EQ(c.m_freeze, 1);
    camera->CamToggleFreeze();
    EXPECT_EQ(c.m_freeze, freeze);
    EXPECT_THAT(uvc->RegisterWrites(), IsEmpty()) << "no camera command";

    // One step is 5 units of the driver's control. Up once gives brightness + 5, then down twice
    // takes off 10, which leaves brightness - 5; the starting value must lie at least one step
    // from both ends of the range.
    const long brightness = uvc->GetControl(capture::VideoControl::Brightness).value;
    camera->CamBrightnessUp();
    EXPECT_EQ(uvc->GetControl(capture::VideoControl::Brightness).value, brightness + 5);
    camera->CamBrightnessDown();
    camera->CamBrightnessDown();
    EXPECT_EQ(uvc->GetControl(capture::VideoControl::Brightness).value, brightness - 5);

    camera->CamBlackWhite();
    EXPECT_EQ(c.m_effect, 1);
    camera->CamColor();
    EXPECT_EQ(c.m_effect, 0);

    // The mode counts the opposite way to the register bit: m_wbMode 0 goes with bit 0x02 of
    // register 0x380 set, and m_wbMode 1 with the bit cleared. Setting 0 first fixes which way the
    // first toggle goes.
    c.m_wbMode = 0;
    camera->CamToggleWhiteBalanceAuto();
    EXPECT_EQ(c.m_wbMode, 1);
    EXPECT_EQ(uvc->Register(0x380) & 0x02, 0) << "automatic white balance off";
    camera->CamToggleWhiteBalanceAuto();
    EXPECT_EQ(c.m_wbMode, 0);
    EXPECT_EQ(uvc->Register(0x380) & 0x02, 0x02);

    c.m_exposureMode = 0;
    camera->CamToggleExposureMode();
    EXPECT_EQ(c.m_exposureMode, 1);
    camera->CamToggleExposureMode();
    EXPECT_EQ(c.m_exposureMode, 0);
}

// Each block puts another kind of camera on the rig and attaches the same controller to it again,
// so the three ways of turning are checked one after another on a single controller.
TEST_F(CameraCommandsTest, RotationFollowsTheModelsWayOfTurning)
{
    {
        // No quarter turns: a half turn on and off, the cache following only success.
        auto device = rig.UseChannelCamera(0x31);
        ZynDocCamController& c = Attach();
        std::vector<int> rotations;
        for (int i = 0; i < 3; ++i) {
            camera->CamRotate();
            rotations.push_back(c.m_rotate);
        }
        EXPECT_THAT(rotations, ElementsAre(2, 0, 2));
        // The cache stands at 2 here, so a successful turn would bring it to 0. Staying at 2 shows
        // that the failed command changed nothing.
        device->FailNext(1);
        camera->CamRotate();
        EXPECT_EQ(c.m_rotate, 2) << "a failed command leaves the cache";
    }
    {
        // Quarter turns: 1, 2, 3, 0.
        auto device = rig.UseChannelCamera(0x61);
        ZynDocCamController& c = Attach();
        std::string sent;
        for (int i = 0; i < 4; ++i) {
            device->ClearExchanges();
            camera->CamRotate();
            sent += SentCommands(device->Exchanges());
            // Reads the rotation back from the camera before the next turn. It comes after the
            // sent bytes were collected, and the next pass clears the exchanges, so its own
            // traffic never reaches the expected string.
            c.GetRotateConfig();
        }
        EXPECT_EQ(sent, "AE 1 0 0;AE 2 0 0;AE 3 0 0;AE 0 0 0;");
    }
    {
        // The program turns the UVC camera's picture itself, by half turns.
        auto uvc = rig.UseUvcCamera();
        Attach();
        CameraFramePath& live = camera->LiveImage();
        // Here the turn is kept in the frame path's rotation step and not in the controller's
        // cache. The step counts quarter turns, so a half turn is 2 and the next one returns to 0.
        std::vector<int> steps;
        for (int i = 0; i < 3; ++i) {
            camera->CamRotate();
            steps.push_back(live.m_nRotationStep);
        }
        EXPECT_THAT(steps, ElementsAre(2, 0, 2));
    }
}

// The wait depends on direction, zoom size and adapt motion together. Zooming in waits 200 ms at
// 188 and 190 with adapt motion off, but not at 201; zooming out waits at 105 with adapt motion
// on, but not at 111. With adapt motion the other way round neither waits.
TEST_F(CameraCommandsTest, ZoomWaitsAtTheOpticalDigitalEdge)
{
    auto device = rig.UseChannelCamera(0x61);
    ZynDocCamController& c = Attach();
    struct Case {
        Operation operation;
        int zoom;
        BYTE adaptMotion;
        std::vector<DWORD> pauses;
    };
    const Case cases[] = {
        {&CameraController::CamZoomIn, 190, 0, {200}},
        {&CameraController::CamZoomIn, 188, 0, {200}},
        {&CameraController::CamZoomIn, 201, 0, {}},
        {&CameraController::CamZoomIn, 190, 1, {}},
        {&CameraController::CamZoomOut, 105, 1, {200}},
        {&CameraController::CamZoomOut, 111, 1, {}},
        {&CameraController::CamZoomOut, 105, 0, {}},
    };
    for (const Case& z : cases) {
        pauses.clear();
        c.m_zoomSize = z.zoom;
        c.m_adaptMotion = z.adaptMotion;
        // Set before each zoom so that the zero expected afterwards can only come from the
        // command, whether or not it waited.
        c.m_zoomLinear = 1;
        camera->LiveImage().m_nStatusResult = 1; // the cache stays as set
        (camera.get()->*z.operation)();
        EXPECT_EQ(pauses, z.pauses) << z.zoom << " " << int(z.adaptMotion);
        EXPECT_EQ(c.m_zoomLinear, 0);
    }
    // The frame path's status update saw adapt motion change during the zoom: half a
    // second more.
    camera->m_cameraCommandPause = [&](DWORD ms, CameraController::CommandContinuation then) {
        pauses.push_back(ms);
        c.m_adaptMotion = 1;
        then();
    };
    c.m_adaptMotion = 0;
    c.m_zoomSize = 190;
    pauses.clear();
    camera->CamZoomIn();
    EXPECT_THAT(pauses, ElementsAre(200, 500));
}

// The codes reach the same camera commands as the menu operations. For white balance, B and W step
// blue up and down while N and C step red up and down, as the bytes in the first test's table
// show. An effect argument of 7 gives the negative, just as 2 would name it in the camera's own
// command.
TEST_F(CameraCommandsTest, ADocCamCmdRunsTheOperationItNames)
{
    auto device = rig.UseChannelCamera(0x61);
    Attach();
    struct Case {
        BYTE code;
        BYTE argument;
        const char* sent;
    };
    const Case cases[] = {
        {'E', 0, "B0 0 0 0;"},
        {'E', 1, "B0 1 0 0;"},
        {'E', 7, "B0 2 0 0;"},
        {'c', 0, "B0 0 0 0;"},
        {'b', 200, ""}, // the channel camera steps its brightness one command at a time
        {'M', 0, "B1 4 0 0;"},
        {'g', 0, "AC 0 0 0;"},
        {'d', 0, "AC 1 0 0;"},
        {'B', 0, "B1 3 0 0;"},
        {'C', 0, "B1 2 1 1;"},
        {'N', 0, "B1 2 0 0;"},
        {'W', 0, "B1 3 1 1;"},
        {'r', 0, "AA 255 0 0;"},
        {'P', 0, ""}, // no such mode
        {'P', 6, "C2 6 0 0;"},
        {'Z', 0, ""},
    };
    for (const Case& c : cases) {
        device->ClearExchanges();
        camera->RunDocCamCmd(c.code, c.argument);
        // How many steps the brightness row sends depends on where the camera's brightness
        // started, so its bytes are not compared; the row only runs the command.
        if (c.code != 'b') {
            EXPECT_EQ(SentCommands(device->Exchanges()), c.sent) << c.code;
        }
    }
}

// The far end of a command connection, and the sharing panel's side that reaches it.
TEST_F(CameraCommandsTest, AConnectedRemoteCameraHearsTheCodesAndTheLocalOneStaysStill)
{
    auto device = rig.UseChannelCamera(0x61);
    Attach();
    RemoteCamera remote;
    ASSERT_TRUE(remote.CommandClient()->Connected());
    camera->SetCameraRemote(&remote);
    device->ClearExchanges();
    for (Operation operation :
        {&CameraController::CamContrastUp, &CameraController::CamContrastDown,
            &CameraController::CamPreviewMode5, &CameraController::CamNegative, &CameraController::CamColor,
            &CameraController::CamBlackWhite, &CameraController::CamFocusNear, &CameraController::CamFocusFar,
            &CameraController::CamExposureDown, &CameraController::CamExposureUp, &CameraController::CamPanUp,
            &CameraController::CamPanDown, &CameraController::CamPanLeft, &CameraController::CamPanRight})
        (camera.get()->*operation)();
    EXPECT_EQ(camera->SendDocCamCommand('+'), 1);
    // Fourteen operations and the direct '+' make the fifteen codes. They are compared in the
    // order sent, so a lost, doubled or swapped code shows up.
    EXPECT_THAT(remote.Take(15),
        ElementsAre("g 0", "d 0", "P 5", "E 2", "E 0", "E 1", "F 0", "R 0", "D 0", "I 0", "^ 0", "v 0", "< 0",
            "> 0", "+ 0"));
    EXPECT_THAT(device->Exchanges(), IsEmpty());

    // Brightness goes as the remote camera's value one step on, within 0 to 255.
    struct Case {
        float brightness;
        Operation operation;
        const char* sent;
    };
    // The step is 5, the result is held to 0 to 255 and the fraction is dropped: 252 + 5 = 257
    // goes as 255, 3.7 - 5 as 0, and 100.9 + 5 = 105.9 as 105. The last two rows matter because
    // converting a NaN or a float too large for the integer type is undefined in C++, so the
    // limits must be applied before the conversion.
    const Case cases[] = {
        {252.0f, &CameraController::CamBrightnessUp, "b 255"},
        {0.0f, &CameraController::CamBrightnessDown, "b 0"},
        {3.7f, &CameraController::CamBrightnessDown, "b 0"},
        {100.9f, &CameraController::CamBrightnessUp, "b 105"},
        {100.9f, &CameraController::CamBrightnessDown, "b 95"},
        {-20.0f, &CameraController::CamBrightnessUp, "b 0"},
        {1e30f, &CameraController::CamBrightnessUp, "b 255"},
        {std::numeric_limits<float>::quiet_NaN(), &CameraController::CamBrightnessUp, "b 0"},
    };
    for (const Case& c : cases) {
        // The command has to take the remote camera's latest reported value each time; a value
        // remembered from the row before would give the wrong number.
        remote.status.brightness = c.brightness;
        (camera.get()->*c.operation)();
        EXPECT_THAT(remote.Take(1), ElementsAre(c.sent)) << c.brightness;
    }
}

// The two forms act on different paths. The repeated brightness step is seen at the local camera,
// where one command sends its bytes twice; the dropped mode is seen at the remote one, where modes
// 4, 5 and 6 all arrive as "P 0" instead of, say, "P 5".
TEST_F(CameraCommandsTest, TheViewersFormsRepeatTheBrightnessStepAndSendPreviewModesWithoutTheirMode)
{
    auto device = rig.UseChannelCamera(0x61);
    Attach();
    camera->m_commandForms.brightnessRepeated = true;
    camera->m_commandForms.previewModeArgument = false;
    device->ClearExchanges();
    camera->CamBrightnessUp();
    camera->CamBrightnessDown();
    EXPECT_EQ(SentCommands(device->Exchanges()), "AB 0 0 0;AB 0 0 0;AB 1 0 0;AB 1 0 0;");

    RemoteCamera remote;
    camera->SetCameraRemote(&remote);
    camera->CamPreviewMode4();
    camera->CamPreviewMode5();
    camera->CamPreviewMode6();
    EXPECT_THAT(remote.Take(3), ElementsAre("P 0", "P 0", "P 0"));
}

// It is the remote camera's reported freeze that counts. Contrast, exposure, pan and preview mode
// are then not sent to it but act on the local camera, while brightness, effects and freeze still
// travel.
TEST_F(CameraCommandsTest, AFrozenCameraTakesOnlyBrightnessEffectsAndFreeze)
{
    auto device = rig.UseChannelCamera(0x61);
    Attach();
    RemoteCamera remote;
    remote.status.frozen = 1;
    remote.status.brightness = 50;
    camera->SetCameraRemote(&remote);
    device->ClearExchanges();
    camera->CamContrastUp();
    camera->CamExposureUp();
    camera->CamPanUp();
    camera->CamPreviewMode4();
    EXPECT_EQ(SentCommands(device->Exchanges()), "AC 0 0 0;B2 3 0 0;B3 0 0 0;?45 0 0 0;C2 4 0 0;")
        << "the local camera";
    camera->CamBrightnessUp();
    camera->CamNegative();
    // A direct command has no local fallback: a refused code returns 0 and goes nowhere, a sent
    // one returns 1. The list taken next would show a '+' that slipped through between "E 2" and
    // "f 0".
    EXPECT_EQ(camera->SendDocCamCommand('+'), 0);
    EXPECT_EQ(camera->SendDocCamCommand('f'), 1);
    EXPECT_THAT(remote.Take(3), ElementsAre("b 55", "E 2", "f 0"));
}

TEST_F(CameraCommandsTest, TheLocalCameraActsWhileItIsChosenOrARemoteRequestIsApplied)
{
    auto device = rig.UseChannelCamera(0x61);
    Attach();
    RemoteCamera remote;
    camera->SetCameraRemote(&remote);
    // Each pass sets just one reason to stay local: the local camera is chosen, a remote request
    // is being applied, or the connection is down. Any one of them must be enough, and a direct
    // command then returns 0.
    for (int state = 0; state < 3; ++state) {
        remote.localChosen = state == 0;
        remote.applyingInput = state == 1;
        remote.connected = state != 2;
        device->ClearExchanges();
        camera->CamNegative();
        EXPECT_EQ(camera->SendDocCamCommand('f'), 0);
        EXPECT_EQ(SentCommands(device->Exchanges()), "B0 2 0 0;") << state;
    }
    EXPECT_THAT(remote.Take(1), IsEmpty());
}

TEST_F(CameraCommandsTest, AutoFocusRunsBesideTheUiThreadAndEndsBeforeTheCameraGoes)
{
    auto uvc = rig.UseUvcCamera();
    Attach();
    camera->CamAutoFocus();
    camera->CamAutoFocus();
    // Destroying the controller has to wait for both focus runs, which is why the counts are read
    // only afterwards. The simulated camera outlives it through the test's own pointer, and a
    // count of 2 shows that neither request was dropped.
    camera.reset();
    EXPECT_EQ(uvc->FocusGroups().first, 2);
    EXPECT_EQ(uvc->ProtocolErrors(), 0) << "the two runs never mixed their register sequences";
}

TEST_F(CameraCommandsTest, AdaptMotionChangesOnlyWhereTheCameraAllowsIt)
{
    // The start asks the camera for its features: this one announces image enhancement.
    auto device = rig.UseChannelCamera(0x68);
    // The reply must be in place before Attach, because the features are asked for at the start.
    // Bit 0x20000 of the model features, checked below, is the one that stands for image
    // enhancement.
    device->SetReply('N', {'N', 0xDE, 0, 0, 0, 0});
    ZynDocCamController& c = Attach();
    ASSERT_TRUE(c.GetDocCamModelFeature(0) & 0x20000);
    c.m_modelFamily = 1; // the program enhances the picture itself
    struct Case {
        BYTE power, intExt, flagB;
        int enhance;
    };
    // The first row has all three settings clear and lets the enhancement come on; each other row
    // sets one of them, which alone must keep it off. Setting adapt motion and toggling the
    // enhancement are held to the same condition.
    for (const Case& k : {Case{0, 0, 0, 1}, Case{1, 0, 0, 0}, Case{0, 1, 0, 0}, Case{0, 0, 1, 0}}) {
        c.m_power = k.power;
        c.m_intExt = k.intExt;
        c.m_flagB = k.flagB;
        camera->LiveImage().m_bImageEnhance = 0;
        camera->CamSetAdaptMotion(1);
        EXPECT_EQ(camera->LiveImage().m_bImageEnhance, k.enhance);
        // Put back to the same values for every row, so that the toggle starts from one known
        // state whatever the command before it did.
        c.m_flagA = 0;
        c.m_flagE = 0;
        camera->LiveImage().m_bImageEnhance = 0;
        camera->CamToggleImageEnhance();
        EXPECT_EQ(camera->LiveImage().m_bImageEnhance, k.enhance);
    }
    // Wide angle on switches the enhancement off first.
    c.m_power = c.m_intExt = c.m_flagB = 0;
    c.m_flagA = 1;
    c.m_flagE = 0;
    // Starts at 1 so that the 0 expected below can only come from the wide angle toggle.
    camera->LiveImage().m_bImageEnhance = 1;
    device->ClearExchanges();
    camera->CamToggleWideAngle();
    EXPECT_EQ(camera->LiveImage().m_bImageEnhance, 0);
}

TEST_F(CameraCommandsTest, ImageEnhanceWithWideAngleWarnsOncePerSwitchAndNeverTwiceAtOnce)
{
    // A camera that announces image enhancement.
    rig.UseChannelCamera(0x68)->SetReply('N', {'N', 0xDE, 0, 0, 0, 0});
    CWnd window;
    board.window = &window;
    ZynDocCamController& c = Attach();
    int boxes = 0;
    // The presenter answers in place of a real box and runs inside the toggle that raised it. The
    // toggle it calls itself therefore arrives while the first is still unfinished; if that one
    // warned too, the presenter would call itself without end instead of leaving the count at 1.
    SetMessageBoxPresenter([&](CWnd* owner, const QString& text, const QString& caption, UINT) {
        ++boxes;
        EXPECT_EQ(owner, &window);
        EXPECT_EQ(caption, "warning");
        EXPECT_EQ(text, "Select Image Enhance mode OFF will automatically deactivate Wide Angle.");
        // A second switch while the box is open.
        c.m_flagA = 0;
        camera->CamToggleImageEnhance();
        return IDOK;
    });
    ASSERT_TRUE(c.GetDocCamModelFeature(0) & 0x20000) << std::hex << c.GetDocCamModelFeature(0);
    c.m_flagA = 0;
    c.m_flagE = 1;
    camera->CamToggleImageEnhance();
    EXPECT_EQ(boxes, 1);
    // Restores the state in which the first switch warned, so that a second box depends only on
    // the first having been closed.
    c.m_flagA = 0;
    camera->CamToggleImageEnhance();
    EXPECT_EQ(boxes, 2) << "the answered box lets the next switch warn";
    c.m_flagE = 0;
    c.m_flagA = 0;
    camera->CamToggleImageEnhance();
    EXPECT_EQ(boxes, 2) << "no wide angle, no warning";
    // The presenter holds references to this test's locals, so it has to be taken out before they
    // go; a later message box would otherwise call into a finished test.
    SetMessageBoxPresenter({});
}

} // namespace
