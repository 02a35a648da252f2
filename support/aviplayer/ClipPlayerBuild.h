#pragma once
// The player is built twice from these sources: clipplayer, and clipplayerlegacy (compiled with
// CLIPPLAYER_LEGACY). The legacy class lives in an inline namespace of its own, so a process
// that loads both libraries keeps them apart. Declarations may differ by build; function bodies
// do not: the values that differ are in ClipPlayerConstants.h, and the code that differs is in
// each build's own file (BuildClipplayer.cpp, BuildClipplayerlegacy.cpp).

#ifdef CLIPPLAYER_LEGACY
#define CLIPPLAYER_BEGIN inline namespace clipplayerlegacy {
#define CLIPPLAYER_END }
#else
#define CLIPPLAYER_BEGIN
#define CLIPPLAYER_END
#endif
