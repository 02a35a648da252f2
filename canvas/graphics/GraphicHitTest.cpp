// Graphic: what lies under the pointer. Page points unless named local; right and bottom
// edges of a rectangle are outside it.

#include "canvas/graphics/Graphic.h"
#include "platform/paint/Matrix.h"

#include <cmath>

namespace {

using paint::Matrix;
using paint::PointF;
using paint::RectF;

bool Inside(const RectF& r, PointF p)
{
    return p.X >= r.X && p.X < r.X + r.Width && p.Y >= r.Y && p.Y < r.Y + r.Height;
}

// Handle n (1..8) on a local box of size (w, h), clockwise from the bottom-right corner.
PointF HandlePosition(int handle, float w, float h)
{
    // Fractions of the box size measured from its centre, which is the local origin. On a 100 by
    // 40 box handle 1 is at (50, 20) and handle 5 at (-50, -20). The index is not checked, so
    // handle must be 1 to 8.
    static const float kPlaces[8][2] = {{0.5f, 0.5f}, {0, 0.5f}, {-0.5f, 0.5f}, {-0.5f, 0}, {-0.5f, -0.5f},
        {0, -0.5f}, {0.5f, -0.5f}, {0.5f, 0}};
    return PointF(kPlaces[handle - 1][0] * w, kPlaces[handle - 1][1] * h);
}

bool IsInGroup(Graphic* graphic)
{
    return graphic->superGraphic && graphic->superGraphic->type == GRAPHIC_GROUP;
}

} // namespace

paint::PointF Graphic::ToLocal(PointF p)
{
    Matrix m;
    GetTransformMatrix(m);
    // The transform leads from local to page coordinates, so its inverse brings the page point
    // into the upright box around the origin.
    m.Invert();
    m.TransformPoints(&p, 1);
    return p;
}

// The graphic's own body is asked before its children, and the children from last to first,
// because the end of the list is the top of the z-order. Children get the page point, not the
// local one, since each applies its own inverse transform. An unselectable graphic hides its whole
// subtree.
Graphic* Graphic::HitTest(PointF p)
{
    if (lockItem.unselectable)
        return nullptr;
    PointF local = ToLocal(p);
    if (Inside(GetOriginBorderRect(), local) && HitTestReally(local))
        return this;
    for (auto it = subgraphics.rbegin(); it != subgraphics.rend(); ++it) {
        if (Graphic* hit = (*it)->HitTest(p))
            return hit;
    }
    return nullptr;
}

int Graphic::HitTestRect(PointF p)
{
    return Inside(GetOriginOutlineRect(), ToLocal(p)) ? 1 : 0;
}

int Graphic::HitTestRect(PointF p, RectF localRect)
{
    return Inside(localRect, ToLocal(p)) ? 1 : 0;
}

int Graphic::HitTestResizePoint(PointF p)
{
    if (lockItem.resizeLocked)
        return 0;
    PointF local = ToLocal(p);
    RectF outline = GetOriginOutlineRect();
    // Each handle answers within 3 local units on both axes. Where handles crowd together on a
    // tiny box, the lowest number wins.
    for (int handle = 1; handle <= 8; ++handle) {
        PointF at = HandlePosition(handle, outline.Width, outline.Height);
        if (std::fabs(local.X - at.X) <= 3 && std::fabs(local.Y - at.Y) <= 3)
            return handle;
    }
    return 0;
}

int Graphic::HandleOfDirection(PointF v)
{
    if (v.X == 0 && v.Y == 0)
        return 0;
    // The angle is turned into degrees clockwise from straight up, then into steps of 45. Pointing
    // right, (1, 0), gives acos 90, d = 90 and g = 2, which falls in 1.5 to 2.5 and yields handle
    // 8. What lies below 0.5 or above 7.5 points up and falls through to handle 6.
    double length = std::sqrt(double(v.X) * v.X + double(v.Y) * v.Y);
    double d = std::acos(v.Y / length) * 360 / 2 / 3.141592654;
    d = v.X < 0 ? d + 180 : 180 - d;
    double g = d / 45;
    static const int kHandles[7] = {7, 8, 1, 2, 3, 4, 5};
    for (int i = 0; i < 7; ++i) {
        if (g >= 0.5 + i && g <= 1.5 + i)
            return kHandles[i];
    }
    return 6;
}

int Graphic::HitTestResizePointDisplay(PointF p)
{
    if (lockItem.resizeLocked)
        return 0;
    // The direction is taken on the page, without undoing any rotation, so the answer is the
    // handle that appears on that side. Distance does not matter; a point exactly on the centre
    // gives 0.
    PointF centre = GetCenter();
    return HandleOfDirection(PointF(p.X - centre.X, p.Y - centre.Y));
}

int Graphic::HitTestRotatePoint(PointF p)
{
    if (lockItem.rotateLocked || inPlaceEditing)
        return 0;
    Matrix m;
    GetRotateTransformMatrix(m);
    m.Invert();
    m.TransformPoints(&p, 1);
    float oh = GetOriginOutlineRect().Height;
    // The handle is centred 15 units above the top edge: for an outline 40 high that is (0, -35),
    // reaching just under 5 units each way.
    return std::fabs(p.X) < 5 && std::fabs(p.Y + oh / 2 + 15) < 5 ? 1 : 0;
}

int Graphic::HitTestAudioPointReally(PointF local)
{
    RectF outline = GetOriginOutlineRect();
    return std::fabs(local.X - (-outline.Width / 2 + 12)) < 12
            && std::fabs(local.Y - (outline.Height / 2 - 12)) < 12
        ? 1
        : 0;
}

// The link icon takes the audio icon's corner when there is no embedded audio; otherwise it sits
// 24 units to the right. On a 100 wide outline audio spans x -50 to -26 and link -26 to -2.
int Graphic::HitTestLinkPointReally(PointF local)
{
    if (graphicData.embeddedAudioURL.isEmpty())
        return HitTestAudioPointReally(local);
    RectF outline = GetOriginOutlineRect();
    return std::fabs(local.X - (-outline.Width / 2 + 36)) < 12
            && std::fabs(local.Y - (outline.Height / 2 - 12)) < 12
        ? 1
        : 0;
}

Graphic* Graphic::HitTestIcon(PointF p, bool link)
{
    PointF local = ToLocal(p);
    bool onIcon = link ? HitTestLinkPointReally(local) : HitTestAudioPointReally(local);
    // A line skips the outline test, as its box can be thinner than the icon. A group member
    // reports nothing, and the parent's loop then goes on to the next sibling.
    if (onIcon && (type == GRAPHIC_LINE || Inside(GetOriginOutlineRect(), local)))
        return IsInGroup(this) ? nullptr : this;
    for (auto it = subgraphics.rbegin(); it != subgraphics.rend(); ++it) {
        Graphic* hit = link ? (*it)->HitTestLinkPoint(p) : (*it)->HitTestAudioPoint(p);
        if (hit)
            return IsInGroup(hit) ? nullptr : hit;
    }
    return nullptr;
}

Graphic* Graphic::HitTestAudioPoint(PointF p)
{
    return HitTestIcon(p, false);
}

Graphic* Graphic::HitTestLinkPoint(PointF p)
{
    return HitTestIcon(p, true);
}
