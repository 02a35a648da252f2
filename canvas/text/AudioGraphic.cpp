/*
 * Starts a sound's caption as a small text box typed GRAPHIC_AUDIO.
 */
#include "canvas/text/AudioGraphic.h"

AudioGraphic::AudioGraphic()
    : TextGraphic(5, 5, 5, 5)
{
    type = GRAPHIC_AUDIO;
}

AudioGraphic::~AudioGraphic() = default;
