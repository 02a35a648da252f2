/*
 * Holds only the id of the device to open, WAVE_MAPPER unless the caller names another; it opens
 * nothing itself.
 */
#pragma once
// The wave-out device a player opens.

#include "platform/audio/WaveOut.h"

class CWaveDevice {
public:
    explicit CWaveDevice(UINT id = WAVE_MAPPER)
        : deviceId(id)
    {
    }
    CWaveDevice(const CWaveDevice&) = default;
    CWaveDevice& operator=(const CWaveDevice&) = default;
    virtual ~CWaveDevice() = default;

    UINT GetDevice() const { return deviceId; }

private:
    UINT deviceId;
};
