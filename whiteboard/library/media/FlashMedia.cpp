/*
 * Inserts FLV and SWF movies into a page, restarts those already on one, routes input to the
 * active movie and ends playback for a page. An insertion builds the item and starts its plug-in
 * first, and hands the item to the page only if that worked. For input, ActiveFlashGraphic picks
 * the movie, and HitTestFlashGraphic converts the point and leaves the result in the shared
 * FlashForwarding state, from which the senders read it. Insertion and release do nothing until
 * SetFlashMediaHost has supplied a host.
 */
#include "whiteboard/library/media/FlashMedia.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GraphicType.h"
#include "canvas/media/CFlashDlg.h"
#include "canvas/media/FlashReader.h"
#include "canvas/media/VideoGraphic.h"
#include "platform/base/CriticalSection.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/Matrix.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/WindowMessages.h"
#include "support/strings/Langtable.h"
#include "whiteboard/library/media/FlashMovieRules.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/UndoRecording.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewHost.h"

#include <QSize>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The messages the movie takes besides the ones every window knows.
constexpr UINT kSetFocus = 0x0007;
// These have to equal the Windows message numbers, because OnFlashMouseMessage compares them with
// the raw message it is given.
constexpr UINT kKillFocus = 0x0008;
constexpr UINT kSetCursor = 0x0020;
constexpr UINT kMButtonDown = 0x0207;
constexpr UINT kMButtonUp = 0x0208;
constexpr UINT kMButtonDblClk = 0x0209;

// Borrowed, and null until set. insertionTarget checks it once, and the insertion helpers that run
// after it rely on that.
FlashMediaHost* g_host = nullptr;

QString text(const char16_t* section, const char16_t* key, const char16_t* english)
{
    return QString::fromUtf16(zynGetString(section, key, english));
}

QString cannotOpenText()
{
    return text(u"Video", u"FileOpenErrorMsg", u"Can not open the file!");
}

bool isFlashType(int fileType)
{
    return fileType == VIDEO_FILE_FLV || fileType == VIDEO_FILE_SWF;
}

// Null when the item has no picture or one of another kind; code that paints on the result has to
// check.
paint::Bitmap* framePicture(VideoGraphic& video)
{
    return dynamic_cast<paint::Bitmap*>(video.picture);
}

// The flash library is loaded once a run, by whichever flash use comes first.
void initialiseFlashLibraryOnce()
{
    if (!CFlashDlg::IsFirstInsertFlash())
        return;
    FlashReader().InitializeNPSWFLibrary();
    CFlashDlg::SetIsFirstInsertFlash(false);
}

// The playback window is never seen (fully transparent); topmost at the corner, as every
// movie's is, so that it keeps receiving what the plug-in sends it.
void showPlaybackWindow(CFlashDlg& dialog)
{
    // SWP_NOSIZE makes the last two zeros meaningless; without it they would shrink the window to
    // nothing.
    dialog.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}

// Ends the plug-in before its window goes away. The graphic itself survives, and
// AttachFlashGraphic can give it a new window later.
void destroyPlayback(VideoGraphic& video)
{
    video.flashDlg.PluginDestructor();
    if (video.flashDlg.GetWidget()) {
        video.flashDlg.ShowWindow(SW_HIDE);
        video.flashDlg.DestroyWindow();
    }
}

// What both insertions need: a view showing a page of a document.
struct Target {
    // Borrowed pointers; insertionTarget returns a Target only when none of them is null.
    CQuorNoteView* view = nullptr;
    Canvas* page = nullptr;
    CQuorNoteDoc* document = nullptr;
};

std::optional<Target> insertionTarget()
{
    if (!g_host || !g_host->HasMainFrame())
        return std::nullopt;
    CQuorNoteView* view = g_host->CurrentView();
    if (!view || !view->page || view->pageIndex < 0 || !view->GetDocument()
        || !view->GetDocument()->lxDocument)
        return std::nullopt;
    return Target{view, view->page, view->GetDocument()};
}

// A page mirrored from another computer keeps media local: the user is asked first.
bool confirmedForSharedPage(const Target& target)
{
    CNetWorkPanel* panel = target.document->lxDocument->GetNetwork(target.view->pageIndex);
    // The question comes up only for a page client; on other pages the left side is already true
    // and nobody is asked.
    return !target.view->Host().IsPageClient(panel) || g_host->AskBeforeLocalObject();
}

// The item's place: the given point, or the page's insertion offset; the offset steps on.
RECT placeItem(Canvas& page, SIZE item, POINT at, bool usePosition)
{
    // Read before the step, so this item takes the current offset and the next one the new offset.
    // The step happens even when a point is given, and also when the plug-in then fails to start,
    // as the place is chosen before that.
    const SIZE offset = page.GetInsertedGraphicOffset();
    const POINT where = usePosition ? at : POINT{offset.cx, offset.cy};
    page.AddInsertedGraphicOffset();
    return flashmedia::ItemFrame(item, where, usePosition);
}

std::unique_ptr<VideoGraphic> newItem(const RECT& frame)
{
    // The frame holds edges while the item wants a size: left 100 and right 420 make a width of
    // 320.
    auto video = std::make_unique<VideoGraphic>(float(frame.left), float(frame.top),
        float(frame.right - frame.left), float(frame.bottom - frame.top));
    // The window has to exist before the callers pass the dialog to InitializePlugin.
    video->CreateFlashDlg();
    initialiseFlashLibraryOnce();
    return video;
}

// The item goes on the page with its playback running, as one undo step.
void addToPage(const Target& target, std::unique_ptr<VideoGraphic> owned, int fileType, const QString& path,
    const QString& caption)
{
    // From here on the page's media list and graphic tree hold the raw pointer; a unique_ptr that
    // kept it would delete the item on return while the page still lists it.
    VideoGraphic* video = owned.release();
    video->flashDlg.SetIsPluginDestructFlag(false);
    video->SetVideoFileType(fileType);
    video->lockItem.keepAspect = 1;
    video->graphicData.url = path;
    g_host->RememberLastInserted(video);
    target.page->mediaGraphics.push_back(video);
    {
        // The lock covers just the change to the graphic tree and is released before the window,
        // undo and repaint calls.
        CriticalSectionGuard guard(target.view->Host().GraphicListLock());
        target.page->GetRootGraphic()->AddSubgraphic(video);
    }
    video->flashDlg.AttachAVideoGraphic(video);
    video->flashDlg.SetDrawableHDC(framePicture(*video));
    showPlaybackWindow(video->flashDlg);
    target.view->Host().SyncPageBrowser(target.view);
    RecordUndoCreate(target.document->undoContext, video, caption);
    video->subjectDidChanged();
    target.view->Invalidate(false);
}

// A mouse message went to the movie: the view leaves the player's cursor alone once.
void NoteSentToMovie()
{
    // Stays set until ForwardMouseToFlash finds the pointer off the movie; IsSingleFlashSelected
    // depends on it.
    FlashForwardingState().pointerOverMovie = true;
    FlashForwardingState().messageSentToMovie = true;
    CursorSkipOnce = 1;
}

std::optional<QSize> pictureSize(const VideoGraphic& video)
{
    // No picture is reported as no size, not as a size of zero, so that the hit test can tell the
    // two apart.
    if (!video.picture)
        return std::nullopt;
    return QSize(int(video.picture->GetWidth()), int(video.picture->GetHeight()));
}

} // namespace

// The host is not owned and must stay alive while it is set. Passing null turns insertion and
// release off again.
void SetFlashMediaHost(FlashMediaHost* host)
{
    g_host = host;
}

// One state for all views, created on first use; the reference stays valid for the rest of the
// run.
FlashForwarding& FlashForwardingState()
{
    static FlashForwarding state;
    return state;
}

// True only when the item is on the page. A missing target or a declined question ends quietly,
// while a failed start shows a message.
bool InsertVideoFile(const QString& path, POINT at, bool usePosition)
{
    const std::optional<Target> target = insertionTarget();
    if (!target || !confirmedForSharedPage(*target))
        return false;
    std::unique_ptr<VideoGraphic> video
        = newItem(placeItem(*target->page, flashmedia::kFlvItemSize, at, usePosition));
    // 1 is the only result taken as success. The true flag marks an FLV, which also gets the
    // install folder; an SWF passes false and an empty string.
    if (video->flashDlg.InitializePlugin(&video->flashDlg, path, true, g_host->InstallFolder()) == 1) {
        addToPage(*target, std::move(video), VIDEO_FILE_FLV, path,
            text(u"CUndoTip", u"InsertVideoFile", u"Insert Video File"));
        return true;
    }
    // Asked while the dialog is still intact, before destroyPlayback. For an invalid path, the
    // path itself begins the message.
    g_host->ShowMessage(video->flashDlg.IsPathInvalid() ? path
                + text(u"Video", u"FlvPathInvalid",
                    u" FLV media path name contains an invalid character '%', so you only could use it after "
                    u"correcting its path name!")
                                                        : cannotOpenText());
    // The item never reached the page, so the unique_ptr still owns it and deletes it on return;
    // its playback has to end before that.
    destroyPlayback(*video);
    return false;
}

bool InsertFlashFile(const QString& path, POINT at, bool usePosition)
{
    const std::optional<Target> target = insertionTarget();
    if (!target)
        return false;
    // Read before anything is created, because the item's size and background come from the
    // header. Rejecting a zero height also protects the division for the ratio further down.
    FlashReader header;
    header.GetSwfFileInfo(path);
    const int width = header.GetSwfWidth(), height = header.GetSwfHeight();
    // A movie without a frame size has no proportions to keep.
    if (width <= 0 || height <= 0) {
        g_host->ShowMessage(cannotOpenText());
        return false;
    }
    // Asked after the header check, so that a file that cannot be opened brings up only the error
    // and no question first.
    if (!confirmedForSharedPage(*target))
        return false;
    std::unique_ptr<VideoGraphic> video
        = newItem(placeItem(*target->page, flashmedia::SwfItemSize(width, height), at, usePosition));
    if (video->flashDlg.InitializePlugin(&video->flashDlg, path, false, QString()) != 1) {
        g_host->ShowMessage(cannotOpenText());
        destroyPlayback(*video);
        return false;
    }
    // Kept on the item as well as painted, since AttachFlashGraphic clears the picture with this
    // colour and does not read the header again.
    video->SetSwfBGColor(header.GetSwfBGColor());
    if (paint::Bitmap* picture = framePicture(*video))
        paint::Graphics(picture).Clear(header.GetSwfBGColor());
    // Converted before dividing: 550 by 400 gives 1.375, where integers would give 1.
    video->flashDlg.SetSwfWidthHeightRatio(float(width) / float(height));
    addToPage(*target, std::move(video), VIDEO_FILE_SWF, path,
        text(u"CUndoTip", u"InsertFlashFile", u"Insert Flash File"));
    return true;
}

// Starts playback for an item that already exists, such as one whose window ReleasePageMedia has
// destroyed. It can be called repeatedly for the same item.
void AttachFlashGraphic(CWnd* focusWindow, Canvas* page, VideoGraphic* video)
{
    if (!page || !video)
        return;
    auto& media = page->mediaGraphics;
    // Adding the item only once keeps ReleasePageMedia from handling it twice.
    if (std::find(media.begin(), media.end(), video) == media.end())
        media.push_back(video);
    CFlashDlg& dialog = video->flashDlg;
    // destroyPlayback removes the window, so a new one may be needed before the dialog is used
    // again.
    if (!dialog.GetWidget())
        video->CreateFlashDlg();
    dialog.AttachAVideoGraphic(video);
    paint::Bitmap* picture = framePicture(*video);
    dialog.SetDrawableHDC(picture);
    initialiseFlashLibraryOnce();
    // A movie still playing starts over.
    if (!IsFlashReleased(*video))
        dialog.PluginDestructor();
    const QString path = video->graphicData.url;
    // The ending alone decides, in either case: "CLIP.FLV" is an FLV, and anything without that
    // ending is started as an SWF.
    const bool flv = path.endsWith(QStringLiteral(".flv"), Qt::CaseInsensitive);
    const QString folder = flv && g_host ? g_host->InstallFolder() : QString();
    // Without the plug-in the item keeps showing the picture it was stored with.
    if (dialog.InitializePlugin(&dialog, path, flv, folder) != 1)
        return;
    if (flv) {
        video->SetVideoFileType(VIDEO_FILE_FLV);
    } else {
        video->SetVideoFileType(VIDEO_FILE_SWF);
        // The ratio comes from the stored picture, as the movie's header is not read here; the
        // height check avoids a division by zero.
        if (picture && picture->GetHeight() > 0)
            dialog.SetSwfWidthHeightRatio(float(picture->GetWidth()) / float(picture->GetHeight()));
        if (picture)
            paint::Graphics(picture).Clear(video->GetSwfBGColor());
    }
    dialog.SetIsPluginDestructFlag(false);
    showPlaybackWindow(dialog);
    // Showing a window through SetWindowPos without SWP_NOACTIVATE activates it in Windows, so the
    // focus is handed back to the caller's window.
    if (focusWindow)
        focusWindow->SetFocus();
}

// Wants exactly one video in the selection, though graphics of other kinds may be selected beside
// it. The movie returned is the page's active video, and only if it is an FLV or SWF.
VideoGraphic* ActiveFlashGraphic(CQuorNoteView* view)
{
    if (!view || !view->page)
        return nullptr;
    const auto videos = std::count_if(SelectedGraphics.begin(), SelectedGraphics.end(),
        [](const Graphic* g) { return g && g->type == GRAPHIC_VIDEO; });
    VideoGraphic* active = view->page->activeVideo;
    if (videos != 1 || !active || !isFlashType(active->GetVideoFileType()))
        return nullptr;
    return active;
}

bool HitTestFlashGraphic(LPARAM point, CQuorNoteView* view)
{
    VideoGraphic* active = ActiveFlashGraphic(view);
    if (!active)
        return false;
    // The macros keep the sign, so a point left of or above the client area stays negative.
    POINT at{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    view->ClientToCanvas(at);
    paint::Matrix transform;
    active->GetTransformMatrix(transform);
    const flashmedia::MovieHit hit = flashmedia::HitTestMovie(
        transform, active->GetOriginRect(), paint::PointF(float(at.x), float(at.y)), pictureSize(*active));
    // Stored whenever the test yields a position, even if the result is a miss, so callers must
    // check the return value before they use lastPosition.
    if (hit.position)
        FlashForwardingState().lastPosition = *hit.position;
    return hit.onMovie;
}

// True means the movie took the message and the caller should not handle it further; without an
// active movie nothing is taken.
bool OnFlashMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, CQuorNoteView* view)
{
    VideoGraphic* active = ActiveFlashGraphic(view);
    if (!active)
        return false;
    switch (message) {
    case kSetFocus:
    case kKillFocus:
    case kSetCursor:
    case WM_KEYDOWN:
    case WM_KEYUP:
        // Focus, cursor and key messages belong to no point in the picture, so they skip the hit
        // test and keep their lParam.
        active->flashDlg.SendFlashEvent(message, unsigned(wParam), long(lParam));
        return true;
    case WM_LBUTTONDBLCLK:
    case kMButtonDown:
    case kMButtonUp:
    case kMButtonDblClk:
        // Has to run before the send, as it is what fills lastPosition. The movie then gets that
        // position in place of the view's lParam.
        if (!HitTestFlashGraphic(lParam, view))
            return false;
        active->flashDlg.SendFlashEvent(message, unsigned(wParam), long(FlashForwardingState().lastPosition));
        NoteSentToMovie();
        return true;
    default:
        return false;
    }
}

bool ForwardMouseToFlash(CQuorNoteView* view, UINT message, WPARAM flags, int x, int y)
{
    VideoGraphic* active = ActiveFlashGraphic(view);
    if (!active)
        return false;
    FlashForwarding& state = FlashForwardingState();
    // The coordinates are packed into one value because the hit test expects the form of a mouse
    // message's lParam. A miss clears the flag, which OnFlashMouseMessage does not do on its own
    // misses.
    if (!HitTestFlashGraphic(flashmedia::PackPosition(x, y), view)) {
        state.pointerOverMovie = false;
        return false;
    }
    active->flashDlg.SendFlashEvent(message, unsigned(flags), long(state.lastPosition));
    NoteSentToMovie();
    return true;
}

// Stricter than ActiveFlashGraphic: the movie must be the whole selection, and the last forwarded
// mouse message must have found the pointer over a movie.
bool IsSingleFlashSelected()
{
    if (SelectedGraphics.size() != 1 || !SelectedGraphics.front()
        || SelectedGraphics.front()->type != GRAPHIC_VIDEO)
        return false;
    const auto* video = dynamic_cast<const VideoGraphic*>(SelectedGraphics.front());
    return video && isFlashType(video->GetVideoFileType()) && FlashForwardingState().pointerOverMovie;
}

void ReleasePageMedia(int pageIndex)
{
    if (!g_host || !g_host->HasMainFrame())
        return;
    CQuorNoteView* view = g_host->CurrentView();
    if (!view || !view->page || !view->GetDocument() || !view->GetDocument()->lxDocument)
        return;
    // Another view on the same page still needs the playback, so it is left running.
    if (g_host->OtherViewShowsPage(view, pageIndex))
        return;
    Canvas* page = view->GetDocument()->lxDocument->GetCanvas(pageIndex);
    if (!page)
        return;
    // Only playback ends; the items stay in the list, which therefore does not change during the
    // loop. Media that are not FLV or SWF videos are passed over.
    for (Graphic* media : page->mediaGraphics) {
        auto* video = dynamic_cast<VideoGraphic*>(media);
        if (video && isFlashType(video->GetVideoFileType()))
            destroyPlayback(*video);
    }
}

// AttachFlashGraphic asks this to decide whether an earlier playback must be ended before it
// starts a new one.
bool IsFlashReleased(const VideoGraphic& video)
{
    return video.flashDlg.IsPluginDestruct();
}
