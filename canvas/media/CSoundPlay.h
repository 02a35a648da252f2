#pragma once
// The player of one graphic's sound. A path that contains ".wav" is read whole into memory and
// streamed through wave-out (CWaveOut); any other file plays through the media reader
// (CAudioPlay). Created for one playing: construct, Init, Open, Start; to stop: Stop, Exit,
// delete. Results are 0 on success.
//
// Stop, Exit and IsPlaying are virtual so that the tree's tests can stand a fake player in.

#include "canvas/media/CAudioPlay.h"
#include "canvas/media/CWave.h"
#include "canvas/media/CWaveOut.h"

#include <cstdint>

class CSoundPlay {
public:
    CSoundPlay();
    virtual ~CSoundPlay();
    CSoundPlay(const CSoundPlay&) = delete;
    CSoundPlay& operator=(const CSoundPlay&) = delete;

    long Init();
    // A ".wav" path that cannot be read, or names no RIFF WAVE sound, raises CFileException.
    long Open(const char16_t* path);
    // Both paths play from the beginning, whatever the position. The wave path answers 1 when
    // the device cannot be opened and also for a sound under 64 KB, which plays all the same.
    long Start(uint64_t position);
    long Pause();
    long Resume();
    virtual long Stop();
    long Close();
    virtual long Exit();
    virtual long IsPlaying();

    void SetIconFlag(int flag) { iconFlag = flag; }
    int GetIconFlag() const { return iconFlag; }

private:
    CAudioPlay audioPlayer;
    CWaveOut waveOut;
    CWave wave;
    int isWave = 0;
    int iconFlag = 0;
};
