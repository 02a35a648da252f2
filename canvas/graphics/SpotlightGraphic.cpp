/*
 * Builds the hole as a path centred on the origin and uses that one path as the clip, the rim and
 * the hit area. The constructor, SetPathType and ChangePathType all go through BuildPath, which
 * keeps pathType in step with the outline. The outline rectangle, derived from the border's size,
 * places the knob and the close area.
 */
#include "canvas/graphics/SpotlightGraphic.h"

#include "platform/paint/Graphics.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/paint/Matrix.h"
#include "platform/paint/Pen.h"
#include "platform/paint/SolidBrush.h"

#include <cmath>

SpotlightGraphic::SpotlightGraphic(float x, float y, float width, float height)
    : PathGraphic(x, y, width, height)
{
    type = GRAPHIC_SPOTLIGHT;
    lockItem = LockItem{0, 1, 0, 0, 0, 1, 0};
    graphicData.strokeWidth = 14;
    BuildPath(1);
}

Graphic* SpotlightGraphic::MyNew()
{
    return new SpotlightGraphic(0, 0, 1, 1);
}

Graphic* SpotlightGraphic::Clone()
{
    auto* copy = static_cast<SpotlightGraphic*>(MyNew());
    // Set directly, since SetPathType would build a fresh outline from the copy's own frame; the
    // outline is left to CopyPathInto.
    copy->pathType = pathType;
    copy->applyToPageBrowser = applyToPageBrowser;
    CopyPathInto(copy);
    return copy;
}

void SpotlightGraphic::BuildPath(int shape)
{
    path->Reset();
    switch (shape) {
    case 0:
        path->AddRectangle(RectF(-0.5f, -0.5f, 1, 1));
        break;
    case 1:
        path->AddEllipse(RectF(-0.5f, -0.5f, 1, 1));
        break;
    default:
        path->AddLine(PointF(0, -0.5f), PointF(0.5f, 0.5f));
        path->AddLine(PointF(0.5f, 0.5f), PointF(-0.5f, 0.5f));
        path->AddLine(PointF(-0.5f, 0.5f), PointF(0, -0.5f));
        break;
    }
    // The shapes above span -0.5 to 0.5, so a 200 by 100 frame turns the ellipse into one from
    // (-100, -50) to (100, 50).
    paint::Matrix scale;
    scale.Scale(frame.Width, frame.Height);
    path->Transform(scale);
    pathType = shape;
}

void SpotlightGraphic::SetPathType(int shape)
{
    if (shape < 0 || shape > 2)
        return;
    BuildPath(shape);
}

void SpotlightGraphic::ChangePathType()
{
    // The modulo leads from 2 back to 0; a pathType outside 0 to 2 keeps its outline.
    if (pathType >= 0 && pathType <= 2)
        BuildPath((pathType + 1) % 3);
    subjectDidChanged();
}

paint::RectF SpotlightGraphic::GetOriginOutlineRect()
{
    // A 200 by 100 border gives (-135, -85) with size 270 by 170.
    RectF border = GetOriginBorderRect();
    return RectF(-border.Width / 2 - 35, -border.Height / 2 - 35, border.Width + 70, border.Height + 70);
}

void SpotlightGraphic::DrawReally(paint::Graphics& graphics, paint::Pen& pen)
{
    // The path must be excluded before the fill, or the hole would be darkened too. The clip still
    // holds for DrawPath, so the rim shows just outside the hole.
    graphics.SetClip(*path, paint::CombineModeExclude);
    uint8_t darkness = uint8_t(graphicData.fillColor >> 24);
    graphics.FillRectangle(
        paint::SolidBrush(paint::Color(darkness, 50, 50, 50)), RectF(-30000, -30000, 60000, 60000));
    graphics.DrawPath(pen, *path);
    if (lockItem.rotateLocked)
        return;
    RectF outline = GetOriginOutlineRect();
    RectF knob(outline.X + outline.Width / 2 - 5, outline.Y - 20, 10, 10);
    graphics.FillEllipse(paint::SolidBrush(paint::Color(255, 120, 220, 120)), knob);
    graphics.DrawEllipse(paint::Pen(paint::Color(0xFF000000), 1), knob);
}

int SpotlightGraphic::HitTestReally(PointF local)
{
    return path->IsVisible(local) ? 1 : 0;
}

int SpotlightGraphic::HitTestResizePoint(PointF p)
{
    if (lockItem.resizeLocked)
        return 0;
    PointF local = ToLocal(p);
    // The pen straddles the path: at the constructor's width of 14, points up to 7 to either side
    // count.
    paint::Pen rim(paint::Color(0xFF000000), graphicData.strokeWidth);
    if (!path->IsOutlineVisible(local, rim))
        return 0;
    return HandleOfDirection(local);
}

int SpotlightGraphic::HitTestClose(PointF p)
{
    RectF outline = GetOriginOutlineRect();
    return HitTestRect(p, RectF(outline.X + outline.Width - 20, outline.Y, 20, 20));
}
