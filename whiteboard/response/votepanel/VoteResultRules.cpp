/*
 * Turns a page's stored result into what the result panel shows and saves, without changing it.
 * The chart takes its points from the totals, while the table rows and the database rows each walk
 * the stored pens. The two walks leave out different things: the table blanks names and answers
 * when names are off, the database rows keep the answers but skip pens outside a recorded class.
 */
#include "whiteboard/response/votepanel/VoteResultRules.h"

#include "canvas/document/ResultTable.h"
#include "canvas/document/VotingTable.h"
#include "classdb/AnswerRecord.h"
#include "whiteboard/response/chart/CGraph.h"
#include "whiteboard/response/chart/ChartColors.h"
#include "whiteboard/response/votepanel/VoteStatusRules.h"

#include <algorithm>

namespace {

constexpr COLORREF kBarEntry = RGB(0xFF, 0xFF, 0xFF);

int choicesOf(const VotingTable& settings)
{
    // Keeps a stored count outside 0 to 6 from indexing past the six totals.
    return std::clamp<int>(settings.choiceCount, 0, 6);
}

} // namespace

std::unique_ptr<CGraph> ResultChart(ResultView view, const VotingTable& settings, const ResultTable& result)
{
    const bool pie = view == ResultView::Pie;
    auto chart = std::make_unique<CGraph>(pie ? CGraph::Pie3D : CGraph::Bars3D);
    if (pie)
        chart->SetDepthFraction(0.1);
    auto series = std::make_unique<CGraphSeries>();
    int largest = 0;
    for (int i = 0; i < choicesOf(settings); ++i) {
        series->AddPoint(i, result.answerCounts[i]);
        // The bars take the chart's own answer colours by their place.
        chart->AddDataColor(i, pie ? BarPalette[size_t(i)] : kBarEntry);
        largest = std::max<int>(largest, result.answerCounts[i]);
    }
    chart->AppendSeries(std::move(series));
    // The extra tick also keeps the axis from collapsing: with no answers it still spans 0 to 1.
    if (!pie)
        chart->SetTickRange(0, largest + 1, 1, largest + 1);
    return chart;
}

LegendPlace LegendPlaceOf(int choice)
{
    // Three choices to a row: choice 4 is column 1 of row 1, so x is 203 and y is 282.
    const int x = (choice % 3) * 88 + 115, y = (choice / 3) * 22 + 260;
    return {RECT{x, y, x + 15, y + 10}, RECT{x + 20, y - 5, x + 88, y + 17}, POINT{x + 3, y}};
}

std::vector<AnswerRow> ResultRows(const ResultTable& result)
{
    std::vector<AnswerRow> rows;
    std::vector<int> pens;
    for (int i = 0; i < result.studentCount && result.studentAnswers; ++i) {
        const AnswerTable& stored = result.studentAnswers[i];
        // FillResult stores the id as a signed char, so the cast brings a number above 127 back
        // from its negative form.
        pens.push_back(BYTE(stored.studentId));
        rows.push_back({BYTE(stored.studentId), result.showNames == 1 ? stored.studentName : QString(),
            result.showNames == 1 ? stored.answerText : QString(), 0});
    }
    const std::vector<int> ranks
        = RankMarks(pens, {result.firstPens[0], result.firstPens[1], result.firstPens[2]});
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].rank = ranks[i];
    return rows;
}

std::vector<AnswerRecord> AnswerRowsOf(const ResultTable& result)
{
    std::vector<AnswerRecord> rows;
    for (int i = 0; i < result.studentCount && result.studentAnswers; ++i) {
        const AnswerTable& stored = result.studentAnswers[i];
        // classId -1 means the vote ran under no class, and then no pen is skipped.
        if (result.classId != -1 && stored.inClass == 0)
            continue;
        AnswerRecord row;
        row.SetDate(result.startTime);
        row.SetClassID(result.classId);
        row.SetPenID(BYTE(stored.studentId));
        row.SetAnswer(stored.answerText);
        rows.push_back(row);
    }
    return rows;
}
