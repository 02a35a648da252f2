/*
 * Works out what a stopped vote keeps. FillResult copies settings and pen records into the page's
 * result, and QuizRowOf builds the question row from the same settings. Both spell answer bits
 * through AnswerText, where choice n sits in bit n and bit 0 is not read, so pens' answers and
 * correct answers read alike. RankMarks matches the first pens such a result holds against its
 * rows.
 */
#include "whiteboard/response/votepanel/VoteStatusRules.h"

#include "canvas/document/ResultTable.h"
#include "canvas/document/VotingTable.h"
#include "classdb/QuizRecord.h"
#include "whiteboard/response/vote/PenRecord.h"

#include <algorithm>

namespace {

const QString kStampFormat = QStringLiteral("yyyyMMddHHmmss");

} // namespace

int IndicatorEntry(int level, int style)
{
    if (level < 0 || level > 4)
        return -1;
    // Level 2 with style 1 is entry 9; style 7 counts as 3 and gives entry 11.
    return level * 4 + (style >= 0 && style <= 2 ? style : 3);
}

QString IndicatorPictureName(int entry)
{
    // Undoes that packing: entry 9 is letter B and level 2. The caller must catch the -1 of a bad
    // level first, as it has no picture.
    return QStringLiteral("Voting-Status Indicator%1-%2.png").arg(QChar(u'A' + entry % 4)).arg(entry / 4);
}

QString AnswerText(BYTE answerBits, bool letters)
{
    QString text;
    for (int choice = 1; choice <= 6; ++choice) {
        // Bits 1 and 3 set (0x0A) give "A C " or "1 3 ".
        if (answerBits & (1 << choice))
            text
                += (letters ? QString(QChar(u'A' + choice - 1)) : QString::number(choice)) + QLatin1Char(' ');
    }
    return text;
}

QString DateStamp(const QDateTime& time)
{
    return time.toString(kStampFormat);
}

QString NextDateStamp(const QDateTime& time, const QString& last)
{
    QDateTime stamp = time;
    // An empty or malformed last parses as invalid, and then time is used as it is.
    const QDateTime previous = QDateTime::fromString(last, kStampFormat);
    if (previous.isValid() && stamp <= previous)
        stamp = previous.addSecs(1);
    return DateStamp(stamp);
}

QString WithoutChoiceLabel(const QString& choice)
{
    const qsizetype dot = choice.indexOf(QLatin1Char('.'));
    // Only the first dot cuts, so "A.3.5" becomes "3.5"; a blank after the dot stays.
    return dot < 0 ? choice : choice.mid(dot + 1);
}

void FillResult(ResultTable& result, const VotingTable& settings, const std::vector<PenRecord>& pens,
    const std::vector<PenRecord>& arrival, int classId, const QString& stamp)
{
    // A second stop with fewer answers marks no pen of the first.
    std::fill(std::begin(result.firstPens), std::end(result.firstPens), BYTE(0));
    for (size_t k = 0; k < std::min<size_t>(3, arrival.size()); ++k)
        result.firstPens[k] = arrival[k].penId;
    result.question = settings.question;
    result.choiceCount = settings.choiceCount;
    for (int i = 0; i < std::clamp<int>(settings.choiceCount, 0, 6); ++i)
        result.answers[i] = settings.answers[i];
    std::fill(std::begin(result.answerCounts), std::end(result.answerCounts), static_cast<signed char>(0));
    // The result owns this array. It is set to null at once so that a stop without pens ends with
    // a count of 0 and no rows, not with a pointer to freed memory.
    delete[] result.studentAnswers;
    result.studentAnswers = nullptr;
    result.studentCount = static_cast<signed char>(pens.size());
    result.showNames = settings.showNames;
    if (!pens.empty()) {
        result.studentAnswers = new AnswerTable[pens.size()];
        for (size_t s = 0; s < pens.size(); ++s) {
            const PenRecord& pen = pens[s];
            // A pen with several answers adds to several totals, so these can sum to more than the
            // number of pens.
            for (int bit = 1; bit <= 6; ++bit)
                if (pen.answer & (1 << bit))
                    ++result.answerCounts[bit - 1];
            AnswerTable& row = result.studentAnswers[s];
            row.studentId = static_cast<signed char>(pen.penId);
            row.studentName = pen.name;
            row.answerText = AnswerText(pen.answer, settings.choiceNumberType != 0);
            // AnswerRowsOf reads this to drop pens outside the class.
            row.inClass = pen.nameKnown;
        }
    }
    result.classId = classId;
    result.startTime = stamp;
    result.state = 0;
}

std::vector<int> RankMarks(const std::vector<int>& rowPens, const std::vector<int>& firstPens)
{
    // With firstPens 7, 3, 0 the rows 3, 5, 7 get the marks 2, 0, 1.
    std::vector<int> marks(rowPens.size(), 0);
    for (size_t row = 0; row < rowPens.size(); ++row)
        for (size_t k = 0; k < std::min<size_t>(3, firstPens.size()); ++k)
            if (firstPens[k] != 0 && rowPens[row] == firstPens[k])
                marks[row] = int(k) + 1;
    return marks;
}

QuizRecord QuizRowOf(const VotingTable& settings, const QString& stamp, const QString& thumbnail)
{
    QuizRecord row;
    row.SetDate(stamp);
    row.SetAnswerTitleType(settings.choiceNumberType == 1 ? 1 : 0);
    row.SetAnswerType(settings.singleAnswer);
    row.SetThumbnail(thumbnail);
    row.SetPoint(settings.points);
    // Question text, choices and correct answer are written for kind 2 alone; other kinds keep
    // just the fields set so far.
    if (settings.kind != 2)
        return row;
    row.SetQuestion(settings.question);
    const int n = std::clamp<int>(settings.choiceCount, 0, 6);
    void (QuizRecord::*const setters[6])(const QString&) = {&QuizRecord::SetAnswer1, &QuizRecord::SetAnswer2,
        &QuizRecord::SetAnswer3, &QuizRecord::SetAnswer4, &QuizRecord::SetAnswer5, &QuizRecord::SetAnswer6};
    BYTE correct = 0;
    for (int i = 0; i < n; ++i) {
        // The label goes in the row's copy only: the page keeps its text for the next stop.
        (row.*setters[i])(WithoutChoiceLabel(settings.answers[i]));
        // Shifted by i + 1 to match a pen's answer bits: a correct second choice sets bit 2.
        if (settings.correctAnswers[i] == 1)
            correct = BYTE(correct | (1 << (i + 1)));
    }
    row.SetCorrectAnswer(AnswerText(correct, settings.choiceNumberType != 0));
    return row;
}
