/*
 * Builds, copies and takes down the video item of a page. A constructor with a frame makes a video
 * source and borrows its render bitmap as the picture, marked by sharedPicture; a clone gets a
 * picture of its own instead. Players are closed in the destructor, or earlier by
 * CloseRemovedVideoGraphic when the item leaves its page.
 */
#include "canvas/media/VideoGraphic.h"

#include "canvas/document/Canvas.h"
#include "platform/paint/Matrix.h"

#include <algorithm>

VideoGraphic::VideoGraphic(float x, float y, float width, float height)
    : ImageGraphic(x, y, width, height)
{
    type = GRAPHIC_VIDEO;
    lockItem.keepAspect = 1;
    videoSource = std::make_unique<VideoSource>(width, height);
    UseRenderBitmap();
}

VideoGraphic::VideoGraphic(float x, float y, float width, float height, const QString& path)
    : ImageGraphic(x, y, width, height)
{
    type = GRAPHIC_VIDEO;
    lockItem.keepAspect = 1;
    videoSource = std::make_unique<VideoSource>(path);
    UseRenderBitmap();
}

VideoGraphic::VideoGraphic()
    : ImageGraphic()
{
    type = GRAPHIC_VIDEO;
    lockItem.keepAspect = 1;
}

VideoGraphic::~VideoGraphic()
{
    aviPlayer.Close();
    audioReader.Stop();
    videoReader.Stop();
    audioReader.Close();
    videoReader.Close();
    // The render bitmap goes with the source; any other picture is the item's own.
    if (videoSource && picture == videoSource->GetRenderBitmap())
        picture = nullptr;
}

// Needs videoSource to be set. The picture is only borrowed, and sharedPicture records that.
void VideoGraphic::UseRenderBitmap()
{
    picture = videoSource->GetRenderBitmap();
    sharedPicture = 1;
}

Graphic* VideoGraphic::MyNew()
{
    return new VideoGraphic();
}

Graphic* VideoGraphic::Clone()
{
    auto* copy = static_cast<VideoGraphic*>(MyNew());
    CopyBaseInto(copy);
    // A deep copy, because the clone has no video source and must not depend on this item's render
    // bitmap; it owns the picture, hence sharedPicture 0.
    copy->picture = picture ? picture->Clone().release() : nullptr;
    copy->sharedPicture = 0;
    copy->swfBackgroundColor = swfBackgroundColor;
    copy->videoFileType = videoFileType;
    for (Graphic* child : subgraphics)
        copy->AddSubgraphic(child->Clone());
    return copy;
}

void VideoGraphic::CreateFlashDlg()
{
    flashDlg.Create(nullptr);
}

int VideoGraphic::HitTestClose(PointF p)
{
    const PointF local = ToLocal(p);
    const RectF origin = GetOriginRect();
    const float w = origin.Width, h = origin.Height;
    // Local coordinates start at the frame's centre: a 400 x 300 frame has the button from x 163
    // to 184 and y -150 to -135.
    const RectF button(w / 2 - 37, -h / 2, 21, 15);
    const RectF border = GetOriginBorderRect();
    return border.Contains(local) && button.Contains(local) ? 1 : 0;
}

namespace {

void closePlayerOfFileType(VideoGraphic& video)
{
    switch (video.GetVideoFileType()) {
    case VIDEO_FILE_AVI:
        video.aviPlayer.Close();
        break;
    case VIDEO_FILE_WMV:
        video.videoReader.Stop();
        video.audioReader.Stop();
        video.videoReader.Close();
        video.audioReader.Close();
        break;
    case VIDEO_FILE_FLV:
    case VIDEO_FILE_SWF:
        video.flashDlg.PluginDestructor();
        // An item whose flash window was never created has nothing to hide or destroy.
        if (video.flashDlg.GetWidget()) {
            video.flashDlg.ShowWindow(SW_HIDE);
            video.flashDlg.DestroyWindow();
        }
        break;
    default:
        break;
    }
}

} // namespace

void CloseRemovedVideoGraphic(Graphic* graphic, Canvas* page)
{
    if (!graphic || graphic->type != GRAPHIC_VIDEO)
        return;
    auto* video = dynamic_cast<VideoGraphic*>(graphic);
    if (!video)
        return;
    closePlayerOfFileType(*video);
    // Set before the page is looked at, so it also holds for an item without one.
    video->videoStopped = 1;
    if (!page)
        return;
    // The page must not keep pointing at an item that has left it.
    if (page->activeVideo == video)
        page->activeVideo = nullptr;
    auto& media = page->mediaGraphics;
    if (const auto found = std::find(media.begin(), media.end(), graphic); found != media.end())
        media.erase(found);
}
