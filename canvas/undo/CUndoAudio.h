#pragma once
// Toggles a graphic's sound between none and the recorded path.

#include "canvas/undo/CUndoData.h"

#include <QString>

class Graphic;

class CUndoAudio : public CUndoData {
public:
    // Built after the sound was attached.
    explicit CUndoAudio(Graphic* graphic);

    void UndoAction() override;
    void RedoAction() override;

    Graphic* graphic;
    QString embeddedAudioURL;
};
