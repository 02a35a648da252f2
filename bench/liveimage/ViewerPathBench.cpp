// The viewer's frame path, from the simulated camera's 1920 x 1080 MJPEG frames to the
// published picture (decode, effects, zoom, the annotation page composed over it, the notice
// to the live view), next to a bare tjDecompress2 of the same frames into bottom-up BGR in
// the same run: CPU time per frame of each and their ratio, which should stay at or below
// 1.5; the latency from a frame's arrival to its published picture (mean and largest); the
// resident memory after the first 30 frames and at the end, which must stay flat.

#include "camera/sdk/ZynDocCamController.h"
#include "camera/sdk/ZynVideoDevice.h"
#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/shapes/RectGraphic.h"
#include "platform/base/CriticalSection.h"
#include "platform/capture/CaptureDevices.h"
#include "platform/capture/SimulatedCaptureDevices.h"
#include "platform/testing/ProcessMemory.h"
#include "platform/usb/CommandChannelDevices.h"
#include "platform/usb/SimulatedCamera.h"
#include "platform/usb/SimulatedCommandChannelDevice.h"
#include "viewer/ViewerFramePath.h"
#include "whiteboard/camera/live/LiveImageSubject.h"
#include "whiteboard/camera/recorder/RecorderShared.h"

#include <QGuiApplication>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>
#include <turbojpeg.h>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
// Used in three places that must agree: how many frames collect keeps, how long the replayed cycle
// is, and after which frame the early memory reading is taken.
constexpr size_t kFrames = 30;

// The live view is there; nothing is shared.
class Host : public viewer::FramePathHost {
public:
    bool CaptureButtonDisabled() override { return false; }
    void EnableCaptureButton(bool) override { }
    void RotateCommand() override { }
    void ShowStateIndicator(int) override { }
    bool LiveViewReady() override { return true; }
    LiveImageSender* PictureSender() override { return nullptr; }
    void ShowStill(const paint::Bitmap&, const std::u16string&, const std::u16string&) override { }
    void SeriesEnded(bool) override { }
    void SetFrameIntervals(int) override { }
    bool RemoteHighQualityStill(std::vector<BYTE>&) override { return false; }
};

// Guards collected. Both stand at file scope because the callback's parameters have no room for a
// pointer to the benchmark's own data.
std::mutex collectedLock;
std::vector<std::vector<BYTE>> collected;

// Copies each frame out of the caller's buffer, up to kFrames of them; later frames are ignored,
// so the store stays bounded however long the camera runs on. The lock lets the benchmark poll the
// size while frames still come in.
void collect(BYTE* frame, int, int, int length)
{
    std::lock_guard lock(collectedLock);
    if (collected.size() < kFrames)
        collected.emplace_back(frame, frame + length);
}

// CPU time of the whole process, so work that a frame hands to other threads is counted too. It
// says nothing of waiting, which is why latency is taken from the steady clock instead.
double processCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

void EnsureApplication()
{
    // Qt keeps references to argc and argv for the life of the application, so they are static
    // rather than locals.
    static int argc = 1;
    static char name[] = "viewer_path_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = nullptr;
    if (app)
        return;
    // Has to come before the constructor, which picks the platform plugin; "offscreen" lets the
    // benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QGuiApplication(argc, argv);
}

void BM_ViewerPath1080p(benchmark::State& state)
{
    EnsureApplication();
    // The simulated channel and camera are installed before the controller attaches to device 0.
    usb::SetCommandChannelFactory(
        [] { return std::make_unique<usb::SimulatedCommandChannelDevice>(nullptr); });
    auto devices = std::make_shared<capture::SimulatedCaptureDevices>();
    devices->Add(u"Board Camera UVC", 0x2C3A, 0x0201, std::make_shared<usb::SimulatedCamera>(), {});
    devices->SetStream(0, {{capture::PixelFormat::Mjpg, kWidth, kHeight, 333333, 333333}}, 200);
    capture::SetCaptureDevices(devices);

    ZynDocCamController controller;
    controller.AttachDevice(0, 1);
    controller.GetAllConfig();
    auto* video = static_cast<ZynVideoDevice*>(ZynDocCamController::GetInternalObject());
    video->SetVideoFormat(kWidth, kHeight, 333333, ColFmtMJPG);
    controller.SetCallbackFunction(&collect);
    controller.StartCapture();
    // Polls up to 1000 times with 5 ms between, so it gives up after roughly five seconds. The
    // inner block releases the lock before the sleep; otherwise collect would be held up for most
    // of the wait.
    for (int wait = 0; wait < 1000; ++wait) {
        {
            std::lock_guard lock(collectedLock);
            if (collected.size() >= kFrames)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    controller.Stop();
    std::vector<std::vector<BYTE>> frames;
    {
        std::lock_guard lock(collectedLock);
        // The swap also leaves collected empty, so another run of this function gathers its own
        // frames.
        frames.swap(collected);
    }
    // Besides reporting a stalled camera, this keeps frames.size() from being zero in the modulo
    // of the measuring loop.
    if (frames.size() < kFrames) {
        state.SkipWithError("the simulated camera sent too few frames");
        return;
    }

    Host host;
    RecorderShared recorder;
    recorder.recordingStopped = 1;
    CriticalSection frameLock, shownLock;
    std::atomic<int> inCallback{0}, stopFrames{0};
    LiveImageSubject picture;
    Canvas page(&picture, nullptr, L"");
    // The objects named here are declared before path, so they are destroyed after it.
    viewer::ViewerFramePath path(
        {host, recorder, frameLock, shownLock, inCallback, stopFrames, {}, picture, page});
    // A few annotations over the picture, as a lesson has.
    for (int i = 0; i < 20; ++i) {
        // Each box lies 40 right of and 20 below the last: the first at (40, 60), the twentieth at
        // (800, 440). With a size of 200 by 120 they all fit in the picture.
        auto* box = new RectGraphic(float(40 + i * 40), float(60 + i * 20), 200.0f, 120.0f);
        box->graphicData.strokeColor = 0xFFFF0000;
        box->graphicData.strokeWidth = 4;
        box->graphicData.drawsStroke = 1;
        path.Page().GetRootGraphic()->AddSubgraphic(box);
    }

    tjhandle turbo = tjInitDecompress();
    // Rounds a row up to a multiple of four bytes. 1920 pixels give 5760, which stays as it is;
    // 1918 would give 5754 and become 5756.
    const int stride = (kWidth * 3 + 3) & ~3;
    std::vector<BYTE> bgr(size_t(stride) * kHeight);

    double oursNs = 0, bareNs = 0, latencyTotalNs = 0, latencyMaxNs = 0;
    long count = 0;
    long rssEarly = 0;
    for (auto _ : state) {
        // The captured frames are replayed in turn: with 30 of them, count 30 starts again at
        // frame 0. No camera is running by now, so its work is not in the figures.
        std::vector<BYTE>& frame = frames[size_t(count) % frames.size()];
        const int notices = path.m_nNotices;
        const auto arrived = std::chrono::steady_clock::now();
        const double cpu0 = processCpuNs();
        path.OnFrame(controller, frame.data(), kWidth, kHeight, int(frame.size()));
        // Ends the viewer's share and begins the bare decoder's, so nothing slow belongs between
        // here and the decode.
        const double cpu1 = processCpuNs();
        const double latency
            = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - arrived).count();
        // The latency is taken as soon as OnFrame returns, so it is only true if the picture was
        // published within that call. Exactly one more notice shows that it was.
        if (path.m_nNotices != notices + 1) {
            state.SkipWithError("a frame was not published");
            break;
        }
        // Decodes the very bytes the viewer just took, right after it, so both sums cover the same
        // frames under the same load.
        if (tjDecompress2(turbo, frame.data(), frame.size(), bgr.data(), kWidth, stride, kHeight, TJPF_BGR,
                TJFLAG_BOTTOMUP)
            != 0) {
            state.SkipWithError(tjGetErrorStr());
            break;
        }
        const double cpu2 = processCpuNs();
        benchmark::DoNotOptimize(bgr.data());
        oursNs += cpu1 - cpu0;
        bareNs += cpu2 - cpu1;
        latencyTotalNs += latency;
        latencyMaxNs = std::max(latencyMaxNs, latency);
        // count rises only once both decodes have succeeded, so a frame that fails is left out of
        // the averages.
        if (++count == long(kFrames))
            rssEarly = suitetest::ResidentKilobytes();
    }
    tjDestroy(turbo);
    // count is zero when the first frame fails, and the averages would divide by it.
    if (count > 0) {
        state.counters["viewer_cpu_ms_per_frame"] = oursNs / 1e6 / double(count);
        state.counters["bare_cpu_ms_per_frame"] = bareNs / 1e6 / double(count);
        // A ratio of the two sums, not a mean of ratios: 6 ms against 4 ms per frame gives 1.5.
        state.counters["ratio"] = bareNs > 0 ? oursNs / bareNs : 0;
        state.counters["latency_ms_mean"] = latencyTotalNs / 1e6 / double(count);
        state.counters["latency_ms_max"] = latencyMaxNs / 1e6;
        state.counters["rss_kb_30"] = double(rssEarly);
        // Read while path, page and the buffers are still alive, so that freeing them cannot hide
        // growth since the early reading.
        state.counters["rss_kb_end"] = double(suitetest::ResidentKilobytes());
    }
    capture::SetCaptureDevices(nullptr);
    usb::SetCommandChannelFactory({});
}
// The fixed count makes 20 rounds of the 30 frames, 570 of them after the early memory reading. It
// also spares the trial runs by which the library would look for a count, each repeating the
// camera setup.
BENCHMARK(BM_ViewerPath1080p)->Iterations(600)->Unit(benchmark::kMillisecond);

} // namespace
