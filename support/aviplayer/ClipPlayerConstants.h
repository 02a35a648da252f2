#pragma once
// The values in which the player's two builds differ. Each build defines kClipPlayer in its own
// file (BuildClipplayer.cpp, BuildClipplayerlegacy.cpp), beside the code that only that build
// has; the shared source reads the values and holds no build test of its own.

#include "support/aviplayer/ClipPlayerBuild.h"

CLIPPLAYER_BEGIN

struct ClipPlayerConstants {
    // Timer messages of ids other than DefaultTimerID are left alone.
    bool onlyDefaultTimer;
    // A decompressor that gives no 24-bit frames is asked for frames of its own format.
    bool framesInAnyFormat;
    // How often the sound device is asked for before the clip plays silent.
    int soundOpenAttempts;
    // The volume is set and read only while the sound runs; GetVolume says -1 otherwise.
    bool volumeWhileSounding;
};

extern const ClipPlayerConstants kClipPlayer;

CLIPPLAYER_END
