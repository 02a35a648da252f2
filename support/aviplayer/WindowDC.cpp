/*
 * Shows decompressed video frames over a window by way of a child widget laid on top of it.
 * WindowDC::Get makes that widget, StretchDIBits hands it each frame, and the widget keeps its own
 * copy, so Qt can repaint at any time without the caller's pixels.
 */
#include "support/aviplayer/WindowDC.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <cstring>

namespace {

// Covers its parent's client area and paints the picture drawn last.
class FrameSurface : public QWidget {
public:
    explicit FrameSurface(QWidget* parent)
        : QWidget(parent)
    {
        // Clicks go through to the window beneath, which still gets its mouse input.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(parent->rect());
        parent->installEventFilter(this);
        hide(); // until something is drawn
    }

    void Show(const QRect& dest, const BITMAPINFOHEADER& header, const BYTE* bits)
    {
        const int width = header.biWidth;
        const int height = header.biHeight;
        // The image is reused while the size stays the same; a failed allocation leaves it null,
        // and the frame is dropped.
        if (frame_.width() != width || frame_.height() != height)
            frame_ = QImage(width, height, QImage::Format_BGR888);
        if (frame_.isNull())
            return;
        const size_t stride = size_t(dibStride(width, 24));
        for (int y = 0; y < height; ++y)
            std::memcpy(frame_.scanLine(height - 1 - y), bits + stride * y, size_t(width) * 3);
        dest_ = dest;
        show();
        raise();
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // False lets the parent handle the event as well.
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(dest_, frame_);
    }

private:
    QImage frame_;
    QRect dest_;
};

} // namespace

std::unique_ptr<WindowDC> WindowDC::Get(HWND window)
{
    CWnd* owner = CWnd::FromHandle(window);
    if (!owner || !owner->GetWidget())
        return nullptr;
    return std::unique_ptr<WindowDC>(new WindowDC(new FrameSurface(owner->GetWidget())));
}

WindowDC::WindowDC(QWidget* surface)
    : surface_(surface)
{
}

WindowDC::~WindowDC()
{
    delete surface_.data();
}

RECT WindowDC::GetClientRect() const
{
    if (!surface_ || !surface_->parentWidget())
        return {};
    const QRect client = surface_->parentWidget()->rect();
    return {0, 0, client.width(), client.height()};
}

void WindowDC::StretchDIBits(const RECT& dest, const BITMAPINFOHEADER& header, const BYTE* bits)
{
    // Top-down DIBs, which have a negative height, are ignored too.
    if (!surface_ || header.biBitCount != 24 || header.biWidth <= 0 || header.biHeight <= 0)
        return;
    static_cast<FrameSurface*>(surface_.data())
        ->Show(QRect(dest.left, dest.top, dest.Width(), dest.Height()), header, bits);
}
