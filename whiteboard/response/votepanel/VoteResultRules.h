#pragma once
// The vote result panel's plain rules: the chart of each view, the legend's places, the rows of
// its table and the answer rows Save & Close writes, all from the page's stored result.

#include "platform/base/WinTypes.h"
#include "whiteboard/response/votepanel/VoteAnswerList.h"

#include <memory>
#include <vector>

class AnswerRecord;
class CGraph;
class ResultTable;
class VotingTable;

enum class ResultView : BYTE { Pie = 0, Bar = 1, Table = 2 };

// The chart of the pie (3-D pie, depth 0.1, one answer colour per choice) or bar view (3-D bars,
// white entries, ticks 0 to the largest total + 1 in steps of 1); one point per choice of the
// page's settings with its stored total.
std::unique_ptr<CGraph> ResultChart(ResultView view, const VotingTable& settings, const ResultTable& result);

// Choice i's place in the legend: its colour swatch, its text box, where its check mark goes.
struct LegendPlace {
    RECT swatch;
    RECT text;
    POINT check;
};
LegendPlace LegendPlaceOf(int choice);

// One row per stored pen: its number, with names shown also its name and answer, and its rank
// mark by the first pens the stop recorded.
std::vector<AnswerRow> ResultRows(const ResultTable& result);

// The rows of AnswerInfo a save writes: one per stored pen, with the class and pen ids recorded
// at the stop; under a class only the pens bound to one of its students.
std::vector<AnswerRecord> AnswerRowsOf(const ResultTable& result);
