/*
 * Runs a group of steps as one, backwards on undo because a later step may build on an earlier
 * one.
 */
#include "canvas/undo/CUndoDataSet.h"

CUndoDataSet::~CUndoDataSet()
{
    while (!undoDataList.empty())
        undoDataList.pop_back();
}

void CUndoDataSet::UndoAction()
{
    for (auto it = undoDataList.rbegin(); it != undoDataList.rend(); ++it)
        (*it)->UndoAction();
}

void CUndoDataSet::RedoAction()
{
    for (auto& data : undoDataList)
        data->RedoAction();
}

void CUndoDataSet::AddUndoData(CUndoData* data)
{
    undoDataList.emplace_back(data);
}
