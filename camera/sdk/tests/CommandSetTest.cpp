/*
 * Pins the exact four command bytes that each controller setter sends, and the setters that refuse
 * because the camera model lacks the feature. Table rows are run one by one against a freshly
 * attached simulated camera, whose record of received commands is compared with the expected list.
 * Further tests cover what happens when the exchange fails, and how brightness is reached by
 * single steps on a model that cannot take an absolute value. The model byte picks the feature
 * set, so a row's result only makes sense together with its model.
 */
#include "camera/sdk/tests/ChannelCamera.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Controller = ZynDocCamController;
using Bytes = usb::SimulatedCamera::Bytes4;
using Settings = usb::SimulatedCamera::Settings;

// Models by their table masks: 0x61 has every bit up to 0x1000, 0x01 lacks optical zoom,
// auto focus, absolute brightness and rotation steps, 0x11 has nothing; 0xB2 answers
// 'M', 'N' and 'P' and, asked, has the still, wide-angle and manual-focus commands.
struct SetterCase {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only letters, digits and underscores.
    const char* name;
    uint8_t model;
    // A plain function pointer, so only lambdas without captures fit here.
    int (*call)(Controller&);
    int result;
    // The complete list in order, not a subset: an extra command fails the row as much as a
    // missing one. An empty list states that the setter sent nothing.
    std::vector<Bytes> sent;
    // When set, the model's features are requested before the setter runs, and those exchanges are
    // cleared so that they do not count. The rows that need it are for 0xB2, whose still,
    // wide-angle and manual-focus commands depend on that answer.
    bool askFeatures = false;
};

// GoogleTest finds this by argument type, so it must stay in the same namespace as the struct.
// Without it, a failing row would be printed as raw bytes.
void PrintTo(const SetterCase& c, std::ostream* os)
{
    *os << c.name;
}

class Setters : public testing::TestWithParam<SetterCase> { };

TEST_P(Setters, SendTheirCommandOrNothing)
{
    const SetterCase& c = GetParam();
    ChannelCamera cam(c.model, c.askFeatures);
    EXPECT_EQ(c.call(*cam.controller), c.result);
    // Inquiries are left out of this list, so a setter that reads from the camera would not be
    // noticed here.
    EXPECT_EQ(cam.Commands(), c.sent);
}

// Puts the controller in front of the call, so CALL(Freeze(1)) becomes c.Freeze(1). The cast gives
// the rows one common return type, and commas are fine as long as they stay inside the call's own
// parentheses.
#define CALL(expr) [](Controller& c) { return int(c.expr); }

// Argument and sent byte often differ. Brightness up is called with 1 but sends 0, and SetWBRed(0)
// sends a 1 in both of the last two bytes. SetRotate(1) sends 1 on model 0x53 but 2 on 0x31 and
// 0x54. SetZoomMove(7) falls back to the command of direction 0, while SetExposureMode(3) is
// refused. TurnPower returns 0 and sends nothing even on 0x61. A refusal is a 0 with an empty
// list.
INSTANTIATE_TEST_SUITE_P(CommandSet, Setters,
    testing::Values(SetterCase{"TextMode", 0x61, CALL(SetTextMode()), 1, {{0xA7, 0, 0, 0}}},
        SetterCase{"GraphicsMode", 0x61, CALL(SetGraphicsMode()), 1, {{0xA7, 1, 0, 0}}},
        SetterCase{"InternalMode", 0x61, CALL(SetInternalMode()), 1, {{0xA8, 0, 0, 0}}},
        SetterCase{"ExternalMode", 0x61, CALL(SetExternalMode()), 1, {{0xA8, 1, 0, 0}}},
        SetterCase{"Freeze", 0x61, CALL(Freeze(1)), 1, {{0xA9, 1, 0, 0}}},
        SetterCase{"Release", 0x61, CALL(Freeze(0)), 1, {{0xA9, 0, 0, 0}}},
        SetterCase{"DigitalIn", 0x61, CALL(SetZoomDigitalSize(1)), 1, {{0xAA, 0x00, 0, 0}}},
        SetterCase{"DigitalOut", 0x61, CALL(SetZoomDigitalSize(0)), 1, {{0xAA, 0x01, 0, 0}}},
        SetterCase{"ZoomMode2", 0x11, CALL(SetZoomMode(1)), 1, {{0xAA, 0x02, 0, 0}}},
        SetterCase{"ZoomMode3", 0x61, CALL(SetZoomMode(0)), 1, {{0xAA, 0x03, 0, 0}}},
        SetterCase{"ZoomMode3Refused", 0x11, CALL(SetZoomMode(0)), 0, {}},
        SetterCase{"OpticalIn", 0x61, CALL(SetZoomOpticalSize(1)), 1, {{0xAA, 0x10, 0, 0}}},
        SetterCase{"OpticalOut", 0x61, CALL(SetZoomOpticalSize(0)), 1, {{0xAA, 0x11, 0, 0}}},
        SetterCase{"MoveLens", 0x61, CALL(SetZoomOpticalMoveLens(1)), 1, {{0xAA, 0x12, 0, 0}}},
        SetterCase{"MoveLensBack", 0x61, CALL(SetZoomOpticalMoveLens(0)), 1, {{0xAA, 0x13, 0, 0}}},
        SetterCase{"MoveLensRefused", 0x01, CALL(SetZoomOpticalMoveLens(1)), 0, {}},
        SetterCase{"ZoomTypeDigital", 0x11, CALL(SetZoomType(0)), 1, {{0xAA, 0xE0, 0, 0}}},
        SetterCase{"ZoomTypeOptical", 0x61, CALL(SetZoomType(1)), 1, {{0xAA, 0xE1, 0, 0}}},
        SetterCase{"ZoomTypeOpticalRefused", 0x01, CALL(SetZoomType(1)), 0, {}},
        SetterCase{"ZoomReset", 0x61, CALL(SetZoomReset()), 1, {{0xAA, 0xFF, 0, 0}}},
        SetterCase{"BrightnessUp", 0x61, CALL(SetBrightness(1)), 1, {{0xAB, 0, 0, 0}}},
        SetterCase{"BrightnessDown", 0x61, CALL(SetBrightness(0)), 1, {{0xAB, 1, 0, 0}}},
        SetterCase{"BrightnessRefused", 0x11, CALL(SetBrightness(1)), 0, {}},
        SetterCase{"BrightnessAbsolute", 0x61, CALL(SetBrightnessEx(5)), 1, {{0xAB, 2, 5, 0}}},
        SetterCase{"ContrastUp", 0x61, CALL(SetContrast(1)), 1, {{0xAC, 0, 0, 0}}},
        SetterCase{"ContrastRefused", 0x11, CALL(SetContrast(1)), 0, {}},
        SetterCase{"Normal", 0x61, CALL(SetNormal(1)), 1, {{0xAD, 1, 0, 0}}},
        SetterCase{"NormalRefused", 0x11, CALL(SetNormal(1)), 0, {}},
        SetterCase{"RotateOff", 0x61, CALL(SetRotate(0)), 1, {{0xAE, 0, 0, 0}}},
        SetterCase{"Rotate31", 0x31, CALL(SetRotate(1)), 1, {{0xAE, 2, 0, 0}}},
        SetterCase{"Rotate53", 0x53, CALL(SetRotate(1)), 1, {{0xAE, 1, 0, 0}}},
        SetterCase{"Rotate54", 0x54, CALL(SetRotate(1)), 1, {{0xAE, 2, 0, 0}}},
        SetterCase{"RotateRefused", 0x11, CALL(SetRotate(1)), 0, {}},
        SetterCase{"RotateExOff", 0x11, CALL(SetRotateEx(0)), 1, {{0xAE, 0, 0, 0}}},
        SetterCase{"RotateExTwo53", 0x53, CALL(SetRotateEx(2)), 1, {{0xAE, 1, 0, 0}}},
        SetterCase{"RotateExTwo31", 0x31, CALL(SetRotateEx(2)), 1, {{0xAE, 2, 0, 0}}},
        SetterCase{"RotateExThree", 0x61, CALL(SetRotateEx(3)), 1, {{0xAE, 3, 0, 0}}},
        SetterCase{"RotateExThreeRefused", 0x01, CALL(SetRotateEx(3)), 0, {}},
        SetterCase{"Mirror", 0x61, CALL(SetMirror(1)), 1, {{0xAF, 1, 0, 0}}},
        SetterCase{"MirrorRefused", 0x11, CALL(SetMirror(1)), 0, {}},
        SetterCase{"Color", 0x61, CALL(SetColor()), 1, {{0xB0, 0, 0, 0}}},
        SetterCase{"BlackWhite", 0x61, CALL(SetBlackWhite()), 1, {{0xB0, 1, 0, 0}}},
        SetterCase{"Negative", 0x61, CALL(SetNegative()), 1, {{0xB0, 2, 0, 0}}},
        SetterCase{"WhiteBalance", 0x61, CALL(SetWhiteBalance(2, 1)), 1, {{0xB1, 2, 1, 1}}},
        SetterCase{"WhiteBalanceAuto", 0x61, CALL(SetWhiteBalanceAUTO(1)), 1, {{0xB1, 0, 0, 0}}},
        SetterCase{"WhiteBalanceManual", 0x61, CALL(SetWhiteBalanceAUTO(0)), 1, {{0xB1, 1, 0, 0}}},
        SetterCase{"RedUp", 0x61, CALL(SetWBRed(1)), 1, {{0xB1, 2, 0, 0}}},
        SetterCase{"RedDown", 0x61, CALL(SetWBRed(0)), 1, {{0xB1, 2, 1, 1}}},
        SetterCase{"BlueUp", 0x61, CALL(SetWBBlue(1)), 1, {{0xB1, 3, 0, 0}}},
        SetterCase{"BlueDown", 0x61, CALL(SetWBBlue(0)), 1, {{0xB1, 3, 1, 1}}},
        SetterCase{"Measure", 0x61, CALL(SetWBMeasure()), 1, {{0xB1, 4, 0, 0}}},
        SetterCase{"Exposure", 0x61, CALL(SetExposure(3, 7)), 1, {{0xB2, 3, 7, 7}}},
        SetterCase{"ExposureAuto", 0x61, CALL(SetExposureMode(0)), 1, {{0xB2, 0, 0, 0}}},
        SetterCase{"ExposureMode2", 0x61, CALL(SetExposureMode(2)), 1, {{0xB2, 2, 0, 0}}},
        SetterCase{"ExposureMode3Refused", 0x61, CALL(SetExposureMode(3)), 0, {}},
        SetterCase{"ExposureUp", 0x61, CALL(SetExposureManual(1)), 1, {{0xB2, 3, 0, 0}}},
        SetterCase{"ExposureDown", 0x61, CALL(SetExposureManual(0)), 1, {{0xB2, 3, 1, 1}}},
        SetterCase{"FlickerOn", 0x61, CALL(SetExposureFlicker(1)), 1, {{0xB2, 4, 0, 0}}},
        SetterCase{"FlickerOff", 0x61, CALL(SetExposureFlicker(0)), 1, {{0xB2, 4, 1, 1}}},
        SetterCase{"MoveUp", 0x61, CALL(SetZoomMove(0)), 1, {{0xB3, 0, 0, 0}}},
        SetterCase{"MoveDown", 0x61, CALL(SetZoomMove(1)), 1, {{0xB4, 0, 0, 0}}},
        SetterCase{"MoveLeft", 0x61, CALL(SetZoomMove(2)), 1, {{0xB5, 0, 0, 0}}},
        SetterCase{"MoveRight", 0x61, CALL(SetZoomMove(3)), 1, {{0xB6, 0, 0, 0}}},
        SetterCase{"MoveOther", 0x61, CALL(SetZoomMove(7)), 1, {{0xB3, 0, 0, 0}}},
        SetterCase{"AutoFocus", 0x61, CALL(SetAutoFocus()), 1, {{0xB7, 0, 0, 0}}},
        SetterCase{"AutoFocusRefused", 0x01, CALL(SetAutoFocus()), 0, {}},
        SetterCase{"Default", 0x61, CALL(SetDefault()), 1, {{0xB8, 0, 0, 0}}},
        SetterCase{"MotionMode", 0x61, CALL(SetMotionMode(1)), 1, {{0xBC, 1, 0, 0}}},
        SetterCase{"ApAlive", 0x61, CALL(SetApAlive()), 1, {{0xBD, 0xFF, 0, 0}}},
        SetterCase{"AutoImage", 0x61, CALL(SetAutoImage(1)), 1, {{0xBE, 1, 0, 0}}},
        SetterCase{"Still", 0xB2, CALL(Set3MCapture()), 1, {{0xBF, 0, 0, 0}}, true},
        SetterCase{"StillRefused", 0x61, CALL(Set3MCapture()), 0, {}},
        SetterCase{"ManualFocus", 0xB2, CALL(SetManualFocus(1)), 1, {{0xC0, 1, 0, 0}}, true},
        SetterCase{"ManualFocusFar", 0xB2, CALL(SetManualFocus(0)), 1, {{0xC0, 0, 0, 0}}, true},
        SetterCase{"ManualFocusRefused", 0x61, CALL(SetManualFocus(1)), 0, {}},
        SetterCase{"WideAngle", 0xB2, CALL(SetWideAngleMode(1)), 1, {{0xC1, 1, 0, 0}}, true},
        SetterCase{"WideAngleRefused", 0x61, CALL(SetWideAngleMode(1)), 0, {}},
        SetterCase{"PreviewMode", 0x61, CALL(SetPreviewMode(3)), 1, {{0xC2, 3, 0, 0}}},
        SetterCase{"TurnPower", 0x61, CALL(TurnPower(1)), 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The cached zoom is given 250, a value the reset cannot produce, so a cache written too early
// would show. The failed send keeps 250; the second attempt, with the single failure used up,
// succeeds and stores 100.
TEST(Setters, FailedSendIsZeroAndLeavesTheCache)
{
    ChannelCamera cam(0x61);
    cam.controller->m_zoomSize = 250;
    cam.camera->FailNext(1);
    EXPECT_EQ(cam.controller->SetZoomReset(), 0);
    EXPECT_EQ(cam.controller->m_zoomSize, 250);
    EXPECT_EQ(cam.controller->SetZoomReset(), 1);
    EXPECT_EQ(cam.controller->m_zoomSize, 100);
}

// Without absolute brightness the setter steps and reads until it gets there.
struct StepCase {
    // Also the test's name suffix, under the same rules as in the setter table.
    const char* name;
    int target;
    bool frozen;
    std::vector<Bytes> sent;
    // The cached value expected afterwards, which is what the camera last reported and not
    // necessarily the target.
    int brightness;
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class BrightnessSteps : public testing::TestWithParam<StepCase> { };

// A frozen camera accepts the step commands but its brightness does not move. The setter still
// returns 1 in that case, so its result alone does not prove that the target was reached.
TEST_P(BrightnessSteps, StepTowardTheValue)
{
    ChannelCamera cam(0x01); // starts at brightness 8
    cam.camera->FreezeBrightness(GetParam().frozen);
    EXPECT_EQ(cam.controller->SetBrightnessEx(GetParam().target), 1);
    EXPECT_EQ(cam.Commands(), GetParam().sent);
    EXPECT_EQ(cam.controller->m_brightness, GetParam().brightness);
}

// Going from 8 to 10 takes two up commands, and from 8 to 6 two down commands. With the brightness
// stuck at 8 and a target of 12, the setter gives up after one step that changed nothing; without
// that exit it would keep stepping forever.
INSTANTIATE_TEST_SUITE_P(CommandSet, BrightnessSteps,
    testing::Values(StepCase{"Equal", 8, false, {}, 8},
        StepCase{"Up", 10, false, {{0xAB, 0, 0, 0}, {0xAB, 0, 0, 0}}, 10},
        StepCase{"Down", 6, false, {{0xAB, 1, 0, 0}, {0xAB, 1, 0, 0}}, 6},
        StepCase{"StuckCamera", 12, true, {{0xAB, 0, 0, 0}}, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// The current value is read before the first step. When that first exchange fails, the setter
// returns 0 and sends no step, since it cannot know the direction.
TEST(BrightnessSteps, FailedReadIsZero)
{
    ChannelCamera cam(0x01);
    cam.camera->FailNext(1);
    EXPECT_EQ(cam.controller->SetBrightnessEx(10), 0);
    EXPECT_TRUE(cam.Commands().empty());
}

} // namespace
