/*
 * Draws decoded video samples into a caller-owned picture and notifies the graphic that shows it.
 * SetInputFormat keeps the format that Play needs to interpret each sample, and SetVideoWindow
 * supplies the target and starts the timer under the ID set beforehand.
 */
#include "canvas/media/CGdiPainter.h"

#include "canvas/graphics/Graphic.h"
#include "canvas/media/CGdiPainterFrame.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"

#include <mutex>

namespace {

constexpr UINT repaintPeriodMs = 1200;

} // namespace

// Looks the window up again by handle, as it may be gone by now; a timer that never started is
// skipped.
CGdiPainter::~CGdiPainter()
{
    if (repaintTimer)
        if (CWnd* window = CWnd::FromHandle(paintWnd))
            window->KillTimer(repaintTimerID);
}

void CGdiPainter::SetVideoWindow(HWND window, paint::Image* image, Graphic* owner)
{
    paintWnd = window;
    CWnd* wnd = CWnd::FromHandle(window);
    clientRect = wnd ? wnd->GetClientRect() : RECT{};
    targetImage = image;
    ownerGraphic = owner;
    repaintTimer = wnd ? wnd->SetTimer(repaintTimerID, repaintPeriodMs) : 0;
}

int CGdiPainter::SetInputFormat(const BYTE* format, int32_t length)
{
    return gdipainter::KeepFormat(format, length, &videoFormat, &frameRect) ? 1 : 0;
}

int CGdiPainter::Open()
{
    return 1;
}

int CGdiPainter::Play(const BYTE* sample, uint32_t length, uint64_t)
{
    if (!targetImage)
        return 0;
    auto frame = gdipainter::SampleFrame(videoFormat, sample, length);
    if (!frame)
        return 0;
    {
        // The screen draws a graphic under its own lock: the picture never changes halfway.
        std::unique_lock<CriticalSection> drawing;
        // Without an owner or its lock, the guard stays empty and painting goes ahead unlocked.
        if (ownerGraphic && ownerGraphic->lock)
            drawing = std::unique_lock<CriticalSection>(*ownerGraphic->lock);
        paint::Graphics graphics(targetImage);
        graphics.DrawImage(frame.get(), 0.0f, 0.0f, float(frameRect.Width()), float(frameRect.Height()));
    }
    // Runs after the block has released the graphic's lock, so observers are not called while it
    // is held.
    if (ownerGraphic)
        ownerGraphic->subjectDidChanged();
    return 1;
}
