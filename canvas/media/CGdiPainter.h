#pragma once
// The video sink of a video graphic: paints each frame into the graphic's picture and tells the
// page's views, which repaint it. The window given to SetVideoWindow only carries the repaint
// timer; its owner uses the ticks to keep the sound of the video in step with the picture.

#include "canvas/media/CLxPlayer.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/CWnd.h"

#include <vector>

class Graphic;

namespace paint {
class Image;
}

class CGdiPainter : public CLxPlayer {
public:
    CGdiPainter() = default;
    ~CGdiPainter() override;
    CGdiPainter(const CGdiPainter&) = delete;
    CGdiPainter& operator=(const CGdiPainter&) = delete;

    void SetTimerID(UINT id) { repaintTimerID = id; }
    UINT GetTimerID() const { return repaintTimerID; }
    // The picture and the graphic are the caller's; frames are painted into the picture.
    void SetVideoWindow(HWND window, paint::Image* image, Graphic* owner);

    // A video-info header followed by the frames' BITMAPINFOHEADER (24 or 32 bits, BI_RGB).
    int SetInputFormat(const BYTE* format, int32_t length) override;
    LONG GetResolutionWidth() const { return frameRect.Width(); }
    LONG GetResolutionHeight() const { return frameRect.Height(); }
    int Open() override;
    // Refuses (0) a sample shorter than one frame.
    int Play(const BYTE* sample, uint32_t length, uint64_t time) override;

private:
    std::vector<BYTE> videoFormat;
    HWND paintWnd = 0;
    RECT clientRect;
    RECT frameRect;
    paint::Image* targetImage = nullptr;
    UINT repaintTimerID = 0;
    Graphic* ownerGraphic = nullptr;
    UINT_PTR repaintTimer = 0;
};
