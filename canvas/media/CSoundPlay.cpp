/*
 * Sends one sound's control calls to either the wave-out player or the media player. Open makes
 * the choice from the path, and isWave then steers Start, Pause, Resume, Stop and IsPlaying. Close
 * and Exit reach just the media player; a wave sound's device is closed by Stop or by the next
 * Start.
 */
#include "canvas/media/CSoundPlay.h"

#include <QString>
#include <string_view>

CSoundPlay::CSoundPlay() = default;

CSoundPlay::~CSoundPlay()
{
    Exit();
}

long CSoundPlay::Init()
{
    audioPlayer.Init();
    return 0;
}

long CSoundPlay::Open(const char16_t* path)
{
    if (!path)
        return 0;
    // The match is case-sensitive and may fall anywhere in the path.
    if (std::u16string_view(path).find(u".wav") != std::u16string_view::npos) {
        isWave = 1;
        wave.Load(QString::fromStdU16String(path));
    } else {
        audioPlayer.Open(path);
    }
    return 0;
}

long CSoundPlay::Start(uint64_t)
{
    if (!isWave) {
        audioPlayer.Start(0);
        return 0;
    }
    // The headers of a sound still playing point into the player's copy: it goes first.
    waveOut.Close();
    waveOut.wave = wave;
    if (!waveOut.Open())
        return 1;
    // CWaveOut answers true on success, while this class answers 0.
    return waveOut.Play(-1, -1) ? 0 : 1;
}

long CSoundPlay::Pause()
{
    if (!isWave) {
        audioPlayer.Pause();
        return 0;
    }
    return waveOut.Pause() ? 0 : 1;
}

long CSoundPlay::Resume()
{
    if (!isWave)
        return audioPlayer.Resume();
    return waveOut.Resume() ? 0 : 1;
}

long CSoundPlay::Stop()
{
    if (isWave)
        waveOut.Close();
    else
        audioPlayer.Stop();
    return 0;
}

long CSoundPlay::Close()
{
    audioPlayer.Close();
    return 0;
}

long CSoundPlay::Exit()
{
    audioPlayer.Exit();
    return 0;
}

long CSoundPlay::IsPlaying()
{
    if (isWave)
        return waveOut.IsPlaying() ? 1 : 0;
    return audioPlayer.IsEndReached() ? 0 : 1;
}
