/*
 * Shows video samples in a window by way of an off-screen picture. Play scales each frame into the
 * picture and posts an update; an event filter on the widget then answers the paint event by
 * copying the picture out. Both sides share one WindowDC, whose mutex guards the pixels.
 */
#include "canvas/media/CGdiPainter2.h"

#include "canvas/media/CGdiPainterFrame.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/ui/UiThread.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <mutex>

// A window's device context: the frames are painted into a picture of the client area from the
// delivering thread, and the window shows that picture when it repaints on its own thread.
struct CGdiPainter2::WindowDC {
    std::mutex mutex;
    std::unique_ptr<paint::Bitmap> picture;
    QPointer<QWidget> widget;
    // The shower is the widget's child and may die with it; the QPointer then reads null, so it is
    // not deleted twice.
    QPointer<QObject> shower;
};

namespace {

// Holds a share of the WindowDC, so the picture outlives the painter until this filter is deleted.
class FrameShower : public QObject {
public:
    FrameShower(QWidget* widget, std::shared_ptr<CGdiPainter2::WindowDC> dc)
        : QObject(widget)
        , dc_(std::move(dc))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        paint::Graphics graphics(static_cast<QWidget*>(watched));
        std::lock_guard lock(dc_->mutex);
        graphics.DrawImage(dc_->picture.get(), 0.0f, 0.0f, float(dc_->picture->GetWidth()),
            float(dc_->picture->GetHeight()));
        // Consumes the event; otherwise the widget's own painting would follow and could cover the
        // frame.
        return true;
    }

private:
    std::shared_ptr<CGdiPainter2::WindowDC> dc_;
};

} // namespace

CGdiPainter2::CGdiPainter2() = default;

CGdiPainter2::~CGdiPainter2()
{
    // Deletion is deferred to the shower's own thread, where its eventFilter may be running.
    if (paintDC && paintDC->shower)
        paintDC->shower->deleteLater();
}

void CGdiPainter2::SetVideoWindow(HWND window)
{
    paintWnd = window;
    CWnd* wnd = CWnd::FromHandle(window);
    clientRect = wnd ? wnd->GetClientRect() : RECT{};
    if (paintDC && paintDC->shower)
        paintDC->shower->deleteLater();
    paintDC.reset();
    // With no widget or an empty client area paintDC stays null, and Play returns 0.
    if (!wnd || !wnd->GetWidget() || clientRect.IsRectEmpty())
        return;
    paintDC = std::make_shared<WindowDC>();
    paintDC->picture = std::make_unique<paint::Bitmap>(
        clientRect.Width(), clientRect.Height(), paint::PixelFormat32bppRGB);
    paint::Graphics(paintDC->picture.get()).Clear(paint::Color(0, 0, 0));
    paintDC->widget = wnd->GetWidget();
    // Installed last because the filter uses the picture without a null check.
    paintDC->shower = new FrameShower(wnd->GetWidget(), paintDC);
}

int CGdiPainter2::SetInputFormat(const BYTE* format, int32_t length)
{
    return gdipainter::KeepFormat(format, length, &videoFormat, &frameRect) ? 1 : 0;
}

int CGdiPainter2::Open()
{
    return 1;
}

int CGdiPainter2::Play(const BYTE* sample, uint32_t length, uint64_t)
{
    if (!paintDC)
        return 0;
    auto frame = gdipainter::SampleFrame(videoFormat, sample, length);
    if (!frame)
        return 0;
    {
        std::lock_guard lock(paintDC->mutex);
        paint::Graphics graphics(paintDC->picture.get());
        // Stretches to the client size recorded by SetVideoWindow, ignoring proportions: a 320 by
        // 240 frame in a 640 by 240 area doubles only in width. A resized window needs another
        // SetVideoWindow call.
        graphics.DrawImage(frame.get(), 0.0f, 0.0f, float(clientRect.Width()), float(clientRect.Height()));
    }
    // Widgets may be updated only on the UI thread, hence the post. Several updates can merge into
    // one paint, which shows the latest frame.
    if (QWidget* widget = paintDC->widget)
        UiThread::Post(widget, [widget] { widget->update(); });
    return 1;
}
