/*
 * Moves a legend panel between the left screen edge and its tucked-away place. StartAutoHide must
 * run first, since it stores the sizes the other methods use. After that RunAutoHide passes the
 * pointer and the time to AutoHideStep, which decides without touching the window, and MoveTo
 * carries out the result.
 */
#include "pentools/common/LegendPanel.h"

#include "platform/ui/MessageBox.h"

#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>

std::optional<POINT> AutoHideStep(
    AutoHideState& state, POINT pointer, SIZE client, int screenHeight, int64_t nowSeconds)
{
    const bool inside = pointer.x >= 0 && pointer.x <= client.cx && pointer.y >= 0 && pointer.y <= client.cy;
    const int top = (screenHeight - client.cy) / 2;
    if (!inside && state.autoHide && !state.left) {
        state.left = true;
        state.leftAt = nowSeconds;
        return std::nullopt;
    }
    if (inside && state.autoHide)
        return POINT{0, top};
    // Whole seconds are compared: a pointer gone at 100 leaves the panel in place at 101 and tucks
    // it away at 102. A panel 300 wide then goes to x = -292.
    if (state.left && nowSeconds - state.leftAt > 1 && state.autoHide) {
        state.left = false;
        return POINT{kVisibleStrip - client.cx, top};
    }
    return std::nullopt;
}

POINT AutoHidePlace(bool autoHide, SIZE client, int screenHeight)
{
    return POINT{autoHide ? kVisibleStrip - client.cx : 0, (screenHeight - client.cy) / 2};
}

void CLegendPanel::StartAutoHide()
{
    if (!SetTimer(kAutoHideTimer, 1000))
        MessageBox(this, QStringLiteral("SetTimer failed"), QString(), MB_OK);
    autoHide_ = {};
    const RECT client = GetClientRect();
    client_ = SIZE{client.Width(), client.Height()};
    const QScreen* screen = QGuiApplication::primaryScreen();
    screenHeight_ = screen ? screen->geometry().height() : 0;
}

void CLegendPanel::SetAutoHide(bool on)
{
    autoHide_.autoHide = on;
    MoveTo(AutoHidePlace(on, client_, screenHeight_));
}

void CLegendPanel::RunAutoHide()
{
    const QPoint cursor = QCursor::pos();
    // Client coordinates move with the panel. At x = -292 the left screen edge is client x 292,
    // still within a width of 300, so a pointer on the strip counts as inside.
    const POINT pointer = ScreenToClient(POINT{cursor.x(), cursor.y()});
    if (const auto place
        = AutoHideStep(autoHide_, pointer, client_, screenHeight_, QDateTime::currentSecsSinceEpoch()))
        MoveTo(*place);
}

void CLegendPanel::MoveTo(POINT place)
{
    MoveWindow(place.x, place.y, client_.cx, client_.cy, true);
}

LRESULT CLegendPanel::OnNcHitTest(POINT)
{
    return HTCAPTION;
}
