#pragma once
// The tray launcher's icon in the notification area with its popup menu: created with the main
// frame, shown again by Qt after the tray restarts, removed with the frame whatever happened
// when it was added. Left or right button up on the icon opens the menu at the pointer; its
// command reaches the frame as WM_COMMAND. A double click posts the menu's default item, and
// the menu has none, so it starts nothing.

#include "platform/base/WinTypes.h"
#include "platform/ui/NotifyIcon.h"

#include <QIcon>
#include <memory>
#include <vector>

class CWnd;

class CSystemTray {
public:
    static constexpr UINT kIconId = 140;

    // target: the window that receives the menu's commands.
    explicit CSystemTray(CWnd& target);
    ~CSystemTray();
    CSystemTray(const CSystemTray&) = delete;
    CSystemTray& operator=(const CSystemTray&) = delete;

    // Adds the icon with the tip "boardapp" and shows the balloon "boardapp" once for 10 s;
    // false when no notification area took it (it is then hidden and pending).
    bool Create(const QIcon& icon);
    // 1 when handled.
    LRESULT OnTrayNotification(UINT iconId, UINT mouseMessage);
    // The menu's texts in the user's language.
    static std::vector<PopupMenuItem> LocalizeMenu();

    bool Hidden() const { return m_bHidden; }
    bool Pending() const { return m_bPending; }

private:
    CWnd& m_target;
    std::unique_ptr<NotifyIcon> m_icon;
    bool m_bHidden = true;
    bool m_bPending = false;
    // By position; -1: none.
    int m_nDefaultItem = -1;
};
