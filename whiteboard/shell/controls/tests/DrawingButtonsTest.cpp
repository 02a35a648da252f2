/*
 * Checks the drawing buttons from their plain helpers up to the painted widgets. The simple tests
 * call the placement, swatch, cap and stroke helpers or paint into a small QImage, then compare
 * numbers and single pixels. The fixture tests put a real button on a popup panel, feed it through
 * the static BoardState hooks and grab the widget, so a shot runs the paint path. A hook must be
 * set before the shot that should see it, and TearDown clears the hooks because they refer to the
 * fixture or to a test's locals.
 */
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/PenGraphic.h"
#include "platform/base/CriticalSection.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CStatic.h"
#include "whiteboard/shell/controls/drawing/BoardState.h"
#include "whiteboard/shell/controls/drawing/CCanvasButton.h"
#include "whiteboard/shell/controls/drawing/CSpecialColorButton.h"
#include "whiteboard/shell/controls/drawing/CTemplateButton.h"
#include "whiteboard/shell/controls/drawing/ColorSwatches.h"
#include "whiteboard/shell/controls/drawing/GraphicTemplate.h"
#include "whiteboard/shell/controls/drawing/TemplatePreview.h"
#include "whiteboard/shell/controls/drawing/ThumbnailPlacement.h"
#include "whiteboard/shell/controls/tests/PopupPanel.h"
#include "whiteboard/shell/controls/tests/SkinFixture.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <cmath>

namespace {

TEST(ThumbnailPlacement, FitsThePageInTheBoxAndCentresTheSpareAxis)
{
    struct Case {
        float width, height;
        int x, y, w, h;
    };
    // The numbers fit a box at (7, 5) of 75 by 51 pixels, with fractions cut off. For 2000 x 500
    // the scale is 75 / 2000 = 0.0375, so the height 18.75 becomes 18 and the top is 5 + (51 -
    // 18.75) / 2 = 21.1, cut to 21.
    const Case cases[] = {
        {1024, 768, 10, 5, 68, 51}, // s = 0.0664: height-bound, centred across
        {768, 1024, 25, 5, 38, 51}, {2000, 500, 7, 21, 75, 18}, // width-bound, centred down
    };
    for (const Case& c : cases) {
        const auto placed = ThumbnailPlacement::Of(c.width, c.height);
        ASSERT_TRUE(placed);
        EXPECT_EQ((std::array{placed->x, placed->y, placed->width, placed->height}),
            (std::array{c.x, c.y, c.w, c.h}))
            << c.width << "x" << c.height;
    }
    EXPECT_NEAR(ThumbnailPlacement::Of(1024, 768)->scale, 51.0 / 768, 1e-6);
    // A zero width yields an empty result, so a caller must test it before reading a placement.
    EXPECT_FALSE(ThumbnailPlacement::Of(0, 768));
}

QImage swatches(const ColorSwatchLook& look)
{
    QImage image(30, 30, QImage::Format_RGB32);
    // Dark grey is none of the colours checked below, so an unpainted pixel cannot pass.
    image.fill(Qt::darkGray);
    QPainter dc(&image);
    DrawColorSwatches(dc, look);
    return image;
}

TEST(ColorSwatches, ColoursMissingColoursAndTheirOrder)
{
    const QRgb outline = qRgb(0xAC, 0xA8, 0x99), red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
    const QRgb fill = qRgb(0, 0, 200), line = qRgb(0, 160, 0);

    // Fill in front, no line colour: the line swatch behind it is white with the red diagonal.
    QImage image = swatches({true, 0xFF0000C8, 0, true, false, false});
    EXPECT_EQ(image.pixel(5, 5), fill);
    EXPECT_EQ(image.pixel(13, 13), fill);
    EXPECT_EQ(image.pixel(0, 0), outline);
    EXPECT_EQ(image.pixel(14, 14), white); // the fill swatch's inner outline, over the line swatch
    EXPECT_EQ(image.pixel(19, 9), red);
    EXPECT_EQ(image.pixel(18, 18), white);
    EXPECT_EQ(image.pixel(22, 22), outline);

    // Line in front of a fill swatch that has no colour.
    image = swatches({false, 0, 0x8000A000, false, true, false});
    EXPECT_EQ(image.pixel(9, 15), line); // alpha ignored
    EXPECT_EQ(image.pixel(10, 15), line);
    EXPECT_EQ(image.pixel(12, 12), white);
    // (2, 12) lies on the empty swatch's diagonal x + y = 14; (7, 3) is off it and stays white.
    EXPECT_EQ(image.pixel(2, 12), red);
    EXPECT_EQ(image.pixel(7, 3), white);

    // The last flag greys both swatches although both colours are given, and puts a question mark
    // on the front one.
    image = swatches({true, 0xFF0000C8, 0xFF00A000, true, true, true});
    EXPECT_EQ(image.pixel(12, 12), outline); // grey interior
    EXPECT_EQ(image.pixel(19, 19), outline);
    // The glyph's pixels depend on the font, so one dark pixel in the area is enough. The grey
    // behind it has qGray 167, far above the limit of 60.
    bool questionMark = false;
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 10; ++x)
            questionMark |= qGray(image.pixel(x, y)) < 60;
    EXPECT_TRUE(questionMark);
}

TEST(TemplatePreview, CapsByKindAndBits)
{
    using paint::LineCap;
    struct Case {
        int caps, kind;
        std::optional<LineCap> start, end;
    };
    // The high four bits choose the start cap and the low four the end cap: in 0x14 the 1 gives a
    // square anchor at the start and the 4 an arrow at the end. A 0 gives a plain round cap, and
    // an empty optional means that cap is not set.
    const Case cases[] = {
        {0x14, 1, paint::LineCapSquareAnchor, paint::LineCapArrowAnchor},
        {0x20, 2, paint::LineCapRoundAnchor, paint::LineCapRound},
        {0x33, 1, paint::LineCapDiamondAnchor, paint::LineCapDiamondAnchor},
        {0x07, 1, paint::LineCapRound, std::nullopt}, // low bits 5-15 leave the end cap
        {0x52, 1, std::nullopt, paint::LineCapRoundAnchor}, // 0x50 and up leave the start cap
        {0x44, 6, paint::LineCapRound, paint::LineCapRound}, // caps are for lines and strokes only
    };
    for (const Case& c : cases) {
        const TemplateCaps caps = TemplateCaps::Of(c.caps, c.kind);
        EXPECT_EQ(caps.start, c.start) << std::hex << c.caps;
        EXPECT_EQ(caps.end, c.end) << std::hex << c.caps;
    }
}

TEST(TemplatePreview, StrokeTextKeepsItsLastPoint)
{
    const auto points = ParseStrokePoints("M 10.5 2.25 L 3 4 L 76.966103 38.888889");
    ASSERT_EQ(points.size(), 3u);
    EXPECT_FLOAT_EQ(points[0].X, 10.5f);
    EXPECT_FLOAT_EQ(points[0].Y, 2.25f);
    EXPECT_FLOAT_EQ(points[2].X, 76.966103f);
    EXPECT_FLOAT_EQ(points[2].Y, 38.888889f);
    // A number without a partner makes no point; only one pair is complete here.
    EXPECT_EQ(ParseStrokePoints("1 2 3").size(), 1u);

    Graphic::GraphicInit();
    const auto stroke = BuildSamplePenStroke();
    ASSERT_TRUE(stroke->path);
    EXPECT_GT(stroke->pointCount, 0);
    EXPECT_EQ(stroke->pointCount, stroke->path->GetPointCount());
    // The stroke reaches out to the sample's last point (76.97, 38.89), 67 units right of its first.
    const paint::RectF bounds = stroke->path->GetBounds();
    EXPECT_NEAR(bounds.Width, 76.966103 - 10, 3);
}

// Paints one record into a transparent image. The default box leaves a margin of 10 pixels on each
// side, so drawing that spills out can be seen.
QImage preview(const GraphicTemplate& record, RECT box = {10, 10, 70, 50})
{
    Graphic::GraphicInit();
    QImage image(80, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope destroys the Graphics before the image is read.
        paint::Graphics graphics(&image);
        DrawTemplatePreview(graphics, record, box);
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

TEST(TemplatePreview, ShapesLinesAndTextOnPixels)
{
    GraphicTemplate rectangle;
    rectangle.shapeKind = 6;
    rectangle.penWidth = 4;
    rectangle.penColor = 0xFF0000FF;
    rectangle.fillColor = 0xFFFF0000;
    rectangle.fill = 1;
    QImage image = preview(rectangle);
    EXPECT_EQ(image.pixel(40, 30), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(11, 30), qRgb(0, 0, 255)); // the outline, scaled into the box
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0);

    GraphicTemplate line = rectangle;
    line.shapeKind = 1;
    line.fill = 0;
    image = preview(line);
    EXPECT_EQ(image.pixel(40, 30), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(image.pixel(40, 20)), 0); // the picture is only as high as the line's ink

    GraphicTemplate text;
    text.shapeKind = 3;
    text.fontName = "DejaVu Sans";
    text.fontSize = 16;
    text.textColor = 0xFF00C000;
    image = preview(text);
    // Glyph edges vary with the font rendering, so only nearly opaque, strongly green pixels
    // count. The text's green is 0xC0 = 192, above the limit of 150.
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qGreen(image.pixel(x, y)) > 150 && qAlpha(image.pixel(x, y)) > 200;
    EXPECT_GT(inked, 20);
    // With its outline off, text gives the same picture as a default record. Kind 5 below does so
    // too, although it carries a pen and a fill.
    text.outline = 0;
    EXPECT_EQ(preview(text), preview(GraphicTemplate{}));

    GraphicTemplate unknown = rectangle;
    unknown.shapeKind = 5;
    EXPECT_EQ(preview(unknown), preview(GraphicTemplate{}));
}

// Holds the panel, a ten-page document and the state that the buttons read through BoardState.
// Each page has its own background, so one thumbnail pixel tells which page was drawn.
class DrawingButtonsTest : public SkinFixture {
protected:
    void SetUp() override
    {
        Graphic::GraphicInit();
        ASSERT_TRUE(panel.Create());
        for (int i = 0; i < 10; ++i) {
            auto* page = new Canvas(nullptr, nullptr, nullptr);
            // Red is the page index times 20; the last page, index 9, gives 180, which still fits
            // in the byte.
            page->SetBackgroundColor(0xFF000000 | uint32_t(i * 20) << 16 | 0x40);
            document.addCanvas({page, nullptr});
            page->title = QString("Page %1").arg(i + 1);
        }
        document.count = 10;
        normal = Picture("Page-Normal.png", 90, 62, QColor(250, 250, 180));
        ASSERT_TRUE(
            label.CreateEx(0, "Static", "", WS_CHILD | WS_VISIBLE, RECT{0, 100, 90, 120}, &panel, 4000));
    }
    void TearDown() override
    {
        BoardState::SetPageBrowser(nullptr);
        BoardState::SetSelection(nullptr);
        BoardState::SetTemplates(nullptr);
    }
    template <class Button> void Make(Button& button, UINT id)
    {
        ASSERT_TRUE(button.Create("", BS_OWNERDRAW | WS_VISIBLE, RECT{0, 0, 90, 62}, &panel, id));
        button.LoadPNG(normal, 'o');
    }
    // The callback builds a new state on each call, with firstPage copied but the fixture reached
    // through this. So keepOverlayColour can change after ShowBrowser and the next paint sees it.
    void ShowBrowser(int firstPage)
    {
        BoardState::SetPageBrowser([this, firstPage] {
            PageBrowserState state;
            state.document = &document;
            state.firstPage = firstPage;
            state.titleLabels[4] = &label;
            state.drawingLock = &drawingLock;
            state.overlayOption = [this](const Graphic&) { return keepOverlayColour; };
            return state;
        });
    }
    static QImage Shot(CWnd& window) { return window.GetWidget()->grab().toImage(); }

    CDialog panel{popupPanelTemplate(RECT{100, 100, 400, 300})};
    LxDocument document;
    CriticalSection drawingLock;
    CStatic label;
    bool keepOverlayColour = false;
    QString normal;
};

TEST_F(DrawingButtonsTest, PageButtonShowsItsPageFramedWithItsTitle)
{
    CCanvasButton button;
    Make(button, 4001);
    // The offset counts from the browser's first page: 3 + 4 = 7 is the index shown below, while 8
    // + 4 = 12 lies past the ten pages.
    button.m_nPageOffset = 4;
    button.m_bShowTitle = TRUE;
    EXPECT_EQ(Shot(button).pixel(40, 30), qRgb(255, 255, 255)); // no document

    ShowBrowser(3);
    const QImage shot = Shot(button);
    EXPECT_EQ(shot.pixel(40, 30), qRgb(7 * 20, 0, 0x40)); // page 8: index 7
    EXPECT_EQ(shot.pixel(9, 30), qRgb(0xF0, 0xF0, 0xF0)); // left of the thumbnail at x = 10
    // The thumbnail spans (10, 5) to (78, 56), so the light edge is at y = 4 and the dark one at y
    // = 56.
    EXPECT_EQ(shot.pixel(40, 4), qRgb(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(shot.pixel(78, 30), qRgb(0, 0, 0)); // right: 10 + 68
    EXPECT_EQ(shot.pixel(40, 56), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(3, 30), qRgb(250, 250, 180)); // the state picture
    EXPECT_EQ(label.GetWindowText(), "Page 8");

    ShowBrowser(8); // the button's page does not exist
    EXPECT_EQ(Shot(button).pixel(40, 30), qRgb(250, 250, 180));
}

TEST_F(DrawingButtonsTest, PageButtonGreysTheVisorUnlessItsOptionKeepsItsColour)
{
    CCanvasButton button;
    Make(button, 4001);
    Canvas* page = document.GetCanvas(0);
    page->SetBackgroundColor(0xFFFFFFFF);
    page->SetVisorFitToCanvas();
    page->SetVisorVisible(1);
    page->GetVisorGraphic()->graphicData.fillColor = 0xFF00FF00;
    ShowBrowser(0);
    // Half-covering grey 0x80 over the white page gives (255 + 128) / 2 = 191 in each channel.
    const QColor greyed(Shot(button).pixel(40, 30));
    EXPECT_NEAR(greyed.red(), (255 + 0x80) / 2, 3);
    EXPECT_NEAR(greyed.green(), (255 + 0x80) / 2, 3);
    // The grey is for the thumbnail only; painting must leave the page's own visor colour as it
    // was.
    EXPECT_EQ(page->GetVisorGraphic()->graphicData.fillColor, 0xFF00FF00u);

    keepOverlayColour = true;
    EXPECT_EQ(Shot(button).pixel(40, 30), qRgb(0, 255, 0));
}

TEST_F(DrawingButtonsTest, ColourButtonTakesTheSelectionLook)
{
    CSpecialColorButton button;
    Make(button, 4002);
    button.m_nFront = 1;
    button.m_crFill = 0xFF0000C8;
    button.m_bHasFill = TRUE;
    EXPECT_EQ(Shot(button).pixel(12, 12), qRgb(0, 0, 200));
    SelectionState two{2, 0, 0};
    // The lambda holds the selection by reference, so later changes reach the next shot without
    // setting the hook again.
    BoardState::SetSelection([&] { return two; });
    // A leading 2 greys the fill swatch, mixedStyle brings the button's own colour back, and a 3
    // in second place greys it again.
    EXPECT_EQ(Shot(button).pixel(12, 12), qRgb(0xAC, 0xA8, 0x99));
    two.mixedStyle = 1;
    EXPECT_EQ(Shot(button).pixel(12, 12), qRgb(0, 0, 200));
    two = {0, 3, 0};
    EXPECT_EQ(Shot(button).pixel(12, 12), qRgb(0xAC, 0xA8, 0x99));
}

TEST_F(DrawingButtonsTest, TemplateButtonShowsItsToolsKind)
{
    CTemplateButton button;
    Make(button, 4003);
    button.m_nToolId = 1;
    button.m_nTemplateIndex = 2;
    button.m_rcPreview = RECT{10, 10, 80, 50};
    EXPECT_EQ(Shot(button).pixel(45, 30), qRgb(250, 250, 180)); // no templates
    GraphicTemplateTable table;
    GraphicTemplate& saved = table.rows[1][2];
    saved.shapeKind = 6; // the line tool still shows a line
    saved.penWidth = 3;
    saved.penColor = 0xFFC00000;
    saved.fill = 1;
    saved.fillColor = 0xFF0000FF;
    BoardState::SetTemplates(&table);
    const QImage shot = Shot(button);
    EXPECT_EQ(shot.pixel(45, 30), qRgb(0xC0, 0, 0));
    // Six pixels above the centre the blue fill would show if the saved kind 6 were drawn.
    EXPECT_EQ(shot.pixel(45, 24), qRgb(250, 250, 180));
    // Painting writes the tool's kind into the shared table, so the saved 6 has become 1.
    EXPECT_EQ(table.rows[1][2].shapeKind, 1);
}

} // namespace
