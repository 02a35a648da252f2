#pragma once
// The vote status panel's plain rules: the indicator picture of a level and style, the answer
// text of a pen's answer bits, the date stamp of a stopped vote, the page's result and the
// question row a stop writes.

#include "platform/base/WinTypes.h"

#include <QDateTime>
#include <QString>
#include <vector>

class QuizRecord;
class ResultTable;
class VotingTable;
struct PenRecord;

// Entry level x 4 + style of the status pictures (style 0..2, anything else 3); -1 for a level
// outside 0..4.
int IndicatorEntry(int level, int style);
// "Voting-Status IndicatorA-0.png" for an entry.
QString IndicatorPictureName(int entry);

// The chosen choices 1..6 in order, each as its label and one blank: letters "A " to "F " when
// letters is set, else "1 " to "6 ".
QString AnswerText(BYTE answerBits, bool letters);

// "YYYYMMDDhhmmss" of a local time.
QString DateStamp(const QDateTime& time);
// The stamp of a stop at time after a stop stamped last: a later second than last, so that
// two stops never share a picture name or a Date key.
QString NextDateStamp(const QDateTime& time, const QString& last);

// The choice text without its "A." or "1." label: everything up to and including the first ".".
QString WithoutChoiceLabel(const QString& choice);

// The page's result at the stop: question and choices from its settings, the totals and one row
// per pen from the engine's records, the first three pens of the arrival order and the class the
// vote ran under (-1 none). The rows keep the pens' ids and class, so that what is saved later
// does not depend on the engine's slots or the class selected by then.
void FillResult(ResultTable& result, const VotingTable& settings, const std::vector<PenRecord>& pens,
    const std::vector<PenRecord>& arrival, int classId, const QString& stamp);

// The rank mark of each row whose pen is one of the first three to answer: 1, 2 or 3 by its
// place in firstPens (0 entries unused), else 0.
std::vector<int> RankMarks(const std::vector<int>& rowPens, const std::vector<int>& firstPens);
// The question row of a stop; thumbnail is the saved picture's path (empty when none was saved).
QuizRecord QuizRowOf(const VotingTable& settings, const QString& stamp, const QString& thumbnail);
