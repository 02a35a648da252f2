// The style a new graphic takes from the current template of the current tool.
#include "whiteboard/view/tools/ApplyStyleTemplate.h"

#include "canvas/graphics/PenGraphic.h"
#include "canvas/shapes/ChangingShapeGraphic.h"
#include "whiteboard/view/tools/GraphicTemplates.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/tools/ToolHost.h"

#include <gtest/gtest.h>

namespace {

class TableHost : public ToolHost {
public:
    TableHost()
    {
        for (int tool = 1; tool <= 5; ++tool)
            table.rows[tool] = DefaultTemplates(tool);
    }
    GraphicTemplateTable* Templates() override { return &table; }
    int CurrentTemplateIndex() override { return index; }
    bool OcrRangeSelect() override { return ocr; }
    GraphicTemplateTable table;
    int index = 0;
    bool ocr = false;
};

class StyleTest : public ::testing::Test {
protected:
    StyleTest() { Graphic::GraphicInit(); }
    ~StyleTest() override { ToolId = 0; }
    TableHost host;
};

TEST_F(StyleTest, EachToolTakesItsOpacityFromItsOwnColour)
{
    ToolId = 2;
    host.table.Find(2, 0)->penColor = 0x80123456;
    PenGraphic stroke(0, 0, 0, 0);
    ApplyStyleTemplate(host, &stroke);
    EXPECT_FLOAT_EQ(stroke.graphicData.opacity, 128.0f / 255.0f);
    EXPECT_EQ(stroke.graphicData.strokeColor, 0x80123456u);
    EXPECT_EQ(stroke.graphicData.strokeWidth, 4);

    // Text: the font and the text colour's transparency.
    ToolId = 3;
    host.index = 2;
    host.table.Find(3, 2)->textColor = 0x40FF0000;
    PenGraphic text(0, 0, 0, 0);
    ApplyStyleTemplate(host, &text);
    EXPECT_EQ(text.graphicData.fontFace, "Arial");
    EXPECT_EQ(text.graphicData.fontSize, 24);
    EXPECT_TRUE(text.graphicData.fontBold);
    EXPECT_EQ(text.graphicData.fontColor, 0x40FF0000u);
    EXPECT_FLOAT_EQ(text.graphicData.opacity, 64.0f / 255.0f);

    // Shapes become changing shapes and take the fill's transparency.
    ToolId = 4;
    host.index = 3;
    ChangingShapeGraphic shape(0, 0, 10, 10);
    ApplyStyleTemplate(host, &shape);
    EXPECT_EQ(shape.type, GRAPHIC_CHANGING_SHAPE);
    EXPECT_EQ(shape.graphicData.fillColor, 0xFF000080u);
    EXPECT_TRUE(shape.graphicData.drawsFill);
    EXPECT_FLOAT_EQ(shape.graphicData.opacity, 1.0f);

    // The select tool styles nothing.
    ToolId = 0;
    PenGraphic plain(0, 0, 0, 0);
    const uint32_t before = plain.graphicData.strokeColor;
    ApplyStyleTemplate(host, &plain);
    EXPECT_EQ(plain.graphicData.strokeColor, before);
}

TEST_F(StyleTest, AShapeDrawnWhileOcrSelectsARangeIsTheRedLockedMarker)
{
    ToolId = 4;
    host.ocr = true;
    host.index = 3;
    ChangingShapeGraphic shape(0, 0, 10, 10);
    ApplyStyleTemplate(host, &shape);
    EXPECT_EQ(shape.type, GRAPHIC_PATH);
    EXPECT_EQ(shape.graphicData.strokeColor, 0xFFFF0000u);
    EXPECT_EQ(shape.graphicData.strokeWidth, 2);
    EXPECT_FALSE(shape.graphicData.drawsFill);
    EXPECT_TRUE(shape.IsForRangeSelect());
    EXPECT_EQ(shape.lockItem, (LockItem{0, 1, 1, 1, 1, 1, 1}));
}

} // namespace
