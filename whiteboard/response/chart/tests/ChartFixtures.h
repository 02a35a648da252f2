#pragma once
// Charts filled as the vote result fills them, and the recorded paints the tests compare.

#include "whiteboard/response/chart/CGraph.h"
#include "whiteboard/response/chart/tests/RecordingGdiPainter.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kGreen = RGB(0, 255, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);

// One series of vote counts, a white colour entry per answer and a value axis up to one above
// the highest count.
inline std::unique_ptr<CGraph> VoteBars(const std::vector<int>& counts)
{
    auto graph = std::make_unique<CGraph>(CGraph::Bars3D);
    auto series = std::make_unique<CGraphSeries>();
    int highest = 0;
    for (int i = 0; i < int(counts.size()); ++i) {
        series->AddPoint(i, counts[size_t(i)]);
        graph->AddDataColor(i, RGB(255, 255, 255));
        highest = std::max(highest, counts[size_t(i)]);
    }
    graph->AppendSeries(std::move(series));
    graph->SetTickRange(0, highest + 1, 1, highest + 1);
    return graph;
}

// One series of vote counts in the given answer colours, at a tenth of the radius deep.
inline std::unique_ptr<CGraph> VotePie(const std::vector<int>& counts, const std::vector<COLORREF>& colors)
{
    auto graph = std::make_unique<CGraph>(CGraph::Pie3D);
    graph->SetDepthFraction(0.1);
    auto series = std::make_unique<CGraphSeries>();
    for (int i = 0; i < int(counts.size()); ++i) {
        series->AddPoint(i, counts[size_t(i)]);
        graph->AddDataColor(i, colors[size_t(i)]);
    }
    graph->AppendSeries(std::move(series));
    return graph;
}

// A chart of any kind over series given as lists of values (point i at x = i).
inline std::unique_ptr<CGraph> ChartOf(
    int kind, const std::vector<std::vector<int>>& series, const std::vector<COLORREF>& colors = {})
{
    auto graph = std::make_unique<CGraph>(kind);
    for (const std::vector<int>& values : series) {
        auto s = std::make_unique<CGraphSeries>();
        for (int i = 0; i < int(values.size()); ++i)
            s->AddPoint(i, values[size_t(i)]);
        graph->AppendSeries(std::move(s));
    }
    for (int i = 0; i < int(colors.size()); ++i)
        graph->AddDataColor(i, colors[size_t(i)]);
    return graph;
}

inline std::vector<std::string> Described(const std::vector<GdiCall>& calls)
{
    std::vector<std::string> lines;
    for (const GdiCall& call : calls)
        lines.push_back(Describe(call));
    return lines;
}

// The lines of a fixture file beside the tests, blank lines and "#" comments left out.
inline std::vector<std::string> FixtureLines(const std::string& name)
{
    std::ifstream file("tests/fixtures/" + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}
