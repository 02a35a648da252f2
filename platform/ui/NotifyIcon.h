#pragma once
// The program's icon in the desktop's notification area, as Shell_NotifyIcon keeps one: an
// icon with a tip, a balloon, the mouse on the icon reported by its window message
// (WM_LBUTTONUP, WM_RBUTTONUP, WM_LBUTTONDBLCLK), and the popup menu whose chosen command
// reaches the owner window as a posted WM_COMMAND, as TrackPopupMenu does.
//
// Qt stands in for the shell: a StatusNotifier host on the session bus, else an XEmbed tray
// (_NET_SYSTEM_TRAY). Without either the add fails; Qt adds the icon by itself as soon as a
// tray appears, which is what the shell's "TaskbarCreated" restart message was for.

#include "platform/base/WinTypes.h"

#include <QIcon>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class CWnd;
class QSystemTrayIcon;

class NotifyIcon {
public:
    using MouseHandler = std::function<void(UINT mouseMessage)>;

    NotifyIcon(const QIcon& icon, const QString& tip, MouseHandler onMouse);
    // Deletes the icon from the area.
    ~NotifyIcon();
    NotifyIcon(const NotifyIcon&) = delete;
    NotifyIcon& operator=(const NotifyIcon&) = delete;

    // NIM_ADD: true when a notification area took the icon.
    bool Add();
    // NIM_DELETE.
    void Delete();
    bool Shown() const;
    // The balloon beside the icon for timeoutMs; nothing without an area.
    void ShowBalloon(const QString& title, const QString& text, int timeoutMs);

    // A notification area is there to take an icon.
    static bool AreaAvailable();

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
};

// One item of a popup menu: command 0 is a separator.
struct PopupMenuItem {
    UINT command = 0;
    QString text;
};

// Shows the menu at the mouse pointer; a chosen item is posted to owner as WM_COMMAND with its
// command in wParam. Returns at once: the menu closes itself. Shown menus go to the menu log
// of MenuLog.h.
void TrackPopupMenu(const std::vector<PopupMenuItem>& items, CWnd& owner);
