// Camera frames are outside input: any bytes decode to a result, and the decoder writes nothing
// outside the output buffer it is given. The first two bytes (little-endian) give that buffer's
// size in units of 4 bytes, so that frames meet buffers too small for them as well; the buffer
// is its own heap block, so that the address sanitizer sees any write past it.
#include "drivers/bulkcamdrv/jpeg/JpegDecoder.h"
#include "platform/base/ByteOrder.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t capacity = size_t(readLE16(data)) * 4;
    auto planes = std::make_unique<uint8_t[]>(capacity);
    // A decoder of its own for each input, so that a finding replays alone.
    JpegDecoder* decoder = JpegDecoderCreate();
    if (decoder == nullptr)
        return 0;
    JpegLoadDefaultQuantTables(decoder);
    JpegLoadDefaultHuffmanTables(decoder);
    size_t decoded = 0;
    const bool ok = JpegDecode(decoder, data + 2, size - 2, planes.get(), capacity, &decoded);
    if (decoded > capacity || (ok && decoder->error != JpegErrorNone))
        __builtin_trap();
    JpegDecoderDestroy(decoder);
    return 0;
}
