#pragma once
// A drawing context over a picture (a Bitmap, bottom-up memory included), or over any Qt paint
// device (a widget during its paint event, a printer, a QImage).
//
// World transform: maps world coordinates to the device; Translate/Scale/Rotate/Multiply compose
// in the given order (prepend by default, see Matrix.h).
// Clip: kept in device coordinates. Set, intersect and exclude take shapes in the current world
// coordinates; changing the transform later does not move the clip. A new context has an
// infinite clip. GetClipBounds answers in world coordinates (the infinite clip gives
// (-4194304, -4194304, 8388608, 8388608)); GetVisibleClipBounds is the part that lies on the
// device, in world coordinates.
// Save/Restore keep and bring back the whole state. BeginContainer keeps the state and starts a
// fresh one inside it: identity world transform and default modes, drawing through the outer
// transform and inside the outer clip; EndContainer brings the outer state back. Restoring or
// ending an outer one also drops every state kept after it.
// Modes: compositing source-over (default) or source-copy; smoothing (AntiAlias and HighQuality
// smooth edges); interpolation (NearestNeighbor samples pictures without filtering).
// Pictures: DrawImage into a rectangle, from a pixel source rectangle, or at a point at their
// physical size (pixels × this context's resolution ÷ the picture's resolution). A camera
// frame's draw, a 32-bit picture that replaces its rectangle (opaque, or source-copy) stretched
// upright into a 32-bit picture, is filtered by the layer itself, on two threads when large:
// the painter's filtered scaling takes several times as long.
// A context over a picture in a failed state reports InvalidParameter and draws nothing.

#include "platform/paint/Color.h"
#include "platform/paint/Matrix.h"
#include "platform/paint/PaintEnums.h"
#include "platform/paint/PointF.h"
#include "platform/paint/RectF.h"

#include <memory>

class QPaintDevice;
class QPainter;
class QString;

namespace paint {

class Brush;
class Font;
class GraphicsPath;
class Image;
class ImageAttributes;
class Pen;
class Region;
struct StringFormat;

using GraphicsState = unsigned;
using GraphicsContainer = unsigned;

enum TextRenderingHint { TextRenderingHintSystemDefault = 0, TextRenderingHintAntiAlias = 4 };

class Graphics {
public:
    explicit Graphics(Image* image);
    explicit Graphics(QPaintDevice* device);
    static std::unique_ptr<Graphics> FromImage(Image* image) { return std::make_unique<Graphics>(image); }
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    Status GetLastStatus() const;
    float GetDpiX() const;
    float GetDpiY() const;

    void SetTransform(const Matrix& matrix);
    Matrix GetTransform() const;
    void ResetTransform();
    void MultiplyTransform(const Matrix& matrix, MatrixOrder order = MatrixOrderPrepend);
    void TranslateTransform(float dx, float dy, MatrixOrder order = MatrixOrderPrepend);
    void ScaleTransform(float sx, float sy, MatrixOrder order = MatrixOrderPrepend);
    void RotateTransform(float degrees, MatrixOrder order = MatrixOrderPrepend);

    void SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    void SetClip(const GraphicsPath& path, CombineMode mode = CombineModeReplace);
    void SetClip(const Region& region, CombineMode mode = CombineModeReplace);
    void IntersectClip(const RectF& rect) { SetClip(rect, CombineModeIntersect); }
    void IntersectClip(const Region& region) { SetClip(region, CombineModeIntersect); }
    void ExcludeClip(const RectF& rect) { SetClip(rect, CombineModeExclude); }
    void ExcludeClip(const Region& region) { SetClip(region, CombineModeExclude); }
    void ResetClip();
    Region GetClip() const;
    RectF GetClipBounds() const;
    Status GetClipBounds(RectF* bounds) const;
    RectF GetVisibleClipBounds() const;
    bool IsClipEmpty() const;

    GraphicsState Save();
    void Restore(GraphicsState state);
    GraphicsContainer BeginContainer();
    void EndContainer(GraphicsContainer container);

    void SetCompositingMode(CompositingMode mode);
    CompositingMode GetCompositingMode() const;
    void SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const;
    void SetInterpolationMode(InterpolationMode mode);
    InterpolationMode GetInterpolationMode() const;
    void SetTextRenderingHint(TextRenderingHint hint);
    TextRenderingHint GetTextRenderingHint() const;

    // Fills the clipped device with the colour, replacing what was there.
    void Clear(const Color& color);

    void DrawLine(const Pen& pen, const PointF& from, const PointF& to);
    void DrawLine(const Pen& pen, float x1, float y1, float x2, float y2)
    {
        DrawLine(pen, {x1, y1}, {x2, y2});
    }
    void DrawLines(const Pen& pen, const PointF* points, int count);
    void DrawRectangle(const Pen& pen, const RectF& rect);
    void DrawRectangle(const Pen& pen, float x, float y, float w, float h)
    {
        DrawRectangle(pen, RectF(x, y, w, h));
    }
    void FillRectangle(const Brush& brush, const RectF& rect);
    void FillRectangle(const Brush& brush, float x, float y, float w, float h)
    {
        FillRectangle(brush, RectF(x, y, w, h));
    }
    void DrawEllipse(const Pen& pen, const RectF& rect);
    void DrawEllipse(const Pen& pen, float x, float y, float w, float h)
    {
        DrawEllipse(pen, RectF(x, y, w, h));
    }
    void FillEllipse(const Brush& brush, const RectF& rect);
    void FillEllipse(const Brush& brush, float x, float y, float w, float h)
    {
        FillEllipse(brush, RectF(x, y, w, h));
    }
    void DrawPath(const Pen& pen, const GraphicsPath& path);
    void FillPath(const Brush& brush, const GraphicsPath& path);
    void FillRegion(const Brush& brush, const Region& region);

    void DrawImage(const Image* image, const RectF& dest);
    void DrawImage(const Image* image, float x, float y, float width, float height)
    {
        DrawImage(image, RectF(x, y, width, height));
    }
    // At the picture's physical size.
    void DrawImage(const Image* image, float x, float y);
    // The source rectangle is in pixels (every unit is taken as pixels).
    void DrawImage(const Image* image, const RectF& dest, float srcX, float srcY, float srcWidth,
        float srcHeight, Unit srcUnit, const ImageAttributes* attributes = nullptr);
    // The source rectangle drawn at its pixel size with its top-left corner at (x, y).
    void DrawImage(const Image* image, float x, float y, float srcX, float srcY, float srcWidth,
        float srcHeight, Unit srcUnit);

    // Text in the layout rectangle (wrapped at words when it has a width), or from a point.
    void DrawString(const QString& text, const Font& font, const RectF& layout, const StringFormat* format,
        const Brush& brush);
    void DrawString(const QString& text, const Font& font, const PointF& origin, const StringFormat* format,
        const Brush& brush);
    // The box the text takes, margins included, placed in the layout rectangle.
    RectF MeasureString(const QString& text, const Font& font, const RectF& layout,
        const StringFormat* format = nullptr) const;

    void Flush();
    // The painter under this context, its transform, clip and modes brought up to date. For
    // drawing that the layer does not offer; change the state through this context, not the painter.
    QPainter* GetPainter();

private:
    struct Data;
    std::unique_ptr<Data> d_;
};

} // namespace paint
