#pragma once
// The sample store of a sound: sampleCount blocks of sampleSize bytes each.

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <memory>

class CWaveBuffer {
public:
    CWaveBuffer() = default;
    virtual ~CWaveBuffer() = default;
    CWaveBuffer(const CWaveBuffer&) = delete;
    CWaveBuffer& operator=(const CWaveBuffer&) = delete;

    // Takes ownership of data, count blocks of blockSize bytes; the old store is freed.
    void SetBuffer(std::unique_ptr<BYTE[]> data, int32_t count, int32_t blockSize);
    // A store of count blocks whose contents are undefined.
    void SetNumSamples(int32_t count, int32_t blockSize);
    // Allocates count blocks when empty, zero-fills the whole store and copies as many of the
    // source's blocks as fit.
    void CopyBuffer(const BYTE* source, int32_t count, int32_t blockSize);

    BYTE* GetBuffer() const { return data.get(); }
    int32_t GetNumSamples() const { return sampleCount; }
    // sampleCount x sampleSize.
    size_t GetByteLength() const { return size_t(sampleCount) * size_t(sampleSize); }

private:
    int32_t sampleSize = 0;
    std::unique_ptr<BYTE[]> data;
    int32_t sampleCount = 0;
};
