/*
 * Sets up a painted whiteboard page and measures how long a new segment takes to show, through the
 * view or through a plain widget. Board builds the document, its strokes and the view, then gives
 * BareWidget the view's back buffer, so both ways work on the same pixels. A measurement notes a
 * paint count, causes a repaint and runs the event loop in PumpUntil until the count rises. All of
 * it belongs on the application's thread. ReportLatency turns the two lists of samples into
 * counters.
 */
#pragma once
// What the pen latency benchmarks share: the application, a view host that counts paints, the
// document and tool hosts, the bare widget that presents a picture where it changed, and the
// timing helpers.

#include "bench/canvas/WanderingStroke.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/PenGraphic.h"
#include "platform/paint/Bitmap.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/testing/QuietHosts.h"
#include "whiteboard/view/tools/GraphicTemplates.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewHost.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace penbench {

using Clock = std::chrono::steady_clock;
constexpr int Width = 1920, Height = 1080;
inline double Us(Clock::time_point since)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - since).count();
}

inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "pentool_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = nullptr;
    if (app)
        return;
    // Set before the application is constructed, as Qt chooses its platform plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QApplication(argc, argv);
}

class CountingHost : public QuietViewHost {
public:
    void Painted() override { ++paints; }
    // Only ever rises: callers remember a value and wait for a greater one, so resetting it during
    // a wait would stall them.
    std::atomic<int> paints{0};
};

class PageHost : public QuietDocumentHost {
public:
    bool HasCurrentFrame() override { return true; }
    // The leading colons reach the global; without them the name would mean this method.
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
    // Keeps a reference, not a copy, so the image must outlive the widget and later drawing into
    // it shows at the next paint.
    explicit BareWidget(QImage& image)
        : image_(image)
    {
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        // Source and target are the same rectangle, so only the changed part is copied, without
        // scaling.
        painter.drawImage(event->rect(), image_, event->rect());
        ++paints;
    }

private:
    QImage& image_;
};

// Takes the list by value because it sorts it. Of five samples, 0.5 gives index 2, the middle one,
// and 0.99 gives 4.95, cut to index 4, the largest. The cap keeps p = 1 inside the list, and an
// empty list gives 0.
inline double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// Gives up after five seconds without telling the caller, so a repaint that never comes shows as a
// sample of about 5,000,000 microseconds.
inline void PumpUntil(const std::function<bool()>& done)
{
    const auto start = Clock::now();
    while (!done() && Us(start) < 5e6)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// sendEvent delivers before it returns, so the event can live on the stack. buttons is the state
// after the event: a release passes NoButton.
inline void Send(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The figures kept: each path's median and 99th percentile, and their ratios.
inline void ReportLatency(
    benchmark::State& state, const std::vector<double>& viewUs, const std::vector<double>& bareUs)
{
    state.counters["view_median_us"] = Percentile(viewUs, 0.5);
    state.counters["view_p99_us"] = Percentile(viewUs, 0.99);
    state.counters["bare_median_us"] = Percentile(bareUs, 0.5);
    state.counters["bare_p99_us"] = Percentile(bareUs, 0.99);
    // Both lists need samples, as the bare figures are the divisors.
    state.counters["median_ratio"] = Percentile(viewUs, 0.5) / Percentile(bareUs, 0.5);
    state.counters["p99_ratio"] = Percentile(viewUs, 0.99) / Percentile(bareUs, 0.99);
}

// A 1920 x 1080 view of a page with that many strokes, painted once, and beside it the bare
// widget that shows the view's own back buffer.
struct Board {
    explicit Board(int strokes)
    {
        EnsureApplication();
        Graphic::GraphicInit();
        tools.table.rows[ToolPen] = DefaultTemplates(ToolPen);
        doc.OnNewDocument();
        doc.OnNewPage();
        Canvas* page = doc.lxDocument->GetCanvas(0);
        page->SetFrame(Width, Height);
        // A fixed seed, so pages with the same number of strokes start from the same random
        // sequence.
        std::mt19937 random{7};
        std::uniform_real_distribution<float> px(0, Width), py(0, Height);
        for (int i = 0; i < strokes; ++i) {
            auto* stroke = new PenGraphic(0, 0, 0, 0);
            page->rootGraphic->AddSubgraphic(stroke);
            FeedStroke(stroke, random, px(random), py(random), 20, Width, Height);
            stroke->EndCreation();
            stroke->graphicData.strokeWidth = 3;
        }
        frame.CreateEx(0, "PenBenchFrame", "", 0, {0, 0, Width, Height}, nullptr, 0);
        frame.ShowWindow(SW_SHOW);
        view = std::make_unique<CQuorNoteView>(&doc, host);
        view->Create(&frame, {0, 0, Width, Height}, 1);
        view->SetCurrentCanvas(0);
        // Read before the repaint is asked for, so that paints already counted do not end the
        // wait.
        const int before = host.paints;
        view->InvalidateView();
        PumpUntil([&] { return host.paints > before; });
        // Made only after the view has painted, so the back buffer it refers to is already filled.
        bare = std::make_unique<BareWidget>(Buffer());
        bare->resize(Width, Height);
        bare->show();
        PumpUntil([&] { return bare->paints > 0; });
    }
    ~Board()
    {
        bare->hide();
        frame.DestroyWindow();
    }
    // The bare path draws into the view's own back buffer.
    QImage& Buffer() { return const_cast<QImage&>(view->BackBuffer().MemoryImage()); }
    // One segment drawn with QPainter and presented, in microseconds.
    double BareSegment(QPointF from, QPointF to)
    {
        const int before = bare->paints;
        const auto start = Clock::now();
        {
            // The block ends the painter before the widget is asked to read the same image.
            QPainter painter(&Buffer());
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawLine(from, to);
        }
        // The 4-pixel pen reaches 2 pixels past the line, and the margin of 4 covers that and the
        // soft edge. normalized() handles segments that run upward: (300, 700) to (304, 699) gives
        // a 12 by 9 rectangle at (296, 695).
        bare->update(QRectF(from, to).normalized().adjusted(-4, -4, 4, 4).toAlignedRect());
        PumpUntil([&] { return bare->paints > before; });
        return Us(start);
    }

    // The order matters: members are destroyed from the last up, so bare goes before the view
    // whose image it refers to, and the view before the document and host it was given.
    TemplateHost tools;
    PageHost docHost;
    CountingHost host;
    CQuorNoteDoc doc{docHost};
    CWnd frame;
    std::unique_ptr<CQuorNoteView> view;
    std::unique_ptr<BareWidget> bare;
};

} // namespace penbench
