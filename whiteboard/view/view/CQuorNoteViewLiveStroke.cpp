// CQuorNoteView: the ink of a stroke being drawn, straight into the back buffer and the window.

#include "canvas/document/Canvas.h"
#include "canvas/graphics/PenGraphic.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/Matrix.h"
#include "platform/paint/Pen.h"
#include "whiteboard/view/desktop/CLAYER_DIALOG.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewHost.h"

#include <algorithm>
#include <cmath>

bool CQuorNoteView::DrawLiveStroke(PenGraphic& stroke)
{
    // Each run of the stroke announces the vertices it added; only those are drawn.
    const int count = stroke.newVertexCount;
    CLAYER_DIALOG* layer = host_.DesktopAnnotationLayer();
    paint::Graphics* target = layer ? layeredGraphics_.get() : backGraphics.get();
    if (!target || !page || stroke.canvas != page || count < 2)
        return false;
    // No shared-page lock: this runs inside the stroke's change notice, with the library's
    // graphic lock and the page's observer lock held, and painting takes the shared-page lock
    // before those. The back buffer and the desktop layer are the UI thread's alone (the pen
    // tool's notices come on it, and so does every paint), so nothing draws into them meanwhile.
    const float zoom = mapping_.zoomPercent / 100.0f;
    const float left = float(mapping_.originX - mapping_.scroll.x);
    const float top = float(mapping_.originY - mapping_.scroll.y);

    paint::Graphics& surface = *target;
    surface.ResetTransform();
    surface.ResetClip();
    surface.SetClip(paint::RectF(left, top, page->size.Width * zoom, page->size.Height * zoom));
    if (page->IsVisorVisible() && page->GetVisorGraphic()) {
        const paint::RectF& v = page->GetVisorGraphic()->frame;
        surface.ExcludeClip(
            paint::RectF(left + v.X * zoom, top + v.Y * zoom, v.Width * zoom, v.Height * zoom));
    }
    surface.SetSmoothingMode(paint::SmoothingModeAntiAlias);
    surface.SetCompositingMode(paint::CompositingModeSourceOver);
    paint::Matrix toClient;
    toClient.Translate(left, top);
    toClient.Scale(zoom, zoom);
    surface.SetTransform(toClient);
    paint::Pen pen(paint::Color(stroke.graphicData.strokeColor), stroke.graphicData.strokeWidth);
    pen.SetLineCap(paint::LineCapRound, paint::LineCapRound);
    pen.SetLineJoin(paint::LineJoinRound);
    surface.DrawLines(pen, stroke.newVertices, count);
    surface.ResetTransform();
    surface.ResetClip();
    surface.Flush();

    float minX = stroke.newVertices[0].X, maxX = minX;
    float minY = stroke.newVertices[0].Y, maxY = minY;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, stroke.newVertices[i].X);
        maxX = std::max(maxX, stroke.newVertices[i].X);
        minY = std::min(minY, stroke.newVertices[i].Y);
        maxY = std::max(maxY, stroke.newVertices[i].Y);
    }
    const float reach = stroke.graphicData.strokeWidth * zoom / 2 + 2;
    // The window takes these pixels from the back buffer (or the layer from its picture);
    // nothing is redrawn from the model.
    const RECT changed{LONG(std::floor(left + minX * zoom - reach)),
        LONG(std::floor(top + minY * zoom - reach)), LONG(std::ceil(left + maxX * zoom + reach)),
        LONG(std::ceil(top + maxY * zoom + reach))};
    if (layer)
        ShowLayeredPart(*layer, changed);
    else
        InvalidateRect(changed, false);
    liveDrawing = 1;
    return true;
}
