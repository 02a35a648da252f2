#include "platform/ui/ScreenMetrics.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {

std::optional<ScreenLayout> override;

} // namespace

SIZE GetScreenSize()
{
    if (override)
        return override->screen;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect geometry = screen->geometry();
    return {geometry.width(), geometry.height()};
}

RECT GetWorkArea()
{
    if (override)
        return override->workArea;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect area = screen->availableGeometry();
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

POINT GetCursorPos()
{
    const QPoint position = QCursor::pos();
    return {position.x(), position.y()};
}

void SetScreenLayoutOverride(std::optional<ScreenLayout> layout)
{
    override = layout;
}
