/*
 * Covers the model table, the feature mask and the zoom and adapt-motion logic built on them,
 * using a simulated channel camera that a controller is attached to. Tests script the camera's
 * replies or set the controller's cached fields, call one method, then compare the result or the
 * exact command bytes sent. An argument of 1 to the getters asks the camera again, whereas 0 works
 * from cached values. The mask matters beyond its own tests, because zoom limits and the choice of
 * command depend on it.
 */
#include "camera/sdk/tests/ChannelCamera.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Controller = ZynDocCamController;
using Reply = usb::SimulatedCamera::Reply;
using Bytes = usb::SimulatedCamera::Bytes4;

TEST(ModelTable, LookupsUseTheLowSevenBits)
{
    ChannelCamera cam(0x61);
    Controller& c = *cam.controller;
    EXPECT_EQ(std::u16string(c.GetDocCamModelName(0)), u"DC-610");
    EXPECT_EQ(c.GetDocCamModelFeature(0), 0x01FFFu);
    // The top bit is not part of the lookup key: 0xB2 & 0x7F = 0x32, which finds the DC-320 entry,
    // and the bit itself shows up as the HR suffix.
    c.m_model = 0xB2; // high-resolution bit over model 0x32
    EXPECT_EQ(std::u16string(c.GetDocCamModelName(0)), u"DC-320 HR");
    c.m_model = 0x7E;
    EXPECT_EQ(std::u16string(c.GetDocCamModelName(0)), u"unknown");
    // With 1 the model is asked from the camera first, so a failed inquiry gives the unknown name
    // rather than the one cached.
    cam.camera->FailNext(1);
    EXPECT_EQ(std::u16string(c.GetDocCamModelName(1)), u"unknown");
}

// Attaching alone must set the mask and the family flag, so the mask is read with 0. Model 0x6A
// has every bit set and is the one case here with the family flag.
TEST(ModelTable, AttachTakesTheMaskOfTheModelAndTheFamilyFlag)
{
    struct Case {
        uint8_t model;
        DWORD feature;
        int family;
    };
    for (const Case& c : {Case{0x31, 0x00BFD, 0}, Case{0x69, 0x21FFF, 0}, Case{0x6A, 0xFFFFFFFF, 1}}) {
        SCOPED_TRACE(int(c.model));
        ChannelCamera cam(c.model);
        EXPECT_EQ(cam.controller->GetDocCamModelFeature(0), c.feature);
        EXPECT_EQ(cam.controller->m_modelFamily, c.family);
    }
}

TEST(FeatureMask, CameraThatDoesNotAnswerGetsTheTableMask)
{
    ChannelCamera cam(0x31); // answers 'M' with zeros
    EXPECT_EQ(cam.controller->GetDocCamModelFeature(1), 0x00BFDu);
    cam.camera->FailNext(1);
    // All bits set is also the result when the identity cannot be read, so this value does not
    // prove that a camera has every feature.
    EXPECT_EQ(cam.controller->GetDocCamModelFeature(1), 0xFFFFFFFFu); // identity failed
}

// The mask is put together from several inquiries in a fixed order: identity, M, P, then N. P
// supplies the version as major * 10 + minor, so 3.8 is stored as 38.
TEST(FeatureMask, AnsweringCameraBuildsItsMaskFromMAndN)
{
    ChannelCamera cam(0x68); // M 03 2D 04, P 3.8, N 5E
    EXPECT_EQ(cam.controller->GetDocCamModelFeature(1), 0xF535CCu);
    EXPECT_EQ(cam.controller->m_version, 38);
    EXPECT_EQ(cam.InquiryCodes(), (std::vector<uint8_t>{'1', 'M', 'P', 'N'}));
}

// Zero P and N replies leave only what M contributes, so a wrong bit in the M mapping cannot be
// hidden by bits from the other replies.
TEST(FeatureMask, MBitsAloneBeforePAndN)
{
    ChannelCamera cam(0x68);
    cam.camera->SetReply('M', Reply{'M', 0x80, 0x20, 0x00, 0, 0});
    cam.camera->SetReply('P', Reply{'P', 0, 0, 0, 0, 0});
    cam.camera->SetReply('N', Reply{'N', 0, 0, 0, 0, 0});
    EXPECT_EQ(cam.controller->GetDocCamModelFeature(1), 0x1001104u);
}

struct VersionCase {
    const char* name;
    Reply p;
    int version;
    bool stillCommand;
};

void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProtocolVersion : public testing::TestWithParam<VersionCase> { };

// Two thresholds apply. A version below 2.7 is stored as 0, and the still command bit from N is
// accepted only from 2.8 on, so 2.7 is stored as 27 but still leaves bit 0x100000 clear.
TEST_P(ProtocolVersion, GatesTheNewFeatureBits)
{
    ChannelCamera cam(0x68);
    cam.camera->SetReply('P', GetParam().p);
    cam.camera->SetReply('N', Reply{'N', 0x10, 0, 0, 0, 0}); // the still command bit
    const DWORD feature = cam.controller->GetDocCamModelFeature(1);
    EXPECT_EQ(cam.controller->m_version, GetParam().version);
    EXPECT_EQ((feature & 0x100000) != 0, GetParam().stillCommand);
}

INSTANTIATE_TEST_SUITE_P(Features, ProtocolVersion,
    testing::Values(VersionCase{"Below27", {'P', 2, 6, 0, 0, 0}, 0, false},
        VersionCase{"Is27", {'P', 2, 7, 0, 0, 0}, 27, false},
        VersionCase{"Is28", {'P', 2, 8, 0, 0, 0}, 28, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FeatureMask, FailedVersionInquiryTakesNothingFromOtherReplies)
{
    ChannelCamera cam(0x68);
    // The first byte does not echo the inquiry code, so the 9 and 9 behind it must not become
    // version 99.
    cam.camera->SetReply('P', Reply{'x', 9, 9, 0, 0, 0});
    cam.controller->GetDocCamModelFeature(1);
    EXPECT_EQ(cam.controller->m_version, 0);
}

TEST(FeatureMask, BlockTypeFeatureKeepsItsValueWithoutRefresh)
{
    ChannelCamera cam(0x68);
    cam.camera->SetReply('q', Reply{'q', 0x40, 0, 0, 0, 0});
    // The reply byte 0x40 lands at 0x40 << 16 = 0x400000; the call with 0 after it must return the
    // same value from the cache.
    EXPECT_EQ(cam.controller->GetBlockTypeFeature(1), 0x400000u);
    EXPECT_EQ(cam.controller->GetBlockTypeFeature(0), 0x400000u);
}

TEST(FeatureMask, HaveZoomOpticalFollowsBit2)
{
    for (const auto& [model, optical] : {std::pair{0x60, 1}, std::pair{0x01, 0}}) {
        ChannelCamera cam{uint8_t(model)};
        EXPECT_EQ(cam.controller->HaveZoomOptical(1), optical);
    }
}

struct ZoomCase {
    const char* name;
    int size, opticalInt, opticalFrac;
    BYTE adapt, version, ext32, ext33, ext37, ext38;
    int expected;
};

void PrintTo(const ZoomCase& c, std::ostream* os)
{
    *os << c.name;
}

class ZoomSize : public testing::TestWithParam<ZoomCase> { };

// The fields are set directly and the size is read with 0, so the arithmetic is tested without a
// camera reply overwriting them.
TEST_P(ZoomSize, CombinesOpticalDigitalAndAdaptZoom)
{
    const ZoomCase& z = GetParam();
    ChannelCamera cam(0x61);
    Controller& c = *cam.controller;
    c.m_zoomSize = z.size;
    c.m_zoomOpticalInt = z.opticalInt;
    c.m_zoomOpticalFrac = z.opticalFrac;
    c.m_adaptMotion = z.adapt;
    c.m_version = z.version;
    c.m_ext32 = z.ext32;
    c.m_ext33 = z.ext33;
    c.m_ext37 = z.ext37;
    c.m_ext38 = z.ext38;
    EXPECT_EQ(c.GetZoomSize(0), z.expected);
}

// An optical fraction below 100 counts tenths, from 100 up it counts hundredths: 200 * 2.5 = 500,
// but 105 means 0.05 and gives 200 * 2.05 = 410. An optical whole part of 0 leaves the digital
// size alone. With adapt motion on, version 38 takes its factor from ext37 and ext38, where 150
// means 0.50 and a bare 50 adds nothing. Version 30 uses ext32 and ext33 as whole and plain
// hundredths, and doubles the size when both are 0.
INSTANTIATE_TEST_SUITE_P(Features, ZoomSize,
    testing::Values(ZoomCase{"OpticalTenths", 200, 2, 5, 0, 0, 0, 0, 0, 0, 500},
        ZoomCase{"OpticalHundredths", 200, 2, 105, 0, 0, 0, 0, 0, 0, 410},
        ZoomCase{"DigitalOnly", 150, 0, 0, 0, 0, 0, 0, 0, 0, 150},
        ZoomCase{"AdaptNewWhole", 100, 0, 0, 1, 38, 0, 0, 2, 50, 200},
        ZoomCase{"AdaptNewFraction", 100, 0, 0, 1, 38, 0, 0, 1, 150, 150},
        ZoomCase{"AdaptOldNoFactor", 100, 0, 0, 1, 30, 0, 0, 0, 0, 200},
        ZoomCase{"AdaptOldFraction", 100, 0, 0, 1, 30, 1, 50, 0, 0, 150},
        ZoomCase{"AdaptOldWhole", 100, 0, 0, 1, 30, 3, 0, 0, 0, 300}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZoomSize, RefreshReadsDigitalAndOpticalParts)
{
    ChannelCamera cam(0x61);
    cam.Change([](usb::SimulatedCamera::Settings& s) {
        s.zoomSize = 200;
        s.zoomOpticalInt = 2;
        s.zoomOpticalFrac = 5;
    });
    EXPECT_EQ(cam.controller->GetZoomSize(1), 500);
}

// The two F values are multiplied and scaled to percent: 12 * 2 * 100 = 2400. A failed inquiry, or
// a reply whose second value is 0, falls back to a limit chosen by the mask, 4800 for the optical
// model and 800 for the other.
TEST(ZoomMax, FromTheCameraElseFromTheFeatureMask)
{
    struct Case {
        uint8_t model;
        Reply f;
        bool fails;
        int expected;
    };
    for (const Case& c : {Case{0x61, {'F', 12, 2, 0, 0, 0}, false, 2400}, Case{0x60, {}, true, 4800},
             Case{0x01, {'F', 1, 0, 0, 0, 0}, false, 800}}) {
        SCOPED_TRACE(int(c.model));
        ChannelCamera cam(c.model);
        if (c.fails)
            cam.camera->FailNext(1);
        else
            cam.camera->SetReply('F', c.f);
        EXPECT_EQ(cam.controller->GetZoomMax(), c.expected);
    }
}

TEST(ZoomMax, AdaptLimitUsesTheExtendedStatus)
{
    ChannelCamera cam(0x61);
    Controller& c = *cam.controller;
    cam.camera->SetReply('F', Reply{'F', 1, 1, 0, 0, 0});
    c.m_ext34 = 5;
    c.m_ext30 = 2;
    // The limit is 5 * 2 * 100 = 1000 from ext34 and ext30; turning adapt motion on multiplies it
    // by 1.50, from ext32 and ext33, giving 1500.
    EXPECT_EQ(c.GetAdaptZoomMax(), 1000);
    c.m_adaptMotion = 1;
    c.m_ext32 = 1;
    c.m_ext33 = 50;
    EXPECT_EQ(c.GetAdaptZoomMax(), 1500);
}

TEST(SetZoomSize, ZoomSizeCommandWhenTheCameraHasIt)
{
    ChannelCamera cam(0x68, true);
    EXPECT_EQ(cam.controller->SetZoomSize(1), 1);
    EXPECT_EQ(cam.Commands(), (std::vector<Bytes>{{0xAA, 0x30, 0, 0}}));
}

// The boundary depends on direction. At exactly 500 zooming in has to go digital, as optics are at
// their end, while zooming out has to go optical, as no digital zoom is left to undo. In the
// second byte 0x10 selects optical and 0x01 selects out.
TEST(SetZoomSize, OpticalUpToTheModelLimitThenDigital)
{
    struct Case {
        int size;
        int in;
        Bytes sent;
    };
    // Model 0x33 zooms optically to 500 percent and has no zoom-size command.
    for (const Case& c : {Case{400, 1, {0xAA, 0x10, 0, 0}}, Case{500, 1, {0xAA, 0x00, 0, 0}},
             Case{500, 0, {0xAA, 0x11, 0, 0}}, Case{600, 0, {0xAA, 0x01, 0, 0}}}) {
        SCOPED_TRACE(c.size);
        ChannelCamera cam(0x33);
        cam.controller->m_zoomSize = c.size;
        cam.controller->m_zoomOpticalInt = 0;
        EXPECT_EQ(cam.controller->SetZoomSize(c.in), 1);
        EXPECT_EQ(cam.Commands(), std::vector<Bytes>{c.sent});
    }
}

// The call returns 0 in every case, even when a command goes out, so the bytes sent are the only
// evidence. Model 0x6A sends nothing, 0x68 uses 0xC2 with 3 for on and 1 for off and ignores the
// value 2, and 0x61 without refreshed features uses 0xBC.
TEST(SetAdaptMotion, ByModel)
{
    struct Case {
        uint8_t model;
        bool askFeatures;
        int on;
        std::vector<Bytes> sent;
    };
    for (const Case& c : {Case{0x6A, true, 1, {}}, Case{0x68, true, 1, {{0xC2, 3, 0, 0}}},
             Case{0x68, true, 0, {{0xC2, 1, 0, 0}}}, Case{0x68, true, 2, {}},
             Case{0x61, false, 1, {{0xBC, 1, 0, 0}}}}) {
        SCOPED_TRACE(int(c.model));
        ChannelCamera cam(c.model, c.askFeatures);
        EXPECT_EQ(cam.controller->SetAdaptMotion(c.on), 0);
        EXPECT_EQ(cam.Commands(), c.sent);
    }
}

} // namespace
