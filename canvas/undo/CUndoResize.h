#pragma once
// Takes back a resize drag by dragging the same handle back to where it started. Each action
// records the handle's position before it moves it, so undo and redo alternate any number of times.
// A text box also gets back the rich text it had, which a scaling resize changes.

#include "canvas/undo/CUndoData.h"
#include "platform/paint/PointF.h"

#include <QString>

class Graphic;

class CUndoResize : public CUndoData {
public:
    // Built at the end of the drag with the graphic's resizeHandle and resizeStartPoint.
    CUndoResize(Graphic* graphic, int handle, paint::PointF point);

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
    int handle;
    paint::PointF point;
    QString richText; // of the text kinds' editor control

private:
    bool HasText() const;
    void ExchangeText();
};
