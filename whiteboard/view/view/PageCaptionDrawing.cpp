/*
 * Draws a page's plain frame and its caption text in opaque black. Both functions reset the
 * transform and do not restore it, so callers pass untransformed coordinates and set their own
 * transform again afterwards.
 */
#include "whiteboard/view/view/PageCaptionDrawing.h"

#include "platform/paint/Font.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/Pen.h"
#include "platform/paint/SolidBrush.h"

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000;

} // namespace

void DrawPlainRectangle(paint::Graphics& graphics, float x, float y, float width, float height)
{
    graphics.ResetClip();
    graphics.ResetTransform();
    graphics.DrawRectangle(paint::Pen(paint::Color(kOpaqueBlack), 1), paint::RectF(x, y, width, height));
}

void DrawCaptionText(paint::Graphics& graphics, const QString& text, float x, float y, float rightLimit,
    float alternativeX, float scale)
{
    graphics.ResetTransform();
    const paint::Font font(QStringLiteral("Times New Roman"), 12, paint::FontStyleRegular, paint::UnitPoint);
    const paint::RectF measured = graphics.MeasureString(text, font, paint::RectF(0, 0, 1000, 100));
    // The scale affects only this test, not the drawn size. At x 100, a text 300 wide with scale 2
    // would end at 700; with a limit of 650 it starts at alternativeX instead.
    const float start = x + measured.Width * scale > rightLimit ? alternativeX : x;
    const paint::SolidBrush black{paint::Color(kOpaqueBlack)};
    // Twice over the same place, as the caption was always drawn: it reads darker on the page.
    graphics.DrawString(text, font, paint::PointF(start, y), nullptr, black);
    graphics.DrawString(text, font, paint::PointF(start, y), nullptr, black);
}
