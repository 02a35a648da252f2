/*
 * Checks the status panel's two text columns and the step that fills in their values. The labels
 * are compared whole, then a set of values is turned into text, and that text is fed back in to
 * see what a later update keeps. The last test skips the text and runs Gather over a table of
 * source states, comparing the resulting fields.
 */
#include "whiteboard/camera/panels/StatusPanelText.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusPanelText, LabelsOneALine)
{
    EXPECT_EQ(statuspanel::Labels(),
        QStringLiteral(
            "Effect\nExposure\nFreeze\nImage Enhance\nNetwork Sharing\nRotation\nWhite Balance\nZoom Ratio"));
}

TEST(StatusPanelText, ValuesEachFollowedByABlank)
{
    // Rotation is an index of quarter turns, so 3 reads as 270 degrees, and the zoom of 1.5 is
    // written with two decimals as 1.50.
    statuspanel::Values v;
    v.colorEffect = 1;
    v.exposureAuto = true;
    v.frozen = false;
    v.imageEnhance = true;
    v.networkSharing = false;
    v.rotationIndex = 3;
    v.whiteBalanceAuto = false;
    v.zoomRatio = 1.5;
    const QString text = statuspanel::ValueText(v, QString());
    EXPECT_EQ(text,
        QStringLiteral("Black White \nAuto \nOff \nOn \nOff \n270") + QChar(0x00B0)
            + QStringLiteral(" \nManual \n1.50 \n"));

    // An effect the panel does not know keeps the line it had; the others still change.
    v.colorEffect = 7;
    v.frozen = true;
    // EffectLine takes the effect's line out of the earlier text, and ValueText falls back on it
    // because 7 has no name.
    const QString next = statuspanel::ValueText(v, statuspanel::EffectLine(text));
    EXPECT_TRUE(next.startsWith(QStringLiteral("Black White \nAuto \nOn \n")));
}

// Each value from its source: the watched camera's record or this computer's camera, the
// buttons' looks, the sharing panel.
TEST(StatusPanelText, EachValueComesFromItsSource)
{
    statuspanel::Sources local;
    local.localEffect = 2;
    local.localRotation = 1;
    // The local zoom is held in hundredths: 250 is expected back as 2.5.
    local.localZoomSize = 250;
    local.exposureAutoShown = true;
    local.imageEnhanceShown = true;
    local.whiteBalanceAutoShown = true;
    // The copy keeps the local numbers beside different remote ones, so reading the wrong source
    // shows up as 2 instead of 1, or 2.5 instead of 1.75.
    statuspanel::Sources remote = local;
    remote.remote = true;
    remote.remoteStatus.colorEffect = 1;
    remote.remoteStatus.rotation = 3;
    remote.remoteStatus.zoom = 1.75f;
    remote.sharingPanel = true;
    remote.remoteReceived = true;
    // Works on a copy, so one row's change does not leak into the next.
    auto changed = [](statuspanel::Sources s, auto change) {
        change(s);
        return s;
    };
    struct Case {
        const char* name;
        statuspanel::Sources sources;
        int effect, rotation;
        double zoom;
        bool enhance, sharing;
    };
    const Case cases[] = {
        {"local camera", local, 2, 1, 2.5, true, false},
        {"watched camera", remote, 1, 3, 1.75, true, true},
        {"enhancement unavailable", changed(local, [](auto& s) { s.enhanceUnavailable = true; }), 2, 1, 2.5,
            false, false},
        {"sharing without a panel", changed(local, [](auto& s) { s.sharesAsServer = true; }), 2, 1, 2.5, true,
            false},
        {"sharing this camera",
            changed(local,
                [](auto& s) {
                    s.sharingPanel = true;
                    s.sharesAsServer = true;
                }),
            2, 1, 2.5, true, true},
    };
    for (const Case& c : cases) {
        const statuspanel::Values v = statuspanel::Gather(c.sources);
        EXPECT_EQ(v.colorEffect, c.effect) << c.name;
        EXPECT_EQ(v.rotationIndex, c.rotation) << c.name;
        EXPECT_DOUBLE_EQ(v.zoomRatio, c.zoom) << c.name;
        EXPECT_EQ(v.imageEnhance, c.enhance) << c.name;
        EXPECT_EQ(v.networkSharing, c.sharing) << c.name;
        EXPECT_TRUE(v.exposureAuto) << c.name;
        EXPECT_TRUE(v.whiteBalanceAuto) << c.name;
    }
}

} // namespace
