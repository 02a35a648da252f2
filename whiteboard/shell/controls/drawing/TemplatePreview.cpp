/*
 * Turns a template record into a small preview. Text templates draw a sample word directly; the
 * others build a shape, stroke and fill its path on a white bitmap of the size of the stroked
 * bounds, and then draw that bitmap centred in the preview rectangle, shrunk if needed. The
 * free-hand sample takes its points from a path text through ParseStrokePoints and feeds them to a
 * PenGraphic one by one. The pen made from the record serves both for measuring and for stroking,
 * so the bitmap allows for the line's thickness.
 */
#include "whiteboard/shell/controls/drawing/TemplatePreview.h"

#include "canvas/graphics/LineStyles.h"
#include "canvas/graphics/PenGraphic.h"
#include "canvas/shapes/EllipseGraphic.h"
#include "canvas/shapes/IsoscelesGraphic.h"
#include "canvas/shapes/LineGraphic.h"
#include "canvas/shapes/ParallelogramGraphic.h"
#include "canvas/shapes/PentangonGraphic.h"
#include "canvas/shapes/RectGraphic.h"
#include "canvas/shapes/RhombusGraphic.h"
#include "canvas/shapes/RightTriangleGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Font.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/paint/Matrix.h"
#include "platform/paint/Pen.h"
#include "platform/paint/SolidBrush.h"
#include "platform/paint/StringFormat.h"
#include "whiteboard/shell/controls/drawing/GraphicTemplate.h"

#include <algorithm>
#include <cmath>

namespace {

using paint::PointF;
using paint::RectF;

constexpr int kText = 3;
constexpr int kLine = 1;
constexpr int kFreeHand = 2;

constexpr const char* kSampleStroke
    = "M 10.000000 27.216213 L 12.466075 25.555557 L 16.591076 23.333332 L 19.966080 21.111111 "
      "L 22.966080 18.888889 L 25.966080 16.666668 L 29.341084 14.444445 L 33.466084 12.222223 "
      "L 37.591087 10.555555 L 40.966087 10.000000 L 43.591087 11.111111 L 45.466091 14.444445 "
      "L 46.216091 18.888889 L 45.466091 23.333332 L 44.341091 27.777779 L 43.966087 32.222225 "
      "L 43.966087 36.666668 L 43.966087 41.111115 L 44.716091 45.000000 L 46.966091 47.777779 "
      "L 50.341091 49.444450 L 54.466095 50.000004 L 58.966095 49.444450 L 63.466099 47.777779 "
      "L 67.591095 45.555557 L 70.966095 43.333336 L 73.966103 41.111115 L 76.966103 38.888889";

// Centres the sample on each axis where it is smaller than the preview; otherwise it starts at the
// left or top edge. A sample 40 wide in a preview 60 wide moves right by 10. Nothing is drawn
// unless outline is 1.
void drawTextSample(paint::Graphics& graphics, const GraphicTemplate& record, const RECT& preview)
{
    if (record.outline != 1)
        return;
    const int style = (record.bold ? paint::FontStyleBold : 0) | (record.italic ? paint::FontStyleItalic : 0)
        | (record.underline ? paint::FontStyleUnderline : 0);
    const paint::Font font(record.fontName, float(record.fontSize), style, paint::UnitPixel);
    const QString sample = QStringLiteral("Quor");
    const RectF measured = graphics.MeasureString(sample, font, RectF(0, 0, 1000, 100));
    float left = float(preview.left);
    float top = float(preview.top);
    if (measured.Width < preview.Width())
        left += (preview.Width() - measured.Width) / 2;
    if (measured.Height < preview.Height())
        top += (preview.Height() - measured.Height) / 2;
    const paint::StringFormat format = paint::StringFormat::GenericDefault();
    graphics.DrawString(sample, font, RectF(left, top, float(preview.right) - left, measured.Height), &format,
        paint::SolidBrush(paint::Color(record.textColor)));
}

// Caps that TemplateCaps leaves empty are not set, so the pen keeps its own.
paint::Pen penOf(const GraphicTemplate& record)
{
    paint::Pen pen(paint::Color(record.penColor), record.penWidth);
    pen.SetDashStyle(DashOfStyle(record.dashStyle));
    const TemplateCaps caps = TemplateCaps::Of(record.caps, record.shapeKind);
    if (caps.start)
        pen.SetStartCap(*caps.start);
    if (caps.end)
        pen.SetEndCap(*caps.end);
    pen.SetLineJoin(paint::LineJoinRound);
    return pen;
}

// Returns null for a kind without a shape, text included, and the caller then draws nothing.
std::unique_ptr<PathGraphic> shapeOf(int kind, float w, float h)
{
    switch (kind) {
    case kLine: {
        // The integer division puts the line on a whole pixel row: a height of 45 gives 22.
        const float middle = float(int(h) / 2);
        auto line = std::make_unique<LineGraphic>(0, middle, 0, 0);
        line->Creation(PointF(0, middle), PointF(w, middle));
        return line;
    }
    case kFreeHand:
        return BuildSamplePenStroke();
    case 6:
        return std::make_unique<RectGraphic>(0, 0, w, h);
    case 7:
        return std::make_unique<EllipseGraphic>(0, 0, w, h);
    case 8:
        return std::make_unique<ParallelogramGraphic>(0, 0, w, h);
    case 9:
        return std::make_unique<PentangonGraphic>(0, 0, w, h);
    case 10:
        return std::make_unique<RhombusGraphic>(0, 0, w, h);
    case 11:
        return std::make_unique<IsoscelesGraphic>(0, 0, w, h);
    case 12:
        return std::make_unique<RightTriangleGraphic>(0, 0, w, h);
    default:
        return nullptr;
    }
}

} // namespace

TemplateCaps TemplateCaps::Of(int caps, int shapeKind)
{
    if (shapeKind != kLine && shapeKind != kFreeHand)
        return {paint::LineCapRound, paint::LineCapRound};
    TemplateCaps result;
    // Each half of caps counts only up to 4. For 0x23 the start is style 2 and the end style 3;
    // for 0x61 the start stays empty and the end is style 1.
    if (caps < 0x50)
        result.start = CapOfStyle((caps >> 4) & 0xF);
    if ((caps & 0xF) <= 4)
        result.end = CapOfStyle(caps & 0xF);
    return result;
}

// Reads the text one character at a time and keeps at most one finished number waiting as x until
// the next one makes it a point. A minus sign is only a separator, so "-5" reads as 5, and an x
// without a y at the end is dropped.
std::vector<PointF> ParseStrokePoints(const char* text)
{
    std::vector<PointF> points;
    double number = 0;
    double scale = 0; // 0 before the point, else the weight of the next digit
    bool inNumber = false;
    bool haveX = false;
    double x = 0;
    auto endNumber = [&] {
        if (!inNumber)
            return;
        inNumber = false;
        if (!haveX) {
            x = number;
            haveX = true;
        } else {
            points.emplace_back(float(x), float(number));
            haveX = false;
        }
    };
    for (const char* c = text; *c; ++c) {
        if (*c >= '0' && *c <= '9') {
            if (!inNumber) {
                inNumber = true;
                number = 0;
                scale = 0;
            }
            if (scale == 0) {
                number = number * 10 + (*c - '0');
            } else {
                // For "12.5" the whole part has reached 12; the 5 adds 5 * 0.1, and the weight
                // falls to 0.01 for a further digit.
                number += (*c - '0') * scale;
                scale /= 10;
            }
        } else if (*c == '.') {
            if (!inNumber) {
                inNumber = true;
                number = 0;
            }
            scale = 0.1;
        } else {
            endNumber();
        }
    }
    // The text's end also ends its last number, so the last pair is a point too.
    endNumber();
    return points;
}

std::unique_ptr<PenGraphic> BuildSamplePenStroke()
{
    auto stroke = std::make_unique<PenGraphic>();
    for (const PointF& p : ParseStrokePoints(kSampleStroke))
        stroke->Creation(PointF(0, 0), p);
    stroke->EndCreation();
    stroke->pointCount = stroke->path->GetPointCount();
    return stroke;
}

void DrawTemplatePreview(paint::Graphics& graphics, GraphicTemplate record, const RECT& preview)
{
    if (record.shapeKind == kText)
        return drawTextSample(graphics, record, preview);
    const paint::Pen pen = penOf(record);
    const float w = float(preview.Width());
    const float h = float(preview.Height());
    const std::unique_ptr<PathGraphic> shape = shapeOf(record.shapeKind, w, h);
    if (!shape || !shape->path)
        return;

    // Includes the pen, since the bounds of the bare path would cut off the outer half of a thick
    // outline.
    const RectF bounds = shape->path->GetBounds(nullptr, &pen);
    const int bitmapWidth = int(std::ceil(bounds.Width));
    const int bitmapHeight = int(std::ceil(bounds.Height));
    if (bitmapWidth <= 0 || bitmapHeight <= 0)
        return;
    paint::Bitmap bitmap(bitmapWidth, bitmapHeight);
    {
        paint::Graphics canvas(&bitmap);
        canvas.Clear(paint::Color(0xFFFFFFFF));
        canvas.SetSmoothingMode(paint::SmoothingModeAntiAlias);
        // The copy takes the shift, leaving the shape's own path as it was. Moving by half the
        // bitmap centres a path that lies around the origin.
        paint::GraphicsPath path(*shape->path);
        paint::Matrix centre;
        centre.Translate(bitmapWidth / 2.0f, bitmapHeight / 2.0f);
        path.Transform(centre);
        if (record.outline == 1)
            canvas.DrawPath(pen, path);
        // Filling comes after stroking, so an opaque fill covers the inner half of the outline.
        if (record.fill == 1)
            canvas.FillPath(paint::SolidBrush(paint::Color(record.fillColor)), path);
    }
    // The 1 keeps small shapes from being enlarged. A 120 by 60 bitmap in a 60 by 40 preview gets
    // factor 0.5 and is drawn 60 by 30, 5 pixels below the top.
    const float factor = std::min({1.0f, w / bitmapWidth, h / bitmapHeight});
    graphics.DrawImage(&bitmap, preview.left + (w - bitmapWidth * factor) / 2,
        preview.top + (h - bitmapHeight * factor) / 2, bitmapWidth * factor, bitmapHeight * factor);
}
