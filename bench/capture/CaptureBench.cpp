// Frames from the simulated camera's 1920 x 1080 MJPEG stream to the frame callback: the rate
// reached against the camera's own, the latency from the moment a frame was due to its
// callback, and the process's resident memory after 100 and after 10,000 frames, which must
// stay flat.

#include "camera/sdk/ZynDocCamController.h"
#include "camera/sdk/ZynVideoDevice.h"
#include "platform/capture/CaptureDevices.h"
#include "platform/capture/SimulatedCaptureDevices.h"
#include "platform/capture/SimulatedCaptureStream.h"
#include "platform/testing/ProcessMemory.h"
#include "platform/usb/CommandChannelDevices.h"
#include "platform/usb/SimulatedCamera.h"
#include "platform/usb/SimulatedCommandChannelDevice.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

namespace {

// Runs a simulated camera through the real controller and measures what arrives at the frame
// callback. The callback adds up latency, counts frames and samples memory in shared atomics,
// while the benchmark sleeps and polls the count. The simulated devices must be installed before a
// controller attaches, and the callback set and the totals cleared before capture starts. At 1000
// frames a second, 10,000 frames take about ten seconds.
constexpr double kCameraRate = 1000;
constexpr long kEarly = 100;
constexpr long kLate = 10000;

std::atomic<long> frames{0};
std::atomic<long> rssAtEarly{0};
std::atomic<long> rssAtLate{0};
std::atomic<int64_t> latencyTotalNs{0};
std::atomic<int64_t> latencyMaxNs{0};

void onFrame(BYTE* frame, int, int, int length)
{
    // The due time is worked out from the frame's own bytes and compared with the steady clock in
    // nanoseconds. A negative result leaves the frame out of the latency figures, though it is
    // still counted below.
    const int64_t due
        = capture::SimulatedCaptureStream::DueTimeOf(capture::PixelFormat::Mjpg, frame, size_t(length));
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    if (due >= 0) {
        latencyTotalNs += now - due;
        if (now - due > latencyMaxNs)
            latencyMaxNs = now - due;
    }
    // Counting comes after the latency is added, so once the waiting loop sees 10,000, the
    // latencies of those frames are in the total. Each call gets its own number, so each memory
    // sample is taken by one frame.
    const long n = ++frames;
    if (n == kEarly)
        rssAtEarly = suitetest::ResidentKilobytes();
    if (n == kLate)
        rssAtLate = suitetest::ResidentKilobytes();
}

void BM_Mjpeg1080pToCallback(benchmark::State& state)
{
    usb::SetCommandChannelFactory(
        [] { return std::make_unique<usb::SimulatedCommandChannelDevice>(nullptr); });
    auto devices = std::make_shared<capture::SimulatedCaptureDevices>();
    devices->Add(u"Board Camera UVC", 0x2C3A, 0x0201, std::make_shared<usb::SimulatedCamera>(), {});
    devices->SetStream(0, {{capture::PixelFormat::Mjpg, 1920, 1080, 333333, 333333}}, kCameraRate);
    capture::SetCaptureDevices(devices);
    for (auto _ : state) {
        ZynDocCamController controller;
        controller.AttachDevice(0, 1);
        // The cast checks nothing: it relies on the internal object being a ZynVideoDevice.
        auto* video = static_cast<ZynVideoDevice*>(ZynDocCamController::GetInternalObject());
        video->SetVideoFormat(1920, 1080, 333333, ColFmtMJPG);
        controller.SetCallbackFunction(&onFrame);
        // Without this reset a repeated run would find the count already at 10,000 and stop
        // waiting at once.
        frames = 0;
        latencyTotalNs = 0;
        latencyMaxNs = 0;
        // Started before StartCapture, so the stream's start-up time lowers the reported rate. If
        // 10,000 frames take 10.5 seconds, fps is about 952 and ms_per_frame 1.05.
        const auto start = std::chrono::steady_clock::now();
        controller.StartCapture();
        while (frames < kLate)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        controller.Stop();
        state.counters["fps"] = double(kLate) / seconds;
        state.counters["camera_fps"] = kCameraRate;
        state.counters["ms_per_frame"] = seconds * 1000 / double(kLate);
        state.counters["latency_us_mean"] = double(latencyTotalNs) / 1000 / double(kLate);
        state.counters["latency_us_max"] = double(latencyMaxNs) / 1000;
    }
    state.counters["rss_kb_100"] = double(rssAtEarly);
    state.counters["rss_kb_10000"] = double(rssAtLate);
    capture::SetCaptureDevices(nullptr);
    usb::SetCommandChannelFactory({});
}

// One iteration is enough, as it already averages over 10,000 frames.
BENCHMARK(BM_Mjpeg1080pToCallback)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
