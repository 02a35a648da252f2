// Media files are outside input: opening and decoding any bytes ends in a result, never a fault.
#include "platform/media/MediaFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HRESULT result = S_OK;
    auto file = media::MediaFile::OpenMemory(data, size, size % 2 ? 32 : 24, &result);
    if (!file)
        return 0;
    media::MediaSample sample;
    for (int i = 0; i < 500 && file->NextSample(&sample, &result); ++i) {
        if (sample.output >= file->Outputs().size()
            || sample.bytes.size() > file->Outputs()[sample.output].maxSampleSize)
            __builtin_trap();
    }
    return 0;
}
