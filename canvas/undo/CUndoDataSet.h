#pragma once
// Several steps that make one user action; undone last first, redone first first.

#include "canvas/undo/CUndoData.h"

#include <memory>
#include <vector>

class CUndoDataSet : public CUndoData {
public:
    CUndoDataSet() = default;
    ~CUndoDataSet() override;

    void UndoAction() override;
    void RedoAction() override;

    // Takes ownership of the step.
    void AddUndoData(CUndoData* data);

    std::vector<std::unique_ptr<CUndoData>> undoDataList;
};
