/*
 * Lists the monitors from Qt's screens and, under X11, asks the X server whether a compositor
 * runs. An override, once set, replaces the whole list, even with an empty one, until it is set to
 * nullopt. The translucency answer ignores it.
 */
#include "platform/ui/Monitors.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace {

std::optional<std::vector<MonitorArea>> monitorsOverride;

RECT toRect(const QRect& r)
{
    // QRect::right() is left + width - 1, while RECT's right edge is exclusive, so the edges come
    // from the size: a screen at x 1920, 1280 wide, gives right 3200, not 3199.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// A compositing manager owns the selection _NET_WM_CM_S<screen>.
bool x11CompositorRunning()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    static const char kName[] = "_NET_WM_CM_S0";
    // The 1 means "only if it exists": an atom no client has named comes back as XCB_ATOM_NONE.
    // The length leaves out the closing zero. The reply is malloc'ed by xcb, so the caller frees
    // it.
    xcb_intern_atom_reply_t* atom
        = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    free(owner);
    return owned;
}

} // namespace

std::vector<MonitorArea> EnumMonitors()
{
    if (monitorsOverride)
        return *monitorsOverride;
    std::vector<MonitorArea> monitors;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        MonitorArea area{toRect(screen->geometry()), toRect(screen->availableGeometry()), screen == primary};
        // The primary goes in at the front, and the others keep Qt's order behind it.
        if (area.primary)
            monitors.insert(monitors.begin(), area);
        else
            monitors.push_back(area);
    }
    return monitors;
}

bool IsTranslucencyAvailable()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return x11CompositorRunning();
    return true;
}

void SetMonitorsOverride(std::optional<std::vector<MonitorArea>> monitors)
{
    monitorsOverride = std::move(monitors);
}
