// The whiteboard view at 1920 x 1080 on a page of 10,000 strokes: a full repaint, the repaint
// after one point is added to a stroke in progress and after one stroke is added, measured in
// the same run next to the library drawing the whole page into a bare picture; and the time
// from a camera frame's notice on the camera's thread to the repainted view.

#include "bench/canvas/WanderingStroke.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/PenGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/SolidBrush.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/CameraPictureDrawer.h"
#include "whiteboard/view/view/ViewHost.h"

#include <QApplication>
#include <QWidget>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using paint::PointF;
constexpr int Width = 1920, Height = 1080;

double Ms(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "view_bench";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: a QApplication destroyed among the exit handlers
    // outlives parts of Qt it needs.
    static QApplication* app = nullptr;
    if (app)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QApplication(argc, argv);
}

class CountingHost : public ViewHost {
public:
    void Painted() override { ++paints; }
    std::atomic<int> paints{0};
};

// One view filling a 1920 x 1080 window on the document's first page.
struct Board {
    Board()
    {
        EnsureApplication();
        Graphic::GraphicInit();
        doc.OnNewDocument();
        doc.OnNewPage();
        doc.lxDocument->drawVisitor = &drawer;
        page = doc.lxDocument->GetCanvas(0);
        page->SetFrame(Width, Height);
        frame.CreateEx(0, "ViewBenchFrame", "", 0, {0, 0, Width, Height}, nullptr, 0);
        frame.ShowWindow(SW_SHOW);
        view.Create(&frame, {0, 0, Width, Height}, 1);
        view.SetCurrentCanvas(0);
        PaintPending();
    }
    ~Board() { frame.DestroyWindow(); }

    void AddStrokes(int count)
    {
        std::uniform_real_distribution<float> px(0, Width), py(0, Height);
        for (int i = 0; i < count; ++i) {
            auto* stroke = new PenGraphic(0, 0, 0, 0);
            page->rootGraphic->AddSubgraphic(stroke);
            FeedStroke(stroke, random, px(random), py(random), 20, Width, Height);
            stroke->EndCreation();
            stroke->graphicData.strokeWidth = 3;
        }
    }
    // Runs the UI thread until the paint asked for has run.
    void PaintPending()
    {
        const int before = host.paints;
        const auto start = Clock::now();
        while (host.paints == before && Ms(start) < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    void FullRepaint()
    {
        view.InvalidateView();
        PaintPending();
    }

    Subject frames;
    std::unique_ptr<paint::Image> cameraFrame;
    DocumentHost docHost;
    CountingHost host;
    CQuorNoteDoc doc{docHost};
    CameraPictureDrawer drawer;
    CWnd frame;
    CQuorNoteView view{&doc, host};
    Canvas* page = nullptr;
    std::mt19937 random{7};
};

void BM_ViewRepaints(benchmark::State& state)
{
    Board board;
    board.AddStrokes(int(state.range(0)));
    board.FullRepaint();
    auto* live = new PenGraphic(0, 0, 0, 0);
    board.page->rootGraphic->AddSubgraphic(live);
    live->Creation({}, {900, 500});
    board.PaintPending();
    paint::Bitmap bare(Width, Height);
    paint::Graphics bareGraphics(&bare);

    double full = 0, point = 0, stroke = 0, library = 0;
    PointF at(900, 500);
    for (auto _ : state) {
        auto start = Clock::now();
        board.FullRepaint();
        full += Ms(start);

        at = PointF(at.X + 3, at.Y + (at.X > 1200 ? -1.0f : 1.0f));
        start = Clock::now();
        live->Creation({}, at);
        board.PaintPending();
        point += Ms(start);

        start = Clock::now();
        auto* added = new PenGraphic(0, 0, 0, 0);
        board.page->rootGraphic->AddSubgraphic(added);
        FeedStroke(added, board.random, 700, 400, 20, Width, Height);
        added->EndCreation();
        board.PaintPending();
        stroke += Ms(start);

        start = Clock::now();
        bareGraphics.ResetClip();
        board.page->scaleX = board.page->scaleY = 1;
        board.page->originX = board.page->originY = 0;
        board.page->UpdateDrawBuffer(bareGraphics);
        bareGraphics.Flush();
        library += Ms(start);
    }
    const double n = double(state.iterations());
    state.counters["full_ms"] = full / n;
    state.counters["point_ms"] = point / n;
    state.counters["stroke_ms"] = stroke / n;
    state.counters["library_full_page_ms"] = library / n;
    state.counters["point_pct_of_full"] = 100 * point / full;
    state.counters["stroke_pct_of_full"] = 100 * stroke / full;
}
BENCHMARK(BM_ViewRepaints)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(20);

paint::Image* Picture(int width, int height, uint32_t color)
{
    auto* picture = new paint::Bitmap(width, height);
    paint::Graphics g(picture);
    g.FillRectangle(paint::SolidBrush(paint::Color(color)), paint::RectF(0, 0, float(width), float(height)));
    return picture;
}

void BM_CameraFrameToScreen(benchmark::State& state)
{
    Board board;
    std::unique_ptr<paint::Image> frames[2]
        = {std::unique_ptr<paint::Image>(Picture(Width, Height, 0xFF2040A0)),
            std::unique_ptr<paint::Image>(Picture(Width, Height, 0xFFA04020))};
    board.page->rootGraphic->AddSubgraphic(
        new DoCamGraphic(0, 0, Width, Height, &board.frames, frames[0].get(), SRC_TYPE_16_9));
    board.FullRepaint();
    paint::Bitmap bare(Width, Height);
    paint::Graphics bareGraphics(&bare);

    double toScreen = 0, library = 0;
    int which = 0;
    for (auto _ : state) {
        which ^= 1;
        const auto start = Clock::now();
        std::thread([&] { board.frames.NotifyObservers(frames[which].get()); }).join();
        board.PaintPending();
        toScreen += Ms(start);

        const auto bareStart = Clock::now();
        bareGraphics.DrawImage(frames[which].get(), paint::RectF(0, 0, Width, Height));
        bareGraphics.Flush();
        library += Ms(bareStart);
    }
    state.counters["notice_to_screen_ms"] = toScreen / double(state.iterations());
    state.counters["library_frame_draw_ms"] = library / double(state.iterations());
    board.frames.NotifyObservers(nullptr);
}
BENCHMARK(BM_CameraFrameToScreen)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
