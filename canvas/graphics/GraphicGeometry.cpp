// Graphic: transforms, derived rectangles, values relative to the parent, and the editing
// operations that move, resize, rotate, flip and mirror a graphic with its subtree.

#include "canvas/graphics/Graphic.h"
#include "platform/paint/Matrix.h"

#include <cmath>

namespace {

using paint::Matrix;
using paint::PointF;
using paint::RectF;

// Works on a copy of the point, so the caller's value is untouched.
PointF Apply(const Matrix& m, PointF p)
{
    m.TransformPoints(&p, 1);
    return p;
}

Matrix Inverse(Matrix m)
{
    m.Invert();
    return m;
}

// Whole degrees in 0..359.
int WrapDegrees(int degrees)
{
    // The remainder takes the sign of the dividend, so -30 stays -30 and needs the correction to
    // 330.
    int wrapped = degrees % 360;
    return wrapped < 0 ? wrapped + 360 : wrapped;
}

bool IsTextLike(int type)
{
    return type == GRAPHIC_TEXT || type == GRAPHIC_TEXT_LIKE || type == GRAPHIC_WEB_LINK
        || type == GRAPHIC_AUDIO;
}

// The handle that stays put while handle `handle` is dragged, in local coordinates.
PointF AnchorOfHandle(int handle, float w, float h)
{
    // Handle 1 is the bottom right corner, since its anchor is the top left one, and the numbers
    // run clockwise from there: odd ones are corners, even ones are sides. Negating an anchor
    // gives the dragged handle itself. An unknown number anchors at the centre, which Resize
    // treats as both axes fixed.
    switch (handle) {
    case 1:
        return PointF(-w / 2, -h / 2);
    case 2:
        return PointF(0, -h / 2);
    case 3:
        return PointF(w / 2, -h / 2);
    case 4:
        return PointF(w / 2, 0);
    case 5:
        return PointF(w / 2, h / 2);
    case 6:
        return PointF(0, h / 2);
    case 7:
        return PointF(-w / 2, h / 2);
    case 8:
        return PointF(-w / 2, 0);
    default:
        return PointF(0, 0);
    }
}

float WithSignOf(float value, float sign)
{
    return sign < 0 ? -value : value;
}

} // namespace

// Adds the local-to-page transform to the given matrix, so a caller may pass in a page-to-output
// matrix. Points are flipped first, then turned, then moved to the centre, which keeps the flips
// on the graphic's own axes. Lines are only moved; their angle and flips have no effect here.
void Graphic::GetTransformMatrix(Matrix& matrix)
{
    PointF centre = GetCenter();
    matrix.Translate(centre.X, centre.Y);
    if (type == GRAPHIC_LINE)
        return;
    if (graphicData.angle != 0)
        matrix.Rotate(graphicData.angle);
    if (graphicData.flippedHorizontally)
        matrix.Scale(-1, 1);
    if (graphicData.flippedVertically)
        matrix.Scale(1, -1);
}

// Leaves out the flips, for callers that need the turned box alone.
void Graphic::GetRotateTransformMatrix(Matrix& matrix)
{
    PointF centre = GetCenter();
    matrix.Translate(centre.X, centre.Y);
    if (type != GRAPHIC_LINE && graphicData.angle != 0)
        matrix.Rotate(graphicData.angle);
}

paint::PointF Graphic::GetCenter() const
{
    return PointF(frame.X + frame.Width / 2, frame.Y + frame.Height / 2);
}

paint::RectF Graphic::GetOriginRect()
{
    return RectF(-frame.Width / 2, -frame.Height / 2, frame.Width, frame.Height);
}

paint::RectF Graphic::GetOriginBorderRect()
{
    // End styles double the stroke's share of the margin. A 100 by 50 frame with stroke 6 and no
    // end styles has e = 3.5, giving x -54.5 and width 110; with end styles e is 6.5 and the width
    // 116. DrawWith culls by this rectangle.
    float k = graphicData.lineEndStyles != 0 ? 2 : 1;
    float e = (k * graphicData.strokeWidth + 1) / 2;
    return RectF(-frame.Width / 2 - e - 1, -frame.Height / 2 - e - 1, frame.Width + 2 * e + 3,
        frame.Height + 2 * e + 3);
}

paint::RectF Graphic::GetOriginClipRect()
{
    RectF outline = GetOriginOutlineRect();
    float s = graphicData.strokeWidth;
    // The margins are uneven: with stroke 6 they are 83 left, 85 right, 54 above and 34 below.
    // Only the outline's size is used, centred on the origin.
    return RectF(-outline.Width / 2 - 56 - 4.5f * s, -outline.Height / 2 - 27 - 4.5f * s,
        outline.Width + 114 + 9 * s, outline.Height + 34 + 9 * s);
}

float Graphic::GetAngleRelativeToParent()
{
    if (type == GRAPHIC_LINE)
        return 0;
    if (!superGraphic)
        return graphicData.angle;
    // Works in whole degrees within 0 to 359: an own angle of 30 under a parent at 90 gives 300.
    // Without a parent the angle is returned above unrounded and unwrapped.
    return float(WrapDegrees(int(graphicData.angle) - int(superGraphic->graphicData.angle) + 360));
}

// Sets this graphic's angle alone and leaves its children as they are, unlike SetAngle. The sum is
// not wrapped, so it may exceed 359.
void Graphic::SetAngleRelativeToParent(float angle)
{
    if (type == GRAPHIC_LINE)
        graphicData.angle = 0;
    else if (superGraphic)
        graphicData.angle = superGraphic->graphicData.angle + angle;
    else
        graphicData.angle = angle;
}

paint::PointF Graphic::GetOffsetRelativeToParent()
{
    if (!superGraphic)
        return PointF(frame.X, frame.Y);
    Graphic* parent = superGraphic;
    Matrix m;
    PointF parentCentre = parent->GetCenter();
    m.Translate(parentCentre.X, parentCentre.Y);
    if (type != GRAPHIC_LINE) {
        int parentAngle = int(parent->graphicData.angle);
        int rotation = parent->type == GRAPHIC_GROUP ? WrapDegrees(parentAngle - int(graphicData.angle) + 360)
                                                     : parentAngle;
        m.Rotate(float(rotation));
    }
    // The centre is taken back into the parent's centred coordinates and then shifted to top left
    // corners. Unturned, a parent at (100, 100) sized 200 by 100 and a child at (150, 120) sized
    // 40 by 20 give (-30, -20) and then (50, 20).
    PointF p = Apply(Inverse(m), GetCenter());
    return PointF(
        p.X + parent->frame.Width / 2 - frame.Width / 2, p.Y + parent->frame.Height / 2 - frame.Height / 2);
}

void Graphic::SetOffsetRelativeToParent(PointF p)
{
    if (!superGraphic) {
        frame.X = p.X;
        frame.Y = p.Y;
        return;
    }
    Graphic* parent = superGraphic;
    // Corner offset to centre offset, the first half of the way back: (50, 20) in a 200 by 100
    // parent becomes (-30, -20) for a 40 by 20 child. The sizes and angles of both graphics must
    // therefore be set before this call.
    p = PointF(p.X - (parent->frame.Width / 2 - frame.Width / 2),
        p.Y - (parent->frame.Height / 2 - frame.Height / 2));
    Matrix m;
    PointF parentCentre = parent->GetCenter();
    m.Translate(parentCentre.X, parentCentre.Y);
    if (type != GRAPHIC_LINE)
        m.Rotate(float(WrapDegrees(int(parent->graphicData.angle) - int(graphicData.angle) + 360)));
    p = Apply(m, p);
    frame.X = p.X - frame.Width / 2;
    frame.Y = p.Y - frame.Height / 2;
}

// Aspect ratio of a camera picture's picture area while it is resized.
float Graphic::CameraAspectRatio()
{
    return 4.0f / 3.0f;
}

paint::SizeF Graphic::ResizeMinimumOfKind()
{
    if (type == GRAPHIC_SPOTLIGHT)
        return SizeF(40, 40);
    if (type == GRAPHIC_DOCCAM || type == GRAPHIC_VIDEO)
        return SizeF(168, 152);
    if (IsTextLike(type)) {
        float m = float(minExtent);
        // The height may shrink to minExtent and the width follows the present proportions:
        // minExtent 20 on a 200 by 50 frame gives 80 by 20. The width never exceeds the current
        // one. The frame height must not be 0, which Resize checks beforehand.
        return SizeF(std::min(std::trunc(m * frame.Width / frame.Height), std::trunc(frame.Width)), m);
    }
    return SizeF(1, 1);
}

bool Graphic::KeepsAspectWhileResized()
{
    return lockItem.keepAspect || (IsTextLike(type) && minExtentComputed == 1 && resizeMode != 2);
}

paint::PointF Graphic::ResizeMinimum()
{
    SizeF kind = ResizeMinimumOfKind();
    float minW = kind.Width, minH = kind.Height;
    bool sound = !graphicData.embeddedAudioURL.isEmpty();
    bool link = !graphicData.linkURL.isEmpty();
    // Each icon takes 24 units, and the room for them is demanded in both width and height.
    float icons = sound && link ? 48 : (sound || link ? 24 : 0);
    return PointF(std::max(minW, icons), std::max(minH, icons));
}

// Takes the pointer in page coordinates, finds the new size in the graphic's own turned axes, and
// places the frame so that the anchor stays where it is on the page. The subtree is then scaled by
// the same factors.
void Graphic::Resize(PointF p, int handle)
{
    float w = frame.Width, h = frame.Height;
    Matrix m;
    GetTransformMatrix(m);
    PointF anchor = AnchorOfHandle(handle, w, h);
    // Runs once per drag, recording where the dragged handle was on the page, until resizeStarting
    // is set again.
    if (resizeStarting) {
        resizeStartPoint = Apply(m, PointF(-anchor.X, -anchor.Y));
        resizeHandle = handle;
        resizeStarting = 0;
    }
    // Sizes relative to a zero width or height are undefined; the frame stays as it is.
    if (w == 0 || h == 0)
        return;

    Matrix fromAnchor = m;
    fromAnchor.Translate(anchor.X, anchor.Y);
    // From here p is the vector from the anchor to the pointer along the graphic's own axes.
    p = Apply(Inverse(fromAnchor), p);
    // Taken before the frame changes, because ResizeGroups needs the children's positions in the
    // old layout.
    Matrix oldInverse = Inverse(m);

    PointF minimum = ResizeMinimum();
    // An anchor on the left means the right side is dragged, so p.X must stay positive; the other
    // cases mirror this. The pointer thus cannot cross the anchor and turn the frame inside out.
    if (anchor.X < 0)
        p.X = std::max(p.X, minimum.X);
    if (anchor.X > 0)
        p.X = std::min(p.X, -minimum.X);
    if (anchor.Y < 0)
        p.Y = std::max(p.Y, minimum.Y);
    if (anchor.Y > 0)
        p.Y = std::min(p.Y, -minimum.Y);

    float nw = std::fabs(p.X), nh = std::fabs(p.Y);
    // A side handle leaves the other axis alone. Zeroing p there keeps the centre on the anchor's
    // axis, so a width derived later grows evenly to both sides.
    if (anchor.X == 0) {
        nw = w;
        p.X = 0;
    }
    if (anchor.Y == 0) {
        nh = h;
        p.Y = 0;
    }
    bool topOrBottom = anchor.X == 0, side = anchor.Y == 0;

    if (type == GRAPHIC_DOCCAM) {
        float r = CameraAspectRatio();
        if (topOrBottom) {
            // The picture area is the frame less 32 in width and 50 in height, and that area keeps
            // the ratio: height 350 gives 300 * 4 / 3 + 32 = 432. The minimum of 168 by 152 fits
            // the same rule.
            nw = (nh - 50) * r + 32;
        } else if (side) {
            nh = (nw - 32) / r + 50;
        } else if ((nw - 32) / (nh - 50) > 4.0f / 3.0f) {
            nw = (nh - 50) * r + 32;
            p.X = WithSignOf(nw, p.X);
        } else {
            nh = (nw - 32) / r + 50;
            p.Y = WithSignOf(nh, p.Y);
        }
    } else if (KeepsAspectWhileResized()) {
        if (topOrBottom) {
            nw = w * nh / h;
        } else if (side) {
            nh = h * nw / w;
        } else if (w / h < nw / nh) {
            nw = w * nh / h;
            p.X = WithSignOf(nw, p.X);
        } else {
            nh = h * nw / w;
            p.Y = WithSignOf(nh, p.Y);
        }
    }
    // The clamp on p came before the proportions, so a derived side can still be too small: a 200
    // by 100 frame narrowed to 1 gets height 0.5. The scale factors are taken only after this
    // call.
    HoldResizeMinimum(w, h, nw, nh, p);

    float sx = nw / w, sy = nh / h;
    SetFrameSize(SizeF(nw, nh));
    // The midpoint between anchor and dragged corner is the new centre, mapped with the old
    // transform so that the anchor holds. A 200 by 100 frame at (100, 100) pulled to (400, 300)
    // gets centre (250, 200) and keeps its origin.
    PointF centre = Apply(fromAnchor, PointF(p.X / 2, p.Y / 2));
    SetFrameOrigin(PointF(centre.X - nw / 2, centre.Y - nh / 2));
    Matrix newTransform;
    GetTransformMatrix(newTransform);
    ResizeGroups(oldInverse, newTransform, sx, sy);
}

// Frames at every depth are in page coordinates, so the transforms of the resized graphic are
// passed down unchanged instead of being combined level by level.
void Graphic::ResizeGroups(Matrix& oldInverse, Matrix& newTransform, float sx, float sy)
{
    for (Graphic* child : subgraphics) {
        // Sizes are kept above 0 because later resizing divides by them.
        child->frame.Width = std::max(child->frame.Width, 0.001f);
        child->frame.Height = std::max(child->frame.Height, 0.001f);
        PointF m = Apply(oldInverse, child->GetCenter());
        m = Apply(newTransform, PointF(m.X * sx, m.Y * sy));
        SizeF size(std::max(sx * child->frame.Width, 0.001f), std::max(sy * child->frame.Height, 0.001f));
        child->SetFrameSize(size);
        if (child->type == GRAPHIC_TEXT || child->type == GRAPHIC_VOTING_QUESTION
            || child->type == GRAPHIC_VOTING_CHOICE) {
            child->resizeMode = 1;
            child->subjectDidChanged();
        }
        // The origin comes from the computed size, after any text change above, so the child stays
        // centred on its scaled position.
        child->SetFrameOrigin(PointF(m.X - size.Width / 2, m.Y - size.Height / 2));
        child->ResizeGroups(oldInverse, newTransform, sx, sy);
        child->ResizedWithGroup();
    }
}

void Graphic::Rotate(PointF v)
{
    // A zero vector has no direction, and its length would be a divisor below.
    if (v.X == 0 && v.Y == 0)
        return;
    double length = std::sqrt(double(v.X) * v.X + double(v.Y) * v.Y);
    double d = std::acos(v.Y / length) * 360 / 2 / 3.141592654;
    // Gives degrees clockwise from straight up: right is 90, down 180 and left 270.
    d = v.X < 0 ? d + 180 : 180 - d;
    int e = int(d) + 5;
    // Snaps to a quarter turn when within about five degrees: 87 gives e = 92, whose remainder 2
    // selects 90, while 95 stays as it is. From 355 on the result is 360.
    if (e % 90 < 10)
        d = (e / 90) * 90;
    SetAngle(float(d));
}

void Graphic::SetAngle(float angle)
{
    subjectDidChanged();
    // The children turn by the difference of the whole degrees, so 10.9 to 20.2 turns them by 10
    // while this graphic stores 20.2.
    int oldAngle = int(graphicData.angle);
    graphicData.angle = angle;
    int newAngle = int(angle);
    PointF centre = GetCenter();
    Matrix rotation;
    rotation.Translate(centre.X, centre.Y);
    rotation.Rotate(float(WrapDegrees(oldAngle - newAngle + 360)));
    // The inverse first moves the centre to the origin and then turns by the new angle less the
    // old one.
    rotation.Invert();
    RotateGroup(newAngle - oldAngle, rotation, frame);
    subjectDidChanged();
}

void Graphic::RotateGroup(int delta, Matrix& rotation, RectF& box)
{
    PointF boxCentre(box.X + box.Width / 2, box.Y + box.Height / 2);
    for (Graphic* child : subgraphics) {
        int turned = WrapDegrees(int(child->graphicData.angle) + delta + 360);
        if (child->type == GRAPHIC_LINE)
            child->SetAngle(float(turned));
        else
            child->graphicData.angle = float(turned);
        // The result is relative to the box centre, which is why boxCentre is added. With the
        // centre at (200, 150), a child centred at (250, 150) and turned by 90 moves to (200,
        // 200).
        PointF m = Apply(rotation, child->GetCenter());
        child->SetFrameOrigin(
            PointF(boxCentre.X + m.X - child->frame.Width / 2, boxCentre.Y + m.Y - child->frame.Height / 2));
        child->RotateGroup(delta, rotation, box);
    }
}

// Unlike SetAngle, this turns the children by the full angle and expects their origins to be
// relative to this frame's corner.
void Graphic::SetSubAngle(float angle)
{
    subjectDidChanged();
    graphicData.angle = angle;
    int turned = int(angle);
    PointF centre = GetCenter();
    Matrix rotation;
    rotation.Translate(centre.X, centre.Y);
    rotation.Rotate(float(WrapDegrees(360 - turned)));
    rotation.Invert();
    RotateSubGroup(turned, rotation, frame);
    subjectDidChanged();
}

void Graphic::RotateSubGroup(int delta, Matrix& rotation, RectF& box)
{
    PointF boxCentre(box.X + box.Width / 2, box.Y + box.Height / 2);
    for (Graphic* child : subgraphics) {
        if (child->type == GRAPHIC_LINE)
            child->SetAngle(float(WrapDegrees(int(child->graphicData.angle))));
        else
            child->graphicData.angle = float(WrapDegrees(int(child->graphicData.angle) + delta + 360));
        // Makes the child's position absolute: origin (10, 20) and size 40 by 20 in a box at (100,
        // 100) give centre (130, 130). The frame is stored absolute afterwards, so a second call
        // would add the box origin again.
        PointF m(box.X + child->frame.X + child->frame.Width / 2,
            box.Y + child->frame.Y + child->frame.Height / 2);
        m = Apply(rotation, m);
        child->SetFrameOrigin(
            PointF(boxCentre.X + m.X - child->frame.Width / 2, boxCentre.Y + m.Y - child->frame.Height / 2));
        // Deeper levels go through RotateGroup, which takes their frames as page coordinates
        // already.
        child->RotateGroup(delta, rotation, box);
    }
}

void Graphic::Mirror()
{
    Matrix transform;
    GetTransformMatrix(transform);
    // The matrix and its inverse are both taken before any flag changes, so the reflection runs
    // about this graphic's own centre line.
    Matrix oldInverse = Inverse(transform);
    MirrorGroup(oldInverse, transform, graphicData.angle);
    subjectDidChanged();
}

void Graphic::Flip()
{
    Matrix transform;
    GetTransformMatrix(transform);
    Matrix oldInverse = Inverse(transform);
    FlipGroup(oldInverse, transform, graphicData.angle);
    subjectDidChanged();
}

namespace {

// The reflection of `p` across an axis of the graphic whose old inverse transform is given.
PointF Reflect(const Matrix& oldInverse, const Matrix& transform, PointF p, float sx, float sy)
{
    PointF local = Apply(oldInverse, p);
    return Apply(transform, PointF(local.X * sx, local.Y * sy));
}

float ReflectAngle(float angle, float axis)
{
    // Turns the angle to the other side of the axis: 50 about an axis at 20 becomes 350, as 30
    // past it becomes 30 before it.
    return float(WrapDegrees(int(360 - (angle - axis) + axis + 360)));
}

} // namespace

void Graphic::MirrorGroup(Matrix& oldInverse, Matrix& transform, float angle)
{
    graphicData.flippedHorizontally = !graphicData.flippedHorizontally;
    for (Graphic* child : subgraphics) {
        PointF m = Reflect(oldInverse, transform, child->GetCenter(), -1, 1);
        child->SetFrameOrigin(PointF(m.X - child->frame.Width / 2, m.Y - child->frame.Height / 2));
        // The topmost graphic's axis serves every level, so the angle is passed on as given and
        // not replaced by the child's.
        child->MirrorGroup(oldInverse, transform, angle);
        child->graphicData.angle = ReflectAngle(child->graphicData.angle, angle);
    }
}

void Graphic::FlipGroup(Matrix& oldInverse, Matrix& transform, float angle)
{
    graphicData.flippedVertically = !graphicData.flippedVertically;
    for (Graphic* child : subgraphics) {
        // A line is handed to its own Flip, and the rest of the loop, with its move and angle
        // change, is skipped for it.
        if (child->type == GRAPHIC_LINE) {
            child->Flip();
            continue;
        }
        PointF m = Reflect(oldInverse, transform, child->GetCenter(), 1, -1);
        child->SetFrameOrigin(PointF(m.X - child->frame.Width / 2, m.Y - child->frame.Height / 2));
        child->FlipGroup(oldInverse, transform, angle);
        child->graphicData.angle = ReflectAngle(child->graphicData.angle, angle);
    }
}
