// Recording the simulated camera's 1920 x 1080 MJPEG stream at 30 frames per second through the
// frame path into the camera recorder (MPEG-4 AVI at its 1024 x 576 output), next to the bare
// libavcodec encode and AVI mux of the same output frames in the same run.
//
// The recorder's CPU time per frame is its frame pump's (scaling, encoding and writing every
// frame) over the frames written; "ratio" is that against the bare paced pipeline and should
// stay at most 1.2: libswscale scaling the camera pictures themselves in its conversion (point
// sampling), then the encode and mux, one frame every 33.3 ms by the clock as the camera gives
// them, so that it wakes up and goes cold between frames as the recorder does. Beside it the
// same loop flat out, and the encode and mux alone of pictures scaled beforehand. The bare loops
// run while the camera still sends, so that both share the machine alike. "dropped" counts
// camera frames that reached the recorder frame buffer but not the file (a second frame in one
// 33 ms slot, or one replaced before the pump took it); the resident memory after 100 and after
// 3,000 camera frames must stay flat. The scaler also has its own figure next to libswscale's
// point scaling of the same picture.

#include "bench/recorder/BareMpeg4Avi.h"
#include "platform/testing/MediaProbe.h"
#include "platform/testing/ProcessMemory.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recorder/RecorderShared.h"
#include "whiteboard/camera/recorder/testing/SimulatedCameraFeed.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kRate = 30;
constexpr long kRecordFrames = 3000;
constexpr long kEarlyFrames = 100;
constexpr int kSamplePictures = 30;
constexpr long kPacedFrames = 300; // 10 s of the camera's clock
constexpr std::chrono::microseconds kCameraPace{33333};

// The calling thread's CPU time.
// User and system time of the process's threads of that name.
double threadCpuSeconds(const std::string& name)
{
    double ticks = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        if (comm != name)
            continue;
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The fields after the name in parentheses; utime and stime are the 12th and 13th.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        for (int i = 0; i < 11; ++i)
            fields >> field;
        double user = 0, system = 0;
        fields >> user >> system;
        ticks += user + system;
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

void waitForFrames(const SimulatedCameraFeed& feed, long frames, long* rssAtEarly = nullptr, long base = 0)
{
    while (feed.Frames() < base + frames) {
        if (rssAtEarly && !*rssAtEarly && feed.Frames() >= base + kEarlyFrames)
            *rssAtEarly = suitetest::ResidentKilobytes();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Pictures of the camera as the recorder frame buffer holds them (rows bottom-up, packed).
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
};

std::vector<Picture> cameraPictures(RecorderShared& shared, SimulatedCameraFeed& feed, int count)
{
    std::vector<Picture> pictures;
    while (int(pictures.size()) < count) {
        const long seen = feed.Frames();
        while (feed.Frames() == seen)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        CriticalSectionGuard guard(shared.recordFrameLock);
        ZynFrameBuffer& f = shared.cameraFrame;
        Picture picture{f.Width(), f.Height(), std::vector<uint8_t>(size_t(f.Width()) * f.Height() * 3)};
        for (int y = 0; y < f.Height(); ++y)
            std::memcpy(picture.bytes.data() + size_t(y) * f.Width() * 3, f.GetBits() + size_t(y) * f.stride,
                size_t(f.Width()) * 3);
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

// The recorder's output frames: the pictures scaled as the recorder scales a 16:9 frame.
std::vector<Picture> scaled(const std::vector<Picture>& pictures, int w, int h)
{
    std::vector<Picture> frames;
    for (const Picture& p : pictures) {
        Picture out{w, h, std::vector<uint8_t>(size_t(w) * h * 3)};
        ScaleNearest(p.bytes.data(), p.width, p.height, p.width * 3, out.bytes.data(), w, h);
        frames.push_back(std::move(out));
    }
    return frames;
}

// libavcodec's MPEG-4 encoder and libavformat's AVI muxer on their own, set up as the
// recorder's writer sets them up, with libswscale taking the pictures to the w x h YUV the
// encoder wants (point sampling where they are larger); CPU seconds for `count` frames.
double bareEncodeAndMux(const std::vector<Picture>& frames, int w, int h, long count,
    const std::filesystem::path& path, std::chrono::microseconds pace = {})
{
    BareMpeg4Avi writer(path, w, h, 33, MKTAG('X', 'V', 'I', 'D'));
    if (!writer.Opened())
        return 0;
    const int fromW = frames.front().width, fromH = frames.front().height;
    SwsContext* converter = sws_getContext(fromW, fromH, AV_PIX_FMT_BGR24, w, h, AV_PIX_FMT_YUV420P,
        fromW == w ? SWS_BILINEAR : SWS_POINT, nullptr, nullptr, nullptr);
    const double start = cpuSeconds();
    const auto clockStart = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i) {
        if (pace.count())
            std::this_thread::sleep_until(clockStart + pace * i);
        const Picture& frame = frames[size_t(i) % frames.size()];
        // Bottom-up rows, as the recorder hands them over.
        const uint8_t* top[4]
            = {frame.bytes.data() + size_t(fromH - 1) * fromW * 3, nullptr, nullptr, nullptr};
        const int strides[4] = {-fromW * 3, 0, 0, 0};
        AVFrame* picture = writer.Picture();
        sws_scale(converter, top, strides, 0, fromH, picture->data, picture->linesize);
        writer.Write(i);
    }
    writer.Finish();
    const double seconds = cpuSeconds() - start;
    sws_freeContext(converter);
    return seconds;
}

void BM_Record1080pCamera(benchmark::State& state)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("recorder-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (auto _ : state) {
        RecorderShared shared;
        SimulatedCameraFeed feed(shared, kWidth, kHeight, kRate);
        feed.Start();
        waitForFrames(feed, 10);

        CVideoPanel recorder(shared, CVideoPanel::CameraSource);
        const auto path = folder / "camera.avi";
        long rssEarly = 0;
        const long base = feed.Frames();
        recorder.StartRecording(path, true);
        waitForFrames(feed, kRecordFrames, &rssEarly, base);
        const double pumpCpu = threadCpuSeconds(CVideoPanel::kPumpThreadName);
        recorder.StopRecording();
        const long delivered = feed.Frames() - base;
        const long rssLate = suitetest::ResidentKilobytes();
        const int outWidth = recorder.OutputWidth(), outHeight = recorder.OutputHeight();
        const auto pictures = cameraPictures(shared, feed, kSamplePictures);
        const auto probed = media::fixtures::ProbeMedia(path);
        const auto* video = probed.Find("video");
        const long written = video ? long(video->decodedFrames) : 0;
        const double recorderPerFrame = written ? pumpCpu / double(written) : 0;
        const long bareFrames = written ? written : kRecordFrames;
        const double barePerFrame = bareEncodeAndMux(scaled(pictures, outWidth, outHeight), outWidth,
                                        outHeight, bareFrames, folder / "bare.avi")
            / double(bareFrames);
        const double bareScalingPerFrame
            = bareEncodeAndMux(pictures, outWidth, outHeight, bareFrames, folder / "bare-scaled.avi")
            / double(bareFrames);
        const double barePacedPerFrame = bareEncodeAndMux(pictures, outWidth, outHeight, kPacedFrames,
                                             folder / "bare-paced.avi", kCameraPace)
            / double(kPacedFrames);
        feed.Stop();

        state.counters["output_w"] = outWidth;
        state.counters["output_h"] = outHeight;
        state.counters["camera_frames"] = double(delivered);
        state.counters["written"] = double(written);
        state.counters["dropped"] = double(delivered - written);
        state.counters["recorder_cpu_ms_per_frame"] = recorderPerFrame * 1000;
        state.counters["bare_paced_cpu_ms_per_frame"] = barePacedPerFrame * 1000;
        state.counters["ratio"] = barePacedPerFrame > 0 ? recorderPerFrame / barePacedPerFrame : 0;
        state.counters["bare_cpu_ms_per_frame"] = barePerFrame * 1000;
        state.counters["ratio_to_bare"] = barePerFrame > 0 ? recorderPerFrame / barePerFrame : 0;
        state.counters["bare_scaling_cpu_ms_per_frame"] = bareScalingPerFrame * 1000;
        state.counters["ratio_to_bare_scaling"]
            = bareScalingPerFrame > 0 ? recorderPerFrame / bareScalingPerFrame : 0;
        state.counters["rss_kb_100"] = double(rssEarly);
        state.counters["rss_kb_3000"] = double(rssLate);
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_Record1080pCamera)->Iterations(1)->Unit(benchmark::kSecond);

// The recorder's nearest-neighbour scaler from a 1920 x 1080 frame to 1024 x 576, next to
// libswscale's point scaling of the same picture.
std::vector<uint8_t> busyFrame(int stride)
{
    std::vector<uint8_t> bytes(size_t(stride) * kHeight);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7 + (i >> 11));
    return bytes;
}

void BM_ScaleNearest1080p(benchmark::State& state)
{
    const int stride = kWidth * 3;
    const std::vector<uint8_t> source = busyFrame(stride);
    std::vector<uint8_t> out(1024 * 576 * 3);
    for (auto _ : state) {
        ScaleNearest(source.data(), kWidth, kHeight, stride, out.data(), 1024, 576);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ScaleNearest1080p)->Unit(benchmark::kMillisecond);

void BM_BareSwsPoint1080p(benchmark::State& state)
{
    const int stride = kWidth * 3;
    const std::vector<uint8_t> source = busyFrame(stride);
    std::vector<uint8_t> out(1024 * 576 * 3);
    SwsContext* scaler = sws_getContext(
        kWidth, kHeight, AV_PIX_FMT_BGR24, 1024, 576, AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
    const uint8_t* in[4] = {source.data(), nullptr, nullptr, nullptr};
    const int inStrides[4] = {stride, 0, 0, 0};
    uint8_t* to[4] = {out.data(), nullptr, nullptr, nullptr};
    const int toStrides[4] = {1024 * 3, 0, 0, 0};
    for (auto _ : state) {
        sws_scale(scaler, in, inStrides, 0, kHeight, to, toStrides);
        benchmark::DoNotOptimize(out.data());
    }
    sws_freeContext(scaler);
}
BENCHMARK(BM_BareSwsPoint1080p)->Unit(benchmark::kMillisecond);

} // namespace
