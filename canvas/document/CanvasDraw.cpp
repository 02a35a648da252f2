// Canvas: the background and the page's drawing entries (view, thumbnails, print, export).

#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/HatchBrush.h"
#include "platform/paint/Image.h"
#include "platform/paint/SolidBrush.h"

namespace {

using paint::Matrix;
using paint::RectF;

// Takes the unused array so that its signature matches the function pointer DrawPageGraphics
// calls; UpdateDrawBuffer passes null for it.
void DrawScreen(Graphic* g, paint::Graphics& graphics, const float*)
{
    g->Draw(graphics);
}

// Reads four values in the order width, height, left, top, so the caller's array must hold at
// least that many.
void DrawThumbnail(Graphic* g, paint::Graphics& graphics, const float* a)
{
    g->DrawEx(graphics, a[0], a[1], a[2], a[3]);
}

void DrawPrint(Graphic* g, paint::Graphics& graphics, const float* a)
{
    g->DrawForPrint(graphics, a[0], a[1], a[2]);
}

void DrawExport(Graphic* g, paint::Graphics& graphics, const float* a)
{
    g->DrawForExportImage(graphics, a[0], a[1]);
}

// The offset is given in output units and is not multiplied by scale. FillPrintBackground takes
// the same three values but works them into its coordinates itself.
Matrix PageToOutput(float scale, float dx, float dy)
{
    Matrix m;
    m.Translate(dx, dy);
    m.Scale(scale, scale);
    return m;
}

} // namespace

// Runs one drawing function over the page's layers. The order is the stacking order: the visor
// covers the root's content and the spotlight covers both. The length of args must suit the
// function passed, since nothing here checks it. rootGraphic must not be null, while the two
// overlays need both an object and their visible flag.
void Canvas::DrawPageGraphics(
    paint::Graphics& graphics, void (*draw)(Graphic*, paint::Graphics&, const float*), const float* args)
{
    draw(rootGraphic, graphics, args);
    if (visorGraphic && visorVisible)
        draw(visorGraphic, graphics, args);
    if (spotlightGraphic && spotlightVisible)
        draw(spotlightGraphic, graphics, args);
}

// Returns true when the background is finished and false when the caller still has to draw the
// image. An unknown mode also returns true, so the area is left unpainted.
bool Canvas::FillPlainBackground(paint::Graphics& graphics, const RectF& area) const
{
    switch (backgroundMode) {
    case 0:
        graphics.FillRectangle(paint::SolidBrush(paint::Color(backgroundColor)), area);
        return true;
    case 1:
        graphics.FillRectangle(
            paint::HatchBrush(hatchStyle, paint::Color(hatchForeColor), paint::Color(hatchBackColor)), area);
        return true;
    case 2:
        return false;
    default:
        return true;
    }
}

void Canvas::FillBackground(paint::Graphics& graphics)
{
    const RectF page(0, 0, size.Width, size.Height);
    // The fill runs before the image test, so solid and hatched pages are painted even without an
    // image. In image mode with no image nothing is painted.
    if (FillPlainBackground(graphics, page) || !backgroundImage)
        return;
    int W = int(size.Width), H = int(size.Height);
    int w = int(backgroundImage->GetWidth()), h = int(backgroundImage->GetHeight());
    // The tiling below divides by w and h, so an empty image has to stop here.
    if (w <= 0 || h <= 0)
        return;
    paint::SolidBrush fill{paint::Color(backgroundColor)};
    switch (backgroundLayout) {
    case 0:
        graphics.DrawImage(backgroundImage, RectF(0, 0, float(W), float(H)));
        break;
    case 1:
        graphics.FillRectangle(fill, page);
        // Centres the image at its own pixel size. An 800 wide page and a 301 wide image give x =
        // 249. A 1000 wide image gives x = -100, and the page clip set in DrawBackground cuts both
        // sides.
        graphics.DrawImage(backgroundImage, RectF(float((W - w) / 2), float((H - h) / 2), float(w), float(h)),
            0, 0, float(w), float(h), paint::UnitPixel);
        break;
    case 2: {
        // The image's own shape picks the side to fit: wider than high fits the width, otherwise
        // the height. A 400 x 200 image on an 800 x 600 page gets factor 2 and covers 800 x 400
        // from the top left corner; the fill shows below it.
        float factor = h < w ? float(W) / float(w) : float(H) / float(h);
        graphics.FillRectangle(fill, page);
        graphics.DrawImage(backgroundImage, RectF(0, 0, w * factor, h * factor));
        break;
    }
    case 3:
        // The inclusive bounds add the partly visible last row and column. With W = 800 and w =
        // 300, j runs 0 to 2 and tiles start at 0, 300 and 600, the last one being cut by the page
        // clip.
        for (int i = 0; i <= H / h; ++i) {
            for (int j = 0; j <= W / w; ++j)
                graphics.DrawImage(
                    backgroundImage, float(j * w), float(i * h), 0, 0, float(w), float(h), paint::UnitPixel);
        }
        break;
    case 4:
        graphics.DrawImage(backgroundImage, 0.0f, 0.0f);
        break;
    default:
        break;
    }
}

// Paints the grey surround and then the page background, each in its own container, so that clip
// and mode changes end with it. The caller sets the transform first, because all coordinates here
// are page units.
void Canvas::DrawBackground(paint::Graphics& graphics)
{
    CriticalSectionGuard guard(*pageLock);
    RectF page(0, 0, size.Width, size.Height);
    if (!noSurround) {
        paint::GraphicsContainer container = graphics.BeginContainer();
        graphics.SetCompositingMode(paint::CompositingModeSourceCopy);
        graphics.SetSmoothingMode(paint::SmoothingModeHighSpeed);
        // The bounds are read before the page is excluded from the clip. The fill then covers
        // everything visible except the page, whose pixels stay as they were even when
        // noBackground is set.
        RectF visible = graphics.GetVisibleClipBounds();
        graphics.ExcludeClip(page);
        graphics.FillRectangle(paint::SolidBrush(paint::Color(255, 192, 192, 192)), visible);
        graphics.EndContainer(container);
    }
    if (noBackground)
        return;
    paint::GraphicsContainer container = graphics.BeginContainer();
    graphics.IntersectClip(page);
    // Source copy replaces the pixels instead of blending, so a translucent background colour does
    // not mix with what an earlier frame left in the buffer.
    graphics.SetCompositingMode(paint::CompositingModeSourceCopy);
    graphics.SetSmoothingMode(paint::SmoothingModeHighSpeed);
    FillBackground(graphics);
    graphics.EndContainer(container);
}

void Canvas::UpdateDrawBuffer(paint::Graphics& graphics)
{
    Matrix view;
    view.Translate(-originX, -originY);
    view.Scale(scaleX, scaleY);
    graphics.SetTransform(view);
    DrawBackground(graphics);
    // Clipping to the page must wait until DrawBackground is done, since the surround lies outside
    // the page and would be clipped away.
    graphics.IntersectClip(RectF(0, 0, size.Width, size.Height));
    DrawPageGraphics(graphics, DrawScreen, nullptr);
}

void Canvas::UpdateDrawBufferEx(paint::Graphics& graphics, float width, float height, float left, float top)
{
    const float args[4] = {width, height, left, top};
    DrawPageGraphics(graphics, DrawThumbnail, args);
}

void Canvas::UpdatePageBuffer(paint::Graphics& graphics)
{
    float saved[4] = {scaleX, scaleY, originX, originY};
    // Draw receives no scale argument, so the canvas's own view fields hold the thumbnail view
    // during the call and are put back afterwards. At 1/18 a 1152 x 864 page comes to 64 x 48. The
    // visor and spotlight are left out.
    scaleX = scaleY = 1.0f / 18;
    originX = originY = 0;
    graphics.FillRectangle(paint::SolidBrush(paint::Color(0xFFFFFFFF)), RectF(0, 0, size.Width, size.Height));
    rootGraphic->Draw(graphics);
    scaleX = saved[0];
    scaleY = saved[1];
    originX = saved[2];
    originY = saved[3];
}

// The unnamed int just selects this overload. The size goes to DrawEx directly, so the view fields
// need no saving.
void Canvas::UpdatePageBuffer(paint::Graphics& graphics, int)
{
    graphics.FillRectangle(paint::SolidBrush(paint::Color(0xFFFFFFFF)), RectF(0, 0, size.Width, size.Height));
    rootGraphic->DrawEx(graphics, 64, 48, 0, 0);
}

// Draws the root at scale 1 and origin 0 by swapping the view fields for the call. It paints no
// background, so whatever the buffer holds stays behind the graphics.
void Canvas::UpdatePageBufferNoScale(paint::Graphics& graphics)
{
    float saved[4] = {scaleX, scaleY, originX, originY};
    scaleX = scaleY = 1;
    originX = originY = 0;
    rootGraphic->Draw(graphics);
    scaleX = saved[0];
    scaleY = saved[1];
    originX = saved[2];
    originY = saved[3];
}

// Follows the order of UpdateDrawBuffer: transform, background, page clip, graphics. Scale and
// offset go into the transform and are also handed to each graphic.
void Canvas::UpdateDrawForPrint(paint::Graphics& graphics, float scale, float dx, float dy)
{
    graphics.SetTransform(PageToOutput(scale, dx, dy));
    DrawBackground(graphics);
    graphics.IntersectClip(RectF(0, 0, size.Width, size.Height));
    const float args[3] = {scale, dx, dy};
    DrawPageGraphics(graphics, DrawPrint, args);
}

void Canvas::UpdateDrawForPrintAnno(paint::Graphics& graphics, float scale, float dx, float dy)
{
    // Drops any clip left by earlier drawing, because IntersectClip can only narrow the current
    // one. The background is not painted here.
    graphics.ResetClip();
    graphics.SetTransform(Matrix());
    graphics.SetTransform(PageToOutput(scale, dx, dy));
    graphics.IntersectClip(RectF(0, 0, size.Width, size.Height));
    const float args[3] = {scale, dx, dy};
    DrawPageGraphics(graphics, DrawPrint, args);
}

// Print counterpart of FillBackground that computes in output units, so it expects an identity
// transform. Layouts 0 and 4 both stretch the image over the page here.
void Canvas::FillPrintBackground(paint::Graphics& graphics, float s, float dx, float dy)
{
    int W = int(s * size.Width), H = int(s * size.Height);
    RectF area(dx, dy, float(W), float(H));
    if (FillPlainBackground(graphics, area) || !backgroundImage)
        return;
    int w = int(s * backgroundImage->GetWidth()), h = int(s * backgroundImage->GetHeight());
    // A small scale can truncate a real image to nothing: 64 pixels at 0.01 give 0. Returning here
    // also keeps the divisions below valid.
    if (w <= 0 || h <= 0)
        return;
    paint::SolidBrush fill{paint::Color(backgroundColor)};
    switch (backgroundLayout) {
    case 0:
    case 4:
        graphics.DrawImage(backgroundImage, area);
        break;
    case 1:
        graphics.FillRectangle(fill, area);
        graphics.DrawImage(backgroundImage, RectF(dx + (W - w) / 2, dy + (H - h) / 2, float(w), float(h)));
        break;
    case 2: {
        float factor = h < w ? float(W) / float(w) : float(H) / float(h);
        graphics.FillRectangle(fill, area);
        graphics.DrawImage(backgroundImage, RectF(dx, dy, w * factor, h * factor));
        break;
    }
    case 3: {
        // Cuts the overhanging last tiles. With W = 500 and w = 150, j runs 0 to 3 and the tile at
        // 450 would reach 600. No container surrounds this, so the clip stays set after the
        // return.
        graphics.SetClip(area);
        int left = int(dx), top = int(dy);
        for (int i = 0; i <= H / h; ++i) {
            for (int j = 0; j <= W / w; ++j)
                graphics.DrawImage(
                    backgroundImage, RectF(float(left + j * w), float(top + i * h), float(w), float(h)));
        }
        break;
    }
    default:
        break;
    }
}

void Canvas::UpdateDrawForPrintBackground(paint::Graphics& graphics, float scale, float dx, float dy)
{
    CriticalSectionGuard guard(*pageLock);
    if (noBackground)
        return;
    graphics.ResetClip();
    // FillPrintBackground applies scale and offset itself; a transform left in place would apply
    // on top of them.
    graphics.SetTransform(Matrix());
    FillPrintBackground(graphics, scale, dx, dy);
}

// Sets no transform, so the page clip is taken in whatever units the caller has set up. The visor
// and spotlight are not drawn.
void Canvas::UpdateDrawForPrintTarvex(
    paint::Graphics& graphics, float scale, float dx, float dy, int width, int height, int rotation)
{
    graphics.IntersectClip(RectF(0, 0, size.Width, size.Height));
    rootGraphic->DrawForPrintTarvex(graphics, scale, dx, dy, width, height, rotation);
}

void Canvas::UpdateDrawForExportImage(paint::Graphics& graphics, float width, float height)
{
    // The smaller ratio keeps the whole page inside the image. A 1000 x 750 page exported to 500 x
    // 500 gets min(0.5, 0.667) = 0.5 and covers 500 x 375; the strip below gets the surround grey
    // unless noSurround is set.
    float factor = std::min(width / size.Width, height / size.Height);
    Matrix m;
    m.Translate(0, 0);
    m.Scale(factor, factor);
    graphics.SetTransform(m);
    DrawBackground(graphics);
    graphics.IntersectClip(RectF(0, 0, size.Width, size.Height));
    const float args[2] = {width, height};
    DrawPageGraphics(graphics, DrawExport, args);
}
