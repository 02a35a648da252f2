// The TWAIN source's frame conversions on 1280x960 camera frames, next to the bare library doing
// the same work in the same run: YUY2 through the source's 16.16 tables against libyuv's
// YUY2ToARGB with the drop to 24-bit pixels (RGB24, bottom-up through a negative height), bound 2
// (table look-ups per pixel against vector code); the JPEG decode into the frame buffer against
// a bare tjDecompress2 into bottom-up BGR of the same frame, bound 1.3.
#include "framebuffer/ZynFrameBuffer.h"
#include "platform/testing/MjpegEncoder.h"
#include "twain/FrameConversions.h"

#include <benchmark/benchmark.h>
#include <libyuv.h>
#include <turbojpeg.h>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 960;

const std::vector<uint8_t>& jpeg()
{
    static const std::vector<uint8_t> encoded = encodeCameraMjpeg(kWidth, kHeight);
    return encoded;
}

const std::vector<uint8_t>& yuy2()
{
    static const std::vector<uint8_t> frame = busyYuy2Frame(kWidth, kHeight);
    return frame;
}

void BM_TwainYuy2(benchmark::State& state)
{
    ZynFrameBuffer frame;
    const std::vector<uint8_t>& in = yuy2();
    for (auto _ : state)
        benchmark::DoNotOptimize(zynConvertYUY2ToBuffer(&frame, in.data(), kWidth, kHeight, int(in.size())));
}
BENCHMARK(BM_TwainYuy2)->Unit(benchmark::kMillisecond);

void BM_BareLibyuvYuy2(benchmark::State& state)
{
    const std::vector<uint8_t>& in = yuy2();
    std::vector<uint8_t> argb(size_t(kWidth) * kHeight * 4);
    const int stride = (kWidth * 3 + 3) & ~3;
    std::vector<uint8_t> bgr(size_t(stride) * kHeight);
    for (auto _ : state) {
        libyuv::YUY2ToARGB(in.data(), kWidth * 2, argb.data(), kWidth * 4, kWidth, kHeight);
        // Bottom-up 24-bit rows, as the frame buffer keeps them.
        libyuv::ARGBToRGB24(argb.data(), kWidth * 4, bgr.data(), stride, kWidth, -kHeight);
        benchmark::DoNotOptimize(bgr.data());
    }
}
BENCHMARK(BM_BareLibyuvYuy2)->Unit(benchmark::kMillisecond);

void BM_TwainJpeg(benchmark::State& state)
{
    ZynFrameBuffer frame;
    std::vector<uint8_t> in = jpeg();
    for (auto _ : state)
        benchmark::DoNotOptimize(zynDecodeJpegToBuffer(&frame, in.data(), int(in.size())));
}
BENCHMARK(BM_TwainJpeg)->Unit(benchmark::kMillisecond);

void BM_BareTurboJpegBottomUp(benchmark::State& state)
{
    const std::vector<uint8_t>& in = jpeg();
    const int stride = (kWidth * 3 + 3) & ~3;
    std::vector<uint8_t> bgr(size_t(stride) * kHeight);
    tjhandle handle = tjInitDecompress();
    for (auto _ : state)
        benchmark::DoNotOptimize(tjDecompress2(handle, in.data(), static_cast<unsigned long>(in.size()),
            bgr.data(), kWidth, stride, kHeight, TJPF_BGR, TJFLAG_BOTTOMUP));
    tjDestroy(handle);
}
BENCHMARK(BM_BareTurboJpegBottomUp)->Unit(benchmark::kMillisecond);

} // namespace
