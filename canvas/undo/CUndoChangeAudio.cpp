/*
 * Writes the recorded old path on undo and the given new path on redo, then redraws the graphic
 * and announces the change; neither direction reads the current path, so repeating one sets the
 * same path again.
 */
#include "canvas/undo/CUndoChangeAudio.h"

#include "canvas/graphics/Graphic.h"
#include "canvas/media/CSoundPlay.h"

CUndoChangeAudio::CUndoChangeAudio(Graphic* graphic_, const QString& newPath_)
    : graphic(graphic_)
    , oldPath(graphic_->graphicData.embeddedAudioURL)
    , newPath(newPath_)
{
    tip = QStringLiteral("Change Sound");
}

void CUndoChangeAudio::UndoAction()
{
    graphic->graphicData.embeddedAudioURL = oldPath;
    if (graphic->soundPlayer) {
        graphic->soundPlayer->Stop();
        graphic->soundPlayer->Exit();
    }
    graphic->GenerateImage();
    graphic->subjectDidChanged();
}

void CUndoChangeAudio::RedoAction()
{
    graphic->graphicData.embeddedAudioURL = newPath;
    graphic->GenerateImage();
    graphic->subjectDidChanged();
}
