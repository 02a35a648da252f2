#pragma once
// A window that takes dropped data, as an OLE drop target: Register makes the window's widget
// accept drops and routes the drag's enter, move and drop to the handlers. The effect a handler
// answers is what the drag source is told; DROPEFFECT_NONE refuses the drop. Whether the drag
// began in this program is known: Qt names a drag's source only inside its own process.

#include "platform/base/WinTypes.h"
#include "platform/ui/DragDrop.h"

#include <memory>

class CWnd;
class QMimeData;
class QObject;

class COleDropTarget {
public:
    enum class DragOrigin { ThisProgram, OtherProgram };

    COleDropTarget();
    virtual ~COleDropTarget();
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    // False when the window has no widget yet.
    bool Register(CWnd* window);

    virtual DWORD OnDragEnter(CWnd* window, const QMimeData& data, DragOrigin origin);
    virtual DWORD OnDragOver(CWnd* window, const QMimeData& data, DragOrigin origin);
    // TRUE when the drop was taken.
    virtual BOOL OnDrop(CWnd* window, const QMimeData& data, DWORD effect, DragOrigin origin);

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};
