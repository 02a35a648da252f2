/*
 * Checks the reply builders and the command lookup with tables of cases, each row a reading or
 * code with the values expected from it. The functions under test are plain, so the tests need no
 * camera, panel or network. Each row starts from a fresh CameraReading whose fields default to
 * zero, and sets just what it is about. The zoom values are checked in both the reply and the
 * status record, because clients get them from both.
 */
#include "whiteboard/camera/network/CameraCapability.h"

#include <gtest/gtest.h>

namespace {

TEST(CameraCapability, ZoomAndKindFollowTheModel)
{
    // Rows 96 and 97 divide by 3: 1000 / 100 / 3 = 3 and 1200 / 100 / 3 = 4. Models 117, 17, 19
    // and 21 share zoomMax 1000, which would give 10, so their 32, 2 and 4 show that the fixed
    // ratio wins. Model 50 shows the fraction dropped: 250 gives 2.
    struct Case {
        int model;
        int zoomMax;
        BYTE divisor, kind, ratio;
    } cases[] = {
        {96, 1000, 3, 2, 3},
        {97, 1200, 3, 2, 4},
        {117, 1000, 1, 1, 32},
        {17, 1000, 1, 1, 2},
        {19, 1000, 1, 1, 4},
        {21, 1000, 1, 1, 4},
        {49, 800, 1, 2, 8},
        {50, 250, 1, 2, 2},
        {5, 1600, 1, 1, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CameraReading camera;
        camera.modelCode = c.model;
        camera.zoomMax = c.zoomMax;
        const LxTelmir::CapabilityReply reply = MakeCapabilityReply(camera);
        EXPECT_EQ(reply.zoomDivisor, c.divisor);
        EXPECT_EQ(reply.kind, c.kind);
        EXPECT_EQ(reply.zoomRatio, c.ratio);
        EXPECT_EQ(reply.zero, 0);
        // The status record carries the same two numbers as floats, so one row serves both checks.
        const LxTelmir::DocCamStatusRecord record = MakeStatusRecord(camera, false, false);
        EXPECT_EQ(record.zoomDivisor, float(c.divisor));
        EXPECT_EQ(record.zoomRatio, float(c.ratio));
    }
}

TEST(CameraCapability, BrightnessMaximumAndFeatureBits)
{
    // The first three rows cover the brightness rule: no feature bit gives 100 despite a reading
    // of 80, the bit lets 80 through, and the bit with a reading of 0 gives 63. The other rows
    // cover the feature mapping, for example 0x80 | 0x40 | 0x20000 | 0x40000 to 0x10 + 0x20 + 0x40
    // + 0x80 = 0xF0.
    struct Case {
        DWORD features;
        int brightnessMax;
        BYTE replyBrightness, replyFeatures, v2Flags;
    } cases[] = {
        {0, 80, 100, 0, 0},
        {0x1000, 80, 80, 0, 0},
        {0x1000, 0, 63, 0, 0},
        {0x08 | 0x04, 0, 100, 0x03, 0},
        {0x80 | 0x40 | 0x20000 | 0x40000, 0, 100, 0xF0, 0},
        {0x100000, 0, 100, 0, 0x02},
        {0x400000 | 0x100000, 0, 100, 0, 0x06},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.features);
        CameraReading camera;
        camera.features = c.features;
        camera.brightnessMax = c.brightnessMax;
        // Both limits are wider than a byte, so the checks below see whether just the low byte is
        // kept: 0xF0 and 0xFF.
        camera.contrastMin = 0x1F0;
        camera.contrastMax = 0x2FF;
        const LxTelmir::CapabilityReply reply = MakeCapabilityReply(camera);
        EXPECT_EQ(reply.brightnessMax, c.replyBrightness);
        EXPECT_EQ(reply.features, c.replyFeatures);
        const LxTelmir::CapabilityReplyV2 v2 = MakeCapabilityReplyV2(camera);
        EXPECT_EQ(v2.flags, c.v2Flags);
        EXPECT_EQ(v2.contrastMin, 0xF0);
        EXPECT_EQ(v2.contrastMax, 0xFF);
        // MakeCapabilityReplyV2 never sets these two fields, so the value 100 has to come from the
        // reply type itself.
        EXPECT_EQ(v2.hundred5, 100);
        EXPECT_EQ(v2.hundred9, 100);
    }
}

TEST(CameraCapability, StatusRecordFlagsAndCameraState)
{
    // In the "sharing" row the sender and remote control are both on, yet flags is just 0x01:
    // remote control travels in its own field, not in the flags.
    struct Case {
        const char* name;
        CameraReading camera;
        bool sender, remote;
        BYTE flags;
    } cases[] = {
        {"nothing", {}, false, false, 0},
        {"sharing", {}, true, true, 0x01},
        {"status bytes",
            [] {
                // Each status byte sets its own bit: 0x04 + 0x02 + 0x01 = 0x07.
                CameraReading c;
                c.status129 = 1;
                c.status13 = 1;
                c.status29 = 1;
                return c;
            }(),
            false, false, 0x07},
        {"auto image on a camera that has it",
            [] {
                CameraReading c;
                // The setting counts only together with this feature bit, so the row needs both.
                c.features = 0x40000;
                c.autoImage = true;
                return c;
            }(),
            false, false, 0x08},
        {"model family alone",
            [] {
                CameraReading c;
                c.modelCode = 110;
                return c;
            }(),
            false, false, 0x08},
        {"both: exactly one must hold",
            [] {
                // The family model and a working auto image cancel each other out, so the expected
                // flags are 0 and not 0x08.
                CameraReading c;
                c.modelCode = 109;
                c.features = 0x40000;
                c.autoImage = true;
                return c;
            }(),
            false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LxTelmir::DocCamStatusRecord record = MakeStatusRecord(c.camera, c.sender, c.remote);
        EXPECT_EQ(record.flags, c.flags);
        EXPECT_EQ(record.remoteControlAllowed, c.remote ? 1 : 0);
    }

    // No feature bits are set yet, so the adaptMotion of 1 below must not reach the record.
    CameraReading camera;
    camera.zoomSize = 250;
    camera.digitalZoomSize = 150;
    camera.exposureMode = 2;
    camera.adaptMotion = 1;
    camera.brightness = 33;
    camera.contrast = 7;
    LxTelmir::DocCamStatusRecord record = MakeStatusRecord(camera, false, false);
    EXPECT_FLOAT_EQ(record.zoom, 2.5f);
    EXPECT_FLOAT_EQ(record.digitalZoom, 1.5f);
    EXPECT_EQ(record.exposureAuto, 0);
    EXPECT_EQ(record.adaptMotion, 0) << "only a camera with the feature reports it";
    EXPECT_EQ(record.brightness, 33.0f);
    EXPECT_EQ(record.contrast, 7.0f);
    EXPECT_EQ(record.one, 1.0f);
    // The same reading is used again with the feature on and exposure mode 0, so both fields that
    // were 0 must now be 1.
    camera.features = 0x20000;
    camera.exposureMode = 0;
    record = MakeStatusRecord(camera, false, false);
    EXPECT_EQ(record.adaptMotion, 1);
    EXPECT_EQ(record.exposureAuto, 1);

    // Wide angle reaches the client only from a camera that has the mode.
    camera.wideAngle = true;
    EXPECT_EQ(MakeStatusRecord(camera, false, false).wideAngle, 0);
    // The bit is added to those already set; wideAngle was true before it, so the bit alone turns
    // the result from 0 to 1.
    camera.features |= 0x200000;
    EXPECT_EQ(MakeStatusRecord(camera, false, false).wideAngle, 1);
}

TEST(CameraCapability, CommandCodesPickTheirOperation)
{
    using Op = CameraOperation;
    // 'E' with 200 shows that the last choice takes all higher arguments. 'm' next to 'M' shows
    // that case matters. For 'P', 4 and 6 are the accepted ends, with 0 and 7 outside them.
    struct Case {
        BYTE code, argument;
        Op operation;
    } cases[] = {
        {'+', 0, Op::ZoomIn},
        {'-', 0, Op::ZoomOut},
        {'r', 0, Op::ZoomReset},
        {'^', 0, Op::PanUp},
        {'v', 0, Op::PanDown},
        {'<', 0, Op::PanLeft},
        {'>', 0, Op::PanRight},
        {'a', 0, Op::AutoFocus},
        {'f', 0, Op::FreezeToggle},
        {'t', 0, Op::Rotate},
        {'c', 0, Op::Color},
        {'E', 0, Op::Color},
        {'E', 1, Op::BlackWhite},
        {'E', 2, Op::Negative},
        {'E', 200, Op::Negative},
        {'w', 0, Op::ToggleWhiteBalanceAuto},
        {'e', 0, Op::ToggleExposureMode},
        {'b', 200, Op::SetBrightness},
        {'i', 0, Op::ToggleAutoImage},
        {'~', 0, Op::ToggleImageEnhancement},
        {'g', 0, Op::ContrastUp},
        {'d', 0, Op::ContrastDown},
        {'I', 0, Op::ExposureUp},
        {'D', 0, Op::ExposureDown},
        {'N', 0, Op::RedUp},
        {'C', 0, Op::RedDown},
        {'B', 0, Op::BlueUp},
        {'W', 0, Op::BlueDown},
        {'A', 0, Op::ToggleWideAngle},
        {'F', 0, Op::FocusFar},
        {'R', 0, Op::FocusNear},
        {'M', 0, Op::OneShotWhiteBalance},
        {'m', 0, Op::None},
        {'P', 0, Op::None},
        {'P', 4, Op::PreviewMode},
        {'P', 6, Op::PreviewMode},
        {'P', 7, Op::None},
        {0, 0, Op::None},
    };
    for (const Case& c : cases) {
        // The bytes are printed as numbers, since a stream would write a BYTE as a raw character.
        SCOPED_TRACE(testing::Message() << "code " << int(c.code) << " argument " << int(c.argument));
        EXPECT_EQ(CameraOperationForCode(c.code, c.argument), c.operation);
    }
}

} // namespace
