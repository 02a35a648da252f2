// The bulk camera driver's integer JPEG decoder on 4:2:2 camera frames of 1024x768 and
// 1280x960 coded with the standard tables, timed in the same loop as libjpeg-turbo's
// tjDecompressToYUV2 on the same frame into the same planes. The ratio of the two (counter
// "ratio", the driver's time over libjpeg-turbo's) should stay at most 4: the driver has no
// floating point and no vector code, libjpeg-turbo has both.
#include "drivers/bulkcamdrv/jpeg/JpegDecoder.h"
#include "platform/testing/MjpegEncoder.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <turbojpeg.h>
#include <vector>

namespace {

double seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DriverDecoderAgainstTurbojpeg(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const std::vector<uint8_t> frame = encodeBusyCameraMjpeg(width, height);
    std::vector<uint8_t> planes(size_t(width) * height * 2);
    JpegDecoder* decoder = JpegDecoderCreate();
    JpegLoadDefaultQuantTables(decoder);
    JpegLoadDefaultHuffmanTables(decoder);
    tjhandle turbo = tjInitDecompress();
    double driver = 0;
    double reference = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (tjDecompressToYUV2(turbo, frame.data(), frame.size(), planes.data(), width, 1, height, 0) != 0)
            state.SkipWithError("libjpeg-turbo refused the frame");
        benchmark::DoNotOptimize(planes.data());
        reference += seconds(start);

        start = std::chrono::steady_clock::now();
        size_t decoded = 0;
        if (!JpegDecode(decoder, frame.data(), frame.size(), planes.data(), planes.size(), &decoded))
            state.SkipWithError("the driver's decoder failed");
        benchmark::DoNotOptimize(planes.data());
        driver += seconds(start);
    }
    const double iterations = double(state.iterations());
    state.counters["driver_ms"] = 1000 * driver / iterations;
    state.counters["turbojpeg_ms"] = 1000 * reference / iterations;
    state.counters["ratio"] = reference > 0 ? driver / reference : 0;
    tjDestroy(turbo);
    JpegDecoderDestroy(decoder);
}
BENCHMARK(BM_DriverDecoderAgainstTurbojpeg)
    ->Args({1024, 768})
    ->Args({1280, 960})
    ->Unit(benchmark::kMillisecond);

} // namespace
