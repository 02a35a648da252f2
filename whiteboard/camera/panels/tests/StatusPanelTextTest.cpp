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
    const QString next = statuspanel::ValueText(v, statuspanel::EffectLine(text));
    EXPECT_TRUE(next.startsWith(QStringLiteral("Black White \nAuto \nOn \n")));
}

} // namespace
