// Free-hand strokes filled and stroked into a full-HD picture with antialiasing, through the
// drawing layer and through QPainter directly, on the same strokes in the same run.

#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/paint/Pen.h"
#include "platform/paint/SolidBrush.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

constexpr int kStrokes = 10000;
constexpr int kPointsPerStroke = 50;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

using Stroke = std::vector<paint::PointF>;

// Built once, on the first call, and then shared, so both benchmarks draw the same 10,000 strokes
// of 50 points. The fixed seed keeps the generator's sequence the same from run to run.
const std::vector<Stroke>& Strokes()
{
    static const std::vector<Stroke> strokes = [] {
        std::mt19937 random(42);
        std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), step(-12, 12);
        std::vector<Stroke> all(kStrokes);
        for (Stroke& s : all) {
            paint::PointF p(x(random), y(random));
            for (int i = 0; i < kPointsPerStroke; ++i) {
                // The point is stored before the step, so a stroke begins at its random start and
                // the last step goes unused. Steps reach 12 pixels each way on either axis, and a
                // stroke near an edge may leave the picture.
                s.push_back(p);
                p = paint::PointF(p.X + step(random), p.Y + step(random));
            }
        }
        return all;
    }();
    return strokes;
}

// Alpha comes first here but last in QColor: kFill is QColor(250, 200, 20, 96) in the direct
// version. Change a colour in both places or the two no longer draw the same thing.
const paint::Color kInk(255, 20, 40, 200);
const paint::Color kFill(96, 250, 200, 20);

void LayerFillAndStroke(benchmark::State& state)
{
    paint::Bitmap picture(kWidth, kHeight);
    paint::Graphics g(&picture);
    g.SetSmoothingMode(paint::SmoothingModeAntiAlias);
    // Width, caps and joins match the QPen of the direct version, since round ends and joins add
    // to the cost of a stroke.
    paint::Pen pen(kInk, 3);
    pen.SetLineCap(paint::LineCapRound, paint::LineCapRound);
    pen.SetLineJoin(paint::LineJoinRound);
    const paint::SolidBrush fill(kFill);
    for (auto _ : state) {
        for (const Stroke& s : Strokes()) {
            // A new path for every stroke, in both versions, so building it is part of the
            // measured time.
            paint::GraphicsPath path;
            path.AddLines(s.data(), int(s.size()));
            g.FillPath(fill, path);
            g.DrawPath(pen, path);
        }
    }
    // One item is one stroke, filled and outlined, so the rate reads as strokes per second.
    state.SetItemsProcessed(state.iterations() * kStrokes);
}

void RawQPainterFillAndStroke(benchmark::State& state)
{
    QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and the half-transparent fill blends with what is
    // there.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen pen(QColor(20, 40, 200, 255), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QBrush fill(QColor(250, 200, 20, 96));
    for (auto _ : state) {
        for (const Stroke& s : Strokes()) {
            QPainterPath path;
            // Safe for s[0] because every stroke holds kPointsPerStroke points; the other 49
            // become lines.
            path.moveTo(s[0].X, s[0].Y);
            for (size_t i = 1; i < s.size(); ++i)
                path.lineTo(s[i].X, s[i].Y);
            p.fillPath(path, fill);
            p.strokePath(path, pen);
        }
    }
    state.SetItemsProcessed(state.iterations() * kStrokes);
}

} // namespace

// One iteration already draws all 10,000 strokes, so each repetition runs just one, and the five
// repetitions are reported only as aggregates such as mean and median.
BENCHMARK(RawQPainterFillAndStroke)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(LayerFillAndStroke)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
