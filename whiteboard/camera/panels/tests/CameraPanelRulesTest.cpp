/*
 * Checks the camera panel's refresh decision on plain input structures, with no window or camera.
 * Two baselines describe a live local and a live remote source, and each table row edits a copy of
 * one of them. The answer's nine button states are folded into a short string, which lets a whole
 * row be compared and read at once.
 */
#include "whiteboard/camera/panels/CameraPanelRules.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace camerapanel;

// The nine buttons as letters in kCameraButtons order, '-' for a disabled one:
// zoom in, out, reset, auto focus, freeze, rotate, adjustment, record, snapshot.
std::string buttons(const Refresh& r)
{
    // The letter's position is the button's index, so a reordering of the buttons must be matched
    // here. With just the fifth enabled the result is "----F----".
    const char letters[] = "IORAFTJCS";
    std::string out;
    for (size_t i = 0; i < r.cameraButtons.size(); ++i)
        out += r.cameraButtons[i] ? letters[i] : '-';
    return out;
}

// Each condition for the full set of local buttons is met here, so an edited row shows what a
// single missing condition takes away.
RefreshInput localInput()
{
    RefreshInput in;
    in.camera.present = true;
    in.camera.features = camfeature::kAutoFocus | camfeature::kHighQualityStill;
    in.situation.localChosen = true;
    in.pageHasCameraGraphic = true;
    in.highQualityFlag = true;
    return in;
}

// Remote control must be allowed explicitly; without it the table expects just recording and
// snapshot to stay enabled.
RefreshInput remoteInput()
{
    RefreshInput in;
    in.situation.remoteReceived = true;
    in.situation.remoteStatus.remoteControlAllowed = 1;
    in.pageHasCameraGraphic = true;
    return in;
}

TEST(CameraPanelRules, TheFourButtonStatesBySourceAndCamera)
{
    struct Case {
        const char* name;
        RefreshInput in;
        std::string buttons;
        bool adjustment, capture, highQuality, hidePanels;
        BYTE frozen;
    };
    // The input is taken by value, so an edit changes a copy and no row can affect another.
    auto with = [](RefreshInput in, auto edit) {
        edit(in);
        return in;
    };
    // While frozen, the freeze button stays enabled because it is the way to release the picture.
    // The missing document window is the one row that hides the capture panels, and it does so
    // although their buttons would still be allowed.
    const Case cases[] = {
        {"local, live", localInput(), "IORAFTJCS", true, true, true, false, 0},
        {"local without auto focus or still",
            with(localInput(), [](RefreshInput& in) { in.camera.features = 0; }), "IOR-FTJCS", true, true,
            false, false, 0},
        {"local still not re-armed", with(localInput(), [](RefreshInput& in) { in.highQualityFlag = false; }),
            "IORAFTJCS", true, true, false, false, 0},
        {"local frozen", with(localInput(), [](RefreshInput& in) { in.camera.frozen = true; }), "----F----",
            false, false, false, false, 1},
        {"paused picture shown", with(localInput(), [](RefreshInput& in) { in.pausedShown = true; }),
            "---------", false, false, false, false, 0},
        {"page without a camera picture",
            with(localInput(), [](RefreshInput& in) { in.pageHasCameraGraphic = false; }), "-------CS", false,
            false, false, false, 0},
        {"page without a camera picture, frozen",
            with(localInput(),
                [](RefreshInput& in) {
                    // The page rule wins over the freeze: even the freeze button goes off, while
                    // the answer still reports the frozen state as 1.
                    in.pageHasCameraGraphic = false;
                    in.camera.frozen = true;
                }),
            "---------", false, false, false, false, 1},
        {"no document window", with(localInput(), [](RefreshInput& in) { in.onlyFirstFrame = true; }),
            "---------", false, true, true, true, 0},
        {"local chosen, no camera", with(localInput(), [](RefreshInput& in) { in.camera.present = false; }),
            "---------", false, false, false, false, 0},
        {"remote, live", remoteInput(), "IOR-FTJCS", true, true, false, false, 0},
        {"remote with auto focus",
            with(remoteInput(), [](RefreshInput& in) { in.situation.remoteCapability.features = 0x02; }),
            "IORAFTJCS", true, true, false, false, 0},
        {"remote frozen", with(remoteInput(), [](RefreshInput& in) { in.situation.remoteStatus.frozen = 1; }),
            "----F----", false, false, false, false, 1},
        {"remote control not allowed",
            with(remoteInput(), [](RefreshInput& in) { in.situation.remoteStatus.remoteControlAllowed = 0; }),
            "-------CS", false, true, false, false, 0},
        {"neither source", RefreshInput{}, "---------", false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The decision is computed once per row, so the checks below describe a single consistent
        // answer.
        const Refresh r = Decide(c.in);
        EXPECT_EQ(buttons(r), c.buttons);
        EXPECT_EQ(r.adjustmentPanel, c.adjustment);
        EXPECT_EQ(r.singleAndContinuous, c.capture);
        EXPECT_EQ(r.highQuality, c.highQuality);
        EXPECT_EQ(r.hideCapturePanels, c.hidePanels);
        EXPECT_EQ(r.frozen, c.frozen);
    }
}

} // namespace
