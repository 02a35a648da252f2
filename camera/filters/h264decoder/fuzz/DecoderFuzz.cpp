// Camera samples in, whatever their bytes: each input is split into samples at its 0xFF 0xFF
// 0xFF 0xFF marks and fed to the decoder. One decoder serves the whole run, each input
// continuing the stream of the one before, as a camera's stream goes on: binding a new codec
// for every input (a sample at time 0 restarts the stream) takes about 10 ms under the
// sanitizers, for fresh pages of the codec's context, and held the run to 90 inputs a second.
// Every 1,000th input starts a new stream, so that restarts are fuzzed too.

#include "camera/filters/h264decoder/H264Decoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Lives to the end of the process.
h264decoder::Decoder* sharedDecoder()
{
    static h264decoder::Decoder* const decoder = [] {
        void* created = nullptr;
        if (h264decoder::GetClassObject(h264decoder::kClassId, &created) != h264decoder::kOk)
            return static_cast<h264decoder::Decoder*>(nullptr);
        auto* made = static_cast<h264decoder::Decoder*>(created);
        h264decoder::MediaType type;
        type.subtype = type.compression = h264decoder::kWavc;
        type.width = kWidth;
        type.height = kHeight;
        made->SetInputType(type, 1, nullptr);
        h264decoder::MediaType output;
        if (made->GetMediaType(0, &output) == h264decoder::kOk)
            made->SetOutputType(output);
        return made;
    }();
    return decoder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    h264decoder::Decoder* decoder = sharedDecoder();
    if (!decoder)
        return 0;
    static int64_t inputs = 0;
    static int64_t nextTime = 0;
    if (inputs++ % 1000 == 0)
        nextTime = 0;
    std::vector<uint8_t> picture(size_t(kWidth) * kHeight * 2);
    int64_t& time = nextTime;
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
    return 0;
}
