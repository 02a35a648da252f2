#pragma once
// Plays an AVI clip: the first video stream drawn into a window's client area or into a picture
// the caller owns, the first audio stream through wave-out. The player has no thread and no
// loop: Play sets a timer on the output window, whose owner calls OnTimerEvent from its timer
// message; each tick shows the frame due at the wall-clock time played so far, so late or extra
// ticks never change the speed.
//
// Calling order: construct; optionally SetCallback, SetOptions (the draw bit before OpenFile when
// drawing into the window), SetTimerID; OpenFile; optionally Seek; Play; OnTimerEvent on every
// tick of the player's timer; Stop; Close or destruction. The window, and the picture target,
// must outlive their use; the picture target stays set after Close.
//
// Two builds of this class: clipplayer, and clipplayerlegacy (compiled with CLIPPLAYER_LEGACY),
// whose players share one sound device per process, draw only into windows and always use
// timer id 2260. The legacy class lives in an inline namespace of its own, so a process that
// loads both libraries keeps them apart.
//
// The members are public and in the order callers rely on: they set options and read the
// information records directly.

#include "platform/audio/WaveOut.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/Dib.h"
#include "platform/media/AviFile.h"
#include "platform/ui/CWnd.h"
#include "support/aviplayer/ClipPlayerBuild.h"

#include <memory>

class WindowDC;
namespace paint {
class Image;
}

CLIPPLAYER_BEGIN

#ifdef CLIPPLAYER_LEGACY
#define CLIPPLAYER_SOUND inline static
#else
#define CLIPPLAYER_SOUND
#endif

class ZynAviPlayer {
public:
    // Option bits.
    static constexpr WORD Loop = 0x0001; // wrap at either end, the sound with the picture
    static constexpr WORD Silent = 0x0002; // Play starts no sound
    static constexpr WORD Draw = 0x0100; // draw frames: into the picture target, else the window

    static constexpr int AudioBufferCount = 16;
    static constexpr int AudioBufferBytes = 16384;
    static constexpr UINT DefaultTimerID = 2260;

    ZynAviPlayer();
    virtual ~ZynAviPlayer();
    ZynAviPlayer(const ZynAviPlayer&) = delete;
    ZynAviPlayer& operator=(const ZynAviPlayer&) = delete;

    // 1 when the clip opened; 0 for a null window or a clip that cannot be played.
    int OpenFile(HWND window, const char* path);
    int OpenFile(HWND window, const char16_t* path);
#ifndef CLIPPLAYER_LEGACY
    // As above, drawing into image; 0 for a null image (the window is stored all the same).
    int OpenFile(HWND window, const char* path, paint::Image* image);
    int OpenFile(HWND window, const char16_t* path, paint::Image* image);
#endif
    void Close();
    int IsOpened() const;

    // Starts playing at speed (negative plays backward); 1 when the timer runs.
    int Play(float speed);
    // Stops the timer and the sound; the position stays.
    void Stop();
    int IsPlaying() const;
    void OnTimerEvent(UINT id);
    // Draws the pending frame and, with advance, moves to the frame due now.
    void ProceedCurrentFrame(int advance);
    // Moves to frame (modulo the frame count), draws it and returns its packed DIB.
    BYTE* Seek(UINT frame);

    UINT GetPos() const;
    UINT GetElapsedTime() const;
    ULONG Width() const;
    ULONG Height() const;
    ULONG Frames() const;
    float FrameRate() const;
    ULONG FrameMilliseconds() const;
    ULONG TimeLength() const;
    AVIFILEINFOA& FileInfo()
    {
        return fileInfo;
    }
    AVISTREAMINFOA& VideoInfo()
    {
        return videoInfo;
    }
    AVISTREAMINFOA& AudioInfo()
    {
        return audioInfo;
    }
    int IsBackward() const;

    void SetCallback(void (*frameCallback)(BYTE* frame))
    {
        callback = frameCallback;
    }
    void SetOptions(WORD newOptions)
    {
        options = newOptions;
    }
    WORD GetOptions() const
    {
        return options;
    }
#ifndef CLIPPLAYER_LEGACY
    void SetTimerID(UINT id)
    {
        timerID = id;
    }
    int SetHWND(HWND window);
    HWND GetHWND() const
    {
        return hWnd;
    }
#endif

    // Level 0 to 65,535 on both channels, while the sound runs.
    void SetVolume(int level);
    int GetVolume();
    // One refill step of the audio ring; 1 when a buffer went to the device or the ring is full.
    int FillAudioBuffer();

    // The tick count that decides which frame is due; tests put a clock of their own in its
    // place. Null brings back GetTickCount.
    static void SetTickSource(DWORD (*tickCount)());

    void (*callback)(BYTE* frame) = nullptr; // per frame, and null at the end of play
    WORD options = 0;
    AVIFILEINFOA fileInfo;
    AVISTREAMINFOA videoInfo;
    PAVIFILE aviFile = nullptr;
    PAVISTREAM videoStream = nullptr;
    LONG videoFrames = 0;
    HWND hWnd = 0;
    std::unique_ptr<WindowDC> hDC; // held from open to Close when drawing into the window
#ifndef CLIPPLAYER_LEGACY
    paint::Image* pImage = nullptr; // the caller's
#endif
    UINT timerEvent = 0; // non-zero exactly while playing
    BITMAPINFOHEADER frameFormat;
    PGETFRAME getFrame = nullptr;
    LONG pos = 0;
    BYTE* pCurrentFrame = nullptr; // the decompressor's, valid until the next fetch
    LONG direction = 1; // only its sign counts
    LONG playTime = 0;
    DWORD lastTick = 0;
    float speed = 1.0f;
    CLIPPLAYER_SOUND CriticalSection waveCs; // taking and giving up the sound device
    // The ring's counters, read position and flag meet the device's notices on its own thread;
    // every refill step and every change of them happens under this lock.
    CLIPPLAYER_SOUND CriticalSection fillCs;
    CLIPPLAYER_SOUND ZynAviPlayer* pWhoIsPlayingSound = nullptr;
    CLIPPLAYER_SOUND HWAVEOUT hWav = nullptr;
    CLIPPLAYER_SOUND AVISTREAMINFOA audioInfo;
    CLIPPLAYER_SOUND PAVISTREAM audioStream = nullptr;
    CLIPPLAYER_SOUND LONG audioSamples = 0;
    CLIPPLAYER_SOUND LONG audioPos = 0;
    CLIPPLAYER_SOUND WAVEFORMATEX* pWaveFormat = nullptr;
    CLIPPLAYER_SOUND WAVEHDR waveHeader[AudioBufferCount] = {};
    CLIPPLAYER_SOUND BYTE audioBuffer[AudioBufferCount][AudioBufferBytes] = {};
    CLIPPLAYER_SOUND LONG preparedBuffers = 0;
    CLIPPLAYER_SOUND LONG writtenBuffers = 0;
    CLIPPLAYER_SOUND LONG nextFillBufferNo = 0;
    CLIPPLAYER_SOUND BOOL bAudioIsPlaying = FALSE;
    DWORD frameInterval = 0;
#ifndef CLIPPLAYER_LEGACY
    UINT timerID = 0; // 0 stands for DefaultTimerID

    // The frame size of the clip whose video stream any player of the process found last.
    static DWORD ResolutionWidth;
    static DWORD ResolutionHeight;
#endif

private:
    int OpenPath(HWND window, const std::filesystem::path& path);
    int RetrieveStreams();
    int PrepareAudioDevice();
    void ReleaseSound();
    void StartSound();
    void FetchFrame(LONG position);
    void DrawFrame();
    LONG AudioSampleAt(LONG clipTime);
    LONG ClipTimeOf(LONG frame) const;
    void KillPlayTimer();
    // What each build does its own way (BuildClipplayer.cpp, BuildClipplayerlegacy.cpp): the
    // timer id, what it notes of a clip's frame size, and drawing into a picture target
    // (DrawIntoPicture is false when the frame is not the picture's).
    UINT PlayTimerID() const;
    void NoteFrameSize();
    bool DrawsIntoPicture() const;
    bool DrawIntoPicture(const BITMAPINFOHEADER& header, BYTE* pixels);
    bool OwnsSound() const
    {
        return pWhoIsPlayingSound == this;
    }
    static void WaveOutNotice(HWAVEOUT device, UINT message, uintptr_t instance, uintptr_t param1, uintptr_t);
    void OnBufferDone();
};

#undef CLIPPLAYER_SOUND

CLIPPLAYER_END
