/*
 * Builds the system's display name and the text for a failed call's error number, and shows that
 * text in a box.
 */
#include "tray/SystemInfo.h"

#include "platform/ui/MessageBox.h"

#include <QSysInfo>
#include <cstring>

namespace tray {

OsDisplayName GetOSDisplayName()
{
    OsDisplayName os;
    // WordSize is fixed at compile time: it is the pointer width of this build.
    os.name = QSysInfo::prettyProductName()
        + (QSysInfo::WordSize == 64 ? QStringLiteral(", 64-bit") : QStringLiteral(", 32-bit"));
    return os;
}

QString LastErrorText(const QString& function, int error)
{
    // strerror answers in the locale's 8-bit encoding, hence fromLocal8Bit.
    return QStringLiteral("%1 failed with error %2: %3")
        .arg(function)
        .arg(error)
        .arg(QString::fromLocal8Bit(std::strerror(error)));
}

void ShowLastErrorBox(const QString& function, int error)
{
    MessageBox(nullptr, LastErrorText(function, error), QStringLiteral("Error"), MB_OK);
}

} // namespace tray
