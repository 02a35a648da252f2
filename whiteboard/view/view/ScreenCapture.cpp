/*
 * Copies part of the screen, with the pointer or without certain windows, and wraps the picture in
 * a new image graphic for the view's current page.
 */
#include "whiteboard/view/view/ScreenCapture.h"

#include "canvas/graphics/ImageGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/ui/ScreenGrab.h"
#include "whiteboard/view/view/CQuorNoteView.h"

namespace {

// A null picture gives a null graphic, so both capture functions pass a failed grab on to their
// caller.
ImageGraphic* asGraphic(
    CQuorNoteView* view, const QImage& picture, float x, float y, float width, float height)
{
    if (picture.isNull())
        return nullptr;
    // The picture is brought to 32-bit ARGB first; release() then hands the bitmap over to the
    // graphic, which owns it from here on.
    auto* graphic = new ImageGraphic(x, y, width, height,
        paint::Bitmap::FromQImage(picture.convertToFormat(QImage::Format_ARGB32)).release());
    graphic->canvas = view->page;
    return graphic;
}

} // namespace

ImageGraphic* CaptureScreenRectAsImage(CQuorNoteView* view, int left, int top, int right, int bottom, float x,
    float y, float width, float height)
{
    // Checked before grabbing, so without a document the screen is not touched.
    if (!view || !view->GetDocument())
        return nullptr;
    return asGraphic(view, GrabScreenWithCursor(RECT{left, top, right, bottom}), x, y, width, height);
}

ImageGraphic* CaptureScreenRectHidden(CQuorNoteView* view, int left, int top, int right, int bottom, float x,
    float y, float width, float height, std::span<CWnd* const> hidden)
{
    if (!view || !view->GetDocument())
        return nullptr;
    return asGraphic(view, GrabScreenRegion(RECT{left, top, right, bottom}, hidden), x, y, width, height);
}
