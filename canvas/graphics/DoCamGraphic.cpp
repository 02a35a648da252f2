/*
 * Shows a frame source's pictures live on a page and can hold one of them still. A graphic
 * attaches itself to its source on construction or in SetImage and detaches in its destructor. In
 * between, getSubjectDidChanged stores the incoming picture pointer and announces it to the page,
 * while Pause and SetData fill frozenPicture, which makes it ignore frames until Start clears it.
 * The hit tests work in local coordinates with the origin at the frame's centre.
 */
#include "canvas/graphics/DoCamGraphic.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/Subject.h"
#include "platform/paint/Image.h"

namespace {

// The left and top edges count as inside, the right and bottom ones do not, so a point on the line
// between two adjoining controls hits just one.
bool Inside(const paint::RectF& r, paint::PointF p)
{
    return p.X >= r.X && p.X < r.X + r.Width && p.Y >= r.Y && p.Y < r.Y + r.Height;
}

} // namespace

DoCamGraphic::DoCamGraphic(
    float x, float y, float width, float height, Subject* source, paint::Image* picture_, SRC_TYPE type_)
    : ImageGraphic(x, y, width, height)
    , frameSource(source)
    , srcType(type_)
{
    type = GRAPHIC_DOCCAM;
    // Set before attaching, because a frame may arrive on the source's thread as soon as the
    // graphic is attached.
    picture = picture_;
    if (frameSource)
        frameSource->Attach(this);
}

DoCamGraphic::DoCamGraphic()
    : ImageGraphic(5, 5, 5, 5)
{
    type = GRAPHIC_DOCCAM;
}

DoCamGraphic::~DoCamGraphic()
{
    // Detaching waits for a notice in progress, so no frame arrives after this.
    if (frameSource)
        frameSource->Detach(this);
    frozenPicture.reset();
    picture = nullptr;
}

CriticalSection& DoCamGraphic::LibraryLock()
{
    GraphicInit();
    return *cs;
}

// The copy attaches itself outside Graphic::cs: a frame notice holds the source's observer
// lock while it waits for Graphic::cs.
Graphic* DoCamGraphic::Clone()
{
    paint::Image* live = nullptr;
    {
        CriticalSectionGuard guard(LibraryLock());
        live = picture;
    }
    auto* copy = new DoCamGraphic(0, 0, 1, 1, frameSource, live, srcType);
    {
        CriticalSectionGuard guard(LibraryLock());
        CopyBaseInto(copy);
    }
    for (Graphic* child : subgraphics)
        copy->AddSubgraphic(child->Clone());
    return copy;
}

void DoCamGraphic::DrawReally(paint::Graphics&, paint::Pen&) { }

void DoCamGraphic::SetData(unsigned char* bytes, int64_t length)
{
    if (!bytes || length < 0)
        length = 0;
    // The image is built before the lock is taken, so frame notices do not wait for it. If a
    // paused frame exists already, the new image is dropped on return.
    std::unique_ptr<paint::Image> stored = paint::Image::FromBytes(bytes, size_t(length));
    CriticalSectionGuard guard(LibraryLock());
    if (!frozenPicture)
        frozenPicture = std::move(stored);
}

void DoCamGraphic::SetFrame(RectF r)
{
    subjectDidChanged();
    const float w = r.Width, h = r.Height;
    const float across = srcType == SRC_TYPE_4_3 ? 4.0f / 3.0f : 16.0f / 9.0f;
    const float down = srcType == SRC_TYPE_4_3 ? 3.0f / 4.0f : 9.0f / 16.0f;
    // The rect is too wide for the aspect when its height is at most w * down. For 4:3, 400 x 200
    // at the origin has 200 <= 300, so the picture becomes 266.7 wide and starts at x 66.7. For
    // 16:9, 160 x 160 has 160 > 90, so it becomes 90 high and starts at y 35.
    if (h <= w * down)
        frame = RectF(r.X + (w - h * across) / 2, r.Y, h * across, h);
    else
        frame = RectF(r.X, r.Y + (h - w * down) / 2, w, w * down);
    subjectDidChanged();
}

// The checks run under the lock too, since Pause and Start change frozenPicture on the UI thread.
void DoCamGraphic::getSubjectDidChanged(const Subject*, void* data)
{
    CriticalSectionGuard guard(LibraryLock());
    if (frozenPicture || !canvas)
        return;
    canvas->changedGraphic = this;
    picture = static_cast<paint::Image*>(data);
    notifying = 1;
    // Goes straight to the page's observers instead of through subjectDidChanged, which would also
    // mark the document modified at every camera frame. The views run with the library lock held.
    canvas->NotifyObservers(nullptr);
    notifying = 0;
}

void DoCamGraphic::SetImage(Subject* source, paint::Image* picture_)
{
    frameSource = source;
    // Attached before the library lock is taken, for the lock order given at Clone.
    if (frameSource)
        frameSource->Attach(this);
    CriticalSectionGuard guard(LibraryLock());
    picture = picture_;
}

// Under the lock, so that no frame notice replaces the picture while it is copied.
void DoCamGraphic::Pause()
{
    CriticalSectionGuard guard(LibraryLock());
    // A second Pause keeps the first frozen frame, and without a picture the graphic simply stays
    // live.
    if (frozenPicture || !picture)
        return;
    frozenPicture = picture->Clone();
}

void DoCamGraphic::Start()
{
    CriticalSectionGuard guard(LibraryLock());
    frozenPicture.reset();
}

paint::RectF DoCamGraphic::GetOriginDoccamRect()
{
    const float w = frame.Width, h = frame.Height;
    // A frame of 332 x 250 gives a picture area of 300 x 200 at (-150, -104): 16 off either side,
    // 21 off the top and 29 off the bottom.
    return RectF(-w / 2 + 16, -h / 2 + 21, w - 32, h - 50);
}

float DoCamGraphic::CameraAspectRatio()
{
    return srcType == SRC_TYPE_4_3 ? 4.0f / 3.0f : 16.0f / 9.0f;
}

int DoCamGraphic::HitTestControl(PointF p, RectF control)
{
    const PointF local = ToLocal(p);
    return Inside(GetOriginBorderRect(), local) && Inside(control, local) ? 1 : 0;
}

// The four pan buttons are 20 x 20 and form a cross round an empty middle square. From the
// picture's lower left corner, left starts 10 across, up and down 30, right 50; the bottom edges
// lie 10 (down), 30 (left, right) and 50 (up) above the picture's lower edge.
int DoCamGraphic::HitTestPanLeft(PointF p)
{
    const RectF d = GetOriginDoccamRect();
    return HitTestControl(p, RectF(d.X + 10, d.Y + d.Height - 50, 20, 20));
}

int DoCamGraphic::HitTestPanRight(PointF p)
{
    const RectF d = GetOriginDoccamRect();
    return HitTestControl(p, RectF(d.X + 50, d.Y + d.Height - 50, 20, 20));
}

int DoCamGraphic::HitTestPanUp(PointF p)
{
    const RectF d = GetOriginDoccamRect();
    return HitTestControl(p, RectF(d.X + 30, d.Y + d.Height - 70, 20, 20));
}

int DoCamGraphic::HitTestPanDown(PointF p)
{
    const RectF d = GetOriginDoccamRect();
    return HitTestControl(p, RectF(d.X + 30, d.Y + d.Height - 30, 20, 20));
}

// This square covers the four pan buttons too, so a hit here does not rule out a hit on one of
// them.
int DoCamGraphic::HitTestPanHotArea(PointF p)
{
    const RectF d = GetOriginDoccamRect();
    return HitTestControl(p, RectF(d.X, d.Y + d.Height - 100, 100, 100));
}

int DoCamGraphic::HitTestFullscreen(PointF p)
{
    const RectF o = GetOriginRect();
    // Placed against the whole frame, not the picture area, and directly left of the close button,
    // which itself ends 20 short of the right edge.
    return HitTestControl(p, RectF(o.X + o.Width - 60, o.Y, 20, 20));
}

int DoCamGraphic::HitTestClose(PointF p)
{
    const RectF o = GetOriginRect();
    return HitTestControl(p, RectF(o.X + o.Width - 40, o.Y, 20, 20));
}

int DoCamGraphic::HitTestStatus(PointF p)
{
    const RectF o = GetOriginRect();
    const float w = o.Width, h = o.Height;
    // Scales with the frame, unlike the other controls: at 400 x 300 it is 112 x 30, starting 20
    // from the left and 270 from the top.
    return HitTestControl(p, RectF(o.X + 0.05f * w, o.Y + 0.9f * h, 0.28f * w, 0.1f * h));
}
