#pragma once
// A video or flash item on a page: an AVI clip, a Windows Media video, an FLV video or a flash
// movie playing inside its frame. A picture graphic whose picture is the current frame: the
// player of the item's file type renders into it and the item announces the change. The
// picture area is the frame less 32 in width and 45 in height (the border and control bar the
// whiteboard draws around it); the picture itself is drawn over the whole frame.
//
// The item owns one player of each kind; the whiteboard opens, starts and stops the one its
// file type names through the public members. The item owns its picture, except while the
// picture is its video source's render bitmap.

#include "canvas/document/Observer.h"
#include "canvas/graphics/ImageGraphic.h"
#include "canvas/media/CFlashDlg.h"
#include "canvas/media/CGdiPainter.h"
#include "canvas/media/CWMReader.h"
#include "canvas/media/CWavePlayer.h"
#include "canvas/media/VideoSource.h"
#include "platform/paint/Color.h"
#include "support/aviplayer/ZynAviPlayer.h"

#include <memory>

class Canvas;

// The file kinds of an item.
enum VideoFileType : int32_t {
    VIDEO_FILE_AVI = 0,
    VIDEO_FILE_WMV = 1,
    VIDEO_FILE_FLV = 2, // extension ".flv", any case
    VIDEO_FILE_SWF = 3,
};

class VideoGraphic : public ImageGraphic, public Observer {
public:
    // A new item whose picture is a black render bitmap of the picture area's size.
    VideoGraphic(float x, float y, float width, float height);
    // As above, with a 1600 x 1200 render bitmap showing the picture file.
    VideoGraphic(float x, float y, float width, float height, const QString& path);
    // The registry's: frame (5, 5, 5, 5), no video source and no picture until decode.
    VideoGraphic();
    ~VideoGraphic() override;

    // The picture graphic's payload under class "video_graphic"; the file type, the players'
    // state and the movie's background colour are not stored. Reading also takes the older
    // flash element, whose "flash_graphic_filepath" makes the item a flash movie.
    void decode(LxDocUNArchiver& unarchiver) override;
    void encode(LxDocArchiver& archiver) override;
    // A copy showing this item's current frame, with no player and no video source.
    Graphic* Clone() override;
    Graphic* MyNew() override;

    void SetVideoFileType(int fileType) { videoFileType = fileType; }
    int GetVideoFileType() const { return videoFileType; }
    void SetSwfBGColor(paint::Color colour) { swfBackgroundColor = colour; }
    paint::Color GetSwfBGColor() const { return swfBackgroundColor; }
    // Creates the flash window (template 9000), without parent.
    void CreateFlashDlg();
    // 1 when the page point lies on the close button of the control bar: 21 x 15 on the
    // frame's top edge, its right edge 16 inside the frame's right edge.
    int HitTestClose(PointF p);

    CWMReader videoReader{1};
    CWMReader audioReader{0};
    CWavePlayer wavePlayer;
    uint32_t timerId = 0; // the whiteboard's timer pacing playback
    CGdiPainter painter;
    int32_t videoFileType = VIDEO_FILE_AVI; // set by the creator
    CFlashDlg flashDlg;
    paint::Color swfBackgroundColor{0xFF000000};
    std::unique_ptr<VideoSource> videoSource;
    ZynAviPlayer aviPlayer;
    // The whiteboard's video panel keeps these; the library sets videoStopped whenever it
    // closes the players.
    int32_t videoStopped = 1;
    int32_t videoStarted = 1;
    int32_t videoPlaying = 0;

private:
    void UseRenderBitmap();
};

// What the undo commands do to a video item they take off its page, or bring back: close the
// player of its file type, mark it stopped, and take it out of the page's active video and
// media list. Any other graphic is left alone.
void CloseRemovedVideoGraphic(Graphic* graphic, Canvas* page);
