// The effects the camera path applies to every 1920x1080 frame when they are switched on:
// software brightness and contrast, then the mirror or turn the user chose.
#include "framebuffer/ZynFrameBuffer.h"

#include <benchmark/benchmark.h>

namespace {

void prepare(ZynFrameBuffer& frame)
{
    frame.Alloc(1920, 1080);
    for (DWORD i = 0; i < frame.header.biSizeImage; ++i)
        frame.bits[i] = BYTE(i * 13);
}

void BM_BrightnessContrast(benchmark::State& state)
{
    ZynFrameBuffer frame;
    prepare(frame);
    for (auto _ : state) {
        frame.AdjustBrightness(12);
        frame.AdjustContrast(20);
        benchmark::DoNotOptimize(frame.bits);
    }
}
BENCHMARK(BM_BrightnessContrast)->Unit(benchmark::kMillisecond);

void BM_FullChain(benchmark::State& state)
{
    ZynFrameBuffer frame;
    prepare(frame);
    for (auto _ : state) {
        frame.Alloc(1920, 1080); // unchanged size: free
        frame.AdjustBrightness(12);
        frame.AdjustContrast(20);
        frame.InvertColor();
        frame.Mirror(FALSE);
        frame.Rotate180();
        benchmark::DoNotOptimize(frame.bits);
    }
}
BENCHMARK(BM_FullChain)->Unit(benchmark::kMillisecond);

} // namespace
