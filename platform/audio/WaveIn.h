#pragma once
// Wave-in: PCM sound captured into buffers the caller owns, filled in the order they were
// added. A filled buffer comes back marked WHDR_DONE, with dwBytesRecorded set, in a
// WIM_DATA notice on the device's own capture thread; a notice may add the buffer again.
// Stop returns the buffer being filled with what it holds; reset returns every buffer.
//
// Devices are the machine's ALSA default capture, or those of the simulated input that
// tests select (SimulatedAudioInput.h). When the device goes away mid-capture, the buffers
// come back with what they hold and a WIM_LOST notice follows; the device takes no more.

#include "platform/audio/WaveOut.h"

#include <string>

inline constexpr UINT WIM_OPEN = 0x3BE;
inline constexpr UINT WIM_CLOSE = 0x3BF;
inline constexpr UINT WIM_DATA = 0x3C0;
// Ours: the capture device went away.
inline constexpr UINT WIM_LOST = 0x3C1;

// The mapper may convert the device's own format to the one asked for.
inline constexpr DWORD WAVE_MAPPED = 0x0004;

struct WaveInDevice;
using HWAVEIN = WaveInDevice*;

using WaveInProc
    = void (*)(HWAVEIN device, UINT message, uintptr_t instance, uintptr_t param1, uintptr_t param2);

UINT waveInGetNumDevs();
// The device's name (the product name of its capabilities); empty for an id out of range.
std::u16string waveInGetDeviceName(UINT deviceId);

// deviceId: WAVE_MAPPER or 0 .. waveInGetNumDevs() - 1. 16-bit PCM, 1 or 2 channels,
// 8,000 to 48,000 frames a second. MMSYSERR_NODRIVER without a capture device.
MMRESULT waveInOpen(HWAVEIN* device, UINT deviceId, const WAVEFORMATEX* format, WaveInProc callback,
    uintptr_t instance, DWORD flags);
// WAVERR_STILLPLAYING while buffers are queued; WIM_CLOSE is the last notice.
MMRESULT waveInClose(HWAVEIN device);
MMRESULT waveInPrepareHeader(HWAVEIN device, WAVEHDR* header, UINT headerSize);
MMRESULT waveInUnprepareHeader(HWAVEIN device, WAVEHDR* header, UINT headerSize);
MMRESULT waveInAddBuffer(HWAVEIN device, WAVEHDR* header, UINT headerSize);
MMRESULT waveInStart(HWAVEIN device);
MMRESULT waveInStop(HWAVEIN device);
MMRESULT waveInReset(HWAVEIN device);
