/*
 * Owns a page's root graphic, its overlays and the page lock, and passes size and selection
 * changes on to the graphics.
 */
#include "canvas/Canvas.h"

#include "canvas/Graphic.h"

Canvas::Canvas(Subject* frameSource_, paint::Image* stillImage_, const wchar_t* basePath_)
    : frameSource(frameSource_)
    , stillImage(stillImage_)
    , basePath(basePath_)
{
    pageLock = std::make_unique<CriticalSection>();
    rootGraphic = new Graphic(0, 0, 1024, 768);
    rootGraphic->canvas = this;
}

Canvas::~Canvas()
{
    // The overlays go first, then the root graphic. The page lock is released last and so outlives
    // them all.
    delete visorGraphic;
    visorGraphic = nullptr;
    delete spotlightGraphic;
    spotlightGraphic = nullptr;
    delete rootGraphic;
    rootGraphic = nullptr;
    pageLock.reset();
}

std::string Canvas::className() const
{
    return "LxTelmir::Color";
}

void Canvas::SetFrame(float width, float height)
{
    size = paint::SizeF(width, height);
    rootGraphic->SetFrame(paint::RectF(0, 0, width, height));
}

void Canvas::SetScale(float scale)
{
    scaleX = scale;
    scaleY = scale;
}

void Canvas::AddInsertedGraphicOffset()
{
    // Moves on by 20 and wraps at 400, so 380 is followed by 0.
    insertOffset.cx = (insertOffset.cx + 20) % 400;
    insertOffset.cy = (insertOffset.cy + 20) % 400;
}

void Canvas::EnableGraphics(int enable)
{
    if (!rootGraphic)
        return;
    // The flag is the reverse of enable.
    for (Graphic* child : rootGraphic->subgraphics)
        child->lockItem.unselectable = enable == 0 ? 1 : 0;
}
