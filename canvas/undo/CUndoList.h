#pragma once
// The undo history of a document: steps that can be undone and steps that can be redone.
// The history owns every step on either stack. It takes no lock: UI thread only.

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CUndoData;
class Canvas;

class CUndoList {
public:
    CUndoList();
    ~CUndoList();
    CUndoList(const CUndoList&) = delete;
    CUndoList& operator=(const CUndoList&) = delete;

    // Takes ownership and clears the redo stack; a null step is ignored.
    void AddUndo(CUndoData* data);
    // Opens a group for one user action; the steps that follow go in with TopDataSetAddUndoData.
    void CreateUndoDataSet(const QString& tip, Canvas* canvas);
    // Appends to the group on top of the undo stack; takes ownership.
    void TopDataSetAddUndoData(CUndoData* data);

    void Undo();
    void Redo();
    void DropUndo();
    void DropRedo();
    void ClearUndo();
    void ClearRedo();

    // Also true when the top step is the one marked by SetUndoBlock.
    bool IsUndoEmpty() const;
    bool IsRedoEmpty() const;
    void SetUndoBlock();
    void ResetUndoBlock();

    CUndoData* GetTopUndoData() const;
    QString GetUndoTip() const;
    QString GetRedoTip() const;
    void SetUndoTip(const QString& tip);
    int IsCanvasUndo() const;
    int GetCanvasIndex() const;

    // Undo in these names means after an undo (the step is on the redo stack), Redo after a redo.
    Canvas* GetSubscribedUndoCanvas() const;
    Canvas* GetUnsubscribedUndoCanvas() const;
    Canvas* GetSubscribedRedoCanvas() const;
    Canvas* GetUnsubscribedRedoCanvas() const;

    size_t UndoCount() const { return undoStack.size(); }
    size_t RedoCount() const { return redoStack.size(); }

private:
    // A serial number marks a step for the floor; no later step can ever take it over.
    struct Entry {
        std::unique_ptr<CUndoData> data;
        uint64_t serial = 0;
    };

    static void Pop(std::vector<Entry>& stack);
    static CUndoData* Top(const std::vector<Entry>& stack);

    std::vector<Entry> undoStack;
    std::vector<Entry> redoStack;
    std::optional<uint64_t> undoBlock;
    uint64_t nextSerial = 1;
};
