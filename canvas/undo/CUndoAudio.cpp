/*
 * Toggles a graphic's sound: undo attaches the recorded path when there is none and otherwise
 * removes the sound and its player, so redo is the same call.
 */
#include "canvas/undo/CUndoAudio.h"

#include "canvas/graphics/Graphic.h"
#include "canvas/media/CSoundPlay.h"

#include <algorithm>

CUndoAudio::CUndoAudio(Graphic* graphic_)
    : graphic(graphic_)
    , embeddedAudioURL(graphic_->graphicData.embeddedAudioURL)
{
    tip = QStringLiteral("Insert Sound");
}

void CUndoAudio::UndoAction()
{
    GraphicData& data = graphic->graphicData;
    if (data.embeddedAudioURL.isEmpty()) {
        data.embeddedAudioURL = embeddedAudioURL;
        // Room for the sound icon, and for the link icon beside it.
        float least = data.linkURL.isEmpty() ? 24 : 48;
        // max only enlarges: with no link, a width of 10 becomes 24 and a width of 100 stays 100.
        graphic->frame.Width = std::max(graphic->frame.Width, least);
        graphic->frame.Height = std::max(graphic->frame.Height, least);
        graphic->GenerateImage();
    } else {
        data.embeddedAudioURL.clear();
        // The pointer is nulled after the delete, so the next toggle does not stop a freed player.
        if (graphic->soundPlayer) {
            graphic->soundPlayer->Stop();
            graphic->soundPlayer->Exit();
            delete graphic->soundPlayer;
            graphic->soundPlayer = nullptr;
        }
    }
    graphic->subjectDidChanged();
}

void CUndoAudio::RedoAction()
{
    UndoAction();
}
