#pragma once
// The state behind a Graphics. Internal to the drawing layer.

#include "platform/paint/Graphics.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>
#include <vector>

namespace paint {

// A clip in device coordinates: infinite, a rectangle, or any area.
struct DeviceClip {
    bool infinite = true;
    bool isRect = false;
    QRectF rect;
    QPainterPath path;

    static DeviceClip Rect(const QRectF& r);
    static DeviceClip Area(const QPainterPath& p);
    QPainterPath AsPath() const;
    bool IsEmpty() const;
    QRectF Bounds() const;
};

struct GraphicsStateData {
    QTransform world;
    QTransform base; // the outer containers' transform, applied after world
    DeviceClip clip;
    DeviceClip baseClip; // the outer container's clip, which no clip inside may leave
    CompositingMode compositing = CompositingModeSourceOver;
    SmoothingMode smoothing = SmoothingModeDefault;
    InterpolationMode interpolation = InterpolationModeDefault;
    TextRenderingHint textHint = TextRenderingHintSystemDefault;
};

struct Graphics::Data {
    QImage target; // wrapper over a picture's rows
    QPainter painter;
    QTransform deviceFlip; // bottom-up rows: picture coordinates to memory rows
    QRectF deviceRect;
    float dpiX = 96;
    float dpiY = 96;
    float deviceDpi = 96;
    Status status = Ok;
    GraphicsStateData s;
    std::vector<std::pair<unsigned, GraphicsStateData>> kept;
    unsigned nextId = 1;
    bool transformDirty = true;
    bool clipDirty = true;
    bool modesDirty = true;

    QTransform DeviceTransform() const { return s.world * s.base; }
    void MarkAllDirty() { transformDirty = clipDirty = modesDirty = true; }
    // The painter brought up to date, or null when nothing can be drawn.
    QPainter* Ready();
    void Sync();
    // Draws the source part of an opaque picture (or one that replaces what is beneath)
    // stretched into an upright rectangle of a 32-bit target; false, with nothing drawn, for
    // any other draw.
    bool StretchPicture(const QImage& picture, const QRectF& source, const QRectF& dest);
};

} // namespace paint
