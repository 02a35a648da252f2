/*
 * Stands in for the menu panel's peers: each request just writes a line to stderr naming what is
 * not built yet, and changes nothing.
 */
#include "whiteboard/shell/menu/MenuPanelPeers.h"

#include <cstdio>

namespace {

void notBuilt(const char* what)
{
    std::fprintf(stderr, "boardapp: %s is not built yet\n", what);
}

} // namespace

void PendingMenuPanelPeers::OpenManagementDatabase(const QString& path)
{
    // The UTF-8 copy is a temporary that lives until the call ends.
    std::fprintf(
        stderr, "boardapp: opening the class database (%s) is not built yet\n", path.toUtf8().constData());
}

void PendingMenuPanelPeers::ReloadManagementDatabase()
{
    notBuilt("reloading the class database");
}

void PendingMenuPanelPeers::ClassesChanged()
{
    notBuilt("reloading the classes");
}

void PendingMenuPanelPeers::RunVideoPanelCommand(VideoPanelCommand command)
{
    std::fprintf(stderr, "boardapp: the video panel's command %d is not built yet\n", int(command));
}
