// The per-frame work of the camera frame path on 1920x1080 frames, next to the bare step
// doing the same work in the same run: MJPEG (4:2:2) decoded into the frame buffer against
// libjpeg-turbo's own decode to bottom-up BGR; the effects chain against two plain passes
// over the frame's bytes. YUY2 keeps our own tables (libyuv's constants give other bytes);
// its conversion alone stands beside libyuv's row functions doing the same, row by row into
// the bottom-up frame: YUY2ToARGBRow (AVX2, as ours) and the packing to 24-bit pixels, and
// should stay within 1.3 times them; libyuv's whole-frame conversion through a 32-bit frame
// is shown too. The counter
// "cpu_at_30fps_pct" is the share of one core the frame costs at 30 frames per second.
#include "camera/sdk/DocCamConfig.h"
#include "framebuffer/ZynFrameBuffer.h"
#include "platform/testing/MjpegEncoder.h"
#include "whiteboard/camera/frames/LiveFrames.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <ctime>
#include <libyuv.h>
#include <libyuv/row.h>
#include <turbojpeg.h>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

const std::vector<uint8_t>& mjpeg()
{
    static const std::vector<uint8_t> encoded = encodeCameraMjpeg(kWidth, kHeight);
    return encoded;
}

const std::vector<uint8_t>& yuy2()
{
    static const std::vector<uint8_t> frame = busyYuy2Frame(kWidth, kHeight);
    return frame;
}

DocCamConfig camera(bool effects)
{
    DocCamConfig c;
    c.m_model = 10; // a model that takes the software effects
    c.m_zoomSize = 100;
    // The neutral settings, which leave the frame as it came.
    c.m_brightness = 50;
    c.m_contrast = 75;
    if (effects) {
        c.m_brightness = 60;
        c.m_contrast = 90;
        c.m_mirror = 1;
        c.m_rotate = 1;
    }
    return c;
}

// Started before the loop; afterwards the share of one core at 30 frames per second.
class CpuShare {
public:
    explicit CpuShare(benchmark::State& state)
        : state_(state)
        , start_(std::clock())
    {
    }
    ~CpuShare()
    {
        const double seconds = double(std::clock() - start_) / CLOCKS_PER_SEC;
        if (state_.iterations())
            state_.counters["cpu_at_30fps_pct"] = 100.0 * 30.0 * seconds / double(state_.iterations());
    }

private:
    benchmark::State& state_;
    std::clock_t start_;
};

void framePath(benchmark::State& state, bool jpeg, bool effects)
{
    ZynFrameBuffer frame;
    const DocCamConfig c = camera(effects);
    const ZoomCamera current;
    CpuShare share(state);
    for (auto _ : state) {
        bool ok = jpeg ? DecodeJpegFrameIjl(frame, mjpeg().data(), int(mjpeg().size()))
                       : ConvertYuy2ToFrameBuffer(yuy2().data(), frame, kWidth, kHeight, int(yuy2().size()));
        if (!ok)
            state.SkipWithError("decode failed");
        ApplyFrameEffects(c, frame, 0, TRUE, FALSE);
        RECT zoom{};
        ComputeDigitalZoomRect(c, current, zoom, frame);
        benchmark::DoNotOptimize(zoom);
    }
}

void BM_PathMjpeg(benchmark::State& state)
{
    framePath(state, true, state.range(0) != 0);
}
BENCHMARK(BM_PathMjpeg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PathYuy2(benchmark::State& state)
{
    framePath(state, false, state.range(0) != 0);
}
BENCHMARK(BM_PathYuy2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ConvertYuy2(benchmark::State& state)
{
    ZynFrameBuffer frame;
    CpuShare share(state);
    for (auto _ : state) {
        if (!ConvertYuy2ToFrameBuffer(yuy2().data(), frame, kWidth, kHeight, int(yuy2().size())))
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(frame.GetBits());
    }
}
BENCHMARK(BM_ConvertYuy2)->Unit(benchmark::kMillisecond);

void BM_BareLibyuvRowsYuy2ToRgb24(benchmark::State& state)
{
    if (!libyuv::TestCpuFlag(libyuv::kCpuHasAVX2)) {
        state.SkipWithError("no AVX2");
        return;
    }
    ZynFrameBuffer frame;
    frame.Alloc(kWidth, kHeight);
    std::vector<uint8_t> row(size_t(kWidth) * 4);
    CpuShare share(state);
    for (auto _ : state) {
        for (int r = 0; r < kHeight; ++r) {
            libyuv::YUY2ToARGBRow_AVX2(
                yuy2().data() + size_t(r) * kWidth * 2, row.data(), &libyuv::kYuvI601Constants, kWidth);
            libyuv::ARGBToRGB24(
                row.data(), 0, frame.GetBits() + size_t(kHeight - 1 - r) * frame.stride, 0, kWidth, 1);
        }
        benchmark::DoNotOptimize(frame.GetBits());
    }
}
BENCHMARK(BM_BareLibyuvRowsYuy2ToRgb24)->Unit(benchmark::kMillisecond);

void BM_BareLibyuvYuy2ToRgb24(benchmark::State& state)
{
    std::vector<uint8_t> argb(size_t(kWidth) * kHeight * 4);
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    CpuShare share(state);
    for (auto _ : state) {
        // A negative height turns the picture bottom-up, as the frame buffer keeps it.
        if (libyuv::YUY2ToARGB(yuy2().data(), kWidth * 2, argb.data(), kWidth * 4, kWidth, -kHeight) != 0
            || libyuv::ARGBToRGB24(argb.data(), kWidth * 4, rgb.data(), kWidth * 3, kWidth, kHeight) != 0)
            state.SkipWithError("libyuv failed");
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(BM_BareLibyuvYuy2ToRgb24)->Unit(benchmark::kMillisecond);

void BM_BareTurboJpegToBgr(benchmark::State& state)
{
    tjhandle handle = tjInitDecompress();
    const int stride = (kWidth * 3 + 3) & ~3;
    std::vector<uint8_t> out(size_t(stride) * kHeight);
    CpuShare share(state);
    for (auto _ : state) {
        if (tjDecompress2(handle, mjpeg().data(), mjpeg().size(), out.data(), kWidth, stride, kHeight,
                TJPF_BGR, TJFLAG_BOTTOMUP)
            != 0)
            state.SkipWithError(tjGetErrorStr());
        benchmark::DoNotOptimize(out.data());
    }
    tjDestroy(handle);
}
BENCHMARK(BM_BareTurboJpegToBgr)->Unit(benchmark::kMillisecond);

void BM_EffectsChain(benchmark::State& state)
{
    ZynFrameBuffer frame;
    ConvertYuy2ToFrameBuffer(yuy2().data(), frame, kWidth, kHeight, int(yuy2().size()));
    const DocCamConfig c = camera(true);
    for (auto _ : state) {
        ApplyFrameEffects(c, frame, 0, TRUE, FALSE);
        benchmark::DoNotOptimize(frame.GetBits());
    }
}
BENCHMARK(BM_EffectsChain)->Unit(benchmark::kMillisecond);

void BM_BareTwoPasses(benchmark::State& state)
{
    ZynFrameBuffer frame, other;
    frame.Alloc(kWidth, kHeight);
    other.Alloc(kWidth, kHeight);
    for (auto _ : state) {
        std::memcpy(other.GetBits(), frame.GetBits(), frame.header.biSizeImage);
        std::memcpy(frame.GetBits(), other.GetBits(), frame.header.biSizeImage);
        benchmark::DoNotOptimize(frame.GetBits());
    }
}
BENCHMARK(BM_BareTwoPasses)->Unit(benchmark::kMillisecond);

} // namespace
