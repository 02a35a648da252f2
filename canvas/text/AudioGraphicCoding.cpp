/*
 * Stores and reads a sound's caption, the common graphic data first and the text after it in both
 * directions. Graphic's coding is called directly, passing over TextGraphic's own.
 */
#include "canvas/text/AudioGraphic.h"
#include "canvas/text/CRicheditDialog.h"

void AudioGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    EncodeTextPayload(archiver, "audio_graphic");
}

void AudioGraphic::decode(LxDocUNArchiver& unarchiver)
{
    Graphic::decode(unarchiver);
    // A sound keeps the file's text as it stands.
    ReadTextWithoutEditor(unarchiver);
}

// Needs the editor to exist already, as it is used without a check.
void AudioGraphic::PlaceEditorAsRead()
{
    editor->SetWindowPos(nullptr, 100, 100, 40, 20, SWP_NOZORDER | SWP_FRAMECHANGED);
    editor->richEdit.SetWindowPos(nullptr, 0, 0, 40, 20, SWP_NOZORDER | SWP_FRAMECHANGED);
    editor->ShowWindow(SW_SHOWNORMAL);
    editor->UpdateWindow();
    editor->richEdit.HideCaret();
}
