// Feeds arbitrary bytes through the header walk and, when it finds a size, the decoder.
#include "support/jpeg/Jpegdecode.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Jpegdecode decoder;
    if (decoder.initFFmpeg() != 0 || size > (1u << 22))
        return 0;
    int width = 0, height = 0;
    if (!decoder.getJPEGSize(data, int(size), &width, &height))
        return 0;
    if (width <= 0 || height <= 0 || int64_t(width) * height > 4096 * 4096)
        return 0;
    unsigned char* picture = nullptr;
    if (decoder.decodeImage(data, int(size), &picture, width, height)) {
        volatile unsigned char sink = picture[size_t(width) * height * 3 - 1];
        (void)sink;
        std::free(picture);
    }
    return 0;
}
