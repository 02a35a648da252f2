/*
 * Checks picture, exposure, white balance and focus control on a simulated UVC camera of two
 * kinds, one reached by a register window and one by register sequences. A test presets registers
 * or standard controls directly on the simulated camera, calls the controller, then compares the
 * registers, the write log or the controller's cached fields. Attach has to come first because it
 * creates both the camera and the controller. The camera is added with no command path, so these
 * settings cannot travel as ordinary commands.
 */
#include "camera/sdk/ZynDocCamController.h"
#include "camera/sdk/tests/CameraRig.h"
#include "platform/capture/SimulatedUvcCamera.h"

#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Controller = ZynDocCamController;
using Kind = capture::SimulatedUvcCamera::Kind;
using capture::ControlMode;
using capture::VideoControl;
using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

// One of the maker's UVC cameras of either kind, with its controls and extension unit.
class MakerUvc : public testing::Test {
protected:
    // The product number has to agree with the simulated kind: 0x0201 goes with register sequences
    // and 0x0202 with the register window.
    void Attach(Kind kind)
    {
        uvc = std::make_shared<capture::SimulatedUvcCamera>(kind);
        rig.UseDeviceEnum("DeviceEnum-names.ini");
        rig.Capture().Add(u"Board Camera UVC", 0x2C3A, kind == Kind::RegisterSequences ? 0x0201 : 0x0202,
            std::make_shared<usb::SimulatedCamera>(0x61),
            capture::SimulatedCaptureDevices::CommandPath::None);
        // Index 0 is the device just added. The controls are tied to it before the controller is
        // built and attached.
        rig.Capture().SetUvcCamera(0, uvc);
        controller = std::make_unique<Controller>();
        ASSERT_TRUE(controller->m_isQuorUvc);
        ASSERT_EQ(controller->AttachDevice(0, 1), 1);
    }

    // Kind 2 white balance in manual, so the gains may be set.
    void ManualWhiteBalance() { uvc->SetRegister(0xF000, 0x20); }
    // The gain is split over two registers, low byte first: 990 is 0x3DE, so 0x3056 gets 0xDE and
    // 0x3057 gets 0x03.
    void SetRed(int gain)
    {
        uvc->SetRegister(0x3056, uint8_t(gain));
        uvc->SetRegister(0x3057, uint8_t(gain >> 8));
    }
    int Red() const { return uvc->Register(0x3056) | uvc->Register(0x3057) << 8; }

    CameraRig rig;
    std::shared_ptr<capture::SimulatedUvcCamera> uvc;
    std::unique_ptr<Controller> controller;
};

TEST_F(MakerUvc, RegisterWindowExposureStopsAtItsEnds)
{
    Attach(Kind::RegisterWindow);
    ASSERT_EQ(controller->SetExposureMode(1), 1); // manual
    struct Case {
        uint8_t value;
        int up;
        int result;
        Writes writes;
    };
    // The value runs from 0 to 17 in steps of one. A step beyond either end returns 0 and writes
    // nothing, while a valid step makes exactly one write.
    const Case cases[] = {
        {17, 1, 0, {}},
        {16, 1, 1, {{0xE003, 17}}},
        {0, 0, 0, {}},
        {1, 0, 1, {{0xE003, 0}}},
    };
    for (const Case& c : cases) {
        uvc->SetRegister(0xE003, c.value);
        // The log is emptied for every case because the comparison is with the whole list of
        // writes.
        uvc->ClearRegisterWrites();
        EXPECT_EQ(controller->SetExposureManual(c.up), c.result) << int(c.value);
        EXPECT_EQ(uvc->RegisterWrites(), c.writes) << int(c.value);
    }
    uvc->SetRegister(0xE003, 9);
    EXPECT_EQ(controller->GetManualExposureConfig(), 1);
    EXPECT_EQ(controller->m_exposureManual, 53); // 9 of 17, rounded

    // Automatic exposure refuses manual steps and puts the camera's own value back.
    EXPECT_EQ(controller->SetExposureMode(0), 1);
    EXPECT_EQ(uvc->Register(0xE003), 6);
    // Drops what the mode change wrote, so a write from the refused step would stand out.
    uvc->ClearRegisterWrites();
    EXPECT_EQ(controller->SetExposureManual(1), 0);
    EXPECT_TRUE(uvc->RegisterWrites().empty());
    EXPECT_EQ(controller->GetExposureModeConfig(), 1);
    EXPECT_EQ(controller->m_exposureMode, 0);
}

TEST_F(MakerUvc, RegisterWindowGainSteps)
{
    Attach(Kind::RegisterWindow);
    ManualWhiteBalance();
    struct Case {
        int gain;
        int up;
        int result;
        int after;
    };
    // A step is 40, cut off at 0 and 1023: 500 gives 540 or 460, 990 up gives 1023 rather than
    // 1030, and 30 down gives 0. Only a step that starts at the limit returns 0.
    for (const Case& c : {Case{990, 1, 1, 1023}, Case{1023, 1, 0, 1023}, Case{30, 0, 1, 0}, Case{0, 0, 0, 0},
             Case{500, 1, 1, 540}, Case{500, 0, 1, 460}}) {
        SetRed(c.gain);
        EXPECT_EQ(controller->SetWBRed(c.up), c.result) << c.gain;
        EXPECT_EQ(Red(), c.after) << c.gain;
    }
    // New gains are applied through bit 1 of 0x3000.
    EXPECT_EQ(uvc->Register(0x3000) & 0x02, 0x02);
    // The cached gains are percentages of 1023. Blue is set to 0x3FF, which is 1023 and reads as
    // 100, and red at 512 reads as 50.
    uvc->SetRegister(0x3050, 0xFF);
    uvc->SetRegister(0x3051, 0x03);
    SetRed(512);
    EXPECT_EQ(controller->GetWhiteBalanceConfig(), 1);
    EXPECT_EQ(controller->m_wbRed, 50);
    EXPECT_EQ(controller->m_wbBlue, 100);
}

TEST_F(MakerUvc, RegisterWindowGainsNeedManualWhiteBalance)
{
    Attach(Kind::RegisterWindow);
    // The camera is still in automatic white balance here, so the blue step has to be refused
    // without a register write.
    uvc->ClearRegisterWrites();
    EXPECT_EQ(controller->SetWBBlue(1), 0);
    EXPECT_TRUE(uvc->RegisterWrites().empty());

    EXPECT_EQ(controller->SetWhiteBalanceAUTO(0), 1);
    EXPECT_EQ(uvc->Register(0xF000), 0x20);
    EXPECT_EQ(controller->GetWhiteBalanceModeConfig(), 1);
    // The cached mode runs opposite to the setter's argument: SetWhiteBalanceAUTO(0) selects
    // manual, which reads back as 1.
    EXPECT_EQ(controller->m_wbMode, 1);
    // Moves the red gain well away from 512, so that its return to 512 below can only come from
    // the restore.
    SetRed(100);
    EXPECT_EQ(controller->SetWBRed(1), 1);
    // Back to automatic: the gains the camera started with come back first.
    EXPECT_EQ(controller->SetWhiteBalanceAUTO(1), 1);
    EXPECT_EQ(Red(), 512);
    EXPECT_EQ(uvc->Register(0xF000), 0x00);
}

TEST_F(MakerUvc, RegisterSequenceSettings)
{
    Attach(Kind::RegisterSequences);
    // The member pointer lets one table run several setters, with the register's value before and
    // after the call.
    struct Case {
        uint16_t address;
        uint8_t before;
        int (Controller::*setter)(int);
        int argument;
        uint8_t after;
    };
    // Gains step by 10 within 0 to 255, so 250 up stops at 255 and 5 down stops at 0. In 0x380,
    // bit 1 selects automatic white balance and bit 0 automatic exposure: switching on the first
    // turns 0x01 into 0x03, and the second turns 0x02 into 0x03.
    const Case cases[] = {
        {0x32D, 250, &Controller::SetWBRed, 1, 255},
        {0x32D, 5, &Controller::SetWBRed, 0, 0},
        {0x331, 100, &Controller::SetWBBlue, 1, 110},
        {0x331, 100, &Controller::SetWBBlue, 0, 90},
        {0x380, 0x01, &Controller::SetWhiteBalanceAUTO, 1, 0x03},
        {0x380, 0x03, &Controller::SetWhiteBalanceAUTO, 0, 0xFD},
        {0x380, 0x02, &Controller::SetExposureMode, 0, 0x03},
        {0x380, 0x03, &Controller::SetExposureMode, 1, 0xFE},
    };
    for (const Case& c : cases) {
        uvc->SetRegister(c.address, c.before);
        // The outer parentheses are required, because a call binds more tightly than the member
        // pointer operator.
        EXPECT_EQ((controller.get()->*c.setter)(c.argument), 1) << std::hex << c.address;
        EXPECT_EQ(uvc->Register(c.address), c.after) << std::hex << c.address << " from " << int(c.before);
    }
    uvc->SetRegister(0x32D, 40);
    uvc->SetRegister(0x331, 60);
    // With 0x01, bit 1 is clear and m_wbMode reads 1 for manual, while bit 0 is set and
    // m_exposureMode reads 0 for automatic. The gains and the exposure of this kind are cached as
    // raw register values, not as percentages.
    uvc->SetRegister(0x380, 0x01);
    uvc->SetRegister(0x38E, 77);
    EXPECT_EQ(controller->GetWhiteBalanceConfig(), 1);
    EXPECT_EQ(controller->GetWhiteBalanceModeConfig(), 1);
    EXPECT_EQ(controller->GetExposureModeConfig(), 1);
    EXPECT_EQ(controller->GetManualExposureConfig(), 1);
    EXPECT_EQ(controller->m_wbRed, 40);
    EXPECT_EQ(controller->m_wbBlue, 60);
    EXPECT_EQ(controller->m_wbMode, 1);
    EXPECT_EQ(controller->m_exposureMode, 0);
    EXPECT_EQ(controller->m_exposureManual, 77);
    EXPECT_EQ(uvc->ProtocolErrors(), 0);
}

TEST_F(MakerUvc, RegisterSequenceExposureStepsStayInRange)
{
    Attach(Kind::RegisterSequences);
    struct Case {
        uint8_t a, b, c; // 0x381, 0x382, 0x38E
        int up;
        uint8_t afterA, afterB, afterC;
    };
    // All three values move by the same amount, so their differences are kept. The step is 10, or
    // less if the value nearest the limit has less room: with 240, 250 and 200 the 250 leaves only
    // 5, and all rise by 5. A value already at the limit stops all three.
    const Case cases[] = {
        {100, 120, 140, 1, 110, 130, 150},
        {240, 250, 200, 1, 245, 255, 205}, // the highest reaches 255, none wraps
        {246, 100, 100, 1, 255, 109, 109},
        {0xFF, 10, 10, 1, 0xFF, 10, 10},
        {30, 5, 20, 0, 25, 0, 15}, // the lowest reaches 0
        {50, 20, 3, 0, 47, 17, 0},
        {0, 50, 50, 0, 0, 50, 50},
    };
    for (const Case& c : cases) {
        uvc->SetRegister(0x381, c.a);
        uvc->SetRegister(0x382, c.b);
        uvc->SetRegister(0x38E, c.c);
        // Unlike the register window kind, this one returns 1 even when there is no room to move.
        EXPECT_EQ(controller->SetExposureManual(c.up), 1);
        EXPECT_EQ(uvc->Register(0x381), c.afterA) << int(c.a) << " " << int(c.b) << " " << int(c.c);
        EXPECT_EQ(uvc->Register(0x382), c.afterB) << int(c.a) << " " << int(c.b) << " " << int(c.c);
        EXPECT_EQ(uvc->Register(0x38E), c.afterC) << int(c.a) << " " << int(c.b) << " " << int(c.c);
        // The step runs in automatic exposure and leaves it manual.
        EXPECT_EQ(uvc->Register(0x380) & 0x01, 0);
    }
}

TEST_F(MakerUvc, RegisterSequenceExposureModeSavesThenRestores)
{
    Attach(Kind::RegisterSequences);
    uvc->SetRegister(0x38E, 11);
    uvc->SetRegister(0x381, 0xFF);
    uvc->SetRegister(0x382, 33);
    EXPECT_EQ(controller->SetExposureMode(1), 1);
    // Overwrites two of the registers while exposure is manual, so the old values can only return
    // if the switch to manual had saved them.
    uvc->SetRegister(0x38E, 90);
    uvc->SetRegister(0x382, 90);
    EXPECT_EQ(controller->SetExposureMode(0), 1);
    EXPECT_EQ(uvc->Register(0x38E), 11);
    EXPECT_EQ(uvc->Register(0x381), 0); // 0xFF is never kept
    EXPECT_EQ(uvc->Register(0x382), 33);
}

// Register sequences from two threads at once never mix on the camera.
TEST_F(MakerUvc, RegisterSequencesOfTwoThreadsDoNotInterleave)
{
    Attach(Kind::RegisterSequences);
    uvc->SetRegister(0x32D, 0);
    uvc->SetRegister(0x331, 77);
    // The count must stay even. Odd rounds step up, so the last one, 39, is a step up from 0 and
    // leaves the red gain at 10.
    constexpr int kRounds = 40;
    std::thread stepper([&] {
        for (int i = 0; i < kRounds; ++i)
            controller->SetWBRed(i % 2);
    });
    Controller& reader = *controller;
    int wrongBlue = 0;
    for (int i = 0; i < kRounds; ++i) {
        // Clears the cached value first, since a failed read would otherwise leave the previous 77
        // in place and pass.
        reader.m_wbBlue = -1;
        reader.GetWhiteBalanceBlueConfig();
        wrongBlue += reader.m_wbBlue != 77;
    }
    // The stepper has to finish before the error count and the final red gain are final.
    stepper.join();
    EXPECT_EQ(uvc->ProtocolErrors(), 0);
    EXPECT_EQ(wrongBlue, 0);
    EXPECT_EQ(uvc->Register(0x32D), 10); // the last step was up
}

TEST_F(MakerUvc, StandardPictureControls)
{
    Attach(Kind::RegisterWindow);
    Controller& c = *controller;
    EXPECT_EQ(c.GetBrightnessConfig(), 1);
    EXPECT_EQ(c.m_brightness, 128);
    c.GetBrightnessRange();
    c.GetContrastRange();
    EXPECT_EQ(c.m_brightnessMax, 255);
    EXPECT_EQ(c.m_contrastMax, 64);
    EXPECT_EQ(c.SetBrightness(1), 1);
    EXPECT_EQ(c.SetContrast(0), 1);
    EXPECT_EQ(uvc->GetControl(VideoControl::Brightness).value, 129);
    EXPECT_EQ(uvc->GetControl(VideoControl::Contrast).value, 31);
    // 300 is above the maximum of 255 and is refused, whereas 10 is taken as it stands.
    EXPECT_EQ(c.SetBrightnessEx(300), 0);
    EXPECT_EQ(c.SetBrightnessEx(10), 1);
    EXPECT_EQ(uvc->GetControl(VideoControl::Brightness).value, 10);

    // Black and white is made with saturation alone: 0 removes the colour and SetColor sets 64.
    EXPECT_EQ(c.SetBlackWhite(), 1);
    EXPECT_EQ(uvc->GetControl(VideoControl::Saturation).value, 0);
    EXPECT_EQ(c.SetColor(), 1);
    EXPECT_EQ(uvc->GetControl(VideoControl::Saturation).value, 64);

    // A wrong cached value is planted so the refresh has to replace it with the camera's own
    // state.
    c.m_mirror = 1;
    EXPECT_EQ(c.GetImageProcessConfig(), 1);
    EXPECT_EQ(c.m_wbMode, 0);
    EXPECT_EQ(c.m_mirror, 0);
}

TEST_F(MakerUvc, FocusKeepsToItsRange)
{
    Attach(Kind::RegisterWindow);
    // The control is read, changed and written back whole, so that only its value differs from
    // what the camera held.
    auto focus = uvc->GetControl(VideoControl::Focus);
    focus.value = 195;
    uvc->SetControl(VideoControl::Focus, focus);
    // The step up from 195 leaves the focus where it is and still returns 1, while the step down
    // takes off 10.
    EXPECT_EQ(controller->SetManualFocus(1), 1);
    EXPECT_EQ(uvc->GetControl(VideoControl::Focus).value, 195);
    EXPECT_EQ(controller->SetManualFocus(0), 1);
    EXPECT_EQ(uvc->GetControl(VideoControl::Focus).value, 185);

    // With the log emptied, the one register write that goes along with the automatic focus mode
    // can be compared exactly.
    uvc->ClearRegisterWrites();
    EXPECT_EQ(controller->SetAutoFocus(), 1);
    EXPECT_EQ(uvc->GetControl(VideoControl::Focus).mode, ControlMode::Automatic);
    EXPECT_EQ(uvc->RegisterWrites(), (Writes{{0xE002, 1}}));
}

TEST_F(MakerUvc, FailedRequestsLeaveTheCache)
{
    Attach(Kind::RegisterSequences);
    // The 5 is a marker that neither the failed read nor the failed step may replace.
    controller->m_wbRed = 5;
    // The read's get is the request whose answer counts.
    uvc->FailRequests(100);
    EXPECT_EQ(controller->GetWhiteBalanceRedConfig(), 0);
    EXPECT_EQ(controller->SetWBRed(1), 0);
    EXPECT_EQ(controller->m_wbRed, 5);
}

} // namespace
