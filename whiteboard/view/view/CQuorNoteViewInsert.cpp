// Media files put on the shown page: pictures, AVI and Windows Media videos, sounds.
#include "canvas/document/Canvas.h"
#include "canvas/graphics/ImageGraphic.h"
#include "canvas/media/CWMReader.h"
#include "canvas/media/VideoGraphic.h"
#include "canvas/text/AudioGraphic.h"
#include "platform/paint/Image.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/UndoRecording.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/MediaFiles.h"
#include "whiteboard/view/view/ViewHost.h"

namespace {

// Puts a media file on the shown page as a new graphic. InsertFile picks a route by the kind of
// file, and videos are routed once more by extension. A picture, AVI, WMV or sound made here joins
// the root graphic under the graphic list lock and gets an undo record for its creation; the other
// kinds are handed to the host's library. AVI and WMV files are opened twice, first on a throwaway
// item to learn the clip's size. A new picture or AVI becomes the whole selection, while a WMV
// leaves the selection empty.
QString cannotOpenText()
{
    return LocalText(u"Video", u"FileOpenErrorMsg", u"Can not open the file!");
}

// The selection list holds plain pointers and owns nothing, so the graphic must already be on the
// page, which then keeps it alive.
void selectOnly(Graphic* graphic)
{
    SelectedGraphics.clear();
    SelectedGraphics.push_back(graphic);
}

// The file name after the last separator of either kind.
QString FileNameOf(const QString& path)
{
    // A missing separator gives -1, so a bare name yields mid(0), the whole string. In
    // "C:\a/b.wav" the separators are at 2 and 4; the later one wins and mid(5) gives "b.wav".
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

} // namespace

void CQuorNoteView::InsertFile(const QString& path)
{
    FlushChangedGraphics();
    const POINT at = StepInsertionPoint();
    switch (MediaKindOf(path)) {
    case MediaKind::Video:
        InsertVideoFileToPage(path, at);
        return;
    case MediaKind::Sound:
        InsertSoundFile(path, at);
        return;
    case MediaKind::Flash:
        // The page test runs first and short-circuits, so a page that takes no media ends quietly;
        // the message appears when the host turns the file down.
        if (PageTakesMedia() && !host_.InsertLibraryMedia(this, path, at))
            ShowInsertMessage(NotSupportedFormatText(), InsertMessageCaption());
        return;
    case MediaKind::Document:
    case MediaKind::Graphic:
        // Whole documents and single graphics come in through the library.
        if (!host_.InsertLibraryMedia(this, path, at))
            ShowInsertMessage(NotSupportedFormatText(), InsertMessageCaption());
        return;
    case MediaKind::Picture:
        break;
    }
    std::unique_ptr<paint::Image> picture = LoadPictureFile(path);
    if (!picture) {
        ShowInsertMessage(NotSupportedFormatText(), InsertMessageCaption());
        return;
    }
    InsertPicture(std::move(picture), at);
}

// Checks the page before decoding, so a refused page costs no decoding and shows no message. The
// result tells whether a graphic was added.
bool CQuorNoteView::InsertPictureFile(const QString& path, POINT at)
{
    if (!PageTakesMedia())
        return false;
    std::unique_ptr<paint::Image> picture = LoadPictureFile(path);
    if (!picture) {
        // A picture that does not decode would leave an empty frame reported as inserted.
        ShowInsertMessage(NotSupportedFormatText(), InsertMessageCaption());
        return false;
    }
    return InsertPicture(std::move(picture), at);
}

// Takes over the picture, which must not be null because its size is read without a test; both
// callers check it first. On a refused page the picture is destroyed with the parameter.
bool CQuorNoteView::InsertPicture(std::unique_ptr<paint::Image> picture, POINT at)
{
    if (!PageTakesMedia())
        return false;
    page->AddInsertedGraphicOffset();
    const SIZE size
        = PictureInsertSize(SIZE{LONG(picture->GetWidth()), LONG(picture->GetHeight())}, page->size);
    // The point is the centre, not the corner: a 400 by 300 picture at (500, 400) starts at (300,
    // 250). release() hands the image to the graphic, so picture is null from here on.
    auto* graphic = new ImageGraphic(float(at.x - size.cx / 2), float(at.y - size.cy / 2), float(size.cx),
        float(size.cy), picture.release());
    {
        // The lock covers the change of the list alone; selection, undo record and notices follow
        // after it is released.
        CriticalSectionGuard guard(host_.GraphicListLock());
        page->rootGraphic->AddSubgraphic(graphic);
    }
    selectOnly(graphic);
    RecordUndoCreate(document_->undoContext, graphic, QStringLiteral("Picture File"));
    graphic->SetOpacity(1.0f);
    graphic->subjectDidChanged();
    host_.PageObjectsChanged(this);
    Invalidate(true);
    return true;
}

// Compares the last four characters in lower case, so "CLIP.AVI" goes to the AVI route. Another
// ending matches no branch and returns false without a message. The AVI and WMV routes rely on the
// page test made here.
bool CQuorNoteView::InsertVideoFileToPage(const QString& path, POINT at)
{
    if (!PageTakesMedia())
        return false;
    const QString extension = path.right(4).toLower();
    bool inserted = false;
    if (extension == u".wmv")
        inserted = InsertWmvFile(path, at);
    else if (extension == u".avi")
        inserted = InsertAviFile(path, at);
    else if (extension == u".flv")
        inserted = host_.InsertLibraryMedia(this, path, at);
    host_.PageObjectsChanged(this);
    Invalidate(true);
    return inserted;
}

bool CQuorNoteView::InsertAviFile(const QString& path, POINT at)
{
    // The corner lies 160 left of and 120 above the point whatever the clip measures; a larger
    // clip grows to the right and downwards.
    const float x = float(at.x - 160), y = float(at.y - 120);
    // The probe learns the clip's size; the item is made at that size afterwards.
    auto probe = std::make_unique<VideoGraphic>(x, y, 352.0f, 285.0f);
    // The file test comes first, so the player is not asked to open a path that is no regular
    // file. A clip that opens with zero width or height counts as a failure too.
    if (!IsRegularFile(path)
        || probe->aviPlayer.OpenFile(
               GetSafeHwnd(), reinterpret_cast<const char16_t*>(path.utf16()), probe->picture)
            != 1
        || probe->aviPlayer.Width() == 0 || probe->aviPlayer.Height() == 0) {
        ShowInsertMessage(cannotOpenText(), QStringLiteral("boardapp"));
        return false;
    }
    // The item is larger than the clip by 32 and 45: a 640 by 480 clip gets a 672 by 525 item. The
    // size must be read before the probe is destroyed.
    const float width = float(probe->aviPlayer.Width() + 32), height = float(probe->aviPlayer.Height() + 45);
    probe.reset();
    auto video = std::make_unique<VideoGraphic>(x, y, width, height);
    if (video->aviPlayer.OpenFile(
            GetSafeHwnd(), reinterpret_cast<const char16_t*>(path.utf16()), video->picture)
        != 1) {
        ShowInsertMessage(cannotOpenText(), QStringLiteral("boardapp"));
        return false;
    }
    // The frames go into the item's picture, which the view draws.
    video->aviPlayer.SetOptions(ZynAviPlayer::Draw);
    const UINT timer = host_.NextMediaTimerId();
    // Player and item get the same timer id; change one and the other must follow.
    video->aviPlayer.SetTimerID(timer);
    video->timerId = timer;
    video->aviPlayer.Seek(0);
    video->graphicData.url = path;
    video->SetVideoFileType(VIDEO_FILE_AVI);
    // Until here an early return frees the item through the unique_ptr. From here the page holds
    // it by plain pointer.
    VideoGraphic* item = video.release();
    AddVideoToPage(item);
    selectOnly(item);
    return true;
}

// Shows no message of its own; failure reaches the caller through the result.
bool CQuorNoteView::InsertWmvFile(const QString& path, POINT at)
{
    if (!IsRegularFile(path))
        return false;
    const float x = float(at.x - 160), y = float(at.y - 120);
    // Picture and sound come from two readers of the file; both must take it.
    auto openBoth = [&](VideoGraphic& video) {
        // Each call takes a fresh id, so the probe and the final item do not share one.
        video.painter.SetTimerID(host_.NextMediaTimerId());
        video.painter.SetVideoWindow(GetSafeHwnd(), video.picture, &video);
        video.videoReader.SetPlayer(&video.painter);
        video.audioReader.SetPlayer(&video.wavePlayer);
        // Both readers are initialised before either opens the file, and the chain stops at the
        // first answer other than 1.
        return video.videoReader.Init() == 1 && video.audioReader.Init() == 1
            && video.videoReader.Open(reinterpret_cast<const char16_t*>(path.utf16())) == 1
            && video.audioReader.Open(reinterpret_cast<const char16_t*>(path.utf16())) == 1;
    };
    auto probe = std::make_unique<VideoGraphic>(x, y, 352.0f, 285.0f);
    if (!openBoth(*probe) || probe->painter.GetResolutionWidth() <= 0
        || probe->painter.GetResolutionHeight() <= 0)
        return false;
    const float width = float(probe->painter.GetResolutionWidth() + 32);
    const float height = float(probe->painter.GetResolutionHeight() + 45);
    probe.reset();
    auto video = std::make_unique<VideoGraphic>(x, y, width, height);
    video->graphicData.url = path;
    video->SetVideoFileType(VIDEO_FILE_WMV);
    if (!openBoth(*video) || video->videoReader.Start(0) != 1 || video->audioReader.Start(0) != 1)
        return false;
    // The item's own id is separate from the one its painter got in openBoth. The window timer
    // under it fires every 100 ms.
    video->timerId = host_.NextMediaTimerId();
    SetTimer(video->timerId, 100);
    // Both readers were started above and are paused at once, before the item joins the page.
    video->videoReader.Pause();
    video->audioReader.Pause();
    VideoGraphic* item = video.release();
    AddVideoToPage(item);
    EmptySelection();
    return true;
}

// Expects a heap item its caller has already released, and a page that is not null. The item is
// entered both in the page's media list and in its graphic tree.
void CQuorNoteView::AddVideoToPage(VideoGraphic* video)
{
    page->mediaGraphics.push_back(video);
    if (video->videoSource)
        video->videoSource->Attach(video);
    {
        CriticalSectionGuard guard(host_.GraphicListLock());
        page->rootGraphic->AddSubgraphic(video);
    }
    RecordUndoCreate(
        document_->undoContext, video, LocalText(u"CUndoTip", u"InsertVideoFile", u"Insert Video File"));
    video->SetOpacity(1.0f);
    video->subjectDidChanged();
}

bool CQuorNoteView::InsertSoundFile(const QString& path, POINT at)
{
    if (!PageTakesMedia() || path.isEmpty())
        return false;
    if (!IsPlayableSound(path)) {
        ShowInsertMessage(NotSupportedFormatText(), InsertMessageCaption());
        return false;
    }
    page->AddInsertedGraphicOffset();
    // The frame is 120 by 60 around the point: at (200, 100) its corner is (140, 70).
    Graphic* sound = AddSoundGraphic(path, paint::RectF(float(at.x - 60), float(at.y - 30), 120, 60));
    RecordUndoCreate(document_->undoContext, sound, LocalText(u"CUndoTip", u"InsertSound", u"Insert Sound"));
    Invalidate(true);
    return true;
}

// Records no undo step; the caller does that with the returned graphic, which belongs to the page
// and must not be deleted by the caller.
Graphic* CQuorNoteView::AddSoundGraphic(const QString& path, const paint::RectF& frame)
{
    auto* sound = new AudioGraphic();
    sound->SetFrame(frame);
    sound->graphicData.embeddedAudioURL = path;
    sound->InputText(FileNameOf(path));
    {
        CriticalSectionGuard guard(host_.GraphicListLock());
        page->rootGraphic->AddSubgraphic(sound);
    }
    sound->editorZoom = page->scaleX;
    sound->SaveBaseRicheditRtf();
    host_.BringMainFrameToFront();
    sound->GenerateImage();
    sound->subjectDidChanged();
    host_.PageObjectsChanged(this);
    return sound;
}

bool CQuorNoteView::PageTakesMedia()
{
    // The null tests must stay ahead of the last term, which reads document_ and is given the
    // page. The client's copy of a shared page is refused.
    return page && pageIndex >= 0 && document_ && !IsSharedClientPage(document_->undoContext, page);
}

void CQuorNoteView::ShowInsertMessage(const QString& message, const QString& caption)
{
    ::MessageBox(this, message, caption, MB_OK);
}
