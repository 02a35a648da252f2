// The style a new graphic takes from the current template of the current tool.
#include "whiteboard/view/tools/ApplyStyleTemplate.h"

#include "canvas/graphics/PenGraphic.h"
#include "canvas/shapes/ChangingShapeGraphic.h"
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/WebLinkGraphic.h"
#include "whiteboard/view/testing/QuietHosts.h"
#include "whiteboard/view/tools/GraphicTemplates.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/tools/ToolHost.h"

#include <gtest/gtest.h>

namespace {

// Serves the default templates of tools 1 to 5 and 22, while a test sets the index and the OCR
// flag directly. One pen colour of row 22 gets a known value.
class TableHost : public QuietToolHost {
public:
    TableHost()
    {
        for (int tool : {1, 2, 3, 4, 5, 22})
            table.rows[tool] = DefaultTemplates(tool);
        table.Find(22, 1)->penColor = 0xFF123456;
    }
    GraphicTemplateTable* Templates() override { return &table; }
    int CurrentTemplateIndex() override { return index; }
    bool OcrRangeSelect() override { return ocr; }
    GraphicTemplateTable table;
    int index = 0;
    bool ocr = false;
};

// Graphics are initialised before a test makes one, and the global ToolId goes back to 0 so that
// no test inherits a tool.
class StyleTest : public ::testing::Test {
protected:
    StyleTest() { Graphic::GraphicInit(); }
    ~StyleTest() override { ToolId = 0; }
    TableHost host;
};

TEST_F(StyleTest, EachToolTakesItsOpacityFromItsOwnColour)
{
    ToolId = 2;
    // The top byte 0x80 is 128, which gives the opacity 128/255 below; the stroke colour still
    // keeps that byte.
    host.table.Find(2, 0)->penColor = 0x80123456;
    PenGraphic stroke(0, 0, 0, 0);
    ApplyStyleTemplate(host, &stroke);
    EXPECT_FLOAT_EQ(stroke.graphicData.opacity, 128.0f / 255.0f);
    EXPECT_EQ(stroke.graphicData.strokeColor, 0x80123456u);
    EXPECT_EQ(stroke.graphicData.strokeWidth, 4);

    // Text: the font and the text colour's transparency.
    ToolId = 3;
    // The template index carries over from step to step, so each step that needs another entry
    // sets it before styling.
    host.index = 2;
    // Here the top byte is 0x40, or 64, and it sits in the text colour, so the opacity can't have
    // come from the pen colour.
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
    // The fill 0xFF000080 has the top byte 255, hence full opacity.
    EXPECT_FLOAT_EQ(shape.graphicData.opacity, 1.0f);

    // The select tool styles nothing.
    ToolId = 0;
    PenGraphic plain(0, 0, 0, 0);
    // Read before the call, so the check needs no knowledge of the default colour.
    const uint32_t before = plain.graphicData.strokeColor;
    ApplyStyleTemplate(host, &plain);
    EXPECT_EQ(plain.graphicData.strokeColor, before);
}

TEST_F(StyleTest, AShapeDrawnWhileOcrSelectsARangeIsTheRedLockedMarker)
{
    ToolId = 4;
    host.ocr = true;
    // Tool and index match the shape step of the previous test, which gave a filled changing
    // shape; only the OCR flag differs, so the red unfilled outline comes from it.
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

TEST_F(StyleTest, ATextBoxsEditorTakesTheFontAtItsZoomWithThePlaceholderBeforeTheCaret)
{
    ToolId = 3;
    host.index = 1; // green, 16, italic
    TextGraphic box(0, 0, 0, 0);
    // The zoom must be set before styling, because that is when the editor's font height is worked
    // out.
    box.editorZoom = 1.5f;
    ApplyStyleTemplate(host, &box);
    CAutoRichEditCtrl& rich = box.editor->richEdit;
    EXPECT_EQ(rich.GetWindowText(), "Insert Text");
    long start = -1, end = -1;
    rich.GetSel(start, end);
    // Start and end are both 0: the placeholder is not selected, the caret just stands in front of
    // it.
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
    // Selects all the text, so that the format read next is that of the characters.
    rich.SetSel(0, -1);
    const CHARFORMAT format = rich.GetCharFormat(CFM_ALL);
    // Heights count in twentieths of a point: 16 points are 320, and 1.5 times that is 480.
    EXPECT_EQ(format.yHeight, 480) << "16 points at 150 %";
    EXPECT_TRUE(format.dwEffects & CFE_ITALIC);
    EXPECT_FALSE(format.dwEffects & CFE_BOLD);
    EXPECT_EQ(format.crTextColor, RGB(0, 0x96, 0));
    EXPECT_EQ(rich.GetSelectionFontName(), "Arial");
    // What is typed into the emptied editor keeps the font.
    rich.SetWindowText("typed");
    rich.SetSel(0, -1);
    EXPECT_EQ(rich.GetCharFormat(CFM_ALL).yHeight, 480);

    // The web-link tool's template gives the colours only: no font, no placeholder.
    ToolId = 22;
    WebLinkGraphic link;
    // The index is still 1, so the entry used is the one the host's constructor recoloured.
    ApplyStyleTemplate(host, &link);
    EXPECT_TRUE(link.editor->richEdit.GetWindowText().isEmpty());
    EXPECT_EQ(link.graphicData.strokeColor, host.table.Find(22, 1)->penColor);
}

} // namespace
