/*
 * Replaces or fills a sound's bytes; the counts change with the store, because CopyBuffer takes
 * the length it clears and fills from their product.
 */
#include "canvas/media/CWaveBuffer.h"

#include <algorithm>
#include <cstring>

void CWaveBuffer::SetBuffer(std::unique_ptr<BYTE[]> newData, int32_t count, int32_t blockSize)
{
    data = std::move(newData);
    sampleCount = data ? std::max(count, 0) : 0;
    sampleSize = data ? std::max(blockSize, 0) : 0;
}

void CWaveBuffer::SetNumSamples(int32_t count, int32_t blockSize)
{
    count = std::max(count, 0);
    blockSize = std::max(blockSize, 0);
    // Allocated before the counts change, so a failed allocation leaves the old store and its
    // counts intact.
    data = std::make_unique_for_overwrite<BYTE[]>(size_t(count) * size_t(blockSize));
    sampleCount = count;
    sampleSize = blockSize;
}

void CWaveBuffer::CopyBuffer(const BYTE* source, int32_t count, int32_t blockSize)
{
    if (!data)
        SetNumSamples(count, blockSize);
    const size_t length = GetByteLength();
    if (length == 0)
        return;
    std::memset(data.get(), 0, length);
    if (!source || count <= 0 || blockSize <= 0)
        return;
    // Counted in bytes, so that a source of another block size never runs past the store.
    const size_t copied = std::min(length, size_t(count) * size_t(blockSize));
    // An existing store of 10 blocks of 4 bytes given 6 such blocks takes 24 bytes and keeps 16
    // zero bytes behind them.
    std::memcpy(data.get(), source, copied);
}
