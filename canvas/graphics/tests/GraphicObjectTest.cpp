/*
 * Checks the state a new graphic starts with, and that neither MyNew nor a copy of the attributes
 * stays tied to its source.
 */
#include "canvas/graphics/Graphic.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

TEST(GraphicObject, DefaultsOfANewGraphic)
{
    Graphic g;
    EXPECT_EQ(g.frame, paint::RectF(0, 0, 0, 0));
    EXPECT_EQ(g.graphicData.angle, 0);
    EXPECT_EQ(g.graphicData.opacity, 1.0f);
    EXPECT_EQ(g.graphicData.strokeWidth, 6.0f);
    EXPECT_EQ(g.graphicData.strokeColor, 0xFF0000FFu);
    EXPECT_EQ(g.graphicData.fillColor, 0xFF000000u);
    EXPECT_EQ(g.graphicData.drawsStroke, 1);
    EXPECT_EQ(g.graphicData.drawsFill, 0);
    EXPECT_EQ(g.type, GRAPHIC_PLAIN);
    EXPECT_EQ(g.superGraphic, nullptr);
    EXPECT_EQ(g.canvas, nullptr);
    EXPECT_TRUE(g.subgraphics.empty());
    EXPECT_EQ(g.lockItem, LockItem());
    EXPECT_NE(g.lock, nullptr);
    EXPECT_EQ(g.className(), "LxTelmir::Color");
}

TEST(GraphicObject, MyNewIsAFreshGraphicNotACopy)
{
    Graphic g(1, 2, 3, 4);
    g.graphicData.strokeWidth = 11;
    // MyNew takes neither the frame nor the attributes of g: the width 11 gives way to the default
    // 6, whereas Clone carries attributes over. The caller owns the result, hence the unique_ptr.
    std::unique_ptr<Graphic> fresh(g.MyNew());
    EXPECT_EQ(fresh->frame, paint::RectF(0, 0, 0, 0));
    EXPECT_EQ(fresh->graphicData.strokeWidth, 6.0f);
}

TEST(GraphicObject, AttributeCopiesOwnTheirStrings)
{
    GraphicData source;
    source.linkURL = "http://a";
    GraphicData copy = source;
    copy.linkURL = "http://b";
    EXPECT_EQ(source.linkURL, "http://a");
}

} // namespace
