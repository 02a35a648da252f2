// The status block arrives from the camera, so its parser must take any bytes of any length.
// Input: a feature mask (4 bytes, little-endian), the protocol version (1 byte), the block.

#include "camera/sdk/DocCamConfig.h"
#include "camera/sdk/StatusBlock.h"
#include "platform/base/ByteOrder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const DWORD feature = readLE32(data);
    DocCamConfig cache;
    cache.m_version = data[4];
    parseStatusBlock(data + 5, size - 5, feature, cache);
    return 0;
}
