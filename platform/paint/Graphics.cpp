/*
 * Holds a drawing context's state and brings a QPainter into line with it. Setters change the
 * current GraphicsStateData and raise a dirty flag; nothing reaches the painter until Sync, which
 * Ready runs before a draw and GetPainter before handing the painter out. Clips are mapped to
 * device coordinates when set and combined there, while the world transform stays apart from the
 * outer containers' transform. Save and BeginContainer push copies of the state on one shared
 * stack, and Restore pops back to an id. If construction fails the painter stays inactive and
 * Ready returns null.
 */
#include "platform/paint/Graphics.h"

#include "platform/paint/GraphicsData.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/paint/ImageData.h"
#include "platform/paint/QtPaint.h"
#include "platform/paint/Region.h"

#include <QPaintDevice>

namespace paint {

namespace {

// Used where an infinite clip has to become a finite rectangle or path.
constexpr QRectF kInfiniteBounds(-4194304.0, -4194304.0, 8388608.0, 8388608.0);

// Two rectangles give a rectangle again instead of a path, which keeps the clip in the form that
// StretchPicture accepts.
DeviceClip Intersect(const DeviceClip& a, const DeviceClip& b)
{
    if (a.infinite)
        return b;
    if (b.infinite)
        return a;
    if (a.isRect && b.isRect)
        return DeviceClip::Rect(a.rect.intersected(b.rect));
    return DeviceClip::Area(a.AsPath().intersected(b.AsPath()));
}

DeviceClip Unite(const DeviceClip& a, const DeviceClip& b)
{
    if (a.infinite || b.infinite)
        return DeviceClip();
    return DeviceClip::Area(a.AsPath().united(b.AsPath()));
}

// An infinite b leaves nothing, expressed as an empty rectangle. An infinite a is first cut down
// to kInfiniteBounds by AsPath.
DeviceClip Subtract(const DeviceClip& a, const DeviceClip& b)
{
    if (b.infinite)
        return DeviceClip::Rect(QRectF());
    return DeviceClip::Area(a.AsPath().subtracted(b.AsPath()));
}

// The infinite clip gives the same bounds under any transform. A transform that cannot be inverted
// gives an empty rectangle, as does an empty clip. Under rotation the result is the box around the
// mapped clip, so it can be larger than the clip itself.
RectF WorldBounds(const DeviceClip& clip, const QTransform& deviceTransform)
{
    if (clip.infinite)
        return FromQRectF(kInfiniteBounds);
    bool invertible = false;
    const QTransform inverse = deviceTransform.inverted(&invertible);
    if (!invertible || clip.IsEmpty())
        return RectF();
    if (clip.isRect)
        return FromQRectF(inverse.mapRect(clip.rect));
    return FromQRectF(inverse.map(clip.path).boundingRect());
}

} // namespace

DeviceClip DeviceClip::Rect(const QRectF& r)
{
    DeviceClip c;
    c.infinite = false;
    c.isRect = true;
    // Negative widths or heights are turned round, so that isEmpty tests the area and not the
    // sign.
    c.rect = r.normalized();
    return c;
}

DeviceClip DeviceClip::Area(const QPainterPath& p)
{
    DeviceClip c;
    c.infinite = false;
    c.path = p;
    return c;
}

QPainterPath DeviceClip::AsPath() const
{
    if (infinite) {
        QPainterPath p;
        p.addRect(kInfiniteBounds);
        return p;
    }
    if (!isRect)
        return path;
    QPainterPath p;
    if (!rect.isEmpty())
        p.addRect(rect);
    return p;
}

bool DeviceClip::IsEmpty() const
{
    if (infinite)
        return false;
    return isRect ? rect.isEmpty() : path.isEmpty() || path.boundingRect().isEmpty();
}

QRectF DeviceClip::Bounds() const
{
    if (infinite)
        return kInfiniteBounds;
    return isRect ? rect : path.boundingRect();
}

// Applies what changed since the last call. The clip must come before the transform, because the
// painter reads a clip in the world transform set at that moment.
void Graphics::Data::Sync()
{
    if (!painter.isActive())
        return;
    if (clipDirty) {
        if (s.clip.infinite) {
            painter.setClipping(false);
        } else {
            // The stored clip is already in picture coordinates, so only the flip may apply to it.
            painter.setWorldTransform(deviceFlip);
            if (s.clip.isRect)
                painter.setClipRect(s.clip.rect);
            else
                painter.setClipPath(s.clip.path);
        }
        clipDirty = false;
        // The clip step may have left the bare flip as the painter's transform.
        transformDirty = true;
    }
    if (transformDirty) {
        // Qt applies the left factor first: world, then the containers, then the flip.
        painter.setWorldTransform(DeviceTransform() * deviceFlip);
        transformDirty = false;
    }
    if (modesDirty) {
        painter.setCompositionMode(s.compositing == CompositingModeSourceCopy
                ? QPainter::CompositionMode_Source
                : QPainter::CompositionMode_SourceOver);
        const bool smooth = s.smoothing == SmoothingModeAntiAlias || s.smoothing == SmoothingModeHighQuality;
        painter.setRenderHint(QPainter::Antialiasing, smooth);
        painter.setRenderHint(
            QPainter::SmoothPixmapTransform, s.interpolation != InterpolationModeNearestNeighbor);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        modesDirty = false;
    }
}

// Null tells the caller to draw nothing, either because there is no active painter or because the
// clip is empty.
QPainter* Graphics::Data::Ready()
{
    if (!painter.isActive() || s.clip.IsEmpty())
        return nullptr;
    Sync();
    return &painter;
}

Graphics::Graphics(Image* image)
    : d_(std::make_unique<Data>())
{
    if (!image || image->GetLastStatus() != Ok || image->GetWidth() == 0) {
        d_->status = InvalidParameter;
        return;
    }
    QImage& memory = image->MemoryImage();
    // Paint through a wrapper of the same rows, so that outside memory is written in place.
    uchar* rows = image->d_->outsideMemory ? const_cast<uchar*>(memory.constBits()) : memory.bits();
    // This QImage neither copies nor owns the rows, so the picture and its rows must outlive the
    // context. The stride is passed on because rows may be longer than their pixels need.
    d_->target = QImage(rows, memory.width(), memory.height(), memory.bytesPerLine(), memory.format());
    d_->painter.begin(&d_->target);
    d_->deviceRect = QRectF(0, 0, memory.width(), memory.height());
    // Maps y to height - y: in a picture 100 rows high, y = 10 lands at 90 in memory.
    if (image->IsBottomUp())
        d_->deviceFlip = QTransform(1, 0, 0, -1, 0, memory.height());
    d_->dpiX = image->GetHorizontalResolution();
    d_->dpiY = image->GetVerticalResolution();
    // The wrapper's own resolution, which may differ from the picture's. Font::ToQFont needs the
    // one Qt will use to turn points into pixels.
    d_->deviceDpi = float(d_->target.logicalDpiY());
}

Graphics::Graphics(QPaintDevice* device)
    : d_(std::make_unique<Data>())
{
    if (!device || !d_->painter.begin(device)) {
        d_->status = InvalidParameter;
        return;
    }
    d_->deviceRect = QRectF(0, 0, device->width(), device->height());
    d_->dpiX = float(device->logicalDpiX());
    d_->dpiY = float(device->logicalDpiY());
    d_->deviceDpi = d_->dpiY;
}

Graphics::~Graphics()
{
    if (d_->painter.isActive())
        d_->painter.end();
}

Status Graphics::GetLastStatus() const
{
    return d_->status;
}
float Graphics::GetDpiX() const
{
    return d_->dpiX;
}
float Graphics::GetDpiY() const
{
    return d_->dpiY;
}

void Graphics::SetTransform(const Matrix& matrix)
{
    d_->s.world = ToQTransform(matrix);
    d_->transformDirty = true;
}

// Gives the world part alone; the transform of outer containers is left out.
Matrix Graphics::GetTransform() const
{
    return FromQTransform(d_->s.world);
}

void Graphics::ResetTransform()
{
    SetTransform(Matrix());
}

void Graphics::MultiplyTransform(const Matrix& matrix, MatrixOrder order)
{
    Matrix world = GetTransform();
    world.Multiply(matrix, order);
    SetTransform(world);
}

void Graphics::TranslateTransform(float dx, float dy, MatrixOrder order)
{
    Matrix world = GetTransform();
    world.Translate(dx, dy, order);
    SetTransform(world);
}

void Graphics::ScaleTransform(float sx, float sy, MatrixOrder order)
{
    Matrix world = GetTransform();
    world.Scale(sx, sy, order);
    SetTransform(world);
}

void Graphics::RotateTransform(float degrees, MatrixOrder order)
{
    Matrix world = GetTransform();
    world.Rotate(degrees, order);
    SetTransform(world);
}

// Works out the new clip in device coordinates. Modes that could grow the clip are cut back to
// baseClip; intersect and exclude can only shrink a clip that already lies inside it. A mode
// outside the enum leaves the clip as it is.
static DeviceClip Combine(const GraphicsStateData& s, const DeviceClip& shape, CombineMode mode)
{
    switch (mode) {
    case CombineModeReplace:
        return Intersect(s.baseClip, shape);
    case CombineModeIntersect:
        return Intersect(s.clip, shape);
    case CombineModeUnion:
        return Intersect(s.baseClip, Unite(s.clip, shape));
    case CombineModeXor:
        return Intersect(s.baseClip, Unite(Subtract(s.clip, shape), Subtract(shape, s.clip)));
    case CombineModeExclude:
        return Subtract(s.clip, shape);
    case CombineModeComplement:
        return Intersect(s.baseClip, Subtract(shape, s.clip));
    }
    return s.clip;
}

void Graphics::SetClip(const RectF& rect, CombineMode mode)
{
    const QTransform t = d_->DeviceTransform();
    DeviceClip shape;
    // Up to scaling, a rectangle maps to a rectangle. Once rotated it needs a path: mapRect would
    // turn a 10 by 10 square at 45 degrees into a box about 14.1 wide.
    if (t.type() <= QTransform::TxScale) {
        shape = DeviceClip::Rect(t.mapRect(ToQRectF(rect)));
    } else {
        QPainterPath p;
        p.addRect(ToQRectF(rect));
        shape = DeviceClip::Area(t.map(p));
    }
    d_->s.clip = Combine(d_->s, shape, mode);
    d_->clipDirty = true;
}

void Graphics::SetClip(const GraphicsPath& path, CombineMode mode)
{
    d_->s.clip = Combine(d_->s, DeviceClip::Area(d_->DeviceTransform().map(path.ToQPainterPath())), mode);
    d_->clipDirty = true;
}

// An infinite region stays infinite instead of becoming a path, so replacing with it gives back
// baseClip unchanged.
void Graphics::SetClip(const Region& region, CombineMode mode)
{
    const DeviceClip shape = region.IsInfinite()
        ? DeviceClip()
        : DeviceClip::Area(d_->DeviceTransform().map(region.ToQPainterPath()));
    d_->s.clip = Combine(d_->s, shape, mode);
    d_->clipDirty = true;
}

// Inside a container this returns to the container's clip, not to an infinite one.
void Graphics::ResetClip()
{
    d_->s.clip = d_->s.baseClip;
    d_->clipDirty = true;
}

// Maps the device clip back through the current transform. If that transform cannot be inverted,
// the answer is an empty region.
Region Graphics::GetClip() const
{
    if (d_->s.clip.infinite)
        return Region();
    bool invertible = false;
    const QTransform inverse = d_->DeviceTransform().inverted(&invertible);
    if (!invertible)
        return Region(RectF());
    GraphicsPath world;
    world.SetFromQPainterPath(inverse.map(d_->s.clip.AsPath()));
    return Region(world);
}

RectF Graphics::GetClipBounds() const
{
    return WorldBounds(d_->s.clip, d_->DeviceTransform());
}

Status Graphics::GetClipBounds(RectF* bounds) const
{
    if (!bounds)
        return InvalidParameter;
    *bounds = GetClipBounds();
    return Ok;
}

RectF Graphics::GetVisibleClipBounds() const
{
    return WorldBounds(Intersect(d_->s.clip, DeviceClip::Rect(d_->deviceRect)), d_->DeviceTransform());
}

bool Graphics::IsClipEmpty() const
{
    return d_->s.clip.IsEmpty();
}

GraphicsState Graphics::Save()
{
    const unsigned id = d_->nextId++;
    d_->kept.emplace_back(id, d_->s);
    return id;
}

// Searches from the newest entry and drops the match with all saved after it: with 1, 2 and 3
// kept, Restore(2) leaves 1. An id therefore works once, and an unknown id changes nothing.
void Graphics::Restore(GraphicsState state)
{
    for (size_t i = d_->kept.size(); i-- > 0;) {
        if (d_->kept[i].first != state)
            continue;
        // Copied before the resize, which destroys the entry.
        d_->s = d_->kept[i].second;
        d_->kept.resize(i);
        d_->MarkAllDirty();
        return;
    }
}

GraphicsContainer Graphics::BeginContainer()
{
    const unsigned id = Save();
    GraphicsStateData inner;
    // The whole current transform becomes the base, so the inner world can start as identity
    // without moving the drawing. The current clip likewise becomes both the start and the limit
    // for clips inside.
    inner.base = d_->DeviceTransform();
    inner.clip = d_->s.clip;
    inner.baseClip = d_->s.clip;
    d_->s = inner;
    d_->MarkAllDirty();
    return id;
}

void Graphics::EndContainer(GraphicsContainer container)
{
    Restore(container);
}

void Graphics::SetCompositingMode(CompositingMode mode)
{
    d_->s.compositing = mode;
    d_->modesDirty = true;
}

CompositingMode Graphics::GetCompositingMode() const
{
    return d_->s.compositing;
}

void Graphics::SetSmoothingMode(SmoothingMode mode)
{
    if (mode == SmoothingModeInvalid)
        return;
    d_->s.smoothing = mode;
    d_->modesDirty = true;
}

SmoothingMode Graphics::GetSmoothingMode() const
{
    return d_->s.smoothing;
}

void Graphics::SetInterpolationMode(InterpolationMode mode)
{
    if (mode == InterpolationModeInvalid)
        return;
    d_->s.interpolation = mode;
    d_->modesDirty = true;
}

InterpolationMode Graphics::GetInterpolationMode() const
{
    return d_->s.interpolation;
}

void Graphics::SetTextRenderingHint(TextRenderingHint hint)
{
    d_->s.textHint = hint;
}

TextRenderingHint Graphics::GetTextRenderingHint() const
{
    return d_->s.textHint;
}

void Graphics::Flush()
{
    // Drawing goes straight into the device; nothing is held back.
}

// Unlike Ready, this returns the painter even when the clip is empty.
QPainter* Graphics::GetPainter()
{
    d_->Sync();
    return &d_->painter;
}

} // namespace paint
