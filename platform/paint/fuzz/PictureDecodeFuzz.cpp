// Outside picture bytes through the layer's decoder: whatever comes in, a picture within the
// size bound or a failed one, and either draws without harm.

#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/ImageCodec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto image = paint::Image::FromBytes(data, size);
    if (image->GetLastStatus() != paint::Ok)
        return 0;
    if (image->GetWidth() == 0 || image->GetWidth() > unsigned(paint::kMaxDecodedSide)
        || image->GetHeight() > unsigned(paint::kMaxDecodedSide))
        std::abort();
    paint::Bitmap target(8, 8);
    paint::Graphics(&target).DrawImage(image.get(), paint::RectF(0, 0, 8, 8));
    return 0;
}
