// Graphic: the five drawing entries. Each sets the world transform from the page's view or the
// caller's target, skips what lies outside the clip, prepares the pen, lets the document's
// visitor decorate, paints and recurses into the children bottom first.

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/CDrawReallyVisitor.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/LineStyles.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/Matrix.h"
#include "platform/paint/Pen.h"

// Describes one drawing run. The same target is handed unchanged to every descendant, since each
// graphic adds its own transform to the page's. With lockWholeCall the graphic's lock is held from
// the transform to the last child; otherwise only while the children are walked.
struct Graphic::DrawTarget {
    enum Kind { Screen, Thumbnail, Export, Print, PrintRotated };
    Kind kind;
    paint::Matrix target; // page to output
    paint::Matrix creation; // for a graphic under creation, whose points are page points
    bool lockWholeCall;

    // Thumbnails and exports apply the line-end caps only when end styles are set.
    bool EndsOnlyWhenSet() const { return kind == Thumbnail || kind == Export; }
};

namespace {

using paint::LineCap;
using paint::Matrix;

// Each matrix step is applied to points before the steps already present, so a point is scaled
// first and then shifted by the origin in output units: page x 80 at scale 2 with originX 100
// lands at 60.
paint::Matrix ScreenTransform(const Canvas& page)
{
    Matrix m;
    m.Translate(-page.originX, -page.originY);
    m.Scale(page.scaleX, page.scaleY);
    return m;
}

// The page rotation of the camera viewer's print layout, applied after the print transform.
Matrix PageRotation(int areaWidth, int areaHeight, int rotation)
{
    Matrix r;
    float halfW = float(areaWidth / 2), halfH = float(areaHeight / 2);
    float w = float(areaWidth), h = float(areaHeight);
    if (rotation == 90 || rotation == 270) {
        r.Translate(halfW, halfH);
        r.Rotate(float(rotation));
        r.Translate(-halfW, -halfH);
        // For a quarter turn the area is shrunk or grown by h / w and centred before it is turned.
        // An 800 by 600 area uses 0.75, becomes 600 by 450 at offset (100, 75), and after the turn
        // is 450 wide and 600 high. The width must not be 0.
        r.Translate((w - h) / 2, (h - h * h / w) / 2);
        r.Scale(h / w, h / w);
    } else if (rotation == 180) {
        r.Translate(halfW, halfH);
        r.Rotate(180);
        r.Translate(-halfW, -halfH);
    }
    return r;
}

} // namespace

// Style 0 and unknown styles both give a plain round cap.
paint::LineCap CapOfStyle(int style)
{
    switch (style) {
    case 1:
        return paint::LineCapSquareAnchor;
    case 2:
        return paint::LineCapRoundAnchor;
    case 3:
        return paint::LineCapDiamondAnchor;
    case 4:
        return paint::LineCapArrowAnchor;
    default:
        return paint::LineCapRound;
    }
}

paint::DashStyle DashOfStyle(int style)
{
    // The cast relies on the paint dash values having the same order as the stored styles 0 to 4;
    // anything outside that range draws solid.
    return style >= 0 && style <= 4 ? paint::DashStyle(style) : paint::DashStyleSolid;
}

// Works in three passes, each overriding the one before: stored end styles, then the changing
// shape, then a graphic still being created. The order matters, as a changing shape discards the
// end styles.
void Graphic::BuildPen(paint::Pen& pen, const DrawTarget& target)
{
    pen.SetColor(paint::Color(graphicData.strokeColor));
    pen.SetWidth(graphicData.strokeWidth);
    LineCap start = paint::LineCapRound, end = paint::LineCapRound;
    paint::LineJoin join = paint::LineJoinRound;
    pen.SetDashStyle(DashOfStyle(graphicData.lineStyle));

    bool endsSet = graphicData.lineEndStyles != 0;
    if (!target.EndsOnlyWhenSet() || endsSet) {
        // The tail style goes to the start of the line and the head style to its end, so 0x42
        // starts with an arrow and ends with a round anchor.
        start = CapOfStyle(graphicData.TailStyle());
        end = CapOfStyle(graphicData.HeadStyle());
    }
    if (type == GRAPHIC_CHANGING_SHAPE) {
        if (!target.EndsOnlyWhenSet() || endsSet) {
            start = end = paint::LineCapFlat;
            join = paint::LineJoinMiterClipped;
        } else if (target.kind == DrawTarget::Export) {
            // A changing shape without end styles is flat and mitred in an export but keeps the
            // round caps and join in a thumbnail.
            start = end = paint::LineCapFlat;
            join = paint::LineJoinMiter;
        }
    }
    // The end cap is round for every target while creating; the start cap and join are reset only
    // for screen and print, so thumbnails and exports keep theirs.
    if (creating) {
        end = paint::LineCapRound;
        if (!target.EndsOnlyWhenSet()) {
            start = paint::LineCapRound;
            join = paint::LineJoinRound;
        }
    }
    pen.SetStartCap(start);
    pen.SetEndCap(end);
    pen.SetLineJoin(join);
}

void Graphic::DrawWith(paint::Graphics& graphics, const DrawTarget& target)
{
    std::unique_lock<CriticalSection> whole(*lock, std::defer_lock);
    if (target.lockWholeCall)
        whole.lock();

    Matrix m = target.target;
    GetTransformMatrix(m);
    graphics.SetTransform(m);
    paint::RectF clip;
    // The clip is asked for after the transform is set, so it comes back in the graphic's local
    // coordinates and can be compared with GetOriginBorderRect.
    graphics.GetClipBounds(&clip);
    bool visible = creating || clip.IntersectsWith(GetOriginBorderRect()) || type == GRAPHIC_SPOTLIGHT;
    // Returning here skips the children as well, so a subtree is culled by its topmost graphic.
    if (!visible)
        return;

    paint::Pen pen(paint::Color(graphicData.strokeColor), graphicData.strokeWidth);
    BuildPen(pen, target);
    if (creating) {
        // The points of a graphic under creation are page points, so its own centre and rotation
        // must not be applied to them.
        graphics.ResetTransform();
        graphics.SetTransform(target.creation);
    }
    CDrawReallyVisitor* visitor = canvas && canvas->document ? canvas->document->drawVisitor : nullptr;
    if (visitor)
        visitor->BeforeDrawReally(graphics, pen, this);
    DrawReally(graphics, pen);
    if (visitor)
        visitor->AfterDrawReally(graphics, pen, this);

    // Taken only when the whole call does not already hold the lock, so it is not requested twice
    // here.
    std::unique_lock<CriticalSection> children(*lock, std::defer_lock);
    if (!target.lockWholeCall)
        children.lock();
    for (Graphic* child : subgraphics)
        child->DrawWith(graphics, target);
}

void Graphic::Draw(paint::Graphics& graphics)
{
    if (!canvas)
        return;
    DrawTarget target{DrawTarget::Screen, ScreenTransform(*canvas), ScreenTransform(*canvas), true};
    DrawWith(graphics, target);
}

void Graphic::DrawEx(paint::Graphics& graphics, float width, float height, float left, float top)
{
    if (!canvas)
        return;
    Matrix m;
    m.Translate(left, top);
    // Width and height scale separately, so the page is stretched to the area: 200 by 150 for a
    // 1600 by 900 page gives 0.125 and about 0.167. The canvas size must not be 0.
    m.Scale(width / canvas->size.Width, height / canvas->size.Height);
    DrawTarget target{DrawTarget::Thumbnail, m, ScreenTransform(*canvas), false};
    DrawWith(graphics, target);
}

void Graphic::DrawForExportImage(paint::Graphics& graphics, float width, float height)
{
    if (!canvas)
        return;
    Matrix m;
    // The smaller factor keeps the proportions and fits the page: 800 by 600 for a 1600 by 900
    // page gives 0.5.
    float factor = std::min(width / canvas->size.Width, height / canvas->size.Height);
    m.Scale(factor, factor);
    DrawTarget target{DrawTarget::Export, m, ScreenTransform(*canvas), false};
    DrawWith(graphics, target);
}

void Graphic::DrawForPrint(paint::Graphics& graphics, float scale, float left, float top)
{
    if (!canvas)
        return;
    Matrix m;
    m.Translate(left, top);
    m.Scale(scale, scale);
    DrawTarget target{DrawTarget::Print, m, m, true};
    DrawWith(graphics, target);
}

void Graphic::DrawForPrintTarvex(paint::Graphics& graphics, float scale, float left, float top, int areaWidth,
    int areaHeight, int rotation)
{
    if (!canvas)
        return;
    Matrix m = PageRotation(areaWidth, areaHeight, rotation);
    Matrix print;
    print.Translate(left, top);
    print.Scale(scale, scale);
    // Prepending makes points pass through the print scale and offset first and the page rotation
    // afterwards.
    m.Multiply(print, paint::MatrixOrderPrepend);
    DrawTarget target{DrawTarget::PrintRotated, m, m, true};
    DrawWith(graphics, target);
}
