/*
 * Wraps Qt's tray icon so that its activations reach one handler as mouse messages, and shows
 * popup menus that outlive the call which opened them. A chosen menu item does not come back as a
 * result but travels through the owner's message queue. Each menu is also written to the menu log.
 */
#include "platform/ui/NotifyIcon.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/MenuLog.h"
#include "platform/ui/WindowMessages.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

NotifyIcon::NotifyIcon(const QIcon& icon, const QString& tip, MouseHandler onMouse)
    : icon_(std::make_unique<QSystemTrayIcon>(icon))
{
    icon_->setToolTip(tip);
    // The icon is both sender and context, so the connection and the handler it holds end with the
    // icon.
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
        [onMouse = std::move(onMouse)](QSystemTrayIcon::ActivationReason reason) {
            switch (reason) {
            case QSystemTrayIcon::Trigger:
                onMouse(WM_LBUTTONUP);
                break;
            case QSystemTrayIcon::Context:
                onMouse(WM_RBUTTONUP);
                break;
            case QSystemTrayIcon::DoubleClick:
                onMouse(WM_LBUTTONDBLCLK);
                break;
            default:
                break;
            }
        });
}

NotifyIcon::~NotifyIcon()
{
    Delete();
}

bool NotifyIcon::Add()
{
    icon_->show();
    // show() comes first even without an area, because Qt remembers the request and places the
    // icon when a tray appears; false therefore means "not yet shown", not "given up".
    return AreaAvailable();
}

void NotifyIcon::Delete()
{
    icon_->hide();
}

bool NotifyIcon::Shown() const
{
    // isVisible() only tells that show() was asked for, so the area is checked as well.
    return icon_->isVisible() && AreaAvailable();
}

void NotifyIcon::ShowBalloon(const QString& title, const QString& text, int timeoutMs)
{
    if (AreaAvailable() && QSystemTrayIcon::supportsMessages())
        icon_->showMessage(title, text, QIcon(), timeoutMs);
}

bool NotifyIcon::AreaAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

namespace {

void logMenu(const QMenu& menu)
{
    std::vector<MenuLogItem> items;
    for (QAction* action : menu.actions()) {
        // actionGeometry() is relative to the menu, and the menu's mapped origin moves it to the
        // screen: an item at (0, 24) in a menu at (500, 300) is logged at (500, 324).
        if (!action->isSeparator())
            items.push_back({action->data().toUInt(), 0, false, action->isEnabled(),
                menu.actionGeometry(action).translated(menu.mapToGlobal(QPoint(0, 0))), action->text()});
    }
    LogShownMenu(items);
}

} // namespace

void TrackPopupMenu(const std::vector<PopupMenuItem>& items, CWnd& owner)
{
    auto* menu = new QMenu;
    // The menu has no parent and popup() does not wait, so it must delete itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The handle is kept rather than the owner's address, as the owner may be gone when an item is
    // chosen; the command is dropped if the handle finds no window then.
    const HWND target = owner.GetSafeHwnd();
    for (const PopupMenuItem& item : items) {
        if (item.command == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(item.text);
        action->setData(item.command);
        QObject::connect(action, &QAction::triggered, menu, [target, command = item.command] {
            if (CWnd* window = CWnd::FromHandle(target))
                window->PostMessage(WM_COMMAND, command, 0);
        });
    }
    menu->popup(QCursor::pos());
    // Its place on the screen is known once it is shown.
    QTimer::singleShot(0, menu, [menu = QPointer<QMenu>(menu)] {
        if (menu)
            logMenu(*menu);
    });
}
