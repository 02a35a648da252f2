/*
 * Appends one block per call to the file an environment variable names. The file is opened and
 * closed each time, so blocks pile up across calls, and an unset variable or a file that will not
 * open leaves the menu unlogged.
 */
#include "platform/ui/MenuLog.h"

#include <QFile>
#include <QTextStream>
#include <cstdlib>

void LogShownMenu(const std::vector<MenuLogItem>& items)
{
    const char* path = std::getenv("SUITE_MENU_LOG");
    if (!path || !*path)
        return;
    QFile log(QString::fromLocal8Bit(path));
    if (!log.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&log);
    out << "menu\n";
    for (const MenuLogItem& item : items) {
        const QRect& r = item.place;
        out << "item\t" << item.id << '\t' << item.state << '\t' << (item.popup ? 1 : 0) << '\t'
            << (item.enabled ? 1 : 0) << '\t' << r.x() << '\t' << r.y() << '\t' << r.width() << '\t'
            << r.height() << '\t' << item.text << '\n';
    }
    out << "end\n";
}
