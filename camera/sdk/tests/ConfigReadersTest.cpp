/*
 * Checks that the controller's readers ask the camera the right inquiries and put the replies into
 * its public cache fields. Table rows change the simulated camera's settings behind the
 * controller's back, call one reader, then compare its result, the cache and the inquiry codes in
 * order. The other tests set the cache by hand or force bad replies, to show which fields survive
 * a failure, what is answered then, and where a longer sequence stops. Readers with an argument
 * refresh from the camera when given 1 and use the cache when given 0.
 */
#include "camera/sdk/tests/ChannelCamera.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Controller = ZynDocCamController;
using Settings = usb::SimulatedCamera::Settings;
using Reply = usb::SimulatedCamera::Reply;

// The camera holds settings; the reader asks and the cache shows them.
struct ReaderCase {
    const char* name;
    // Edits a copy of the camera's current settings, so fields that a row does not name keep their
    // starting values.
    void (*camera)(Settings&);
    int (*read)(Controller&);
    // Not always a success flag: some readers return the value itself, such as -300 for the
    // horizontal pan.
    int result;
    bool (*cached)(const Controller&);
    // Inquiry codes in the order sent, repeats included. Readers that need several exchanges list
    // each one.
    std::vector<uint8_t> asked;
};

void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class Readers : public testing::TestWithParam<ReaderCase> { };

// The settings are changed after attaching, so the new values can reach the cache only through the
// reader under test.
TEST_P(Readers, CopyTheReplyIntoTheCache)
{
    const ReaderCase& c = GetParam();
    ChannelCamera cam(0x61);
    cam.Change(c.camera);
    EXPECT_EQ(c.read(*cam.controller), c.result);
    EXPECT_TRUE(c.cached(*cam.controller));
    EXPECT_EQ(cam.InquiryCodes(), c.asked);
}

// The body may hold several statements separated by semicolons, but a comma outside parentheses
// would split the macro's argument.
#define SET(body) [](Settings& s) { body; }
// Variadic so that a row can add a value after the call. READ(GetBrightnessRange(), 0) becomes
// int((c.GetBrightnessRange(), 0)): the inner parentheses make the comma an operator, which drops
// the call's result and yields 0.
#define READ(...) [](Controller& c) { return int((c.__VA_ARGS__)); }
// The void cast keeps the parameter used in rows whose expression is just true, where there is no
// cached field to look at.
#define CACHE(expr)                                                                                          \
    [](const Controller& c) {                                                                                \
        (void)c;                                                                                             \
        return bool(expr);                                                                                   \
    }

// Values are chosen to catch lost bits and signs: 0x155 and 300 do not fit in one byte, and the
// pans are negative in places. The mode, manual value and flicker of the exposure share the code
// 'B', while the white balance gains take three 'A' inquiries. One 'a' reply fills many fields, so
// that row also checks two it left alone. A last-command state of 7 is out of range and gives -1;
// the block type 0xC0 comes back shifted up by 16 bits as 0xC00000.
INSTANTIATE_TEST_SUITE_P(CommandSet, Readers,
    testing::Values(
        ReaderCase{"TextGraphics", SET(s.textGraphics = 1), READ(GetTextGraphicsConfig()), 1,
            CACHE(c.m_textGraphics == 1), {'7'}},
        ReaderCase{"IntExt", SET(s.intExt = 1), READ(GetIntExtConfig()), 1, CACHE(c.m_intExt == 1), {'8'}},
        ReaderCase{"Freeze", SET(s.freeze = 1), READ(GetFreezeConfig()), 1, CACHE(c.m_freeze == 1), {'9'}},
        ReaderCase {
            "ZoomDigital", SET(s.zoomLinear = 1; s.zoomSize = 300; s.panH = -3; s.panV = 4),
                READ(GetZoomDigitalConfig()), 1,
                CACHE(c.m_zoomLinear == 1 && c.m_zoomSize == 300 && c.m_panH == -3 && c.m_panV == 4),
            {
                ':', 'D', 'E'
            }
        },
        ReaderCase{"Brightness", SET(s.brightness = 12), READ(GetBrightnessConfig()), 1,
            CACHE(c.m_brightness == 12), {';'}},
        ReaderCase{
            "Contrast", SET(s.contrast = 3), READ(GetContrastConfig()), 1, CACHE(c.m_contrast == 3), {'<'}},
        ReaderCase {
            "Normal", SET(s.normal = 0;), READ(GetNormalConfig()), 1, CACHE(c.m_normal == 0),
            {
                '='
            }
        },
        ReaderCase{"Rotate", SET(s.rotate = 3), READ(GetRotateConfig()), 1, CACHE(c.m_rotate == 3), {'>'}},
        ReaderCase{"Mirror", SET(s.mirror = 1), READ(GetMirrorConfig()), 1, CACHE(c.m_mirror == 1), {'?'}},
        ReaderCase{"Effect", SET(s.effect = 2), READ(GetEffectConfig()), 1, CACHE(c.m_effect == 2), {0x40}},
        ReaderCase{"WhiteBalanceMode", SET(s.wbMode = 1), READ(GetWhiteBalanceModeConfig()), 1,
            CACHE(c.m_wbMode == 1), {'A'}},
        ReaderCase {
            "WhiteBalanceGains", SET(s.wbRed = 0x155; s.wbBlue = 0x0AB; s.wbMeasure = 1),
                READ(GetWhiteBalanceConfig()), 1,
                CACHE(c.m_wbRed == 0x155 && c.m_wbBlue == 0x0AB && c.m_wbMeasure == 1),
            {
                'A', 'A', 'A'
            }
        },
        ReaderCase{"ExposureMode", SET(s.exposureMode = 2), READ(GetExposureModeConfig()), 1,
            CACHE(c.m_exposureMode == 2), {'B'}},
        ReaderCase{"ManualExposure", SET(s.exposureManual = 77), READ(GetManualExposureConfig()), 1,
            CACHE(c.m_exposureManual == 77), {'B'}},
        ReaderCase{"Flicker", SET(s.flicker = 1), READ(GetExposureFlickerConfig()), 1,
            CACHE(c.m_flicker == 1), {'B'}},
        ReaderCase {
            "ZoomOptical", SET(s.zoomType = 1; s.zoomOpticalInt = 3; s.zoomOpticalFrac = 4),
                READ(GetZoomOpticalConfig()), 1,
                CACHE(c.m_zoomType == 1 && c.m_zoomOpticalInt == 3 && c.m_zoomOpticalFrac == 4),
            {
                'C'
            }
        },
        ReaderCase{"PanHori", SET(s.panH = -300), READ(GetZoomDigitalMoveHori()), -300,
            CACHE(c.m_panH == -300), {'D'}},
        ReaderCase{
            "PanVert", SET(s.panV = 25), READ(GetZoomDigitalMoveVert()), 25, CACHE(c.m_panV == 25), {'E'}},
        ReaderCase {
            "BrightnessRange", SET(s.brightnessMin = 2; s.brightnessMax = 20), READ(GetBrightnessRange(), 0),
                0, CACHE(c.m_brightnessMin == 2 && c.m_brightnessMax == 20),
            {
                'G'
            }
        },
        ReaderCase {
            "ContrastRange", SET(s.contrastMin = 1; s.contrastMax = 9), READ(GetContrastRange(), 0), 0,
                CACHE(c.m_contrastMin == 1 && c.m_contrastMax == 9),
            {
                'H'
            }
        },
        ReaderCase{"SensorHori", SET(s.sensorH = 2592), READ(GetSensorResolutionHori()), 2592,
            CACHE(c.m_sensorH == 2592), {'K'}},
        ReaderCase{"SensorVert", SET(s.sensorV = 1944), READ(GetSensorResolutionVert()), 1944,
            CACHE(c.m_sensorV == 1944), {'L'}},
        ReaderCase {
            "Stream", SET(s.stream0High = 2; s.stream0Low = 3; s.stream1High = 4; s.power = 1; s.stream2 = 9),
                READ(GetStreamConfig()), 1,
                CACHE(c.m_stream0High == 2 && c.m_stream0Low == 3 && c.m_stream1High == 4 && c.m_power == 1
                    && c.m_stream2 == 9),
            {
                0x60
            }
        },
        ReaderCase {
            "ImageProcess",
                SET(s.textGraphics = 1; s.exposureMode = 3; s.flicker = 1; s.adaptMotion = 1; s.rotate = 2;
                    s.effect = 1),
                READ(GetImageProcessConfig()), 1,
                CACHE(c.m_textGraphics == 1 && c.m_exposureMode == 3 && c.m_flicker == 1
                    && c.m_adaptMotion == 1 && c.m_rotate == 2 && c.m_effect == 1 && c.m_normal == 1
                    && c.m_freeze == 0),
            {
                'a'
            }
        },
        ReaderCase{"LastCommandProcess", SET(s.lastCommandProcess = 2), READ(GetLastCommandProcess()), 2,
            CACHE(true), {'b'}},
        ReaderCase{"LastCommandProcessOutOfRange", SET(s.lastCommandProcess = 7),
            READ(GetLastCommandProcess()), -1, CACHE(true), {'b'}},
        ReaderCase{"BlockType", SET(s.blockType = 0xC0), READ(GetBlockTypeFeature(1)), 0xC00000, CACHE(true),
            {'q'}}),
    [](const auto& info) { return std::string(info.param.name); });

// The second reply byte says which sub-value was answered. Both replies carry the right inquiry
// code but a selector other than the one asked for, so the cached 5 and 6 must not be overwritten
// with foreign data. The results differ: the manual exposure reader reports 0, the red gain reader
// still reports 1.
TEST(Readers, SubInquiryWithAnotherSelectorKeepsTheField)
{
    ChannelCamera cam(0x61);
    cam.controller->m_exposureManual = 5;
    cam.controller->m_wbRed = 6;
    cam.camera->SetReply('B', Reply{'B', 4, 99, 0, 0, 0});
    cam.camera->SetReply('A', Reply{'A', 3, 1, 2, 0, 0});
    EXPECT_EQ(cam.controller->GetManualExposureConfig(), 0);
    EXPECT_EQ(cam.controller->m_exposureManual, 5);
    EXPECT_EQ(cam.controller->GetWhiteBalanceRedConfig(), 1);
    EXPECT_EQ(cam.controller->m_wbRed, 6);
}

// On a model without optical zoom the reader does not ask the camera at all. It returns 0 and puts
// the cache back to type 0 and a whole part of 1, so stale values such as the 4 set here cannot
// linger.
TEST(Readers, OpticalZoomWithoutTheFeatureIsReset)
{
    ChannelCamera cam(0x01); // no optical zoom
    cam.controller->m_zoomType = 1;
    cam.controller->m_zoomOpticalInt = 4;
    EXPECT_EQ(cam.controller->GetZoomOpticalConfig(), 0);
    EXPECT_EQ(cam.controller->m_zoomType, 0);
    EXPECT_EQ(cam.controller->m_zoomOpticalInt, 1);
    EXPECT_TRUE(cam.InquiryCodes().empty());
}

// What a cache reader answers when its refresh fails.
struct RefreshCase {
    const char* name;
    int (*read)(Controller&);
    // Differs by reader, so callers cannot take 0 as a general sign of failure.
    int whenFailed;
};

void PrintTo(const RefreshCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefreshFails : public testing::TestWithParam<RefreshCase> { };

// Passing 1 makes the reader refresh first, and the camera is told to fail exactly that one
// exchange.
TEST_P(RefreshFails, GivesTheReadersFailureAnswer)
{
    ChannelCamera cam(0x61);
    cam.camera->FailNext(1);
    EXPECT_EQ(GetParam().read(*cam.controller), GetParam().whenFailed);
}

// Text mode, internal mode and normal answer 1 after a failed refresh; the other rows answer 0.
INSTANTIATE_TEST_SUITE_P(CommandSet, RefreshFails,
    testing::Values(RefreshCase{"PowerOn", READ(IsPowerOn(1)), 0},
        RefreshCase{"Frozen", READ(IsFrozen(1)), 0}, RefreshCase{"TextMode", READ(IsTextMode(1)), 1},
        RefreshCase{"GraphicsMode", READ(IsGraphicsMode(1)), 0},
        RefreshCase{"InternalMode", READ(IsInternalMode(1)), 1}, RefreshCase{"Normal", READ(IsNormal(1)), 1},
        RefreshCase{"Rotated", READ(IsRotated(1)), 0}, RefreshCase{"Color", READ(IsColor(1)), 0},
        RefreshCase{"WhiteBalanceAuto", READ(IsWhiteBalanceAUTO(1)), 0},
        RefreshCase{"Brightness", READ(GetBrightness(1)), 0},
        RefreshCase{"ZoomSize", READ(GetZoomDigitalSize(1)), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Several answers invert the stored value: power 0 reads as on, flicker 0 as 1 and white balance
// mode 0 as automatic. The order of calls matters, because IsNegative(0) relies on the effect that
// IsBlackWhite(1) has just fetched. Effect 1 is black and white, so negative is 0.
TEST(Readers, CacheReadersTellTheCachedState)
{
    ChannelCamera cam(0x61);
    cam.Change(SET(s.power = 0; s.effect = 1; s.flicker = 0; s.wbMode = 0; s.zoomSize = 140));
    Controller& c = *cam.controller;
    EXPECT_EQ(c.IsPowerOn(1), 1);
    EXPECT_EQ(c.IsBlackWhite(1), 1);
    EXPECT_EQ(c.IsNegative(0), 0);
    EXPECT_EQ(c.GetExposureFlicker(1), 1);
    EXPECT_EQ(c.IsWhiteBalanceAUTO(1), 1);
    EXPECT_EQ(c.GetZoomDigitalSize(1), 140);
    EXPECT_EQ(c.IsZoomLinear(0), 1);
}

// The fraction has two forms. A value of 105 carries the digits 05 after a leading 1, so 2 and 105
// give 2.05, while a plain 5 counts as tenths and gives 2.5. The argument 0 keeps the parts set by
// hand from being replaced by the camera's.
TEST(Readers, OpticalZoomSizeFromItsTwoParts)
{
    ChannelCamera cam(0x61);
    Controller& c = *cam.controller;
    c.m_zoomOpticalInt = 2;
    c.m_zoomOpticalFrac = 105;
    EXPECT_FLOAT_EQ(c.GetZoomOpticalSize(0), 2.05f);
    c.m_zoomOpticalFrac = 5;
    EXPECT_FLOAT_EQ(c.GetZoomOpticalSize(0), 2.5f);
}

// The full read goes through the same inquiry groups as the single readers, for instance ':', 'D',
// 'E' for digital zoom and 'C' last for optical zoom.
TEST(Readers, AllConfigAsksInOrderAndStopsAtTheFirstFailure)
{
    ChannelCamera cam(0x61);
    cam.Change(SET(s.wbMode = 1; s.exposureMode = 1));
    EXPECT_EQ(cam.controller->GetAllConfig(), 1);
    EXPECT_EQ(cam.InquiryCodes(),
        (std::vector<uint8_t>{'1', 0x60, 'a', ';', '<', 'A', 'A', 'A', 'B', ':', 'D', 'E', 'C'}));

    // Clearing makes the second list stand alone. A reply must begin with the code that was asked,
    // so 'x' in answer to 'a' counts as a failure: the result is 0 and nothing after 'a' is sent.
    cam.camera->ClearExchanges();
    cam.camera->SetReply('a', Reply{'x', 0, 0, 0, 0, 0}); // answers some other inquiry
    EXPECT_EQ(cam.controller->GetAllConfig(), 0);
    EXPECT_EQ(cam.InquiryCodes(), (std::vector<uint8_t>{'1', 0x60, 'a'}));
}

} // namespace
