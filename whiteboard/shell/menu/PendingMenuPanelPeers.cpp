#include "whiteboard/shell/menu/MenuPanelPeers.h"

#include <cstdio>

namespace {

void notBuilt(const char* what)
{
    std::fprintf(stderr, "boardapp: %s is not built yet\n", what);
}

} // namespace

void PendingMenuPanelPeers::EnterNormalMode()
{
    notBuilt("normal mode");
}

void PendingMenuPanelPeers::ShowCapturePanel()
{
    notBuilt("the capture panel");
}

void PendingMenuPanelPeers::SendReceiverCommand(UINT id)
{
    std::fprintf(stderr, "boardapp: receiver command %u is not built yet\n", id);
}

void PendingMenuPanelPeers::SetMouseSpeed(int pen, int speed)
{
    std::fprintf(stderr, "boardapp: pointer speed %d of pen %d is not built yet\n", speed, pen);
}

void PendingMenuPanelPeers::OpenManagementDatabase(const QString& path)
{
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
