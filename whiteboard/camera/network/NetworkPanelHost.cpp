/*
 * Reads the host name into a zeroed buffer and converts it from the local encoding; a failed call
 * gives a null QString.
 */
#include "whiteboard/camera/network/NetworkPanelHost.h"

#include <climits>
#include <unistd.h>

QString NetworkPanelHost::ComputerName()
{
    char name[HOST_NAME_MAX + 1] = {};
    // The last byte is held back from the call, so it stays zero and ends the string even when the
    // name fills the rest.
    if (::gethostname(name, sizeof name - 1) != 0)
        return QString();
    return QString::fromLocal8Bit(name);
}
