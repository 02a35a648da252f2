#pragma once
// What the layout chooser asks of the running whiteboard: where its pictures lie, whether the
// main window takes a layout now, the layout command and the page browser's refresh. The
// program gives the one real implementation.

#include <QString>

class DisplayDialogHost {
public:
    virtual ~DisplayDialogHost() = default;

    // A picture of the install image, from a path written as "\ToolBarDialogImage\...".
    virtual QString PicturePath(const QString& relative) = 0;
    // The main window exists, is not in desktop mode and is enabled.
    virtual bool MainWindowTakesLayout() = 0;
    // The main window's layout command for that layout number.
    virtual void ApplyLayout(int layout) = 0;
    virtual void RefreshThumbnails() = 0;
};
