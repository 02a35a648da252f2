// Camera samples in, whatever their bytes: each input is split into samples at its 0xFF 0xFF
// 0xFF 0xFF marks and fed to one decoder, the first sample at time 0.

#include "camera/filters/h264decoder/H264Decoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int kWidth = 64;
    constexpr int kHeight = 48;
    void* created = nullptr;
    if (h264decoder::GetClassObject(h264decoder::kClassId, &created) != h264decoder::kOk)
        return 0;
    auto* decoder = static_cast<h264decoder::Decoder*>(created);
    h264decoder::MediaType type;
    type.subtype = type.compression = h264decoder::kWavc;
    type.width = kWidth;
    type.height = kHeight;
    decoder->SetInputType(type, 1, nullptr);
    h264decoder::MediaType output;
    if (decoder->GetMediaType(0, &output) == h264decoder::kOk)
        decoder->SetOutputType(output);
    std::vector<uint8_t> picture(size_t(kWidth) * kHeight * 2);
    int64_t time = 0;
    size_t begin = 0;
    for (size_t i = 0; i <= size; ++i) {
        const bool mark = i + 4 <= size && data[i] == 0xFF && data[i + 1] == 0xFF && data[i + 2] == 0xFF
            && data[i + 3] == 0xFF;
        if (i < size && !mark)
            continue;
        h264decoder::InputSample in{data + begin, i - begin, true, time, time + 1};
        h264decoder::OutputSample out{picture.data(), picture.size()};
        decoder->Transform(in, out);
        ++time;
        begin = i + 4;
        i += 3;
    }
    decoder->Release();
    return 0;
}
