#pragma once
// The class learning report's three kinds computed from the stored votes and drawn into
// off-screen pictures, without a window: the class chart (share of correct answers per vote),
// the group report of one pen and the question report of one vote, each with the lines the
// export writes. Votes are read from the management database file, classes and students from
// the working copy.

#include "classdb/FactoryClassResource.h"
#include "classdb/FactoryLearnReportResource.h"

#include <QImage>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace LearningReport {

struct Sources {
    DataAccess::CFactoryClassResource* classes = nullptr;
    DataAccess::CFactoryLearnReportResource* votes = nullptr;
};

// Both databases open, with at least one student and one class membership.
bool HasReportData(const Sources& sources);

// The share of the class's answers in the vote of date that equal its correct answer, 0 when
// the vote has no answer of the class or no question; text gets "correct/total".
float ClassCorrectFraction(DataAccess::CFactoryLearnReportResource& votes, int classId, const QString& date,
    QString* text = nullptr);

// The look both charts share.
QRgb BarColour(int index);
QFont ChartFont(int points);
// Fills a rectangle with the grey-to-black base line gradient.
void FillBaseLine(QPainter& painter, const QRectF& rect);

struct ClassChart {
    QImage main; // the chart, max(110 n + 30, 614) x 448
    QImage side; // the percentage axis, 40 x 448
    std::vector<QString> dates;
    std::vector<QString> lines;
    int scrollMax = 0; // the class chart bar runs 0 .. scrollMax
    int scrollPage = 0;
};
// Nothing when there is no report data; the canvases keep what they showed.
std::optional<ClassChart> DrawClassChart(const Sources& sources, int classId, const QString& className);
void DrawPercentAxis(QImage& side);

struct GroupReport {
    std::vector<std::array<QString, 10>> rows; // the vote rows, then the total row
    std::vector<QString> dates;
    std::vector<QString> lines;
};
// The table of the pen's votes in the class; empty without report data or votes of the pen.
GroupReport BuildGroupReport(const Sources& sources, int classId, const QString& className, int pen);
// The column titles of the group table.
std::array<QString, 10> GroupColumnTitles();
inline constexpr std::array<int, 10> kGroupColumnWidths = {15, 75, 80, 90, 80, 45, 85, 45, 110, 80};

struct QuestionReport {
    QImage main; // the upper panel: page picture, question and answers
    QImage side; // the answer chart, 1000 x 218
    int verticalMax = 0;
    int horizontalMax = 0;
};
inline const QString kNoQuestion = QStringLiteral("no_question");
// The report of the vote of date ("no_question": the grey empty state). panelWidth is the
// question panel's client width; check is the picture set over correct answers. Nothing when
// there is no report data.
std::optional<QuestionReport> DrawQuestionReport(
    const Sources& sources, int classId, const QString& date, int panelWidth, const QImage& check);

// The votes of the class with a question, one per date: (date, question).
std::vector<std::pair<QString, QString>> QuestionsOfClass(const Sources& sources, int classId);
// How many votes the class answered.
int ClassVoteCount(const Sources& sources, int classId);
// The pens of the class, -1 left out; nothing when the class has no member.
std::optional<std::vector<int>> PensOfClass(const Sources& sources, int classId);

} // namespace LearningReport
