// The tray launcher's screen recorder writing 3,000 screen frames of 1024 x 768 at each of its
// sizes (SVGA, VGA and XGA, the last unscaled), one frame every 33 ms of a manual clock, next to
// the bare path of the same frames in the same run: libyuv's ARGBScale (no filter) to the size,
// then a bare libavcodec MPEG-4 encode and AVI mux.
//
// "ratio" is the recorder's CPU time per frame (scaling, colour conversion, encoding, writing)
// against the bare path's and should stay at most 1.5. "dropped" counts frames handed to the
// recorder that are not in the file, which must stay 0.

#include "bench/recorder/BareMpeg4Avi.h"
#include "framebuffer/ZynFrameBuffer.h"
#include "platform/testing/MediaProbe.h"
#include "tray/CVideoPanel.h"

#include <benchmark/benchmark.h>
#include <ctime>
#include <filesystem>
#include <libyuv.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kScreenWidth = 1024, kScreenHeight = 768;
constexpr int kFrames = 3000;
constexpr int kPictures = 16;
constexpr DWORD kIntervalMs = 33;

// Screen-like pictures: flat areas with a moving band, 32-bit top-down.
std::vector<std::vector<uint8_t>> screenPictures()
{
    std::vector<std::vector<uint8_t>> pictures(kPictures);
    for (int n = 0; n < kPictures; ++n) {
        auto& p = pictures[size_t(n)];
        p.resize(size_t(kScreenWidth) * kScreenHeight * 4);
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                uint8_t* px = &p[(size_t(y) * kScreenWidth + size_t(x)) * 4];
                const bool band = (x + n * 24) % 256 < 40;
                px[0] = band ? 40 : uint8_t(200 + y / 64);
                px[1] = band ? 90 : 220;
                px[2] = band ? 200 : uint8_t(230 - x / 128);
                px[3] = 255;
            }
    }
    return pictures;
}

// The picture as the recording picture holds it: 24-bit, rows bottom-up.
void toRecordingPicture(const std::vector<uint8_t>& argb, ZynFrameBuffer& picture)
{
    for (int y = 0; y < kScreenHeight; ++y) {
        const uint8_t* from = &argb[size_t(y) * kScreenWidth * 4];
        uint8_t* to = picture.GetBits() + ptrdiff_t(kScreenHeight - 1 - y) * picture.stride;
        for (int x = 0; x < kScreenWidth; ++x) {
            to[x * 3] = from[x * 4];
            to[x * 3 + 1] = from[x * 4 + 1];
            to[x * 3 + 2] = from[x * 4 + 2];
        }
    }
}

// ARGBScale to the size, ARGBToI420, MPEG-4 (key frame every 10, fixed quantiser as the
// writer uses) and AVI mux; the CPU seconds of the loop.
double bareScaleEncodeAndMux(
    const std::vector<std::vector<uint8_t>>& pictures, int w, int h, const std::filesystem::path& path)
{
    BareMpeg4Avi writer(path, w, h, int(kIntervalMs));
    if (!writer.Opened())
        return 0;
    std::vector<uint8_t> sized(size_t(w) * h * 4);
    const double start = cpuSeconds();
    for (int i = 0; i < kFrames; ++i) {
        const auto& from = pictures[size_t(i % kPictures)];
        const uint8_t* argb = from.data();
        if (w != kScreenWidth || h != kScreenHeight) {
            libyuv::ARGBScale(from.data(), kScreenWidth * 4, kScreenWidth, kScreenHeight, sized.data(), w * 4,
                w, h, libyuv::kFilterNone);
            argb = sized.data();
        }
        AVFrame* picture = writer.Picture();
        libyuv::ARGBToI420(argb, w * 4, picture->data[0], picture->linesize[0], picture->data[1],
            picture->linesize[1], picture->data[2], picture->linesize[2], w, h);
        writer.Write(i);
    }
    writer.Finish();
    return cpuSeconds() - start;
}

void BM_TrayRecorder(benchmark::State& state)
{
    const auto size = PanelRecorder::Size(state.range(0));
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("tray-recorder-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto pictures = screenPictures();
    for (auto _ : state) {
        CriticalSection lock;
        ZynFrameBuffer picture;
        picture.Alloc(kScreenWidth, kScreenHeight);
        DWORD clock = 0;
        tray::CVideoPanel recorder(tray::CVideoPanel::Links{
            lock, picture, [&] { return clock; }, [] {}, [] { return std::nullopt; }});
        recorder.SetSound(false);
        recorder.SetOutputSize(size);
        const auto path = folder / "screen.avi";
        recorder.StartRecordingAt(path);
        double recorderCpu = 0;
        for (int i = 0; i < kFrames; ++i) {
            clock = DWORD(i) * kIntervalMs;
            // The grab is the pacing tick's, not the recorder's: it stays outside the figure.
            toRecordingPicture(pictures[size_t(i % kPictures)], picture);
            const double before = cpuSeconds();
            {
                CriticalSectionGuard guard(lock);
                recorder.RecordFrame();
            }
            recorderCpu += cpuSeconds() - before;
        }
        const double before = cpuSeconds();
        recorder.StopRecording();
        recorderCpu += cpuSeconds() - before;
        const int w = recorder.OutputWidth(), h = recorder.OutputHeight();
        const auto probed = media::fixtures::ProbeMedia(path);
        const auto* video = probed.Find("video");
        const int written = video ? video->packets : 0;
        const double bare = bareScaleEncodeAndMux(pictures, w, h, folder / "bare.avi");
        state.counters["output_w"] = w;
        state.counters["output_h"] = h;
        state.counters["written"] = written;
        state.counters["dropped"] = kFrames - written;
        state.counters["recorder_cpu_ms_per_frame"] = recorderCpu * 1000 / kFrames;
        state.counters["bare_cpu_ms_per_frame"] = bare * 1000 / kFrames;
        state.counters["ratio"] = bare > 0 ? recorderCpu / bare : 0;
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_TrayRecorder)
    ->Arg(int(PanelRecorder::Size::Svga))
    ->Arg(int(PanelRecorder::Size::Vga))
    ->Arg(int(PanelRecorder::Size::Xga))
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
