#pragma once
// One step of the undo history. A step is always deleted through this base; what it owns at
// that moment (a graphic or page outside the document) goes with it.

#include <QString>

class Canvas;

class CUndoData {
public:
    CUndoData() = default;
    CUndoData(const CUndoData&) = delete;
    CUndoData& operator=(const CUndoData&) = delete;
    virtual ~CUndoData() = default;

    virtual void UndoAction() { }
    virtual void RedoAction() { }
    // 1 for the steps that create or move pages.
    virtual int IsCanvasUndo() { return 0; }
    virtual Canvas* GetUndoCanvas() { return nullptr; }

    QString tip;
    Canvas* unsubscribedCanvas = nullptr; // the page the step took out of its document
    Canvas* subscribedCanvas = nullptr; // the page to show after the step
};
