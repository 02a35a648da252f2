/*
 * Gives a sink's default answers, so that a derived sink overrides just the calls it has work for.
 */
#include "canvas/media/CLxPlayer.h"

int CLxPlayer::SetInputFormat(const BYTE*, int32_t)
{
    return 0;
}

int CLxPlayer::Open()
{
    return 1;
}

int CLxPlayer::Close()
{
    return 1;
}

int CLxPlayer::Play(const BYTE*, uint32_t, uint64_t)
{
    return 0;
}

int CLxPlayer::Pause()
{
    return 1;
}

int CLxPlayer::Resume()
{
    return 1;
}

int CLxPlayer::Stop()
{
    return 1;
}

int CLxPlayer::HasPending()
{
    return 0;
}

int CLxPlayer::FlushPending()
{
    return 1;
}
