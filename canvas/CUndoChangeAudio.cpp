/*
 * Swaps a graphic's sound path between old and new. The old path is read in the constructor, so
 * build the command before changing the graphic.
 */
#include "canvas/CUndoChangeAudio.h"

#include "canvas/CSoundPlay.h"
#include "canvas/Graphic.h"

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
    // The player is stopped and then closed, as its sound no longer belongs to the graphic.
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
