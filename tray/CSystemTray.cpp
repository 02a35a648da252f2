/*
 * Shows the tray icon and turns mouse messages on it into a popup menu or a command posted to the
 * target window.
 */
#include "tray/CSystemTray.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/WindowMessages.h"
#include "tray/TrayMenu.h"

#include <QWidget>

namespace {

constexpr int kBalloonMs = 10000;

} // namespace

CSystemTray::CSystemTray(CWnd& target)
    : m_target(target)
{
}

CSystemTray::~CSystemTray()
{
    // Removed whatever the add said: an icon that a late tray took must not stay behind.
    if (m_icon)
        m_icon->Delete();
    m_bHidden = true;
}

bool CSystemTray::Create(const QIcon& icon)
{
    m_icon = std::make_unique<NotifyIcon>(
        icon, QStringLiteral("boardapp"), [this](UINT message) { OnTrayNotification(kIconId, message); });
    const bool added = m_icon->Add();
    // An icon that could not be added counts as both hidden and pending; m_icon is kept for the
    // destructor to delete.
    m_bHidden = m_bPending = !added;
    if (added)
        m_icon->ShowBalloon(QStringLiteral("boardapp"), QStringLiteral("boardapp"), kBalloonMs);
    return added;
}

LRESULT CSystemTray::OnTrayNotification(UINT iconId, UINT mouseMessage)
{
    if (iconId != kIconId)
        return 0;
    if (mouseMessage == WM_LBUTTONUP || mouseMessage == WM_RBUTTONUP) {
        TrackPopupMenu(LocalizeMenu(), m_target);
        return 1;
    }
    // A negative default item means that a double click does nothing. The index counts the entries
    // of LocalizeMenu, the same list the menu shows, and an entry with command 0 is not posted.
    if (mouseMessage == WM_LBUTTONDBLCLK && m_nDefaultItem >= 0) {
        const auto items = LocalizeMenu();
        if (size_t(m_nDefaultItem) < items.size() && items[m_nDefaultItem].command != 0)
            m_target.PostMessage(WM_COMMAND, items[m_nDefaultItem].command, 0);
    }
    return 1;
}

std::vector<PopupMenuItem> CSystemTray::LocalizeMenu()
{
    std::vector<PopupMenuItem> items;
    // Entries with command 0 get no text but keep their place, so the positions match
    // TrayMenuItems.
    for (const tray::TrayMenuItem& item : tray::TrayMenuItems())
        items.push_back({item.command, item.command ? tray::LocalizedMenuText(item) : QString()});
    return items;
}
