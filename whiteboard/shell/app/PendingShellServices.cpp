/*
 * Stands in for the shell operations by writing one line per call to standard error and changing
 * nothing else. NewDocument and RefreshToolPanels are the exceptions: they do nothing and stay
 * silent.
 */
#include "whiteboard/shell/app/PendingShellServices.h"

#include <cstdio>

namespace {

// The argument, such as a path, is put in brackets after the operation; an empty one leaves the
// brackets out. The UTF-8 bytes are a temporary that lasts until fprintf has returned.
void notBuilt(const char* operation, const QString& argument = {})
{
    if (argument.isEmpty())
        std::fprintf(stderr, "boardapp: %s is not built yet\n", operation);
    else
        std::fprintf(
            stderr, "boardapp: %s (%s) is not built yet\n", operation, argument.toUtf8().constData());
}

} // namespace

bool PendingShellServices::OpenDocumentFile(const QString& path)
{
    notBuilt("opening a document", path);
    // Reports success although no document was opened, so the result says nothing about a document
    // being there.
    return true;
}

void PendingShellServices::NewDocument() { }

void PendingShellServices::EnterDesktopMode()
{
    notBuilt("desktop mode");
}

void PendingShellServices::RefreshToolPanels() { }

void PendingShellServices::ShowRegionCapture()
{
    notBuilt("region capture");
}

void PendingShellServices::InsertScreenImage(bool newPage)
{
    notBuilt(newPage ? "screen capture into a new page" : "screen capture into the current page");
}

void PendingShellServices::InsertPictureFile(const QString& path)
{
    notBuilt("inserting a picture", path);
}

void PendingShellServices::InsertVideoFile(const QString& path)
{
    notBuilt("inserting a video", path);
}

void PendingShellServices::ShowAnnotationRecordPanel()
{
    notBuilt("the annotation record panel");
}

void PendingShellServices::SelectCameraTool()
{
    notBuilt("the camera tool");
}

void PendingShellServices::ShowWelcomeDialog()
{
    notBuilt("the welcome dialog");
}

void PendingShellServices::ReloadPanelTexts()
{
    notBuilt("reloading the other panels' texts");
}
