// CQuorNoteView: the page's status icons over the painted page and the badges of selected
// graphics.

#include "canvas/document/Canvas.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/Graphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Font.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/ImageAttributes.h"
#include "platform/paint/SolidBrush.h"
#include "support/strings/Langtable.h"
#include "whiteboard/shell/controls/SkinPicture.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/StatusIconLayout.h"
#include "whiteboard/view/view/ViewHost.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>

namespace {

using paint::RectF;

// Alpha comes first in these colours: 0x80 is 128 of 255, so the box is black at about half
// strength and the page shows through. The text colour is opaque.
constexpr uint32_t StatusBoxColor = 0x80000000;
constexpr uint32_t StatusTextColor = 0xFFE6E6E6;
constexpr float UnpressedArrowAlpha = 0.75f;

// Pictures are read on first use and kept: the view draws them on every paint. One that does
// not load is drawn as nothing.
const paint::Image* Picture(const QString& install, const char* relative)
{
    // Keyed by the full path, so another install folder gets entries of its own. Nothing is
    // erased, and map nodes do not move, so a returned pointer stays good while the program runs.
    static std::map<QString, std::unique_ptr<paint::Bitmap>> loaded;
    const QString path = install + QString::fromLatin1(relative);
    // The entry goes in empty before the file is read. A picture that fails to load leaves a null
    // there, and later calls return it without trying the disk again.
    auto [entry, fresh] = loaded.try_emplace(path);
    if (fresh) {
        const QImage image = LoadSkinPicture(path);
        if (!image.isNull())
            entry->second = paint::Bitmap::FromQImage(image);
    }
    return entry->second.get();
}

// A picture that did not load counts as 0 by 0, so the layout can run without it.
SIZE SizeOf(const paint::Image* picture)
{
    return picture ? SIZE{LONG(picture->GetWidth()), LONG(picture->GetHeight())} : SIZE{0, 0};
}

// Each state's picture of a mark has the size of the others.
struct MarkSizes {
    // The folder the sizes were measured in; StatusIconPlacesNow compares it to see whether they
    // still hold.
    QString install;
    SIZE right, down, ping, vote, sharingIn, sharingOut;
};

// One state is measured for each mark and stands for its other states, so a mark keeps its place
// when its picture changes. The two sharing pictures are measured separately.
MarkSizes MarkSizesIn(const QString& install)
{
    MarkSizes sizes;
    sizes.install = install;
    sizes.right = SizeOf(Picture(install, "\\ToolBarDialogImage\\ExtendPage2\\ExtendPageRight_f3.png"));
    sizes.down = SizeOf(Picture(install, "\\ToolBarDialogImage\\ExtendPage2\\ExtendPageDown_f3.png"));
    sizes.ping = SizeOf(Picture(install, "\\ToolBarDialogImage\\DisplayDialog1\\Tools-Lock-Select.png"));
    sizes.vote = SizeOf(Picture(install, "\\ToolBarDialogImage\\icons\\Voting-IconSRS-Normal.png"));
    sizes.sharingIn
        = SizeOf(Picture(install, "\\ToolBarDialogImage\\icons\\Infinite-PageSharingIn-Normal.png"));
    sizes.sharingOut
        = SizeOf(Picture(install, "\\ToolBarDialogImage\\icons\\Infinite-PageSharingOut-Normal.png"));
    return sizes;
}

// From edges to origin and size: left 10 and right 34 give X 10 and width 24.
RectF Box(const RECT& r)
{
    return RectF(float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top));
}

void DrawAt(paint::Graphics& surface, const paint::Image* picture, const RECT& place, float alpha = 1)
{
    if (!picture)
        return;
    // At full strength the plain call does, with no colour matrix to apply.
    if (alpha == 1) {
        surface.DrawImage(picture, Box(place));
        return;
    }
    paint::ColorMatrix faded;
    // This entry scales alpha by itself: at 0.75 an opaque pixel is drawn three quarters opaque
    // and keeps its colour.
    faded.m[3][3] = alpha;
    paint::ImageAttributes attributes;
    attributes.SetColorMatrix(faded);
    surface.DrawImage(picture, Box(place), 0, 0, float(picture->GetWidth()), float(picture->GetHeight()),
        paint::UnitPixel, &attributes);
}

// Whatever is not Server gets the client text, so the caller has to rule out None first, as
// DrawStatusIcons does.
QString StatusText(PageSharing sharing)
{
    struct Line {
        const char16_t* key;
        const char16_t* text;
    };
    static const Line server[] = {{u"warningServer", u"This page is the HOST sharing"},
        {u"warningServer2", u"page. The object received from"},
        {u"warningServer3", u"the client will remain the same"},
        {u"warningServer4", u"property and editable."}};
    static const Line client[] = {{u"warningClient", u"This page is the CLIENT sharing"},
        {u"warningClient2", u"page. Only annotation tools can"},
        {u"warningClient3", u"be used.The object will turn into"},
        {u"warningClient4", u"image once the Host has received"},
        {u"warningClient5", u"the object and can not be edited."}};
    QStringList lines;
    if (sharing == PageSharing::Server) {
        for (const Line& line : server)
            lines << QString::fromUtf16(zynGetString(u"ServerPageDialog", line.key, line.text));
    } else {
        for (const Line& line : client)
            lines << QString::fromUtf16(zynGetString(u"ClientPageDialog", line.key, line.text));
    }
    // Joined with spaces, not line breaks: the text rectangle decides where the sentence wraps,
    // whatever the length of the translated pieces.
    return lines.join(QLatin1Char(' '));
}

} // namespace

// Asked both for drawing and for hit testing, so the arrows take a click under the same conditions
// under which they are shown.
bool CQuorNoteView::ExtensionArrowsOffered(PageSharing sharing)
{
    return !host_.DesktopAnnotationMode() && sharing == PageSharing::None && host_.ExtensionArrowsAllowed();
}

StatusIconPlaces CQuorNoteView::StatusIconPlacesNow(PageSharing sharing)
{
    // Looked up once per install folder: this runs at every move of the pointer.
    static std::optional<MarkSizes> sizes;
    const QString install = host_.InstallFolder();
    // Measured again when the folder differs from the one the sizes came from; otherwise no
    // picture is looked up.
    if (!sizes || sizes->install != install)
        sizes = MarkSizesIn(install);
    StatusIconInput in;
    in.client = ClientSize();
    in.scrollRange = scrollSize_;
    in.origin = {mapping_.originX, mapping_.originY};
    in.scroll = mapping_.scroll;
    in.rightArrow = sizes->right;
    in.downArrow = sizes->down;
    in.pingIcon = sizes->ping;
    in.voteIcon = sizes->vote;
    // The same choice as DrawStatusIcons makes for the picture, so the place fits what is drawn.
    // With no sharing the Out size is passed, though no sharing mark is painted.
    in.sharingIcon = sharing == PageSharing::Server ? sizes->sharingIn : sizes->sharingOut;
    in.sharing = sharing;
    in.languageId = host_.LanguageId();
    return StatusIconLayout::Place(in);
}

PageHotSpot CQuorNoteView::HotSpotUnder(POINT client)
{
    // The camera search further down goes through the root graphic, so a page without one has no
    // marks to hit.
    if (!page || !page->rootGraphic)
        return PageHotSpot::None;
    // Asked once and handed on, so the arrows, the state and the places agree within one call.
    const PageSharing sharing = host_.SharingOf(this);
    HotSpotState state;
    state.arrows = ExtensionArrowsOffered(sharing);
    state.sharing = sharing;
    state.questionPage = page->voteState == 1 || page->voteState == 2;
    // The places are compared in scrolled coordinates: a pointer at x 300 with the view scrolled
    // by 120 is tested at 420.
    const POINT logical{client.x + mapping_.scroll.x, client.y + mapping_.scroll.y};
    const PageHotSpot spot = StatusIconLayout::HotSpotAt(StatusIconPlacesNow(sharing), logical, state);
    // A camera picture that fills the page covers the marks. Looked for only over a mark: the
    // search walks every object of the page, and this runs at every point of a stroke.
    if (spot != PageHotSpot::None) {
        // The cast relies on the search returning a camera graphic or null; null fails the test
        // and the mark stays live.
        if (auto* camera = static_cast<DoCamGraphic*>(page->rootGraphic->FindDoccamGraphic());
            camera && camera->maximized)
            return PageHotSpot::None;
    }
    return spot;
}

// The page must be set before this is called, since its vote state is read without a test.
void CQuorNoteView::DrawStatusIcons(paint::Graphics& surface, const RECT& visible)
{
    surface.ResetTransform();
    // Moves the top left of the visible part to the surface's origin: with visible.left at 200, a
    // mark at x 250 is drawn at 50.
    surface.TranslateTransform(-float(visible.left), -float(visible.top));
    const QString install = host_.InstallFolder();
    const PageSharing sharing = host_.SharingOf(this);
    const bool arrows = ExtensionArrowsOffered(sharing);
    const bool votePage = page->voteState == 1 || page->voteState == 2;

    // arrowHot is 1 for the right arrow and 2 for the down arrow, as HoverMarks sets it, so at
    // most one of them is drawn hot.
    const paint::Image* right = Picture(install,
        arrowHot == 1 ? "\\ToolBarDialogImage\\ExtendPage2\\ExtendPageRight_f3.png"
                      : "\\ToolBarDialogImage\\ExtendPage2\\ExtendPageRight_f2.png");
    const paint::Image* down = Picture(install,
        arrowHot == 2 ? "\\ToolBarDialogImage\\ExtendPage2\\ExtendPageDown_f3.png"
                      : "\\ToolBarDialogImage\\ExtendPage2\\ExtendPageDown_f2.png");
    const paint::Image* ping = Picture(install,
        pingMode == 1 ? "\\ToolBarDialogImage\\DisplayDialog1\\Tools-Lock-Select.png"
                      : "\\ToolBarDialogImage\\DisplayDialog1\\Tools-Lock-Normal.png");
    // Vote state 2 keeps the selected picture even when the pointer is elsewhere; in state 1 it
    // depends on hovering.
    const paint::Image* vote = Picture(install,
        voteIconHot == 1 || page->voteState == 2 ? "\\ToolBarDialogImage\\icons\\Voting-IconSRS-Select.png"
                                                 : "\\ToolBarDialogImage\\icons\\Voting-IconSRS-Normal.png");
    const paint::Image* shared = Picture(install,
        sharing == PageSharing::Server ? "\\ToolBarDialogImage\\icons\\Infinite-PageSharingIn-Normal.png"
                                       : "\\ToolBarDialogImage\\icons\\Infinite-PageSharingOut-Normal.png");
    // The places come from the measured sizes, not from the state pictures chosen above.
    const StatusIconPlaces places = StatusIconPlacesNow(sharing);

    if (arrows) {
        // The arrow under the pointer is drawn at full strength, the other at three quarters.
        DrawAt(surface, right, places.rightArrow, arrowHot == 1 ? 1 : UnpressedArrowAlpha);
        DrawAt(surface, down, places.downArrow, arrowHot == 2 ? 1 : UnpressedArrowAlpha);
    }
    // Drawn whatever the sharing or vote state, unlike the other marks.
    DrawAt(surface, ping, places.ping);
    if (votePage)
        DrawAt(surface, vote, places.vote);
    if (sharing != PageSharing::None) {
        // The box goes down first: it is translucent and would darken the text and the icon if it
        // came after them.
        surface.FillRectangle(paint::SolidBrush(paint::Color(StatusBoxColor)), Box(places.box));
        surface.DrawString(StatusText(sharing),
            paint::Font(QStringLiteral("Times New Roman"), 16, paint::FontStyleRegular, paint::UnitPixel),
            Box(places.text), nullptr, paint::SolidBrush(paint::Color(StatusTextColor)));
        DrawAt(surface, shared, places.sharingIcon);
    }
    // Leaves the surface with no transform, not with the one it had on entry, so a caller that
    // needs its own must set it again.
    surface.ResetTransform();
}

// In the graphic's own units, its transform set: the infinite-clone badge at the top right
// (centred on a line), the lock badge on the top right corner.
void CQuorNoteView::DrawBadges(paint::Graphics& surface, Graphic& g, const RectF& r)
{
    const QString install = host_.InstallFolder();
    if (g.infiniteClone) {
        if (const paint::Image* badge
            = Picture(install, "\\ToolBarDialogImage\\Icons\\Infinite-Clone-Normal.png")) {
            const bool line = g.type == GRAPHIC_LINE;
            // The badge is 24 wide, so 12 back from the middle centres it on a line. Elsewhere 48
            // back from the right edge leaves a gap of 24: with X 100 and width 200 it covers 252
            // to 276, short of the edge at 300.
            const float x = line ? r.X + r.Width / 2 - 12 : r.X + r.Width - 48;
            const float y = line ? r.Y + r.Height / 2 - 12 : r.Y;
            surface.DrawImage(badge, RectF(x, y, 24, 24));
        }
    }
    // A visor gets no lock badge even when it is locked, though the clone badge above can still
    // appear on it.
    if (!g.lockItem.locked || g.type == GRAPHIC_VISOR)
        return;
    // The picture tells the two kinds of lock apart: the first is for a graphic whose rotation is
    // locked too.
    const paint::Image* lock = Picture(install,
        g.lockItem.rotateLocked ? "\\ToolBarDialogImage\\icons\\Object Lock.png"
                                : "\\ToolBarDialogImage\\icons\\Object Lock Aspect.png");
    if (!lock)
        return;
    const float w = float(lock->GetWidth()), h = float(lock->GetHeight());
    // Centred on the corner, so half of it lies outside the frame: a 32 by 32 badge on a corner at
    // 300, 50 starts at 284, 34.
    surface.DrawImage(lock, RectF(r.X + r.Width - w / 2, r.Y - h / 2, w, h));
}
