/*
 * Checks the helpers that turn a rounded rectangle, a painter path and a colour-keyed picture into
 * window regions. The tests probe single points near edges and corners, or compare the whole
 * region where the picture is small enough to list its pixels.
 */
#include "platform/ui/WindowRegion.h"

#include <QImage>
#include <QPainterPath>
#include <gtest/gtest.h>

namespace {

TEST(WindowRegion, RoundRectangleCoversTheRectangleLessItsCorners)
{
    const QRegion region = RoundRectRegion(0, 0, 200, 100, 15, 15);
    EXPECT_EQ(region.boundingRect(), QRect(0, 0, 200, 100));
    // The right and bottom edges are exclusive: x 199 and y 99 are the last covered, and x 200 is
    // already outside.
    for (const QPoint inside :
        {QPoint(100, 50), QPoint(0, 50), QPoint(100, 0), QPoint(199, 50), QPoint(100, 99), QPoint(7, 7)})
        EXPECT_TRUE(region.contains(inside)) << inside.x() << "," << inside.y();
    for (const QPoint outside :
        {QPoint(0, 0), QPoint(199, 0), QPoint(0, 99), QPoint(199, 99), QPoint(1, 1), QPoint(200, 50)})
        EXPECT_FALSE(region.contains(outside)) << outside.x() << "," << outside.y();
}

TEST(WindowRegion, PathRegionFollowsTheFillRule)
{
    QPainterPath ring;
    ring.addEllipse(QRectF(0, 0, 100, 100));
    ring.addEllipse(QRectF(30, 30, 40, 40));
    // The centre lies in both ellipses, so the default odd-even rule makes it a hole, while (15,
    // 50) lies in the outer one alone.
    EXPECT_FALSE(RegionFromPath(ring).contains(QPoint(50, 50)));
    EXPECT_TRUE(RegionFromPath(ring).contains(QPoint(15, 50)));
    ring.setFillRule(Qt::WindingFill);
    EXPECT_TRUE(RegionFromPath(ring).contains(QPoint(50, 50)));
}

TEST(WindowRegion, KeyedBitmapLeavesOutEveryMagentaPixel)
{
    QImage picture(6, 3, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 255));
    picture.setPixelColor(1, 0, QColor(0, 0, 0));
    picture.setPixelColor(2, 0, QColor(254, 0, 255));
    picture.setPixelColor(5, 2, QColor(255, 0, 255, 0)); // alpha does not matter: still the key
    picture.setPixelColor(4, 2, QColor(255, 1, 255));
    const QRegion region = RegionFromKeyedImage(picture);
    // Pixels (1, 0) and (2, 0) form the 2 x 1 rectangle and (4, 2) stands alone. One step off the
    // key in a single channel is enough to be kept.
    EXPECT_EQ(region, QRegion(QRect(1, 0, 2, 1)) + QRegion(QRect(4, 2, 1, 1)));
    EXPECT_TRUE(RegionFromKeyedImage(QImage()).isEmpty());
}

} // namespace
