// The select tools: the press, the handle grab and the double click.

#include "whiteboard/view/tools/CSelectTool.h"

#include "canvas/document/Canvas.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/LargeImageGraphic.h"
#include "canvas/media/CFileException.h"
#include "canvas/media/CSoundPlay.h"
#include "canvas/media/VideoGraphic.h"
#include "canvas/shapes/ShapeGraphic.h"
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/TextGraphic.h"
#include "platform/paint/Matrix.h"
#include "platform/shell/LinkOpener.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowMessages.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/tools/SelectHost.h"
#include "whiteboard/view/tools/SelectToolParts.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/tools/ToolHost.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewMapping.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cmath>

using paint::PointF;
using paint::RectF;

namespace selecttool {

bool IsSelected(const Graphic* g)
{
    return std::find(SelectedGraphics.begin(), SelectedGraphics.end(), g) != SelectedGraphics.end();
}

// Searches groups at every depth, so a graphic inside a group counts as on the page. The root
// itself does not.
bool IsOnPage(const Graphic& root, const Graphic* g)
{
    // Compared by address only: a graphic that left the page may be gone.
    for (const Graphic* child : root.subgraphics) {
        if (child == g || IsOnPage(*child, g))
            return true;
    }
    return false;
}

bool IsTextLike(const Graphic& g)
{
    return g.type == GRAPHIC_TEXT || g.type == GRAPHIC_WEB_LINK || g.type == GRAPHIC_AUDIO
        || g.type == GRAPHIC_VOTING_QUESTION || g.type == GRAPHIC_VOTING_CHOICE;
}

bool IsPageBound(const Graphic& g)
{
    return g.type == GRAPHIC_DOCCAM || g.type == GRAPHIC_SPOTLIGHT || g.type == GRAPHIC_VOTING_QUESTION;
}

bool IsShade(const Graphic& g)
{
    return g.type == GRAPHIC_VISOR || g.type == GRAPHIC_SPOTLIGHT;
}

// A null pointer is allowed and gives false, because the cast of null is null.
bool IsOcrRange(Graphic* g)
{
    auto* shape = dynamic_cast<ShapeGraphic*>(g);
    return shape && shape->IsForRangeSelect();
}

bool IsFlashItem(const Graphic& g)
{
    const auto* video = g.type == GRAPHIC_VIDEO ? dynamic_cast<const VideoGraphic*>(&g) : nullptr;
    return video
        && (video->GetVideoFileType() == VIDEO_FILE_FLV || video->GetVideoFileType() == VIDEO_FILE_SWF);
}

void SetMoving(Graphic& g, int moving)
{
    if (g.type == GRAPHIC_LARGE_IMAGE)
        static_cast<LargeImageGraphic&>(g).SetMovingState(moving);
}

PointF PagePointF(CQuorNoteView& view, int x, int y)
{
    POINT p{x, y};
    view.ClientToCanvas(p);
    return PointF(float(p.x), float(p.y));
}

// The button sits in the top right corner, with MenuButton directly to its left. For a rectangle
// from x 100 to 500, close covers 472 to 500 and menu 444 to 472, both 35 high.
RectF CloseButton(const RectF& r)
{
    return RectF(r.X + r.Width - 28, r.Y, 28, 35);
}

RectF MenuButton(const RectF& r)
{
    return RectF(r.X + r.Width - 56, r.Y, 28, 35);
}

// Gives the rectangle in which the visor's two buttons are placed. With frame.Y at -200 the area
// moves 200 down; a shade moved left or down is not shifted.
RectF VisorButtonArea(Graphic& visor)
{
    RectF r = visor.GetOriginRect();
    // The buttons stay on the page while the shade is pushed right or up.
    if (visor.frame.X > 0)
        r.X -= visor.frame.X;
    if (visor.frame.Y < 0)
        r.Y -= visor.frame.Y;
    return r;
}

// The size is kept for the life of the program, so the folder passed on the first call decides it.
// If the picture cannot be read, its size is -1 by -1, and the limits below turn that into a
// rectangle of no area.
RectF CameraReturnButton(Graphic& camera, const QString& installFolder)
{
    // Read once: the picture's size places the button.
    static const QSize size = QImageReader(
        QDir(installFolder).filePath("ToolBarDialogImage/ControlPanel/ControlPanel-DocCamReturn-Normal.png"))
                                  .size();
    const RectF o = camera.GetOriginRect();
    return RectF(
        o.X + o.Width - 70, o.Y, float(std::max(size.width(), 0)), float(std::max(size.height(), 0)));
}

// Reads the opacity from the top byte of the colour and maps the five steps the menu can show: 51
// is 20 percent of 255, 102 is 40 percent, and so on. A value between the steps, such as 200,
// gives the caller's fallback.
int ShadeMenuPercent(const Graphic& shade, int otherwise)
{
    switch (shade.graphicData.fillColor >> 24) {
    case 51:
        return 20;
    case 102:
        return 40;
    case 153:
        return 60;
    case 204:
        return 80;
    case 255:
        return 100;
    default:
        return otherwise;
    }
}

// The page scale before a camera picture filled the page, given back when it returns.
float rememberedScale = 1;

} // namespace selecttool

using namespace selecttool;

// Gives the shift that brings the turned bounds back onto the page, or zero for a graphic without
// a page. It moves nothing itself.
PointF GetOffsetIntoPage(Graphic& graphic)
{
    if (!graphic.canvas)
        return PointF();
    paint::Matrix m;
    graphic.GetTransformMatrix(m);
    const RectF bounds = TransformedBounds(m, graphic.GetOriginRect());
    const float minX = bounds.X, maxX = bounds.X + bounds.Width;
    const float minY = bounds.Y, maxY = bounds.Y + bounds.Height;
    const paint::SizeF page = graphic.canvas->size;
    // On a page 1000 wide, bounds from -30 to 70 give 30 and bounds from 950 to 1050 give -50. A
    // graphic too wide for the page, from -30 to 1100, gets 30: the left edge wins, and the top
    // edge does below.
    const float dx = minX < 0 ? -minX : (maxX > page.Width ? page.Width - maxX : 0);
    const float dy = minY < 0 ? -minY : (maxY > page.Height ? page.Height - maxY : 0);
    return PointF(dx, dy);
}

// Looks for a file of the same name in the document's own folder, for documents that were moved
// together with their media. A missing D:\media\bell.wav is looked for as bell.wav beside the
// document. The result is empty if the document has no path yet or no such file is there.
QString ResolveLinkNextToDocument(const QString& documentPath, const QString& missing)
{
    if (documentPath.isEmpty())
        return {};
    // A document written elsewhere may spell its paths with backslashes.
    QString name = missing;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    // A path that ends in a slash leaves no name, and the two dot names stand for folders.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    const QFileInfo candidate(QFileInfo(documentPath).dir(), name);
    return candidate.isFile() ? candidate.filePath() : QString();
}

CSelectTool::CSelectTool(ToolHost& tools, SelectHost& select)
    : tools_(tools)
    , select_(select)
{
}

CMultiInputSelectTool::CMultiInputSelectTool(ToolHost& tools, SelectHost& select)
    : CSelectTool(tools, select)
{
    // Makes OnLButtonDown skip the visor, so a student's press cannot drag, close or open the menu
    // of the shade.
    studentPen = 1;
}

CMultiInputSelectExTool::CMultiInputSelectExTool(ToolHost& tools, SelectHost& select)
    : CSelectExTool(tools, select)
{
    studentPen = 1;
}

// Clears what the last drag left behind. Call it before SaveAngle, because it empties the saved
// angles.
void CSelectTool::BeginPress(CQuorNoteView& view, int x, int y)
{
    POINT p{x, y};
    view.ClientToCanvas(p);
    // Drags are measured from the press point itself.
    startX = lastX = p.x;
    startY = lastY = p.y;
    infiniteClone = nullptr;
    dragStarted = 0;
    savedAngles_.clear();
    dragOrigins_.clear();
}

// Keeps one entry for each graphic: a second save replaces the angle instead of adding a duplicate
// that SavedAngle would not reach.
void CSelectTool::SaveAngle(Graphic& g)
{
    for (SavedAngleOf& saved : savedAngles_) {
        if (saved.graphic == &g) {
            saved.angle = g.graphicData.angle;
            return;
        }
    }
    savedAngles_.push_back({&g, g.graphicData.angle});
}

// A graphic with no entry gives its present angle, which also covers those a press returned before
// reaching.
float CSelectTool::SavedAngle(Graphic& g) const
{
    for (const SavedAngleOf& saved : savedAngles_) {
        if (saved.graphic == &g)
            return saved.angle;
    }
    return g.graphicData.angle;
}

// Offers the press to one taker after another, and the order sets the priority: an open text box,
// the visor, the spotlight, a sound icon, a link icon, the graphic under the point, the selection,
// and last the marquee. A later taker sees the press if the earlier ones passed it on. The result
// is 0 when a sound icon is covered by another graphic, otherwise 1.
int CSelectTool::OnLButtonDown(CQuorNoteView* view, uint32_t flags, int x, int y)
{
    Canvas* page = view ? view->GetViewCanvas() : nullptr;
    if (!page)
        return 1;
    owningView = view;
    BeginPress(*view, x, y);
    const PointF p{float(startX), float(startY)};

    // An undo may have taken the box away since its editor opened.
    if (editingGraphic && !IsOnPage(*page->GetRootGraphic(), editingGraphic))
        editingGraphic = nullptr;
    // While a box is being edited, a press closes the editor and does nothing more; it selects and
    // drags nothing.
    if (editingGraphic) {
        CloseTextEdit(*view);
        return 1;
    }
    if (!studentPen && PressOnVisor(*view, *page, p))
        return 1;
    // A visible spotlight takes the press wherever it lands, so nothing beneath it can be picked.
    if (page->IsSpotlightVisible()) {
        PressOnSpotlight(*view, *page, p);
        return 1;
    }

    Graphic* root = page->GetRootGraphic();
    if (Graphic* g = root->HitTestAudioPoint(p)) {
        Graphic* top = root->HitTest(p);
        if (top && top != g)
            return 0; // the icon is covered
        if (!g->graphicData.embeddedAudioURL.isEmpty()) {
            SoundIconAction(*view, *g);
            return 1;
        }
    }
    if (Graphic* g = root->HitTestLinkPoint(p); g && !g->graphicData.linkURL.isEmpty()) {
        LinkIconAction(*g);
        return 1;
    }

    Graphic* g = root->HitTest(p);
    pressedGraphic = g;
    if (g) {
        // A range-selection shape takes the press but starts no drag here.
        if (IsOcrRange(g))
            return 1;
        SetMoving(*g, 1);
        // A press on a movie's own area is the movie's, not a drag of its item.
        state = IsFlashItem(*g) && select_.PointOnFlashMovie(view, x, y) ? ToolFlashPress : ToolMoving;
        CurrentCursor = CursorMove;
        g->subjectDidChanged();
        pressedOrigin = PointF(g->frame.X, g->frame.Y);
        const bool selected = IsSelected(g);
        // Four cases. Without Ctrl, an unselected graphic stays in pressedGraphic and is dragged
        // by itself, while a selected one falls through so that the whole selection is dragged.
        // With Ctrl, an unselected graphic joins the selection if it may, and a selected one falls
        // through to PressOnSelection, which takes it out.
        if (!(flags & MK_CONTROL)) {
            if (!selected)
                return 1; // g alone is dragged; the selection changes when the drag starts
            pressedGraphic = nullptr;
        } else {
            pressedGraphic = nullptr;
            if (!selected) {
                if (CanJoinSelection(*g)) {
                    SelectedGraphics.push_back(g);
                    root->subjectDidChanged();
                }
                return 1;
            }
        }
    }
    // Also reached when the point hit no graphic, because the buttons and icons of a selected
    // graphic are tested separately from its body.
    if (PressOnSelection(*view, *page, p, POINT{x, y}, flags))
        return 1;

    pressedGraphic = nullptr;
    FlushChangedGraphics();
    state = ToolMarquee;
    view->rubberBand = RectF(float(startX), float(startY), 0, 0);
    return 1;
}

// Compares with the first selected graphic alone; the later ones had to match it when they joined
// by this route. An empty selection takes any graphic, even a locked or infinitely cloned one, but
// then a second cannot join it.
bool CSelectTool::CanJoinSelection(Graphic& g) const
{
    if (SelectedGraphics.empty())
        return true;
    const Graphic& first = *SelectedGraphics.front();
    return g.canvas == first.canvas && !g.infiniteClone && !first.infiniteClone && !g.lockItem.moveLocked
        && !first.lockItem.moveLocked && g.lockItem.locked == first.lockItem.locked;
}

void CSelectTool::EndEditing(CQuorNoteView* view)
{
    Canvas* page = view ? view->GetViewCanvas() : nullptr;
    // Without a view there is no page either, so the pointer is dropped here and the view is not
    // used below. A box that left the page is forgotten without being touched, since it may be
    // gone.
    if (editingGraphic && (!page || !IsOnPage(*page->GetRootGraphic(), editingGraphic)))
        editingGraphic = nullptr;
    if (editingGraphic)
        CloseTextEdit(*view);
}

// Needs editingGraphic to be set and still on the page; both callers check this first. It restores
// the angle, saves the text and its picture, and then ends the editor.
void CSelectTool::CloseTextEdit(CQuorNoteView& view)
{
    Graphic* g = editingGraphic;
    g->inPlaceEditing = 0;
    // The double click laid the box flat for editing and kept its angle in whole degrees, so a box
    // at 12.4 comes back at 12.
    g->SetAngle(float(g->editAngle));
    QString text;
    if (auto* box = dynamic_cast<TextGraphic*>(g)) {
        box->SaveBaseRicheditRtf();
        box->GenerateImage();
        // The text is read while the editor still exists, before TextEditEnded is called.
        if (box->editor)
            text = box->editor->richEdit.GetWindowText();
    }
    g->subjectDidChanged();
    g->resizeMode = 1;
    // The control ends its last paragraph with a line break of its own.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    // A box left without text is removed. The selection is replaced first because DeleteSelection
    // works on it, and g is not used after that since it may be gone.
    if (text.isEmpty()) {
        SelectedGraphics.assign(1, g);
        select_.DeleteSelection(&view);
    }
    editingGraphic = nullptr;
    select_.TextEditEnded(&view);
    select_.BringMainWindowToFront();
    owningView = nullptr;
}

// False means the visor is hidden, absent or not under the point, and the press goes on to the
// next taker. Otherwise a button acts at once and ends the press by clearing owningView, and any
// other spot starts a drag from the present frame.
bool CSelectTool::PressOnVisor(CQuorNoteView& view, Canvas& page, PointF p)
{
    Graphic* visor = page.GetVisorGraphic();
    if (!page.IsVisorVisible() || !visor || !visor->HitTest(p))
        return false;
    pressedGraphic = visor;
    const RectF buttons = VisorButtonArea(*visor);
    if (visor->HitTestRect(p, CloseButton(buttons))) {
        page.SetVisorVisible(0);
        select_.ShadeClosed(GRAPHIC_VISOR);
        owningView = nullptr;
        pressedGraphic = nullptr;
        page.GetRootGraphic()->subjectDidChanged();
    } else if (visor->HitTestRect(p, MenuButton(buttons))) {
        // The menu marks the visor's own opacity, or the panel's setting if that opacity is not
        // one of the menu's steps.
        select_.OpenShadeMenu(&view, 3127, ShadeMenuPercent(*visor, select_.VisorPanelPercent()));
        owningView = nullptr;
        pressedGraphic = nullptr;
    } else {
        state = ToolMoving;
        CurrentCursor = CursorMove;
        pressedOrigin = PointF(visor->frame.X, visor->frame.Y);
    }
    return true;
}

// Tries the resize handles, the rotate handle and the body before the buttons, so a point that the
// body claims moves the spotlight even where a button overlaps it. A press on none of them
// releases the view and has no further effect.
void CSelectTool::PressOnSpotlight(CQuorNoteView& view, Canvas& page, PointF p)
{
    Graphic* spotlight = page.GetSpotlightGraphic();
    if (!spotlight) {
        owningView = nullptr;
        return;
    }
    const RectF buttons = spotlight->GetOriginOutlineRect();
    if (const int handle = spotlight->HitTestResizePoint(p)) {
        handleNumber = handle;
        currentGraphic = spotlight;
        spotlight->resizeStarting = 1;
        state = ToolResizing;
        FlushChangedGraphics();
        SelectedGraphics.push_back(spotlight);
    } else if (spotlight->HitTestRotatePoint(p)) {
        currentGraphic = spotlight;
        const PointF centre = spotlight->GetCenter();
        rotationCentre = {LONG(centre.X), LONG(centre.Y)};
        state = ToolRotating;
        SelectedGraphics.assign(1, spotlight);
    } else if (spotlight->HitTest(p)) {
        pressedGraphic = spotlight;
        state = ToolMoving;
        CurrentCursor = CursorMove;
        pressedOrigin = PointF(spotlight->frame.X, spotlight->frame.Y);
    } else if (spotlight->HitTestRect(p, CloseButton(buttons))) {
        SelectedGraphics.clear();
        page.SetSpotlightVisible(0);
        select_.ShadeClosed(GRAPHIC_SPOTLIGHT);
        owningView = nullptr;
        pressedGraphic = nullptr;
        page.GetRootGraphic()->subjectDidChanged();
    } else if (spotlight->HitTestRect(p, MenuButton(buttons))) {
        select_.OpenShadeMenu(&view, 3122, ShadeMenuPercent(*spotlight, 0));
        page.GetRootGraphic()->subjectDidChanged();
        owningView = nullptr;
    } else {
        owningView = nullptr;
    }
}

// Handles the controls drawn on a selected camera picture. The value returned equals taken: true
// ends the press, false lets the caller go on with the same graphic.
bool CSelectTool::PressOnCamera(CQuorNoteView& view, Canvas& page, Graphic& s, PointF p, bool& taken)
{
    auto& camera = static_cast<DoCamGraphic&>(s);
    const RectF o = s.GetOriginRect();
    UndoContext& undo = view.GetDocument()->undoContext;
    taken = true;
    // For a picture at 0, 0 of 400 by 300, this button covers x 15 to 110 and y 278 to 298.
    if (s.HitTestRect(p, RectF(o.X + 15, o.Y + o.Height - 22, 95, 20))) {
        select_.ToggleCameraStatusPanel(&view, &camera);
        owningView = nullptr;
        return true;
    }
    if (!camera.maximized && camera.HitTestFullscreen(p)) {
        // A move-locked picture takes the press but keeps its size; the return button follows the
        // same rule.
        if (!s.lockItem.moveLocked) {
            // The old frame is saved and recorded before SetFrame overwrites it, and the page
            // scale further down before ZoomToFit changes it. The way back needs both.
            camera.savedFrame = s.frame;
            RecordUndoDoccamMax(undo, &s, &page, s.frame);
            s.SetFrame(RectF(0, 0, page.size.Width, page.size.Height));
            camera.maximized = 1;
            s.SetAngle(0);
            rememberedScale = page.scaleX;
            view.ZoomToFit(0);
        }
        owningView = nullptr;
        return true;
    }
    const QString install = QString::fromWCharArray(view.GetDocument()->Host().InstallFolder());
    // The return button counts while the picture fills the page, so on a smaller picture the same
    // spot is ordinary picture area.
    if (camera.maximized && s.HitTestRect(p, CameraReturnButton(s, install))) {
        if (!s.lockItem.moveLocked) {
            RecordUndoDoccamRestore(undo, &s, &page, camera.savedFrame);
            s.SetFrame(camera.savedFrame);
            camera.maximized = 0;
            select_.SetZoomScale(rememberedScale);
        }
        owningView = nullptr;
        return true;
    }
    if (camera.HitTestClose(p)) {
        SelectedGraphics.assign(1, &s);
        select_.DeleteSelection(&view);
        owningView = nullptr;
        return true;
    }
    // The order up, down, left, right gives the index used both in PanPressed and for CameraPan,
    // so the three must stay in step.
    const int pans[4] = {camera.HitTestPanUp(p), camera.HitTestPanDown(p), camera.HitTestPanLeft(p),
        camera.HitTestPanRight(p)};
    for (int direction = 0; direction < 4; ++direction) {
        if (pans[direction]) {
            PanPressed[size_t(direction)] = 1;
            select_.CameraPan(direction);
        }
    }
    // Panning does not use up the press: the caller still tests the picture's own area and may
    // start a drag.
    taken = false;
    return false;
}

// Returns true when one of the selected graphics used the press. A selection on another page is
// left alone.
bool CSelectTool::PressOnSelection(CQuorNoteView& view, Canvas& page, PointF p, POINT client, uint32_t flags)
{
    if (SelectedGraphics.empty() || SelectedGraphics.front()->canvas != &page)
        return false;
    // A press may delete or deselect: walk a copy.
    const std::vector<Graphic*> selection = SelectedGraphics;
    for (Graphic* s : selection) {
        SaveAngle(*s);
        if (s->type == GRAPHIC_DOCCAM) {
            bool taken = false;
            PressOnCamera(view, page, *s, p, taken);
            if (taken)
                return true;
        }
        if (s->type == GRAPHIC_VIDEO && static_cast<VideoGraphic*>(s)->HitTestClose(p)) {
            // Narrows the selection to this movie so that the others are not deleted with it. The
            // return must follow at once, because s may be gone.
            SelectedGraphics.assign(1, s);
            select_.DeleteSelection(&view);
            owningView = nullptr;
            return true;
        }
        select_.ForwardMouseToFlash(&view, WM_LBUTTONDOWN, flags, client.x, client.y);
        if (!s->graphicData.embeddedAudioURL.isEmpty() && s->HitTestAudioPoint(p)) {
            SoundIconAction(view, *s);
            return true;
        }
        if (!s->graphicData.linkURL.isEmpty() && s->HitTestLinkPoint(p)) {
            LinkIconAction(*s);
            return true;
        }
        if (s->HitTestRect(p)) {
            if (flags & MK_CONTROL) {
                // The graphic is still in the live selection, since each branch that changes the
                // list also leaves the loop.
                SelectedGraphics.erase(std::find(SelectedGraphics.begin(), SelectedGraphics.end(), s));
                page.GetRootGraphic()->subjectDidChanged();
                // OnLButtonDown may already have set the moving state for this graphic; without
                // the reset, the next move would drag after a deselect.
                state = ToolIdle;
                return true;
            }
            state = IsFlashItem(*s) && select_.PointOnFlashMovie(&view, client.x, client.y) ? ToolFlashPress
                                                                                            : ToolMoving;
            CurrentCursor = CursorMove;
            pressedOrigin = PointF(s->frame.X, s->frame.Y);
            // A press on a frozen camera picture brings back the live one, provided there is a
            // source to show.
            if (s->type == GRAPHIC_DOCCAM && static_cast<DoCamGraphic*>(s)->frozenPicture
                && select_.CameraSourceAvailable())
                static_cast<DoCamGraphic*>(s)->Start();
            return true;
        }
    }
    return false;
}

// Switches the sound on or off. A playing sound is stopped and its player deleted; otherwise a new
// player is made for the file.
void CSelectTool::SoundIconAction(CQuorNoteView& view, Graphic& g)
{
    if (!g.soundPlayer) {
        g.soundPlayer = new CSoundPlay;
        g.soundPlayer->Init();
    }
    if (!g.soundPlayer->IsPlaying()) {
        QString path = g.graphicData.embeddedAudioURL;
        if (!QFileInfo(path).isFile()) {
            const QString found = ResolveLinkNextToDocument(view.GetDocument()->GetPathName(), path);
            if (!found.isEmpty()) {
                path = found;
                // The path that was found replaces the stored one, so the next press goes straight
                // to the file.
                g.graphicData.embeddedAudioURL = path;
            }
        }
        bool played = false;
        if (QFileInfo(path).isFile()) {
            // The old player is closed and replaced before each start, so nothing of an earlier
            // sound is left open. The graphic's pointer is renewed at once and does not dangle if
            // Open throws.
            g.soundPlayer->Exit();
            delete g.soundPlayer;
            g.soundPlayer = new CSoundPlay;
            g.soundPlayer->Init();
            try {
                g.soundPlayer->Open(reinterpret_cast<const char16_t*>(path.utf16()));
                g.soundPlayer->Start(0);
                played = true;
            } catch (const CFileException&) {
                // A damaged sound is as good as a missing one.
            }
        }
        // Shown both for a file that is nowhere to be found and for one that is there but cannot
        // be opened.
        if (!played)
            AfxMessageBox(LocalText(u"Video", u"FileExistErrorMsg", u"File no longer exists:") + path);
    } else {
        g.soundPlayer->Stop();
        g.soundPlayer->Exit();
        delete g.soundPlayer;
        g.soundPlayer = nullptr;
    }
    CurrentCursor = CursorSoundHand;
    owningView = nullptr;
    g.subjectDidChanged();
}

void CSelectTool::LinkIconAction(Graphic& g)
{
    CurrentCursor = CursorLinkHand;
    select_.HideHint();
    // Only a web address goes to the desktop's handler; a path or another scheme never does.
    shell::OpenLink(g.graphicData.linkURL);
    select_.HideHint();
    owningView = nullptr;
}

// Looks for a grab of a resize or rotate handle on the present selection. It returns 0 when the
// selection is empty, on another page or not grabbed by a handle, and changes no selection itself.
int CSelectExTool::OnLButtonDown(CQuorNoteView* view, uint32_t, int x, int y)
{
    owningView = view;
    Canvas* page = view ? view->GetViewCanvas() : nullptr;
    if (!page)
        return 1;
    BeginPress(*view, x, y);
    const PointF p{float(startX), float(startY)};
    if (SelectedGraphics.empty() || SelectedGraphics.front()->canvas != page)
        return 0;
    bool rotateGrab = false;
    for (Graphic* s : SelectedGraphics) {
        currentGraphic = s;
        SaveAngle(*s);
        // Resizing is offered for a single selected graphic; several can still be turned together.
        const int handle = SelectedGraphics.size() == 1 ? s->HitTestResizePoint(p) : 0;
        if (handle) {
            handleNumber = handle;
            s->resizeStarting = 1;
            // A camera picture resized or turned by hand no longer counts as filling the page, so
            // its full-screen button works again.
            if (s->type == GRAPHIC_DOCCAM)
                static_cast<DoCamGraphic*>(s)->maximized = 0;
            SetMoving(*s, 1);
            state = ToolResizing;
            return 1;
        }
        if (s->HitTestRotatePoint(p)) {
            const PointF centre = s->GetCenter();
            rotationCentre = {LONG(centre.X), LONG(centre.Y)};
            if (s->type == GRAPHIC_DOCCAM)
                static_cast<DoCamGraphic*>(s)->maximized = 0;
            SetMoving(*s, 1);
            // The loop goes on after a hit, so that each selected graphic has its angle saved
            // before the turn begins. If several handles lie under the point, the last one gives
            // the centre.
            rotateGrab = true;
        }
    }
    if (!rotateGrab)
        return 0;
    state = ToolRotating;
    return 1;
}

// Opens a text box for editing or brings a full-page camera picture back to its saved frame. In
// other cases it toggles the floating panels, after clearing a selection of several graphics. A
// visor under the point, or a visible spotlight anywhere, blocks all of this.
void CSelectTool::OnLButtonDblClk(CQuorNoteView* view, int x, int y)
{
    Canvas* page = view ? view->GetViewCanvas() : nullptr;
    if (!page)
        return;
    const PointF p = PagePointF(*view, x, y);
    Graphic* visor = page->GetVisorGraphic();
    if ((page->IsVisorVisible() && visor && visor->HitTest(p)) || page->IsSpotlightVisible())
        return;
    if (SelectedGraphics.size() == 1) {
        Graphic* g = SelectedGraphics.front();
        auto* box = dynamic_cast<TextGraphic*>(g);
        if (box && IsTextLike(*g)) {
            // A box whose editor is open already, or whose turning is locked, keeps it as it is.
            if (g->inPlaceEditing || g->lockItem.rotateLocked == 1)
                return;
            g->inPlaceEditing = 1;
            editingGraphic = g;
            // Recorded before the box is laid flat and zoomed, so that undo goes back to the state
            // before editing.
            RecordUndoModifyText(view->GetDocument()->undoContext, g);
            // Rounded to whole degrees for CloseTextEdit to restore; the box lies flat while its
            // editor is open.
            g->editAngle = uint16_t(std::lround(g->graphicData.angle));
            g->SetAngle(0);
            // The editor follows the page's scale, so text is typed at the size it is shown; at
            // scale 1 there is nothing to adjust.
            g->editorZoom = page->scaleX;
            if (g->editorZoom != 1)
                box->ZoomInOutRitchedit(g->editorZoom);
            g->resizeMode = 1;
            select_.BeginTextEdit(view, box);
            page->GetRootGraphic()->subjectDidChanged();
            tools_.SelectionChanged(SelectedGraphics.size());
            return;
        }
        if (g->type == GRAPHIC_DOCCAM && static_cast<DoCamGraphic*>(g)->maximized) {
            auto* camera = static_cast<DoCamGraphic*>(g);
            g->SetFrame(camera->savedFrame);
            camera->maximized = 0;
            return;
        }
    } else if (SelectedGraphics.size() > 1) {
        SelectedGraphics.clear();
    }
    ToggleFloatingPanels(tools_);
}
