// Pen input latency at 1920 x 1080: from a mouse move reaching the whiteboard view to the
// repainted pixels of the new segment on the screen, per point (median and 99th percentile), on
// a page of 0 and of 10,000 strokes, next to the bare cost in the same run: the same segment drawn
// with QPainter into the view's back buffer and presented by a plain widget. Goal: at most 1.5
// times the bare cost at the median and 3 times at the 99th percentile, whatever the strokes.

#include "bench/canvas/WanderingStroke.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/PenGraphic.h"
#include "platform/paint/Bitmap.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/testing/QuietHosts.h"
#include "whiteboard/view/tools/CPenTool.h"
#include "whiteboard/view/tools/GraphicTemplates.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/tools/ToolHost.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewHost.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Width = 1920, Height = 1080;
// A stroke is lifted and a new one begun after this many points, outside the measurement.
constexpr int PointsPerStroke = 200;

double Us(Clock::time_point since)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - since).count();
}

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "pentool_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = nullptr;
    if (app)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QApplication(argc, argv);
}

class CountingHost : public QuietViewHost {
public:
    void Painted() override { ++paints; }
    std::atomic<int> paints{0};
};

class PageHost : public QuietDocumentHost {
public:
    bool HasCurrentFrame() override { return true; }
    int ToolId() override { return ::ToolId; }
};

class TemplateHost : public QuietToolHost {
public:
    GraphicTemplateTable* Templates() override { return &table; }
    GraphicTemplateTable table;
};

// The bare way: a picture painted onto the window where it changed.
class BareWidget : public QWidget {
public:
    explicit BareWidget(QImage& image)
        : image_(image)
    {
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.drawImage(event->rect(), image_, event->rect());
        ++paints;
    }

private:
    QImage& image_;
};

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

void PumpUntil(const std::function<bool()>& done)
{
    const auto start = Clock::now();
    while (!done() && Us(start) < 5e6)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

void Send(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void BM_PenPointToScreen(benchmark::State& state)
{
    EnsureApplication();
    Graphic::GraphicInit();
    TemplateHost tools;
    tools.table.rows[ToolPen] = DefaultTemplates(ToolPen);
    PageHost docHost;
    CountingHost host;
    CQuorNoteDoc doc{docHost};
    doc.OnNewDocument();
    doc.OnNewPage();
    doc.penTool = std::make_unique<CPenTool>(tools);
    ToolId = ToolPen;
    Canvas* page = doc.lxDocument->GetCanvas(0);
    page->SetFrame(Width, Height);
    std::mt19937 random{7};
    std::uniform_real_distribution<float> px(0, Width), py(0, Height);
    for (int i = 0; i < state.range(0); ++i) {
        auto* stroke = new PenGraphic(0, 0, 0, 0);
        page->rootGraphic->AddSubgraphic(stroke);
        FeedStroke(stroke, random, px(random), py(random), 20, Width, Height);
        stroke->EndCreation();
        stroke->graphicData.strokeWidth = 3;
    }
    CWnd frame;
    frame.CreateEx(0, "PenBenchFrame", "", 0, {0, 0, Width, Height}, nullptr, 0);
    frame.ShowWindow(SW_SHOW);
    CQuorNoteView view{&doc, host};
    view.Create(&frame, {0, 0, Width, Height}, 1);
    view.SetCurrentCanvas(0);
    QWidget* widget = view.GetWidget();
    auto paintPending = [&](int before) { PumpUntil([&] { return host.paints > before; }); };
    view.InvalidateView();
    paintPending(host.paints);

    // The bare path draws into the view's own back buffer and shows it in a widget of its own.
    QImage& buffer = const_cast<QImage&>(view.BackBuffer().bitmap->MemoryImage());
    BareWidget bare(buffer);
    bare.resize(Width, Height);
    bare.show();
    PumpUntil([&] { return bare.paints > 0; });
    QPen ink(Qt::black, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    std::vector<double> viewUs, bareUs;
    QPointF at(300, 300), bareAt(300, 700);
    int points = 0;
    auto press = [&] {
        at = QPointF(300, 200 + double(points / PointsPerStroke % 6) * 120);
        Send(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
        paintPending(host.paints);
    };
    press();
    for (auto _ : state) {
        const QPointF next(at.x() + 4, at.y() + ((points / 25) % 2 ? -1.0 : 1.0));
        const int before = host.paints;
        auto start = Clock::now();
        Send(widget, QEvent::MouseMove, next, Qt::LeftButton);
        paintPending(before);
        viewUs.push_back(Us(start));
        at = next;

        const QPointF bareNext(bareAt.x() + 4, bareAt.y() + ((points / 25) % 2 ? -1.0 : 1.0));
        const int bareBefore = bare.paints;
        start = Clock::now();
        {
            QPainter painter(&buffer);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(ink);
            painter.drawLine(bareAt, bareNext);
        }
        bare.update(QRectF(bareAt, bareNext).normalized().adjusted(-4, -4, 4, 4).toAlignedRect());
        PumpUntil([&] { return bare.paints > bareBefore; });
        bareUs.push_back(Us(start));
        bareAt = bareNext.x() > 1700 ? QPointF(300, 700) : bareNext;

        if (++points % PointsPerStroke == 0) {
            state.PauseTiming();
            Send(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
            paintPending(host.paints);
            press();
            state.ResumeTiming();
        }
    }
    Send(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
    state.counters["view_median_us"] = Percentile(viewUs, 0.5);
    state.counters["view_p99_us"] = Percentile(viewUs, 0.99);
    state.counters["bare_median_us"] = Percentile(bareUs, 0.5);
    state.counters["bare_p99_us"] = Percentile(bareUs, 0.99);
    state.counters["median_ratio"] = Percentile(viewUs, 0.5) / Percentile(bareUs, 0.5);
    state.counters["p99_ratio"] = Percentile(viewUs, 0.99) / Percentile(bareUs, 0.99);
    bare.hide();
    frame.DestroyWindow();
    ToolId = 0;
}
BENCHMARK(BM_PenPointToScreen)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace
