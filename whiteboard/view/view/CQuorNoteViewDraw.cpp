// CQuorNoteView: painting the page into the back buffer and the window.

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/Pen.h"
#include "platform/paint/Point.h"
#include "platform/paint/SolidBrush.h"
#include "whiteboard/view/desktop/CLAYER_DIALOG.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewHost.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

using paint::Color;
using paint::PointF;
using paint::RectF;

constexpr uint32_t EmptyDocumentColor = 0xFFC0C0C0;
constexpr uint32_t WindowBackgroundColor = 0xFFF0F0F0;
constexpr uint32_t SelectionColor = 0xFF70BBFF;
constexpr uint32_t RubberBandColor = 0xFF0000FF;
constexpr uint32_t HandleOutlineColor = 0xFF000000;
constexpr uint32_t RotationHandleColor = 0xFF78DC78;
constexpr uint32_t CurrentPaneColor = 0xFFFFCC7F;

RectF ClipToVisible(RectF area, const RECT& visible)
{
    RectF out;
    const RectF bounds(float(visible.left), float(visible.top), float(visible.right - visible.left),
        float(visible.bottom - visible.top));
    return RectF::Intersect(out, area, bounds) ? out : RectF();
}

RectF Truncated(const RectF& r)
{
    return RectF(std::trunc(r.X), std::trunc(r.Y), std::trunc(r.Width), std::trunc(r.Height));
}

bool IsTextKind(int type)
{
    return type == GRAPHIC_TEXT || type == GRAPHIC_WEB_LINK || type == GRAPHIC_AUDIO
        || type == GRAPHIC_VOTING_QUESTION || type == GRAPHIC_VOTING_CHOICE;
}

void DrawHandle(paint::Graphics& surface, PointF centre, float size, bool round, uint32_t fill)
{
    const RectF box(centre.X - size / 2, centre.Y - size / 2, size, size);
    paint::SolidBrush brush{Color(fill)};
    paint::Pen outline(Color(HandleOutlineColor), 1);
    if (round) {
        surface.FillEllipse(brush, box);
        surface.DrawEllipse(outline, box);
    } else {
        surface.FillRectangle(brush, box);
        surface.DrawRectangle(outline, box);
    }
}

// The part of the back buffer under area (buffer pixels), a picture over the same memory, and
// its top-left corner in `at`; null when area misses the buffer. Its left and top edges are
// widened to the 8-pixel grid: hatch patterns keep to the grid of the picture drawn into, so
// they land where a whole repaint puts them.
std::unique_ptr<paint::Bitmap> PartOfBuffer(paint::Bitmap& buffer, const RectF& area, paint::Point& at)
{
    QImage& memory = buffer.MemoryImage();
    const int width = memory.width(), height = memory.height();
    int left = std::max(0, int(std::floor(area.X))), top = std::max(0, int(std::floor(area.Y)));
    const int right = std::min(width, int(std::ceil(area.X + area.Width)));
    const int bottom = std::min(height, int(std::ceil(area.Y + area.Height)));
    if (left >= right || top >= bottom)
        return nullptr;
    left &= ~7;
    top &= ~7;
    at = paint::Point(left, top);
    uchar* topRow = memory.bits() + ptrdiff_t(top) * memory.bytesPerLine() + ptrdiff_t(left) * 4;
    return std::make_unique<paint::Bitmap>(
        right - left, bottom - top, int(memory.bytesPerLine()), paint::PixelFormat32bppRGB, topRow);
}

} // namespace

BOOL CQuorNoteView::OnEraseBkgnd(QPainter&)
{
    // Every pixel comes from the back buffer.
    return TRUE;
}

void CQuorNoteView::OnPaint(QPainter& dc)
{
    // The widget is opaque: nothing beneath it is painted first, so what the page does not
    // cover shows the plain window background here.
    const RECT box = GetPaintClipBox();
    const QRect asked(box.left, box.top, box.right - box.left, box.bottom - box.top);
    if (!OnDraw(dc)) {
        dc.fillRect(asked, QColor::fromRgba(WindowBackgroundColor));
        return;
    }
    const RECT page = ViewRect();
    const QRect covered(page.left, page.top, page.right - page.left, page.bottom - page.top);
    if (!covered.contains(asked)) {
        for (const QRect& part : QRegion(asked).subtracted(QRegion(covered)))
            dc.fillRect(part, QColor::fromRgba(WindowBackgroundColor));
    }
}

RECT CQuorNoteView::VisibleRect() const
{
    const RECT client = ViewRect();
    const POINT s = mapping_.scroll;
    return {client.left + s.x, client.top + s.y, client.right + s.x + 1, client.bottom + s.y + 1};
}

paint::RectF CQuorNoteView::PendingRepaint() const
{
    std::lock_guard<std::mutex> guard(dirtyLock_);
    return dirtyRect_;
}

// Taken whole at the start of a paint: a notice that comes while the paint runs waits for the
// next one instead of being cleared with this one.
paint::RectF CQuorNoteView::TakeDirtyRect()
{
    std::lock_guard<std::mutex> guard(dirtyLock_);
    RectF taken = dirtyRect_;
    dirtyRect_ = RectF();
    repaintPosted_ = false;
    return taken;
}

bool CQuorNoteView::SizeBackBuffer(const RECT& visible)
{
    const int width = visible.right - visible.left, height = visible.bottom - visible.top;
    if (backGraphics && int(backBuffer->GetWidth()) == width && int(backBuffer->GetHeight()) == height)
        return false;
    auto resized = std::make_unique<paint::Bitmap>(width, height, paint::PixelFormat32bppRGB);
    if (resized->GetLastStatus() != paint::Ok)
        return false;
    backGraphics.reset();
    backBuffer = std::move(resized);
    backGraphics = std::make_unique<paint::Graphics>(backBuffer.get());
    return true;
}

bool CQuorNoteView::OnDraw(QPainter& dc)
{
    if (host_.PaintingSuspended())
        return false;
    if (!document_ || !document_->lxDocument)
        return false;
    const RECT client = ViewRect();
    if (document_->lxDocument->count <= 0) {
        dc.fillRect(0, 0, client.right, client.bottom, QColor::fromRgba(EmptyDocumentColor));
        return true;
    }
    if (!GetViewCanvas() || !page)
        return false;

    const RECT visible = VisibleRect();
    std::unique_lock pageGuard(host_.SharedPageLock());
    RectF dirty = TakeDirtyRect();
    if (!dirty.IsEmptyArea())
        dirty = ClipToVisible(Truncated(dirty), visible);

    // What the window system asks for, in display pixels.
    const RECT box = GetPaintClipBox();
    const RectF clipBox(float(box.left + mapping_.scroll.x), float(box.top + mapping_.scroll.y),
        float(box.right - box.left), float(box.bottom - box.top));
    const bool visibleChanged = visible.left != lastVisible_.left || visible.top != lastVisible_.top
        || visible.right != lastVisible_.right || visible.bottom != lastVisible_.bottom;
    if (redrawAll || visibleChanged)
        dirty = UniteAreas(dirty, clipBox);
    lastVisible_ = visible;

    ComputePageOrigin();
    if (CLAYER_DIALOG* layer = host_.DesktopAnnotationLayer()) {
        if (SizeLayeredBuffer(visible))
            dirty = RectF(float(visible.left), float(visible.top), float(visible.right - visible.left),
                float(visible.bottom - visible.top));
        if (!dirty.IsEmptyArea())
            DrawPageOntoLayer(*layer, dirty, visible);
        redrawAll = 0;
        host_.Painted();
        return false;
    }
    if (SizeBackBuffer(visible))
        dirty = RectF(float(visible.left), float(visible.top), float(visible.right - visible.left),
            float(visible.bottom - visible.top));

    if (!dirty.IsEmptyArea())
        DrawPageInto(dirty, visible);

    // The rest of what the window asks for is restored from the back buffer.
    CopyToWindow(dc, UniteAreas(dirty, clipBox), visible);
    // A shared page goes out again when the page was redrawn, once a stroke is finished, not
    // at every point of it; a paint from the back buffer alone changed nothing to send.
    const bool share = !dirty.IsEmptyArea() && host_.SharingOf(this) == PageSharing::Server
        && !(QGuiApplication::mouseButtons() & Qt::LeftButton);
    redrawAll = 0;
    host_.Painted();
    // Told after the shared-page lock: the page server's notice renders the page, taking the
    // sharing subject's observer lock first and the shared-page lock inside it.
    pageGuard.unlock();
    if (share)
        host_.PageSharingChanged();
    return true;
}

void CQuorNoteView::DrawPageInto(const RectF& dirty, const RECT& visible)
{
    // A little wider than the area, so that anti-aliased edges at its border are redrawn too.
    const RectF clip(
        dirty.X - 2 - visible.left, dirty.Y - 2 - visible.top, dirty.Width + 4 + 200, dirty.Height + 4);
    // Drawn into a picture of that part of the back buffer only: the rasterizer then walks its
    // rows alone, not every row of a long line that crosses it.
    paint::Point at;
    const std::unique_ptr<paint::Bitmap> part = PartOfBuffer(*backBuffer, clip, at);
    if (!part)
        return;
    paint::Graphics surface(part.get());
    surface.TranslateTransform(-float(at.X), -float(at.Y));
    surface.SetClip(clip);
    // Inside the container everything is drawn in back-buffer pixels, through the shift.
    const paint::GraphicsContainer shifted = surface.BeginContainer();
    DrawPageAndDecorations(surface, visible);
    if (host_.IsCurrentView(this) && !host_.SinglePaneLayout())
        DrawCurrentPaneFrame(surface);
    surface.EndContainer(shifted);
    surface.Flush();
}

void CQuorNoteView::DrawPageAndDecorations(paint::Graphics& surface, const RECT& visible)
{
    surface.SetSmoothingMode(paint::SmoothingModeAntiAlias);
    surface.SetCompositingMode(paint::CompositingModeSourceOver);
    const float zoom = mapping_.zoomPercent / 100.0f;
    page->scaleX = page->scaleY = zoom;
    page->originX = float(visible.left - mapping_.originX);
    page->originY = float(visible.top - mapping_.originY);
    page->UpdateDrawBuffer(surface);
    DrawSelection(surface);
    if (!liveDrawing || redrawAll)
        DrawStatusIcons(surface, visible);
}

bool CQuorNoteView::SizeLayeredBuffer(const RECT& visible)
{
    const int width = visible.right - visible.left, height = visible.bottom - visible.top;
    if (layeredGraphics_ && layeredBuffer_->GetWidth() == UINT(width)
        && layeredBuffer_->GetHeight() == UINT(height))
        return false;
    layeredGraphics_.reset();
    layeredBuffer_ = std::make_unique<paint::Bitmap>(width, height, paint::PixelFormat32bppARGB);
    layeredGraphics_ = std::make_unique<paint::Graphics>(layeredBuffer_.get());
    return true;
}

void CQuorNoteView::DrawPageOntoLayer(CLAYER_DIALOG& layer, const RectF& dirty, const RECT& visible)
{
    const RectF clip(
        dirty.X - 2 - visible.left, dirty.Y - 2 - visible.top, dirty.Width + 4 + 200, dirty.Height + 4);
    paint::Graphics& surface = *layeredGraphics_;
    surface.ResetTransform();
    surface.ResetClip();
    surface.SetClip(clip);
    // What was drawn there before goes; the desktop shows wherever the page has no object.
    surface.Clear(Color(0, 0, 0, 0));
    const paint::GraphicsContainer whole = surface.BeginContainer();
    const BOOL background = page->noBackground, surround = page->noSurround;
    page->noBackground = page->noSurround = 1;
    DrawPageAndDecorations(surface, visible);
    page->noBackground = background;
    page->noSurround = surround;
    surface.EndContainer(whole);
    surface.ResetClip();
    surface.Flush();
    ShowLayeredPart(layer,
        RECT{LONG(std::floor(clip.X)), LONG(std::floor(clip.Y)), LONG(std::ceil(clip.X + clip.Width)),
            LONG(std::ceil(clip.Y + clip.Height))});
}

void CQuorNoteView::ShowLayeredPart(CLAYER_DIALOG& layer, const RECT& part)
{
    // The layer covers the screen from its top-left corner, so the view's screen position is
    // where the page lies on it.
    const POINT at = ClientToScreen(POINT{0, 0});
    const POINT layerOrigin = layer.ClientToScreen(POINT{0, 0});
    layer.ShowPage(layeredBuffer_->MemoryImage(), POINT{at.x - layerOrigin.x, at.y - layerOrigin.y}, part);
}

void CQuorNoteView::DrawSelection(paint::Graphics& surface)
{
    paint::Matrix toPage;
    toPage.Translate(-page->originX, -page->originY);
    toPage.Scale(page->scaleX, page->scaleY);
    surface.SetTransform(toPage);
    if (rubberBand.X != -1)
        surface.DrawRectangle(paint::Pen(Color(RubberBandColor), 1), rubberBand);

    const bool single = SelectedGraphics.size() == 1;
    for (Graphic* g : SelectedGraphics) {
        if (!g || g->canvas != page)
            continue;
        paint::Matrix m = toPage;
        g->GetTransformMatrix(m);
        surface.SetTransform(m);
        const RectF r = g->GetOriginRect();
        if (g->type == GRAPHIC_LINE) {
            if (!g->lockItem.resizeLocked) {
                DrawHandle(surface, PointF(r.X, r.Y), 6, true, 0xFFFFFFFF);
                DrawHandle(surface, PointF(r.X + r.Width, r.Y + r.Height), 6, true, 0xFFFFFFFF);
            }
            DrawBadges(surface, *g, r);
            continue;
        }
        if (!(IsTextKind(g->type) && g->inPlaceEditing))
            surface.DrawRectangle(paint::Pen(Color(SelectionColor), 1), r);
        if (g->type == GRAPHIC_SPOTLIGHT)
            continue;
        if (!g->lockItem.rotateLocked && !g->inPlaceEditing) {
            const PointF top(r.X + r.Width / 2, r.Y);
            surface.DrawLine(paint::Pen(Color(HandleOutlineColor), 1), top, PointF(top.X, top.Y - 10));
            DrawHandle(surface, PointF(top.X, top.Y - 20), 10, true, RotationHandleColor);
        }
        if (single && !g->lockItem.resizeLocked) {
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    if (i == 1 && j == 1)
                        continue;
                    DrawHandle(
                        surface, PointF(r.X + r.Width * i / 2, r.Y + r.Height * j / 2), 6, false, 0xFFFFFFFF);
                }
            }
        }
        DrawBadges(surface, *g, r);
    }
    surface.ResetTransform();
}

void CQuorNoteView::DrawCurrentPaneFrame(paint::Graphics& surface)
{
    const RECT client = ViewRect();
    surface.ResetTransform();
    surface.DrawRectangle(paint::Pen(Color(CurrentPaneColor), 9),
        RectF(0, 0, float(client.right - 1), float(client.bottom - 1)));
}

void CQuorNoteView::CopyToWindow(QPainter& dc, const RectF& area, const RECT& visible)
{
    RectF inBuffer;
    const QImage& memory = backBuffer->MemoryImage();
    const RectF whole(0, 0, float(memory.width()), float(memory.height()));
    if (!RectF::Intersect(
            inBuffer, RectF(area.X - visible.left, area.Y - visible.top, area.Width, area.Height), whole))
        return;
    const int x = int(inBuffer.X), y = int(inBuffer.Y);
    const int w = int(std::ceil(inBuffer.X + inBuffer.Width)) - x;
    const int h = int(std::ceil(inBuffer.Y + inBuffer.Height)) - y;
    // The back buffer has the window's rows and pixels: a straight copy (this runs at every
    // point of a stroke).
    dc.drawImage(QPoint(x, y), memory, QRect(x, y, w, h));
}
