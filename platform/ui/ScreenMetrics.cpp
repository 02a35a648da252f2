/*
 * Answers from Qt's primary screen, or from the override when one is set; the cursor position is
 * the real one either way. Without a screen, size and work area come back zero.
 */
#include "platform/ui/ScreenMetrics.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {

std::optional<ScreenLayout> layoutOverride;

} // namespace

SIZE GetScreenSize()
{
    if (layoutOverride)
        return layoutOverride->screen;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect geometry = screen->geometry();
    return {geometry.width(), geometry.height()};
}

RECT GetWorkArea()
{
    if (layoutOverride)
        return layoutOverride->workArea;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect area = screen->availableGeometry();
    // Right and bottom are exclusive: a work area from y 30, 1050 high, ends at 1080, where
    // QRect::bottom() says 1079.
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

POINT GetCursorPos()
{
    const QPoint position = QCursor::pos();
    return {position.x(), position.y()};
}

void SetScreenLayoutOverride(std::optional<ScreenLayout> layout)
{
    layoutOverride = layout;
}
