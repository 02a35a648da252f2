// What only the clipplayerlegacy build has: its constants, and a player that draws only into
// its window with the one timer id. The clipplayer build has BuildClipplayer.cpp in its place.

#include "support/aviplayer/ClipPlayerConstants.h"
#include "support/aviplayer/ZynAviPlayer.h"

#ifndef CLIPPLAYER_LEGACY
#error "BuildClipplayerlegacy.cpp belongs to the clipplayerlegacy build only"
#endif

CLIPPLAYER_BEGIN

constexpr ClipPlayerConstants kClipPlayer{
    .onlyDefaultTimer = true,
    .framesInAnyFormat = false,
    // The device may be held by a sound of the system's simple sound call; this system has
    // none, so trying once more is all there is to do.
    .soundOpenAttempts = 2,
    .volumeWhileSounding = false,
};

UINT ZynAviPlayer::PlayTimerID() const
{
    return DefaultTimerID;
}

void ZynAviPlayer::NoteFrameSize() { }

bool ZynAviPlayer::DrawsIntoPicture() const
{
    return false;
}

bool ZynAviPlayer::DrawIntoPicture(const BITMAPINFOHEADER&, BYTE*)
{
    return false;
}

CLIPPLAYER_END
