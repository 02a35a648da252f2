#pragma once
// The caption of a sound. The sound's path is the common embeddedAudioURL. Stored as
// "audio_graphic", it is read back as a plain text box (its sound lives on in the common data).

#include "canvas/text/TextGraphic.h"

class AudioGraphic : public TextGraphic {
public:
    AudioGraphic();
    ~AudioGraphic() override;

    void encode(LxDocArchiver& archiver) override;
    // The caption's stored text and the reference width stay as they were; its editor is laid
    // out small, at (100, 100), when it is made.
    void decode(LxDocUNArchiver& unarchiver) override;

protected:
    void PlaceEditorAsRead() override;
};
