/*
 * Paints video samples into a graphic's image. SetVideoWindow supplies the target and
 * SetInputFormat the frame layout, and Play returns 0 until both are there. Play then draws the
 * frame under the graphic's lock and notifies its observers.
 */
#include "canvas/CGdiPainter.h"

#include "canvas/CGdiPainterFrame.h"
#include "canvas/Graphic.h"
#include "paint/Bitmap.h"
#include "paint/Graphics.h"

#include <mutex>

namespace {

constexpr UINT repaintPeriodMs = 1200;

} // namespace

CGdiPainter::~CGdiPainter()
{
    // The window is looked up again from its handle, because it may be gone by now.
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
    BITMAPINFOHEADER header;
    if (!gdipainter::ReadFrameHeader(format, length, &header))
        return 0;
    videoFormat.assign(format, format + length);
    // The height is negative in a top-down bitmap, so -480 counts as 480 rows.
    frameRect = {0, 0, header.biWidth, std::abs(header.biHeight)};
    return 1;
}

int CGdiPainter::Open()
{
    return 1;
}

int CGdiPainter::Play(const BYTE* sample, uint32_t length, uint64_t)
{
    BITMAPINFOHEADER header;
    if (!targetImage
        || !gdipainter::ReadFrameHeader(videoFormat.data(), int32_t(videoFormat.size()), &header))
        return 0;
    auto frame = gdipainter::FrameBitmap(header, sample, length);
    if (!frame)
        return 0;
    {
        // The screen draws a graphic under its own lock: the picture never changes halfway.
        std::unique_lock<CriticalSection> drawing;
        if (ownerGraphic && ownerGraphic->lock)
            drawing = std::unique_lock<CriticalSection>(*ownerGraphic->lock);
        paint::Graphics graphics(targetImage);
        graphics.DrawImage(frame.get(), 0.0f, 0.0f, float(frameRect.Width()), float(frameRect.Height()));
    }
    // The lock is already released here, so observers are not called while this method holds it.
    if (ownerGraphic)
        ownerGraphic->subjectDidChanged();
    return 1;
}
