#pragma once
// The video sink of the video panels: paints each frame straight into a window, stretched over
// the client rectangle the window had when it was given.

#include "canvas/media/CLxPlayer.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/CWnd.h"

#include <memory>
#include <vector>

class CGdiPainter2 : public CLxPlayer {
public:
    CGdiPainter2();
    ~CGdiPainter2() override;
    CGdiPainter2(const CGdiPainter2&) = delete;
    CGdiPainter2& operator=(const CGdiPainter2&) = delete;

    // On the window's thread; the window must outlive the painter's playing.
    void SetVideoWindow(HWND window);

    int SetInputFormat(const BYTE* format, int32_t length) override;
    LONG GetResolutionWidth() const { return frameRect.Width(); }
    LONG GetResolutionHeight() const { return frameRect.Height(); }
    int Open() override;
    // Refuses (0) a sample shorter than one frame, and any sample before a window is given.
    int Play(const BYTE* sample, uint32_t length, uint64_t time) override;

    // What the window shows, painted by the frames.
    struct WindowDC;

private:
    std::vector<BYTE> videoFormat;
    HWND paintWnd = 0;
    std::shared_ptr<WindowDC> paintDC;
    RECT clientRect;
    RECT frameRect;
};
