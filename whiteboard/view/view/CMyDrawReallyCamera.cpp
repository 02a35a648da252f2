// CMyDrawReally: the live camera picture, its skinned frame, status texts and buttons.

#include "canvas/document/Canvas.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "platform/paint/Font.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/LinearGradientBrush.h"
#include "platform/paint/Pen.h"
#include "platform/paint/SolidBrush.h"
#include "support/strings/Langtable.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/CMyDrawReally.h"
#include "whiteboard/view/view/DecorationHost.h"

#include <cmath>

namespace {

using paint::Color;
using paint::PointF;
using paint::RectF;

const Color kCameraFrameGrey(220, 220, 220);
const Color kStatusRed(255, 0, 0);
// Fixed, not worked out from the camera's width: with a centre tile 11 wide, 60 steps of 10 cover
// 600 units.
constexpr int kBarTiles = 60;
const QString kTextFont = QStringLiteral("Times New Roman");

// Only the right and bottom edges are drawn. The picture is painted one unit beyond its area on
// each side, and these lines go over that overlap, so they must come after it.
void DrawPictureEdges(paint::Graphics& graphics, const RectF& d)
{
    const paint::Pen edge(kCameraFrameGrey, 3);
    graphics.DrawLine(edge, d.X + d.Width, d.Y, d.X + d.Width, d.Y + d.Height);
    graphics.DrawLine(edge, d.X, d.Y + d.Height, d.X + d.Width, d.Y + d.Height);
}

void DrawStatusText(paint::Graphics& graphics, const QString& text, float x, float y)
{
    const paint::Font font(kTextFont, 16, paint::FontStyleRegular, paint::UnitPoint);
    graphics.DrawString(text, font, PointF(x, y), nullptr, paint::SolidBrush(kStatusRed));
}

CriticalSection& GraphicLock()
{
    // GraphicInit runs ahead of each use, so that cs is not dereferenced before it.
    Graphic::GraphicInit();
    return *Graphic::cs;
}

} // namespace

// Decides for the frame, the full-screen button and the close button alike, so the three appear
// and vanish together.
bool CMyDrawReally::SkinShown(DoCamGraphic& camera)
{
    if (camera.maximized)
        return false;
    // A page being rendered to a picture leaves the skin out, except in desktop annotation mode. A
    // camera without a canvas counts as being on screen.
    const bool rendering = camera.canvas && camera.canvas->renderingToPicture;
    return !rendering || m_host.DesktopAnnotationMode();
}

void CMyDrawReally::DrawCameraSkin(paint::Graphics& graphics, DoCamGraphic& camera)
{
    const RectF r = camera.GetOriginRect();
    const paint::SizeF tl = SizeOf(FrameTopLeft), tr = SizeOf(FrameTopRight), bl = SizeOf(FrameBottomLeft),
                       br = SizeOf(FrameBottomRight), bl2 = SizeOf(BarLeft), bc = SizeOf(BarCenter);
    // The inner edge of the left corner; the title strip and the bottom strip are measured from
    // it.
    const float x0 = r.X + tl.Width;
    const paint::SolidBrush grey(kCameraFrameGrey);

    DrawAt(graphics, FrameTopLeft, r.X, r.Y);
    // The title strip is two gradients, the first an eighth of the width. At width 400 with
    // corners 20 wide, it covers 15 to 66 and the second 65 to 381, so they overlap by a unit and
    // the right corner, drawn later, covers the end.
    graphics.FillRectangle(paint::LinearGradientBrush(PointF(x0 - 5, r.Y), PointF(x0 - 2 + r.Width / 8, r.Y),
                               Color(210, 210, 210), Color(246, 246, 246)),
        RectF(x0 - 5, r.Y, r.Width / 8 + 1, 22));
    graphics.FillRectangle(paint::LinearGradientBrush(PointF(x0 - 6 + r.Width / 8, r.Y),
                               PointF(x0 - 5 + r.Width, r.Y), Color(245, 245, 245), Color(215, 215, 215)),
        RectF(x0 - 5 + r.Width / 8, r.Y, 7 * r.Width / 8 - tl.Width - tr.Width + 6, 22));
    graphics.FillRectangle(paint::SolidBrush(Color(150, 150, 150)),
        RectF(x0 - 1, r.Y + 15, r.Width - tl.Width - tr.Width + 2, 0.5f));
    // Starts one unit up under the corner and is one unit taller, so it still ends exactly where
    // the bottom corner begins.
    graphics.FillRectangle(
        grey, RectF(r.X, r.Y + tl.Height - 1, tl.Width, r.Height - tl.Height - bl.Height + 1));
    graphics.FillRectangle(grey,
        RectF(r.X + r.Width - br.Width, r.Y + tr.Height - 1, tr.Width, r.Height - tl.Height - bl.Height + 1));
    graphics.FillRectangle(
        grey, RectF(x0 - 1, r.Y + r.Height - bl.Height, r.Width - tl.Width - tr.Width + 1, bl.Height));
    DrawAt(graphics, FrameTopRight, r.X + r.Width - tr.Width, r.Y);
    DrawAt(graphics, FrameBottomLeft, r.X, r.Y + r.Height - bl.Height);

    // Always the same number of tiles, each overlapping the one before by a pixel: a narrow
    // camera's bar runs on under the right corner, which comes after it.
    const float barY = r.Y + r.Height - bl2.Height;
    DrawAt(graphics, BarLeft, r.X + bl.Width, barY);
    float x = r.X + bl.Width + bl2.Width;
    for (int i = 0; i < kBarTiles; ++i, x += bc.Width - 1)
        DrawAt(graphics, BarCenter, x, barY);
    DrawAt(graphics, BarRight, x, barY);
    DrawAt(graphics, FrameBottomRight, r.X + r.Width - br.Width, r.Y + r.Height - br.Height);

    DrawCameraCaption(graphics, r);
}

// Comes last in the skin because its text lies on the bottom bar. The wording follows the host's
// frozen state, not the camera's own frozenPicture.
void CMyDrawReally::DrawCameraCaption(paint::Graphics& graphics, const RectF& r)
{
    const paint::Font font(kTextFont, 14, paint::FontStyleRegular, paint::UnitPixel);
    const PointF at(r.X + 35, r.Y + r.Height - 20);
    if (m_host.CameraFrozen()) {
        const QString freeze = QString::fromUtf16(zynGetString(u"CDoccamPanel", u"tipFreeze", u"Freeze"));
        graphics.DrawString(freeze, font, at, nullptr, paint::SolidBrush(Color(90, 100, 240)));
    } else {
        graphics.DrawString(
            QStringLiteral("camviewer"), font, at, nullptr, paint::SolidBrush(Color(100, 100, 100)));
    }
}

void CMyDrawReally::DrawCameraPicture(paint::Graphics& graphics, DoCamGraphic& camera)
{
    const RectF r = camera.GetOriginRect();
    const RectF d = camera.GetOriginDoccamRect();
    const RectF inset(d.X - 1, d.Y - 1, d.Width + 2, d.Height + 2);
    // The frame path swaps the camera's picture under the graphic lock; the live picture is
    // replaced under the live-image lock, taken inside it.
    CriticalSectionGuard graphicLock(GraphicLock());
    // A frozen picture wins over the live one, and this branch returns without touching the live
    // image or its lock.
    if (camera.frozenPicture) {
        const paint::GraphicsContainer container = graphics.BeginContainer();
        graphics.SetCompositingMode(paint::CompositingModeSourceCopy);
        graphics.SetSmoothingMode(paint::SmoothingModeHighSpeed);
        graphics.DrawImage(camera.frozenPicture.get(), inset);
        DrawPictureEdges(graphics, d);
        graphics.EndContainer(container);
        const DecorationHost::CameraSharing sharing = m_host.CameraSharingState();
        // The play sign is offered only if there is a picture to go back to: a local camera, or a
        // shared one being watched. It is centred on the whole frame, not on the picture area.
        if (m_host.LocalCameraPresent() || (sharing.panel && sharing.watching)) {
            const paint::SizeF play = SizeOf(Play);
            DrawAt(graphics, Play, r.X + r.Width / 2 - std::floor(play.Width / 2),
                r.Y + r.Height / 2 - std::floor(play.Height / 2));
        }
        m_host.SetCameraPausedShown(1);
        return;
    }
    // No container is used here, so the modes are set back by hand further down; an early return
    // added in between would leave copy mode on for whatever is drawn next.
    graphics.SetCompositingMode(paint::CompositingModeSourceCopy);
    graphics.SetSmoothingMode(paint::SmoothingModeHighSpeed);
    {
        // Held from fetching the picture until it is drawn and stored, so it cannot be replaced
        // halfway. Code that needs both locks must take the graphic lock first, as here, or two
        // threads could block each other.
        CriticalSectionGuard liveLock(m_host.LiveImageLock());
        paint::Image* live = m_host.LiveImagePicture();
        // With no live picture from the host, the one the camera already has is shown again; if
        // that is null too, nothing is drawn.
        if (!live)
            live = camera.picture;
        if (live) {
            // A maximized camera fills its whole rectangle and has no frame, so it gets no edges.
            if (camera.maximized) {
                graphics.DrawImage(live, RectF(r.X - 1, r.Y - 1, r.Width + 2, r.Height + 2));
            } else {
                graphics.DrawImage(live, inset);
                DrawPictureEdges(graphics, d);
            }
        }
        camera.picture = live;
    }
    graphics.SetCompositingMode(paint::CompositingModeSourceOver);
    graphics.SetSmoothingMode(paint::SmoothingModeAntiAlias);
    m_host.SetCameraPausedShown(0);
}

void CMyDrawReally::DrawCameraStatus(paint::Graphics& graphics, DoCamGraphic& camera)
{
    const RectF d = camera.GetOriginDoccamRect();
    const DecorationHost::CameraSharing sharing = m_host.CameraSharingState();
    // Shown when there is a sharing panel but no picture from either side: no local camera and no
    // shared one being watched. It goes before the texts so that they stay readable on top.
    if (sharing.panel && !m_host.LocalCameraPresent() && !sharing.watching)
        DrawCameraPlaceholder(graphics, camera);
    if (sharing.panel && (sharing.watching || sharing.sharing))
        DrawStatusText(graphics, QStringLiteral("Sharing"), d.X + d.Width - 70, d.Y + d.Height - 25);
    if (m_host.CameraCapturing())
        DrawStatusText(graphics, QStringLiteral("Capturing"), d.X + d.Width - 70, d.Y + d.Height - 25);
    if (m_host.UnsupportedKeyShown()) {
        // The long text starts 250 from the right edge, so it is used only where that is still
        // inside the picture. At width 200 the short one starts at 70.
        if (d.Width > 250)
            DrawStatusText(
                graphics, QStringLiteral("This button is not supported"), d.X + d.Width - 250, d.Y + 15);
        else
            DrawStatusText(graphics, QStringLiteral("not supported"), d.X + d.Width - 130, d.Y + 15);
    }
}

void CMyDrawReally::DrawCameraPlaceholder(paint::Graphics& graphics, DoCamGraphic& camera)
{
    const RectF r = camera.GetOriginRect();
    const RectF d = camera.GetOriginDoccamRect();
    const paint::SizeF logo = SizeOf(Logo);
    // Below 300 the logo is drawn at two thirds of its size. A third of the full size is half of
    // the reduced one, so it stays centred: a logo 90 wide is drawn 60 wide, starting 30 left of
    // the middle.
    if (r.Width >= 300)
        DrawInto(graphics, Logo,
            RectF(r.X + r.Width / 2 - std::floor(logo.Width / 2),
                r.Y + r.Height / 2 - std::floor(logo.Height / 2), logo.Width, logo.Height));
    else
        DrawInto(graphics, Logo,
            RectF(r.X + r.Width / 2 - std::floor(logo.Width / 3),
                r.Y + r.Height / 2 - std::floor(logo.Height / 3), logo.Width / 1.5f, logo.Height / 1.5f));

    // Read first and then set back to 1, so a scale set beforehand counts for one drawing. The
    // reset comes ahead of the return below and so happens even when no text fits.
    const float scale = m_host.PaneTextScale();
    m_host.SetPaneTextScale(1);
    // A scale that is not positive counts as 1; a picture area too small for text shows the logo only.
    const float points = d.Width / 40 / (scale > 0 ? scale : 1);
    if (!(points > 0))
        return;
    const QString text = QString::fromUtf16(
        zynGetString(u"DoccamObject", u"staticDoccamNotConnected", u"Doccam Not Connected"));
    const paint::Font font(kTextFont, points, paint::FontStyleRegular, paint::UnitPoint);
    const RectF size = graphics.MeasureString(text, font, RectF(0, 0, 1000, 100));
    const float w = size.Width, h = size.Height;
    const float x = d.X + d.Width / 2 - w / 2;
    // Measured from four sevenths of the height, just below the middle, plus half the logo's full
    // height and a gap of 5, to keep the text under the logo.
    const float y = d.Y + 4 * d.Height / 7 + std::floor(logo.Height / 2) + 5;
    const paint::SolidBrush pill(Color(117, 117, 117));
    // The rounded label is a rectangle the size of the text with a circle as wide as the text is
    // high centred on each end. A text of 100 x 20 gives a label 120 wide, and the text still
    // starts at x.
    graphics.FillRectangle(pill, RectF(x, y, w, h));
    graphics.FillEllipse(pill, RectF(x - h / 2, y, h, h));
    graphics.FillEllipse(pill, RectF(x + w - h / 2, y, h, h));
    graphics.DrawString(text, font, PointF(x, y), nullptr, paint::SolidBrush(Color(254, 254, 254)));
}

void CMyDrawReally::DrawCameraButtons(paint::Graphics& graphics, DoCamGraphic& camera)
{
    const RectF r = camera.GetOriginRect();
    if (camera.maximized) {
        const paint::SizeF size = SizeOf(Return);
        const Picture look = m_host.CurrentViewHoverCode() == 3 ? ReturnOver : Return;
        // The hover picture is drawn at the normal picture's size, so the button does not change
        // size under the mouse.
        DrawInto(graphics, look, RectF(r.X + r.Width - 70, r.Y, size.Width, size.Height));
        return;
    }
    // Starts 20 to the left of the close button, which DrawControls places 40 from the right edge.
    if (SkinShown(camera))
        DrawAt(graphics, FullScreen, r.X + r.Width - 60, r.Y);
}

void CMyDrawReally::DrawPanPad(paint::Graphics& graphics, DoCamGraphic& camera)
{
    // The pad appears only while the hover zone is 2. It is drawn inside the container of
    // DrawControls and so inherits its copy mode.
    if (CameraHoverZone != 2)
        return;
    const RectF d = camera.GetOriginDoccamRect();
    const float bottom = d.Y + d.Height;
    struct Key {
        Picture normal, pressed;
        int held; // index into PanPressed; -1 for the centre
        float x, y;
    };
    // A cross of 20 x 20 keys, its left and bottom edges 10 inside the picture's corner. The third
    // value indexes PanPressed, whose order is up, down, left, right, unlike the rows here.
    const Key keys[] = {
        {PanUp, PanUpPressed, 0, d.X + 30, bottom - 70},
        {PanLeft, PanLeftPressed, 2, d.X + 10, bottom - 50},
        {PanCenter, PanCenter, -1, d.X + 30, bottom - 50},
        {PanRight, PanRightPressed, 3, d.X + 50, bottom - 50},
        {PanDown, PanDownPressed, 1, d.X + 30, bottom - 30},
    };
    for (const Key& key : keys) {
        // The sign is tested first, so the centre's -1 is never used as an index; that key has no
        // pressed look.
        const bool held = key.held >= 0 && PanPressed[size_t(key.held)];
        DrawInto(graphics, held ? key.pressed : key.normal, RectF(key.x, key.y, 20, 20));
    }
}
