#include "platform/ui/TopMostStacking.h"

#include "platform/ui/CWnd.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <xcb/xcb.h>

namespace {

// Top-most itself, a menu or tooltip, or owned by a window that stays above: an owned window
// stays above its owner.
bool StaysAbove(const QWidget& widget)
{
    const Qt::WindowType type = widget.windowType();
    if ((widget.windowFlags() & Qt::WindowStaysOnTopHint) || type == Qt::Popup || type == Qt::ToolTip)
        return true;
    if (!widget.isWindow())
        return false;
    const CWnd* window = CWnd::FromWidget(&widget);
    const CWnd* owner = window ? window->GetParent() : nullptr;
    const QWidget* ownerWidget = owner ? owner->GetWidget() : widget.parentWidget();
    return ownerWidget && ownerWidget != &widget && StaysAbove(*ownerWidget->window());
}

} // namespace

void KeepTopMostWindowsAbove(const QWidget& raised)
{
    if (!raised.isWindow() || StaysAbove(raised))
        return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    std::unordered_map<xcb_window_t, QWidget*> above;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != &raised && widget->isVisible() && StaysAbove(*widget)
            && widget->testAttribute(Qt::WA_WState_Created))
            above.emplace(xcb_window_t(widget->winId()), widget);
    if (above.empty())
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
    if (!tree)
        return;
    // A window manager puts every program window into a frame of its own: then the root's
    // children are not ours, none is found, and the manager does the work.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i) // bottom to top
        if (const auto found = above.find(children[i]); found != above.end())
            found->second->raise();
}
