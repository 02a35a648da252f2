#pragma once
// The system's name as the tray launcher reports it, and the error box of a failed start.

#include <QString>

namespace tray {

struct OsDisplayName {
    // The distribution's name with the word size, as "Debian GNU/Linux 12 (bookworm), 64-bit".
    QString name;
    // The two facts the pen functions ask about the first system (Vista, Business edition):
    // never true here.
    bool vista = false;
    bool business = false;
};
OsDisplayName GetOSDisplayName();

// "<function> failed with error <errno>: <system text>" in a box titled "Error", for the
// error number the failed call left.
void ShowLastErrorBox(const QString& function, int error);
// The box's text.
QString LastErrorText(const QString& function, int error);

} // namespace tray
