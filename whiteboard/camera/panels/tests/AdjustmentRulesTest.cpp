/*
 * Checks the adjustment panel's decision functions without creating a window. Each test fills
 * plain camera and situation structures, calls one rule and compares the returned decisions. The
 * rules cover which controls are enabled, whether a command goes to the remote camera, how the
 * buttons and bars should look, and the bars' ranges. Cases start from a permissive baseline and
 * change a few fields, so a failure points at the condition that was changed.
 */
#include "whiteboard/camera/panels/AdjustmentRules.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using namespace adjustment;

// The rules' answer as id -> enabled; a control left as it is has no entry.
std::map<UINT, bool> enabled(bool e, const LocalCamera& camera, const CameraSituation& situation)
{
    // An id returned twice would keep its last answer, so the map's size counts distinct controls.
    std::map<UINT, bool> out;
    for (const ControlEnable& c : EnabledControls(e, camera, situation))
        out[c.id] = c.enabled;
    return out;
}

// Manual white balance and exposure mode 1 leave the gain and exposure buttons enabled, so a case
// that expects them off must change one of the fields that govern them.
LocalCamera localCamera(DWORD features, int model = 0x68)
{
    LocalCamera c;
    c.present = true;
    c.features = features;
    c.modelCode = model;
    c.whiteBalanceManual = true;
    c.exposureMode = 1;
    return c;
}

CameraSituation local()
{
    CameraSituation s;
    s.localChosen = true;
    return s;
}

// The union of the five features named here; a camera with these bits loses a control only through
// some other condition.
constexpr DWORD kEveryFeature = camfeature::kAutoImage | camfeature::kImageEnhance | camfeature::kWideAngle
    | camfeature::kManualFocus | camfeature::kMicroscope;

// Each case lists just the controls it is about, and other controls in the answer are not
// compared.
TEST(AdjustmentRules, EnablingFollowsModelFeaturesAndTheSituation)
{
    struct Case {
        const char* name;
        LocalCamera camera;
        CameraSituation situation;
        std::map<UINT, bool> expected; // the controls this case is about
    };
    CameraSituation remote;
    remote.remoteReceived = true;
    // For a remote camera, focus and auto image follow its two capability records. Automatic white
    // balance is set as well, so the same case also shows the gains turned off.
    CameraSituation remoteCapable = remote;
    remoteCapable.remoteCapability.features = 0x80;
    remoteCapable.remoteCapabilityV2.flags = 0x04;
    remoteCapable.remoteStatus.whiteBalanceAuto = 1;
    CameraSituation remoteManualBlackWhite = remote;
    remoteManualBlackWhite.remoteStatus.colorEffect = 1;
    CameraSituation sharing = local();
    sharing.sharesAsServer = true;
    CameraSituation recording = local();
    recording.recording = true;
    // White balance stays manual here, so the black and white effect is the one thing that can
    // turn the gains off.
    LocalCamera blackWhite = localCamera(kEveryFeature);
    blackWhite.colorEffect = 1;
    LocalCamera autoWhiteBalance = localCamera(0);
    autoWhiteBalance.whiteBalanceManual = false;
    autoWhiteBalance.exposureMode = 0;
    // The two state bits differ in reach: 0x02 blocks image enhancement but leaves the microscope,
    // while 0x01 blocks both and still leaves wide angle.
    LocalCamera blocked = localCamera(kEveryFeature);
    blocked.stateBits = 0x02;
    LocalCamera previewBlocked = localCamera(kEveryFeature);
    previewBlocked.stateBits = 0x01;
    LocalCamera uvc = localCamera(0);
    uvc.uvcKind = true;
    // Not present, yet with the feature bits set: this shows that with no remote camera either,
    // focus and auto image are decided by the bits and not by presence.
    LocalCamera absent;
    absent.features = kEveryFeature;

    // Sharing as server and recording both turn off enhancement, wide angle and the preview modes
    // listed, even with each feature bit set. The case of a remote camera without capabilities
    // pairs it with a fully featured local one, so local features leaking into the answer would
    // fail it.
    const Case cases[] = {
        {"every feature", localCamera(kEveryFeature), local(),
            {{IDC_RED_OUT, true}, {IDC_EXPOSURE_IN, true}, {IDC_FOCUS_FAR, true}, {IDC_AUTO_IMAGE, true},
                {IDC_IMAGE_ENHANCE, true}, {IDC_WIDE_ANGLE, true}, {IDC_MICROSCOPE, true},
                {IDC_INFINITE, true}, {IDC_MACRO, true}, {IDC_EFFECT_NEGATIVE, true}}},
        {"no features", localCamera(0), local(),
            {{IDC_FOCUS_NEAR, false}, {IDC_AUTO_IMAGE, false}, {IDC_IMAGE_ENHANCE, false},
                {IDC_WIDE_ANGLE, false}, {IDC_MICROSCOPE, false}, {IDC_BRIGHTNESS_IN, true}}},
        {"model 0x79 has the microscope only", localCamera(kEveryFeature, 0x79), local(),
            {{IDC_MICROSCOPE, true}, {IDC_INFINITE, false}, {IDC_MACRO, false}}},
        {"black and white blocks the gains even in manual white balance", blackWhite, local(),
            {{IDC_RED_OUT, false}, {IDC_RED_IN, false}, {IDC_BLUE_OUT, false}, {IDC_BLUE_IN, false}}},
        {"automatic white balance and exposure", autoWhiteBalance, local(),
            {{IDC_BLUE_IN, false}, {IDC_EXPOSURE_OUT, false}, {IDC_EXPOSURE_IN, false}, {IDC_WB_AUTO, true}}},
        {"a camera state bit blocks image enhance", blocked, local(),
            {{IDC_IMAGE_ENHANCE, false}, {IDC_MICROSCOPE, true}}},
        {"state bit 0x01 blocks the preview modes", previewBlocked, local(),
            {{IDC_IMAGE_ENHANCE, false}, {IDC_MICROSCOPE, false}, {IDC_MACRO, false},
                {IDC_WIDE_ANGLE, true}}},
        {"sharing as server", localCamera(kEveryFeature), sharing,
            {{IDC_IMAGE_ENHANCE, false}, {IDC_WIDE_ANGLE, false}, {IDC_MICROSCOPE, false},
                {IDC_FOCUS_FAR, true}}},
        {"recording", localCamera(kEveryFeature), recording,
            {{IDC_IMAGE_ENHANCE, false}, {IDC_WIDE_ANGLE, false}, {IDC_INFINITE, false}}},
        {"remote without capabilities", localCamera(kEveryFeature), remote,
            {{IDC_FOCUS_FAR, false}, {IDC_AUTO_IMAGE, false}, {IDC_RED_OUT, true}, {IDC_EXPOSURE_IN, true},
                {IDC_WIDE_ANGLE, false}}},
        {"remote capable, white balance automatic", absent, remoteCapable,
            {{IDC_FOCUS_FAR, true}, {IDC_AUTO_IMAGE, true}, {IDC_RED_OUT, false}}},
        {"remote black and white", absent, remoteManualBlackWhite, {{IDC_BLUE_OUT, false}}},
        {"no camera anywhere: the features decide focus", absent, local(),
            {{IDC_FOCUS_FAR, true}, {IDC_RED_OUT, true}, {IDC_AUTO_IMAGE, true}, {IDC_EXPOSURE_OUT, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::map<UINT, bool> got = enabled(true, c.camera, c.situation);
        for (const auto& [id, on] : c.expected) {
            // A control the rules leave alone has no entry, and at() would throw for it; asserting
            // first names the missing id instead.
            ASSERT_TRUE(got.count(id)) << id;
            EXPECT_EQ(got.at(id), on) << id;
        }
    }
}

// The answer covers 24 controls, or 23 for a UVC camera, whose negative button is omitted whether
// the controls are being enabled or disabled. Omitted means left as it is, which differs from an
// entry of false.
TEST(AdjustmentRules, DisablingTurnsEveryControlOffAndLeavesAUvcNegativeAlone)
{
    for (const auto& [e, uvcKind] : {std::pair{false, false}, {false, true}, {true, true}}) {
        LocalCamera camera = localCamera(kEveryFeature);
        camera.uvcKind = uvcKind;
        const std::map<UINT, bool> got = enabled(e, camera, local());
        EXPECT_EQ(got.count(IDC_EFFECT_NEGATIVE), uvcKind ? 0u : 1u);
        EXPECT_EQ(got.size(), uvcKind ? 23u : 24u);
        if (!e)
            for (const auto& [id, on] : got)
                EXPECT_FALSE(on) << id;
    }
}

// The first case meets the four conditions, and each later one breaks exactly one of them, which
// shows that any single condition is enough to keep a command local.
TEST(AdjustmentRules, OnlyALiveConnectedRemoteCameraTakesThePanelsCommands)
{
    LxTelmir::DocCamStatusRecord live;
    LxTelmir::DocCamStatusRecord frozen;
    frozen.frozen = 1;
    struct Case {
        bool applying, localChosen, client;
        // Held by reference, so the two records must outlive the table; they are declared above it
        // for that reason.
        const LxTelmir::DocCamStatusRecord& status;
        bool remote;
    } cases[] = {
        {false, false, true, live, true},
        {true, false, true, live, false},
        {false, true, true, live, false},
        {false, false, false, live, false},
        {false, false, true, frozen, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoutesToRemote(c.applying, c.localChosen, c.client, c.status), c.remote);
}

// Covers two inversions: models 109 to 111 report auto image the wrong way round, and adaptMotion
// set means enhancement is off. Model 110 with autoImage false therefore shows auto image on.
TEST(AdjustmentRules, LocalLooks)
{
    LocalCamera c = localCamera(kEveryFeature, 110);
    c.autoImage = false;
    c.adaptMotion = true; // enhancement off
    // Preview mode 6 lights the infinite button and leaves macro and microscope unlit.
    c.previewMode = 6;
    c.brightness = 7;
    c.contrast = 9;
    c.colorEffect = 2;
    Looks looks = LocalLooks(c, false);
    EXPECT_TRUE(looks.autoImage) << "models 109 to 111 report it inverted";
    EXPECT_FALSE(looks.imageEnhance);
    EXPECT_EQ(looks.infinite, true);
    EXPECT_EQ(looks.macro, false);
    EXPECT_EQ(looks.microscope, false);
    EXPECT_EQ(looks.brightness, 7);
    EXPECT_EQ(looks.contrast, 9);
    EXPECT_EQ(looks.effect, 2);
    EXPECT_FALSE(looks.whiteBalanceAuto);
    EXPECT_FALSE(looks.exposureAuto);

    // 0x68 is 104, outside 109 to 111, so the same autoImage value now shows as off. Clearing
    // adaptMotion turns enhancement on, which hides preview mode 6.
    c.modelCode = 0x68;
    c.adaptMotion = false;
    looks = LocalLooks(c, true);
    EXPECT_FALSE(looks.autoImage);
    EXPECT_EQ(looks.infinite, false) << "a preview mode shows only while enhancement is off";
    EXPECT_FALSE(looks.brightness.has_value()) << "the bars stay while the paused picture shows";
    EXPECT_FALSE(looks.contrast.has_value());
}

// The record goes through Encode and Decode before the looks are taken, so a field lost or
// misplaced in the wire form fails here as well as a wrong look.
TEST(AdjustmentRules, RemoteLooksComeFromTheStatusRecordAsTheWireCarriesIt)
{
    LxTelmir::DocCamStatusRecord sent;
    sent.brightness = 120;
    sent.contrast = 33;
    sent.colorEffect = 1;
    sent.frozen = 1;
    sent.flags = 0x08;
    sent.adaptMotion = 0;
    sent.whiteBalanceAuto = 1;
    sent.wideAngle = 1;
    BYTE wire[LxTelmir::DocCamStatusRecord::kSize];
    sent.Encode(wire);
    LxTelmir::DocCamStatusRecord received;
    // If decoding failed, the remaining checks would be reading a default record, so the test
    // stops.
    ASSERT_TRUE(received.Decode(wire, sizeof wire));

    const Looks looks = RemoteLooks(received, false);
    EXPECT_EQ(looks.brightness, 120);
    EXPECT_EQ(looks.contrast, 33);
    EXPECT_EQ(looks.effect, 1);
    EXPECT_TRUE(looks.frozen);
    EXPECT_TRUE(looks.autoImage);
    EXPECT_TRUE(looks.imageEnhance);
    EXPECT_TRUE(looks.wideAngle);
    EXPECT_TRUE(looks.whiteBalanceAuto);
    EXPECT_FALSE(looks.exposureAuto);
    EXPECT_FALSE(looks.microscope.has_value()) << "the record carries no preview mode";

    // Values outside the known ones must not disturb the panel: effect 9 yields no effect, which
    // leaves the buttons alone, and a NaN brightness becomes 0, since converting NaN to an integer
    // is undefined.
    received.colorEffect = 9;
    received.brightness = std::numeric_limits<float>::quiet_NaN();
    const Looks odd = RemoteLooks(received, false);
    EXPECT_FALSE(odd.effect.has_value());
    EXPECT_EQ(odd.brightness, 0);
}

// Usable limits pass through unchanged. Empty contrast limits of 0 and 0 become 0 to 100, while
// brightness limits that run backwards, 5 to 0, yield no range at all.
TEST(AdjustmentRules, BarRanges)
{
    EXPECT_EQ(ContrastRange(0, 0), (Range{0, 100}));
    EXPECT_EQ(ContrastRange(2, 30), (Range{2, 30}));
    EXPECT_FALSE(BrightnessRange(5, 0).has_value());
    EXPECT_EQ(BrightnessRange(1, 15), (Range{1, 15}));
}

} // namespace
