// Pen input latency at 1920 x 1080: from a mouse move reaching the whiteboard view to the
// repainted pixels of the new segment on the screen, per point (median and 99th percentile), on
// a page of 0 and of 10,000 strokes, next to the bare cost in the same run: the same segment drawn
// with QPainter into the view's back buffer and presented by a plain widget. Goal: at most 1.5
// times the bare cost at the median and 3 times at the 99th percentile, whatever the strokes.

#include "bench/canvas/WanderingStroke.h"
#include "bench/pentool/PenBench.h"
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

using namespace penbench;
// A stroke is lifted and a new one begun after this many points, outside the measurement.
constexpr int PointsPerStroke = 200;

void BM_PenPointToScreen(benchmark::State& state)
{
    EnsureApplication();
    Graphic::GraphicInit();
    Board board(int(state.range(0)));
    board.doc.penTool = std::make_unique<CPenTool>(board.tools);
    ToolId = ToolPen;
    CountingHost& host = board.host;
    CQuorNoteView& view = *board.view;
    QWidget* widget = view.GetWidget();
    auto paintPending = [&](int before) { PumpUntil([&] { return host.paints > before; }); };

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
        const auto start = Clock::now();
        Send(widget, QEvent::MouseMove, next, Qt::LeftButton);
        paintPending(before);
        viewUs.push_back(Us(start));
        at = next;

        const QPointF bareNext(bareAt.x() + 4, bareAt.y() + ((points / 25) % 2 ? -1.0 : 1.0));
        bareUs.push_back(board.BareSegment(bareAt, bareNext));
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
    ReportLatency(state, viewUs, bareUs);
    ToolId = 0;
}
BENCHMARK(BM_PenPointToScreen)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace
