// The bulk camera driver's frame processing of a 1024x768 camera JPEG frame (4:2:2, the
// standard tables) into its YUY2 640x480 and 320x240 formats (the middle of the picture, the
// second at every second pair and row): the driver's integer decoder, cut and interleave,
// timed in the same loop as libjpeg-turbo's tjDecompressToYUV2 of the same frame followed by
// libyuv's I422Scale of the same middle (no filtering, as the driver keeps pairs and rows) and
// I422ToYUY2. The ratio of the two (counter "ratio", the driver's time over the libraries')
// should stay at most 4: the driver has no floating point and no vector code.
#include "drivers/bulkcamdrv/minidriver/Minidriver.h"
#include "platform/ks/KsGuids.h"
#include "platform/testing/MjpegEncoder.h"
#include "platform/wdm/Kernel.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <libyuv/planar_functions.h>
#include <libyuv/scale.h>
#include <turbojpeg.h>
#include <vector>

namespace {

double seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A camera context with the scaled YUY2 format of that size open, as at allocate bandwidth.
void openScaledFormat(bulkcam::CameraContext& camera, ULONG width, ULONG height)
{
    camera.formats[0] = {bulkcam::KindYuy2, USHORT(width), USHORT(height), 0, 1, 1};
    camera.formatCount = 1;
    camera.openFormatIndex = 0;
    camera.streamFourcc = KsFourcc('Y', 'U', 'Y', '2');
    camera.streamWidth = 1024;
    camera.streamHeight = 768;
    camera.outputWidth = width;
    camera.outputHeight = height;
    KeInitializeMutex(&camera.decoderMutex, 0);
    KeInitializeMutex(&camera.stillMutex, 0);
    bulkcam::AllocateFrameBuffers(camera, &camera.formats[0]);
}

void BM_DriverFramesAgainstTurbojpegAndLibyuv(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    wdm::Kernel kernel;
    auto camera = std::make_unique<bulkcam::CameraContext>();
    openScaledFormat(*camera, ULONG(width), ULONG(height));
    const std::vector<uint8_t> jpeg = encodeBusyCameraMjpeg(1024, 768);
    std::vector<uint8_t> header(64, 0);
    std::vector<uint8_t> frame(std::max<size_t>(jpeg.size(), size_t(width) * height * 2));
    // libjpeg-turbo's and libyuv's side: the planes of the whole picture, the cut and scaled
    // planes, the YUY2 picture.
    std::vector<uint8_t> planes(1024 * 768 * 2), scaled(size_t(width) * height * 2), yuy2(scaled.size());
    tjhandle turbo = tjInitDecompress();
    double driver = 0, reference = 0;
    // The middle the scaled formats keep: 640 x 480 from (192, 144).
    const int left = 192, top = 144;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (tjDecompressToYUV2(turbo, jpeg.data(), jpeg.size(), planes.data(), 1024, 1, 768, 0) != 0)
            state.SkipWithError("libjpeg-turbo refused the frame");
        const uint8_t* y = planes.data();
        const uint8_t* u = y + 1024 * 768;
        const uint8_t* v = u + 512 * 768;
        uint8_t* sy = scaled.data();
        uint8_t* su = sy + width * height;
        uint8_t* sv = su + width / 2 * height;
        libyuv::I422Scale(y + top * 1024 + left, 1024, u + top * 512 + left / 2, 512,
            v + top * 512 + left / 2, 512, 640, 480, sy, width, su, width / 2, sv, width / 2, width, height,
            libyuv::kFilterNone);
        libyuv::I422ToYUY2(sy, width, su, width / 2, sv, width / 2, yuy2.data(), width * 2, width, height);
        benchmark::DoNotOptimize(yuy2.data());
        reference += seconds(start);

        start = std::chrono::steady_clock::now();
        std::memcpy(frame.data(), jpeg.data(), jpeg.size());
        ULONG bytes = 0;
        bulkcam::ProcessRawFrame(
            *camera, frame.data(), ULONG(frame.size()), header.data(), ULONG(jpeg.size()), &bytes);
        if (bytes != ULONG(width) * ULONG(height) * 2)
            state.SkipWithError("the driver dropped the frame");
        benchmark::DoNotOptimize(frame.data());
        driver += seconds(start);
    }
    const double iterations = double(state.iterations());
    state.counters["driver_ms"] = 1000 * driver / iterations;
    state.counters["libraries_ms"] = 1000 * reference / iterations;
    state.counters["ratio"] = reference > 0 ? driver / reference : 0;
    tjDestroy(turbo);
    bulkcam::FreeFrameBuffers(*camera);
}
BENCHMARK(BM_DriverFramesAgainstTurbojpegAndLibyuv)
    ->Args({640, 480})
    ->Args({320, 240})
    ->Unit(benchmark::kMillisecond);

} // namespace
