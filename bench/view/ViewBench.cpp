// The whiteboard view at 1920 x 1080 on a page of 10,000 strokes: a full repaint, the repaint
// after one point is added to a stroke in progress and after one stroke is added, measured in
// the same run next to Qt stroking the same paths into a bare picture: whole for the full
// repaint, and for the point and the new stroke clipped to their repaint with only the strokes
// that reach into it stroked (as any drawing that knows its strokes' bounds would); and the time
// from a camera frame's notice on the camera's thread to the repainted view, next to the library
// drawing the frame unscaled and to Qt stretching it into the picture's place as the view must. A full
// repaint of the page takes seconds on a loaded machine, so it and its anchor are measured on the first
// FullRepaints iterations only; the point and the stroke on all.

#include "bench/canvas/WanderingStroke.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/PenGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/paint/QtPaint.h"
#include "platform/paint/SolidBrush.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/testing/QuietHosts.h"
#include "whiteboard/view/view/CMyDrawReally.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/DecorationHost.h"
#include "whiteboard/view/view/ViewHost.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QWidget>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using paint::PointF;
constexpr int Width = 1920, Height = 1080;
// Iterations of the repaint benchmark that also repaint the whole page (and its anchor).
constexpr int FullRepaints = 3;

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

// The program's decorations, as with a main window; no skin pictures.
using MainWindowDecorations = QuietDecorationHost;

class CountingHost : public QuietViewHost {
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
            const float x = px(random), y = py(random);
            auto* stroke = NewStroke(x, y);
            FeedStroke(stroke, random, x, y, 20, Width, Height);
            stroke->EndCreation();
            stroke->graphicData.strokeWidth = 3;
        }
    }
    // As the pen tool makes it: at the press point, less one.
    PenGraphic* NewStroke(float x, float y)
    {
        auto* stroke = new PenGraphic(x - 1, y - 1, 0, 0);
        page->rootGraphic->AddSubgraphic(stroke);
        return stroke;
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
    QuietDocumentHost docHost;
    CountingHost host;
    CQuorNoteDoc doc{docHost};
    MainWindowDecorations decorations;
    CMyDrawReally drawer{decorations};
    CWnd frame;
    CQuorNoteView view{&doc, host};
    Canvas* page = nullptr;
    std::mt19937 random{7};
};

// The same strokes drawn by Qt alone into a picture of the back buffer's kind: 32-bit rows,
// anti-aliased, each stroke's path stroked whole and left to Qt's clipping.
class BareStrokes {
public:
    explicit BareStrokes(Canvas& page)
        : picture_(Width, Height, QImage::Format_RGB32)
    {
        for (Graphic* g : page.rootGraphic->subgraphics)
            if (auto* stroke = dynamic_cast<PenGraphic*>(g))
                Add(*stroke);
    }
    void Add(PenGraphic& stroke)
    {
        paint::Matrix m;
        stroke.GetTransformMatrix(m);
        QPen pen(QColor::fromRgba(stroke.graphicData.strokeColor), stroke.graphicData.strokeWidth);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        QPainterPath path = paint::ToQTransform(m).map(stroke.path->ToQPainterPath());
        const qreal half = pen.widthF() / 2 + 1;
        const QRectF bounds = path.boundingRect().adjusted(-half, -half, half, half);
        strokes_.push_back({std::move(path), pen, bounds});
    }
    // Every stroke, left to Qt's clipping.
    void Draw(const QRectF& clip)
    {
        QPainter painter(&picture_);
        painter.setClipRect(clip);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(clip, Qt::white);
        for (const auto& stroke : strokes_)
            painter.strokePath(stroke.path, stroke.pen);
    }
    // Only the strokes whose bounds reach into the box.
    void DrawBox(const QRectF& box)
    {
        QPainter painter(&picture_);
        painter.setClipRect(box);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(box, Qt::white);
        for (const auto& stroke : strokes_)
            if (stroke.bounds.intersects(box))
                painter.strokePath(stroke.path, stroke.pen);
    }

private:
    struct Stroke {
        QPainterPath path;
        QPen pen;
        QRectF bounds;
    };
    QImage picture_;
    std::vector<Stroke> strokes_;
};

void BM_ViewRepaints(benchmark::State& state)
{
    Board board;
    board.AddStrokes(int(state.range(0)));
    board.FullRepaint();
    PenGraphic* live = board.NewStroke(900, 500);
    live->Creation({}, {900, 500});
    board.PaintPending();
    BareStrokes bare(*board.page);

    double full = 0, point = 0, stroke = 0, bareFull = 0, barePoint = 0, bareStroke = 0;
    int fulls = 0;
    PointF at(900, 500);
    for (auto _ : state) {
        if (fulls < FullRepaints) {
            auto start = Clock::now();
            board.FullRepaint();
            full += Ms(start);
            start = Clock::now();
            bare.Draw(QRectF(0, 0, Width, Height));
            bareFull += Ms(start);
            ++fulls;
        }

        at = PointF(at.X + 3, at.Y + (at.X > 1200 ? -1.0f : 1.0f));
        auto start = Clock::now();
        live->Creation({}, at);
        const paint::RectF area = board.view.PendingRepaint();
        board.PaintPending();
        point += Ms(start);

        start = Clock::now();
        PenGraphic* added = board.NewStroke(700, 400);
        FeedStroke(added, board.random, 700, 400, 20, Width, Height);
        added->EndCreation();
        const paint::RectF strokeArea = board.view.PendingRepaint();
        board.PaintPending();
        stroke += Ms(start);
        bare.Add(*added);

        start = Clock::now();
        bare.DrawBox(QRectF(strokeArea.X, strokeArea.Y, strokeArea.Width, strokeArea.Height));
        bareStroke += Ms(start);

        // The view's clip for the point: the pending area, 2 pixels wider around, 200 to the right.
        start = Clock::now();
        bare.DrawBox(QRectF(area.X - 2, area.Y - 2, area.Width + 204, area.Height + 4));
        barePoint += Ms(start);
    }
    const double n = double(state.iterations());
    state.counters["full_ms"] = full / fulls;
    state.counters["point_ms"] = point / n;
    state.counters["stroke_ms"] = stroke / n;
    state.counters["qt_full_page_ms"] = bareFull / fulls;
    state.counters["qt_point_area_ms"] = barePoint / n;
    state.counters["qt_stroke_box_ms"] = bareStroke / n;
    state.counters["point_pct_of_full"] = 100 * (point / n) / (full / fulls);
    state.counters["stroke_pct_of_full"] = 100 * (stroke / n) / (full / fulls);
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
    // Qt alone doing the view's work: each frame stretched with filtering into the picture's
    // place on the page (the graphic's inner rectangle with a pixel around it) of a 32-bit picture.
    QImage qtFrames[2]
        = {QImage(Width, Height, QImage::Format_RGB32), QImage(Width, Height, QImage::Format_RGB32)};
    qtFrames[0].fill(0xFF2040A0);
    qtFrames[1].fill(0xFFA04020);
    QImage qtTarget(Width, Height, QImage::Format_RGB32);
    const QRectF qtPlace(15, 20, Width - 30, Height - 48);

    double toScreen = 0, library = 0, qtStretch = 0;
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

        const auto qtStart = Clock::now();
        {
            QPainter painter(&qtTarget);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(qtPlace, qtFrames[which]);
        }
        qtStretch += Ms(qtStart);
    }
    state.counters["notice_to_screen_ms"] = toScreen / double(state.iterations());
    state.counters["library_frame_draw_ms"] = library / double(state.iterations());
    state.counters["qt_frame_stretch_ms"] = qtStretch / double(state.iterations());
    board.frames.NotifyObservers(nullptr);
}
BENCHMARK(BM_CameraFrameToScreen)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
