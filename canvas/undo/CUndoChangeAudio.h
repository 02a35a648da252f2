#pragma once
// Takes back the change of a graphic's sound from one path to another.

#include "canvas/undo/CUndoData.h"

#include <QString>

class Graphic;

class CUndoChangeAudio : public CUndoData {
public:
    // Built before the path changes.
    CUndoChangeAudio(Graphic* graphic, const QString& newPath);

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
    QString oldPath;
    QString newPath;
};
