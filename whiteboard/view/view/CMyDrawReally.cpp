/*
 * Paints the overlays that lie on top of a page's graphics. DrawReally picks the parts by the
 * graphic's type and draws them in a fixed order, so a later part covers an earlier one:
 * type-specific frames and buttons first, then the sound and link badges, then the camera's
 * buttons and controls. Parts work out their places from the graphic's own rectangles on each call
 * and keep no layout between calls. Skin pictures come through Get, whose cache serves both
 * measuring and drawing. The host supplies the install folder and says whether there is a main
 * window; without one nothing is drawn.
 */
#include "whiteboard/view/view/CMyDrawReally.h"

#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GraphicType.h"
#include "canvas/graphics/ImageGraphic.h"
#include "canvas/media/CSoundPlay.h"
#include "canvas/shapes/LineGraphic.h"
#include "canvas/shapes/ShapeGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Font.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/SolidBrush.h"
#include "platform/paint/StringFormat.h"
#include "support/strings/Langtable.h"
#include "whiteboard/shell/controls/SkinPicture.h"
#include "whiteboard/view/view/DecorationHost.h"

#include <QImage>

namespace {

using paint::RectF;

// Indexed by the Picture enum, so both lists must keep the same order: SpeakerPlaying is 13 and
// takes the entry at index 13. Swapped entries still compile and show the wrong picture; a missing
// one leaves a null path at the end.
constexpr const char* kPicturePaths[CMyDrawReally::kPictureCount] = {
    "\\ToolBarDialogImage\\SelectPanel\\SelectPanal-Close-Normal.png",
    "\\ToolBarDialogImage\\SelectPanel\\SelectPanel-ChangeMore-Normal.png",
    "\\ToolBarDialogImage\\ControlPanel\\BackgroundTopLeft.png",
    "\\ToolBarDialogImage\\ControlPanel\\BackgroundTopRight.png",
    "\\ToolBarDialogImage\\ControlPanel\\BackgroundBottomLeft.png",
    "\\ToolBarDialogImage\\ControlPanel\\BackgroundBottomRight.png",
    "\\ToolBarDialogImage\\Common\\Close-Normal.png",
    "\\ToolBarDialogImage\\ControlPanel\\BottomLeft.png",
    "\\ToolBarDialogImage\\ControlPanel\\BottomCenter.png",
    "\\ToolBarDialogImage\\ControlPanel\\BottomRight.png",
    "\\ToolBarDialogImage\\ControlPanel\\Play_f1.png",
    "\\ToolBarDialogImage\\Icons\\camviewerLogo-B.png",
    "\\ToolBarDialogImage\\Icons\\Speaker_f2.png",
    "\\ToolBarDialogImage\\Icons\\Speaker+ing_f2.png",
    "\\ToolBarDialogImage\\Icons\\url_f2.png",
    "\\ToolBarDialogImage\\Common\\Shrink_Src_f1.png",
    "\\ToolBarDialogImage\\ControlPanel\\ControlPanel-DocCamReturn-Normal.png",
    "\\ToolBarDialogImage\\ControlPanel\\ControlPanel-DocCamReturn-Over.png",
    "\\ToolBarDialogImage\\PanningPanel\\PANUp-Normal.png",
    "\\ToolBarDialogImage\\PanningPanel\\PANDown-Normal.png",
    "\\ToolBarDialogImage\\PanningPanel\\PANLeft-Normal.png",
    "\\ToolBarDialogImage\\PanningPanel\\PANRight-Normal.png",
    "\\ToolBarDialogImage\\PanningPanel\\PANCenter-Normal.png",
    "\\ToolBarDialogImage\\PanningPanel\\PANUp-Select.png",
    "\\ToolBarDialogImage\\PanningPanel\\PANDown-Select.png",
    "\\ToolBarDialogImage\\PanningPanel\\PANLeft-Select.png",
    "\\ToolBarDialogImage\\PanningPanel\\PANRight-Select.png",
};

const paint::Color kFrameGrey(220, 220, 220);
constexpr float kBadge = 24;
// The spotlight and shade code repeats this width as the literals 28 and 56, one and two buttons
// in from the right edge, so a new width must be changed there too.
constexpr float kShadeButtonWidth = 28, kShadeButtonHeight = 35;

bool HasSound(const Graphic& g)
{
    return !g.graphicData.embeddedAudioURL.isEmpty();
}
bool HasLink(const Graphic& g)
{
    return !g.graphicData.linkURL.isEmpty();
}

} // namespace

// Only the reference is kept, so the host must outlive the drawer. Nothing is asked of it until
// something is drawn.
CMyDrawReally::CMyDrawReally(DecorationHost& host)
    : m_host(host)
{
}

// Defaulted here and not in the header, which only forward declares paint::Image: the unique_ptr
// cache needs the complete type to delete its pictures.
CMyDrawReally::~CMyDrawReally() = default;

const paint::Image* CMyDrawReally::Get(Picture picture)
{
    // The folder is asked for once, at the first picture. A flag records this because an empty
    // folder name could be a real answer.
    if (!m_folderTaken) {
        m_installFolder = m_host.InstallFolder();
        m_folderTaken = true;
    }
    if (!m_loaded[picture]) {
        // Marked before the attempt, so a picture that fails to load is not read from disk again
        // on every repaint; its slot just stays null.
        m_loaded[picture] = true;
        const QImage image = LoadSkinPicture(m_installFolder + QString::fromLatin1(kPicturePaths[picture]));
        if (!image.isNull())
            m_pictures[picture] = paint::Bitmap::FromQImage(image);
    }
    return m_pictures[picture].get();
}

paint::SizeF CMyDrawReally::SizeOf(Picture picture)
{
    const paint::Image* image = Get(picture);
    return image ? paint::SizeF(float(image->GetWidth()), float(image->GetHeight())) : paint::SizeF(0, 0);
}

void CMyDrawReally::DrawAt(paint::Graphics& graphics, Picture picture, float x, float y)
{
    if (const paint::Image* image = Get(picture))
        graphics.DrawImage(image, RectF(x, y, float(image->GetWidth()), float(image->GetHeight())));
}

void CMyDrawReally::DrawInto(paint::Graphics& graphics, Picture picture, const RectF& place)
{
    if (const paint::Image* image = Get(picture))
        graphics.DrawImage(image, place);
}

void CMyDrawReally::DrawReally(paint::Graphics& graphics, paint::Pen&, Graphic* graphic)
{
    // Plain graphics leave here as well, so they get no badges even when they have a sound or
    // link.
    if (!graphic || graphic->type == GRAPHIC_PLAIN || !m_host.HasMainWindow())
        return;
    Graphic& g = *graphic;
    if (g.type == GRAPHIC_SPOTLIGHT)
        DrawSpotlightButtons(graphics, g);
    if (g.type == GRAPHIC_VIDEO)
        DrawVideoFrame(graphics, g);
    if (g.type == GRAPHIC_PATH)
        DrawOcrTip(graphics, g);
    // Both the type and the class must match. If the cast fails, the camera parts are skipped but
    // the badges are still drawn.
    auto* camera = g.type == GRAPHIC_DOCCAM ? dynamic_cast<DoCamGraphic*>(graphic) : nullptr;
    if (camera) {
        // The skin goes first because the picture is laid inside its frame, and the status texts
        // go last because they are written over the picture.
        if (SkinShown(*camera))
            DrawCameraSkin(graphics, *camera);
        DrawCameraPicture(graphics, *camera);
        DrawCameraStatus(graphics, *camera);
    }
    if (g.type == GRAPHIC_VISOR)
        DrawShadeButtons(graphics, g);
    DrawBadges(graphics, g);
    // After the badges, so that a badge cannot cover the buttons.
    if (camera)
        DrawCameraButtons(graphics, *camera);
    DrawControls(graphics, g);
}

void CMyDrawReally::DrawSpotlightButtons(paint::Graphics& graphics, Graphic& spotlight)
{
    const RectF o = spotlight.GetOriginOutlineRect();
    // Close takes the last 28 units and change the 28 before it: on an outline 200 wide they start
    // at 172 and 144.
    DrawInto(graphics, SelectClose, RectF(o.X + o.Width - 28, o.Y, kShadeButtonWidth, kShadeButtonHeight));
    DrawInto(graphics, SelectChange, RectF(o.X + o.Width - 56, o.Y, kShadeButtonWidth, kShadeButtonHeight));
}

void CMyDrawReally::DrawVideoFrame(paint::Graphics& graphics, Graphic& video)
{
    // With a 400 x 300 video, a 20 x 20 top left corner and a 20 x 40 bottom left one, the picture
    // starts at 20, 20 and measures 360 x 240, ending where the bottom strip begins. The right
    // corners are placed and sized by the left ones, so the skin's corners must match in pairs.
    const RectF r = video.GetOriginRect();
    const paint::SizeF tl = SizeOf(FrameTopLeft), bl = SizeOf(FrameBottomLeft), cl = SizeOf(FrameClose);
    const paint::SolidBrush grey(kFrameGrey);
    // The top inset is the corner picture's width, as the video's own layout has it.
    auto* item = dynamic_cast<ImageGraphic*>(&video);
    // Without a picture the frame is still drawn, around whatever lies beneath.
    if (item && item->picture)
        graphics.DrawImage(item->picture,
            RectF(r.X + tl.Width, r.Y + tl.Width, r.Width - tl.Width - bl.Width,
                r.Height - tl.Height - bl.Height));
    DrawInto(graphics, FrameTopLeft, RectF(r.X, r.Y, tl.Width, tl.Height));
    graphics.FillRectangle(grey, RectF(r.X + tl.Width - 1, r.Y, r.Width - 2 * tl.Width, tl.Width));
    DrawInto(graphics, FrameTopRight, RectF(r.X + r.Width - tl.Width, r.Y, tl.Width, tl.Height));
    graphics.FillRectangle(
        grey, RectF(r.X + r.Width - tl.Width, r.Y + tl.Height, tl.Width, r.Height - tl.Height - bl.Height));
    DrawInto(graphics, FrameBottomRight,
        RectF(r.X + r.Width - tl.Width, r.Y + r.Height - bl.Height, bl.Width, bl.Height));
    // Starts a pixel inside the left corner and is a pixel wider to make up for it: at width 400
    // with 20-wide corners it runs from 19 to 380. The left corner, drawn next, covers the shared
    // pixel.
    graphics.FillRectangle(
        grey, RectF(r.X + bl.Width - 1, r.Y + r.Height - bl.Height, r.Width - 2 * bl.Width + 1, bl.Height));
    DrawInto(graphics, FrameBottomLeft, RectF(r.X, r.Y + r.Height - bl.Height, bl.Width, bl.Height));
    graphics.FillRectangle(grey, RectF(r.X, r.Y + tl.Height, tl.Width, r.Height - tl.Height - bl.Height));
    DrawAt(graphics, FrameClose, r.X + r.Width - bl.Width - cl.Width, r.Y);
}

void CMyDrawReally::DrawOcrTip(paint::Graphics& graphics, Graphic& shape)
{
    auto* range = dynamic_cast<ShapeGraphic*>(&shape);
    // Ordinary paths share this graphic type; only those marked as a range selection get the tip.
    if (!range || !range->IsForRangeSelect())
        return;
    const QString tip = QString::fromUtf16(zynGetString(u"COcrTipsDlg", u"OCR Waring",
        u"Please enlarge the text larger than the reference text in this line and align the underscore "
        u"line."));
    const paint::Font font(QStringLiteral("Times New Roman"), 16,
        paint::FontStyleItalic | paint::FontStyleUnderline, paint::UnitPoint);
    paint::StringFormat centred;
    centred.alignment = paint::StringAlignmentCenter;
    graphics.DrawString(
        tip, font, shape.GetOriginRect(), &centred, paint::SolidBrush(paint::Color(255, 0, 0)));
}

void CMyDrawReally::DrawShadeButtons(paint::Graphics& graphics, Graphic& shade)
{
    // The buttons stay at the page's top right while the shade is pulled right or up.
    const float dx = shade.frame.X > 0 ? -shade.frame.X : 0;
    // A shade at frame.Y -30 has its top 30 above the page, so the buttons move down 30; one at
    // frame.X 50 moves them left 50. Pulled left or down, the shade carries them along.
    const float dy = shade.frame.Y < 0 ? -shade.frame.Y : 0;
    const RectF r = shade.GetOriginRect();
    DrawInto(graphics, SelectClose,
        RectF(r.X + r.Width + dx - 28, r.Y + dy, kShadeButtonWidth, kShadeButtonHeight));
    DrawInto(graphics, SelectChange,
        RectF(r.X + r.Width + dx - 56, r.Y + dy, kShadeButtonWidth, kShadeButtonHeight));
}

void CMyDrawReally::DrawBadges(paint::Graphics& graphics, Graphic& g)
{
    Graphic* parent = g.GetSuperGraphic();
    // Only a graphic directly under a parent that is not a group shows badges; members of a group
    // show none of their own.
    if (!parent || parent->type == GRAPHIC_GROUP)
        return;
    const bool sound = HasSound(g), link = HasLink(g);
    if (!sound && !link)
        return;
    CSoundPlay* player = g.soundPlayer;
    const bool playing = player && player->IsPlaying();
    float soundX, linkX, y;
    if (g.type == GRAPHIC_LINE) {
        // Above and left of the line's first end point, as its hit test expects them.
        const paint::PointF p = static_cast<LineGraphic&>(g).startPoint;
        // Half the size is subtracted to get to the centred coordinates. With a start point at
        // 100, 100 and a size of 80 x 40, the sound badge is at 0, 56 and the link badge at 24,
        // 56.
        const RectF r = g.GetOriginRect();
        soundX = p.X - 60 - r.Width / 2;
        linkX = sound ? p.X - 36 - r.Width / 2 : soundX;
        y = p.Y - 24 - r.Height / 2;
    } else {
        // A screen shade has no end point: it takes the outline's corner like the rest.
        const RectF o = g.GetOriginOutlineRect();
        soundX = o.X;
        // The link sits beside the sound badge, or takes its place when there is no sound.
        linkX = sound ? o.X + kBadge : o.X;
        y = o.Y + o.Height - kBadge;
        // The player's icon flag is brought in line with its playing state while painting, and
        // written only when it differs.
        if (sound && player && player->GetIconFlag() != int(playing))
            player->SetIconFlag(int(playing));
    }
    if (sound)
        DrawInto(graphics, playing ? SpeakerPlaying : Speaker, RectF(soundX, y, kBadge, kBadge));
    if (link)
        DrawInto(graphics, Link, RectF(linkX, y, kBadge, kBadge));
}

void CMyDrawReally::DrawControls(paint::Graphics& graphics, Graphic& g)
{
    // The container confines the copy and high-speed modes to these controls; EndContainer brings
    // back the caller's settings.
    const paint::GraphicsContainer container = graphics.BeginContainer();
    graphics.SetCompositingMode(paint::CompositingModeSourceCopy);
    graphics.SetSmoothingMode(paint::SmoothingModeHighSpeed);
    if (g.type == GRAPHIC_DOCCAM) {
        if (auto* camera = dynamic_cast<DoCamGraphic*>(&g)) {
            const RectF r = camera->GetOriginRect();
            if (!camera->maximized && SkinShown(*camera))
                DrawAt(graphics, FrameClose, r.X + r.Width - 40, r.Y);
            DrawPanPad(graphics, *camera);
        }
    }
    graphics.EndContainer(container);
}
