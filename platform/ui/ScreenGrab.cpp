/*
 * Copies a desktop rectangle by joining pieces from each screen it touches. Both public functions
 * share that copy: one draws a pointer over the result, the other hides windows before it and
 * shows them again after.
 */
#include "platform/ui/ScreenGrab.h"

#include "platform/ui/CWnd.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <vector>

namespace {

// 96 dots per inch / 0.0254 metres per inch = 3779.5, rounded up.
constexpr int kDotsPerMeterAt96Dpi = 3780;

// A pointer of our own: the system's pointer picture is not readable on every platform.
void drawPointer(QPainter& painter, QPoint tip)
{
    QPainterPath arrow;
    arrow.moveTo(0, 0);
    arrow.lineTo(0, 16);
    arrow.lineTo(4, 12);
    arrow.lineTo(7, 19);
    arrow.lineTo(9, 18);
    arrow.lineTo(6, 11);
    arrow.lineTo(11, 11);
    arrow.closeSubpath();
    painter.save();
    painter.translate(tip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);
    painter.restore();
}

QImage grab(const RECT& rect)
{
    const QRect wanted(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (wanted.isEmpty())
        return {};
    QImage picture(wanted.size(), QImage::Format_ARGB32);
    // Black stays wherever no screen covers the rectangle or a screen's shot fails.
    picture.fill(Qt::black);
    picture.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    picture.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
    QPainter painter(&picture);
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect part = wanted.intersected(screen->geometry());
        if (part.isEmpty())
            continue;
        // grabWindow() counts from the screen's own corner, while the drawing below counts from
        // the rectangle's. With two screens 1920 wide side by side, a rectangle from x 1800, 400
        // wide, takes 120 pixels into picture x 0, then 280 from the second screen's x 0 into
        // picture x 120.
        const QPoint onScreen = part.topLeft() - screen->geometry().topLeft();
        QPixmap shot = screen->grabWindow(0, onScreen.x(), onScreen.y(), part.width(), part.height());
        if (shot.isNull())
            continue;
        // A high-density screen may return more pixels than asked for; the target rectangle scales
        // them back to the size of the part.
        shot.setDevicePixelRatio(1);
        painter.drawPixmap(QRect(part.topLeft() - wanted.topLeft(), part.size()), shot);
    }
    painter.end();
    return picture;
}

} // namespace

QImage GrabScreenWithCursor(const RECT& rect, GrabCursor cursor)
{
    QImage picture = grab(rect);
    if (picture.isNull() || cursor == GrabCursor::Omitted)
        return picture;
    const QPoint tip = QCursor::pos() - QPoint(rect.left, rect.top);
    // Only the tip decides: with the tip outside the picture nothing is drawn, and an arrow near
    // an edge is cut off.
    if (picture.rect().contains(tip)) {
        QPainter painter(&picture);
        drawPointer(painter, tip);
    }
    return picture;
}

QImage GrabScreenRegion(const RECT& rect, std::span<CWnd* const> hidden)
{
    std::vector<QWidget*> shownBefore;
    for (CWnd* window : hidden) {
        QWidget* widget = window ? window->GetWidget() : nullptr;
        if (widget && widget->isVisible()) {
            widget->hide();
            shownBefore.push_back(widget);
        }
    }
    // Hiding takes effect through the event loop, so pending events run before the copy. Other
    // handlers may run here too.
    if (!shownBefore.empty())
        QCoreApplication::processEvents();
    QImage picture = grab(rect);
    for (QWidget* widget : shownBefore)
        widget->show();
    return picture;
}
