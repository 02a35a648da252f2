#pragma once
// Wave-out: PCM sound played from buffers the caller owns, in the order they were written.
//
// A device is opened for one format. The caller prepares a header over its buffer, writes it,
// and gets it back marked WHDR_DONE with a WOM_DONE notice once it has played (or was reset).
// Every notice (WOM_OPEN, WOM_DONE, WOM_CLOSE) runs on the device's own wave-out thread, one at
// a time and in order; a notice may call any wave-out function of its own device, close
// included. The buffer and its header stay the caller's: they must live until they are done.
//
// Devices come from the machine's ALSA default output, or from the simulated device that tests
// select (audio/SimulatedWaveOut.h). A machine without sound gets MMSYSERR_NODRIVER from open.

#include "platform/base/WinTypes.h"

#include <cstdint>

#pragma pack(push, 1)
// The format block of a sound; cbSize extra bytes may follow it.
struct WAVEFORMATEX {
    WORD wFormatTag = 0;
    WORD nChannels = 0;
    DWORD nSamplesPerSec = 0;
    DWORD nAvgBytesPerSec = 0;
    WORD nBlockAlign = 0;
    WORD wBitsPerSample = 0;
    WORD cbSize = 0;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

inline constexpr WORD WAVE_FORMAT_PCM = 1;

// The format block of integer PCM.
inline WAVEFORMATEX PcmFormat(DWORD samplesPerSec, WORD channels, WORD bitsPerSample)
{
    WAVEFORMATEX f;
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = samplesPerSec;
    f.wBitsPerSample = bitsPerSample;
    f.nBlockAlign = WORD(channels * bitsPerSample / 8);
    f.nAvgBytesPerSec = samplesPerSec * f.nBlockAlign;
    return f;
}
inline constexpr WORD WAVE_FORMAT_IEEE_FLOAT = 3; // 32-bit float samples

struct WAVEHDR {
    char* lpData = nullptr;
    DWORD dwBufferLength = 0;
    DWORD dwBytesRecorded = 0;
    uintptr_t dwUser = 0;
    DWORD dwFlags = 0;
    DWORD dwLoops = 0;
    WAVEHDR* lpNext = nullptr;
    uintptr_t reserved = 0;
};

inline constexpr DWORD WHDR_DONE = 0x01;
inline constexpr DWORD WHDR_PREPARED = 0x02;
inline constexpr DWORD WHDR_INQUEUE = 0x10;

using MMRESULT = UINT;
inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_NOMEM = 7;
inline constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
inline constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT WAVERR_BADFORMAT = 32;
inline constexpr MMRESULT WAVERR_STILLPLAYING = 33;
inline constexpr MMRESULT WAVERR_UNPREPARED = 34;

// The default output; device 0 is the same device.
inline constexpr UINT WAVE_MAPPER = 0xFFFFFFFF;

// Notices; for WOM_DONE param1 is the WAVEHDR*.
inline constexpr UINT WOM_OPEN = 0x3BB;
inline constexpr UINT WOM_CLOSE = 0x3BC;
inline constexpr UINT WOM_DONE = 0x3BD;
inline constexpr UINT MM_WOM_OPEN = WOM_OPEN;
inline constexpr UINT MM_WOM_CLOSE = WOM_CLOSE;
inline constexpr UINT MM_WOM_DONE = WOM_DONE;

inline constexpr DWORD CALLBACK_NULL = 0x00000;
inline constexpr DWORD CALLBACK_FUNCTION = 0x30000;

struct WaveOutDevice;
using HWAVEOUT = WaveOutDevice*;

using WaveOutProc
    = void (*)(HWAVEOUT device, UINT message, uintptr_t instance, uintptr_t param1, uintptr_t param2);

// Opens deviceId (WAVE_MAPPER or 0) for format: PCM of 8, 16, 24 or 32 bits or 32-bit float,
// 1 to 8 channels, 1,000 to 384,000 frames a second, nBlockAlign = channels x bytes a sample.
// With CALLBACK_FUNCTION, callback gets every notice with instance. WAVERR_BADFORMAT for a
// format outside these, MMSYSERR_NODRIVER when the machine has no usable output.
MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, WaveOutProc callback,
    uintptr_t instance, DWORD flags);
// WAVERR_STILLPLAYING while a written buffer is not done; else WOM_CLOSE is the last notice and
// the handle is gone when it returns (or, called from a notice, once that notice returns).
MMRESULT waveOutClose(HWAVEOUT device);

MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
// WAVERR_STILLPLAYING while the buffer is queued.
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
// Queues a prepared buffer behind the others (WAVERR_UNPREPARED when it is not prepared).
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT headerSize);

// Holds playback where it is; a paused device still takes writes.
MMRESULT waveOutPause(HWAVEOUT device);
MMRESULT waveOutRestart(HWAVEOUT device);
// Stops playback: every queued buffer comes back done (unplayed), the position goes back to 0
// and a paused device is no longer paused.
MMRESULT waveOutReset(HWAVEOUT device);

// Bytes played since open or the last reset.
MMRESULT waveOutGetPosition(HWAVEOUT device, uint64_t* playedBytes);

// Level of the device: left channel in the low word, right in the high word, 0xFFFF = full.
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);
MMRESULT waveOutGetVolume(HWAVEOUT device, DWORD* volume);

namespace audio {
// The program's own output level, over every device it opens (as the devices' levels, 0xFFFF
// a channel = full); the desktop's volume is never touched. Full at start.
void SetOutputGain(DWORD volume);
DWORD OutputGain();
} // namespace audio
