/*
 * Copies the desktop into a caller's painter in two ways. GrabScreenWithCursor goes through a
 * shared picture, scales by width and can add the cursor; GrabScreenRegion stretches its own grab
 * directly, with the layer dialogs hidden meanwhile. Both get the desktop from grabDesktop, which
 * hands the work to the UI thread. The shared picture, its lock and the two replaceable functions
 * are function-local statics, created at first use.
 */
#include "whiteboard/shell/dialogs/ScreenGrab.h"

#include "platform/ui/UiThread.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QScreen>
#include <mutex>

namespace {

std::mutex& screenLock()
{
    static std::mutex lock;
    return lock;
}

// The one screen picture of GrabScreenWithCursor.
QImage& screenPicture()
{
    static QImage picture;
    return picture;
}

std::function<void(bool)>& layerSwitch()
{
    static std::function<void(bool)> showLayers;
    return showLayers;
}

std::function<QPoint()>& cursorSource()
{
    static std::function<QPoint()> source;
    return source;
}

QPoint cursorPosition()
{
    return cursorSource() ? cursorSource()() : QCursor::pos();
}

// The whole primary screen as the window system shows it (on the UI thread, where Qt grabs).
QImage grabDesktop()
{
    // Stays a null image when there is no primary screen. The lambda writes to it by reference, so
    // Send has to have run it before this function returns.
    QImage grabbed;
    UiThread::Send([&] {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            grabbed = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    });
    return grabbed;
}

} // namespace

void SetLayerDialogsSwitch(std::function<void(bool shown)> showLayers)
{
    layerSwitch() = std::move(showLayers);
}

void SetCursorPositionSource(std::function<QPoint()> source)
{
    // An empty function is allowed and brings back QCursor::pos().
    cursorSource() = std::move(source);
}

bool DrawCursorAt(QPainter& dc, int x, int y)
{
    static const QPolygon arrow(QList<QPoint>{{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}});
    // Saved and restored so that the caller's pen, brush and translation are unchanged afterwards.
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.translate(x, y);
    dc.setPen(QPen(Qt::white, 1));
    dc.setBrush(Qt::black);
    dc.drawPolygon(arrow);
    dc.restore();
    return true;
}

void GrabScreenWithCursor(QPainter& dc, int destinationWidth, int destinationHeight, int drawCursor,
    int sourceLeft, int sourceTop, int sourceRight, int sourceBottom)
{
    const int sw = sourceRight - sourceLeft, sh = sourceBottom - sourceTop;
    // Nothing to scale from: no division by an empty width.
    if (sw <= 0 || sh <= 0)
        return;
    // Held to the end of the function, because the shared picture is still read when it is drawn
    // into the destination.
    std::lock_guard guard(screenLock());
    QImage& buffer = screenPicture();
    const QImage desktop = grabDesktop();
    // Each dimension grows by itself: a 1920 x 1080 picture meeting a 1080 x 1920 desktop becomes
    // 1920 x 1920. The desktop then fills only the top left part.
    if (buffer.width() < desktop.width() || buffer.height() < desktop.height())
        buffer = QImage(std::max(buffer.width(), desktop.width()),
            std::max(buffer.height(), desktop.height()), QImage::Format_RGB32);
    {
        QPainter copy(&buffer);
        copy.setCompositionMode(QPainter::CompositionMode_Source);
        copy.drawImage(0, 0, desktop);
    }
    // A 1920 x 1080 source into 960 x 600 gives s = 0.5, hs = 540 and oy = 30, so 30 black rows
    // above and below. A source too tall for the destination makes oy negative and loses its top
    // and bottom: 1000 x 2000 into 500 x 500 gives oy = -250.
    const double s = double(destinationWidth) / double(sw);
    const double hs = s * sh;
    const int oy = int((destinationHeight - hs) * 0.5);
    dc.fillRect(0, 0, destinationWidth, destinationHeight, QColor(0, 0, 0));
    dc.save();
    dc.setRenderHint(QPainter::SmoothPixmapTransform, true);
    dc.drawImage(QRect(0, oy, destinationWidth, int(hs)), buffer, QRect(sourceLeft, sourceTop, sw, sh));
    dc.restore();
    // The cursor goes through the same scale and offset as the picture: in the first example,
    // (960, 540) lands on (480, 300).
    const QPoint cursor = cursorPosition();
    const int x = int((cursor.x() - sourceLeft) * s);
    const int y = int(s * (cursor.y() - sourceTop) + oy);
    if (drawCursor)
        DrawCursorAt(dc, x, y);
}

void GrabScreenRegion(
    QPainter& dc, int destinationWidth, int destinationHeight, int left, int top, int right, int bottom)
{
    // Returning before the dialogs are hidden means an empty region never leaves them hidden.
    if (right - left <= 0 || bottom - top <= 0)
        return;
    if (layerSwitch())
        layerSwitch()(false);
    // This grab is local, so the lock of the shared picture is not needed.
    const QImage desktop = grabDesktop();
    dc.drawImage(QRect(0, 0, destinationWidth, destinationHeight), desktop,
        QRect(left + 5, top + 5, right - left, bottom - top));
    if (layerSwitch())
        layerSwitch()(true);
}
