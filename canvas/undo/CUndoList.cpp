/*
 * Keeps two stacks of owned steps and moves the top one across on undo or redo, running its action
 * on the way. A new step empties the redo stack, since undone steps no longer fit the changed
 * document. Several steps can be gathered in a group, which must be on top of the undo stack to
 * receive them. A serial number travels with a step between the stacks, so the undo block still
 * recognises it after an undo and a redo.
 */
#include "canvas/undo/CUndoList.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/undo/CUndoDataSet.h"

CUndoList::CUndoList() = default;

CUndoList::~CUndoList()
{
    ClearUndo();
    ClearRedo();
}

void CUndoList::Pop(std::vector<Entry>& stack)
{
    if (!stack.empty())
        stack.pop_back();
}

CUndoData* CUndoList::Top(const std::vector<Entry>& stack)
{
    return stack.empty() ? nullptr : stack.back().data.get();
}

void CUndoList::AddUndo(CUndoData* data)
{
    if (!data)
        return;
    // The unique_ptr takes ownership here, and the serial number is used up for good.
    undoStack.push_back({std::unique_ptr<CUndoData>(data), nextSerial++});
    ClearRedo();
}

void CUndoList::CreateUndoDataSet(const QString& tip, Canvas* canvas)
{
    auto* set = new CUndoDataSet;
    set->tip = tip;
    set->subscribedCanvas = canvas;
    // Goes through AddUndo, so opening a group already clears the redo stack, even if no step
    // follows.
    AddUndo(set);
}

void CUndoList::TopDataSetAddUndoData(CUndoData* data)
{
    // The cast gives null both for an empty stack and for a top step that is not a group.
    auto* set = dynamic_cast<CUndoDataSet*>(Top(undoStack));
    if (!set) {
        // Without an open group the step would be lost; keep it as a step of its own.
        AddUndo(data);
        return;
    }
    set->AddUndoData(data);
}

void CUndoList::Undo()
{
    if (undoStack.empty())
        return;
    // Moved out before the action runs, so during UndoAction the step is on neither stack. The
    // undo block is not consulted here; a caller that honours it must ask IsUndoEmpty first.
    Entry entry = std::move(undoStack.back());
    undoStack.pop_back();
    entry.data->UndoAction();
    redoStack.push_back(std::move(entry));
}

void CUndoList::Redo()
{
    if (redoStack.empty())
        return;
    Entry entry = std::move(redoStack.back());
    redoStack.pop_back();
    entry.data->RedoAction();
    undoStack.push_back(std::move(entry));
}

void CUndoList::DropUndo()
{
    Pop(undoStack);
}

void CUndoList::DropRedo()
{
    Pop(redoStack);
}

void CUndoList::ClearUndo()
{
    // Pops one by one so that the newest step is destroyed first.
    while (!undoStack.empty())
        undoStack.pop_back();
}

void CUndoList::ClearRedo()
{
    while (!redoStack.empty())
        redoStack.pop_back();
}

bool CUndoList::IsUndoEmpty() const
{
    if (undoStack.empty())
        return true;
    // With serials 1, 2, 3 and the block at 2, undoing step 3 makes this true although two steps
    // remain.
    return undoBlock && *undoBlock == undoStack.back().serial;
}

bool CUndoList::IsRedoEmpty() const
{
    return redoStack.empty();
}

void CUndoList::SetUndoBlock()
{
    // With no step to mark, an earlier mark is dropped.
    if (undoStack.empty())
        undoBlock.reset();
    else
        undoBlock = undoStack.back().serial;
}

void CUndoList::ResetUndoBlock()
{
    undoBlock.reset();
}

CUndoData* CUndoList::GetTopUndoData() const
{
    // The history still owns the returned step; the pointer must not be deleted or kept past its
    // removal.
    return Top(undoStack);
}

QString CUndoList::GetUndoTip() const
{
    CUndoData* top = Top(undoStack);
    return top ? top->tip : QString();
}

QString CUndoList::GetRedoTip() const
{
    CUndoData* top = Top(redoStack);
    return top ? top->tip : QString();
}

void CUndoList::SetUndoTip(const QString& tip)
{
    if (CUndoData* top = Top(undoStack))
        top->tip = tip;
}

int CUndoList::IsCanvasUndo() const
{
    CUndoData* top = Top(undoStack);
    return top ? top->IsCanvasUndo() : 0;
}

int CUndoList::GetCanvasIndex() const
{
    CUndoData* top = Top(undoStack);
    Canvas* canvas = top ? top->GetUndoCanvas() : nullptr;
    // An empty stack, a step without a page and a page outside a document all give -1.
    if (!canvas || !canvas->document)
        return -1;
    return canvas->document->GetCanvasIndex(canvas);
}

Canvas* CUndoList::GetSubscribedUndoCanvas() const
{
    // Null once a new step is added, as that empties the redo stack.
    CUndoData* top = Top(redoStack);
    return top ? top->subscribedCanvas : nullptr;
}

Canvas* CUndoList::GetUnsubscribedUndoCanvas() const
{
    CUndoData* top = Top(redoStack);
    return top ? top->unsubscribedCanvas : nullptr;
}

Canvas* CUndoList::GetSubscribedRedoCanvas() const
{
    CUndoData* top = Top(undoStack);
    return top ? top->subscribedCanvas : nullptr;
}

Canvas* CUndoList::GetUnsubscribedRedoCanvas() const
{
    CUndoData* top = Top(undoStack);
    return top ? top->unsubscribedCanvas : nullptr;
}
