/*
 * Reads votes, questions and students through short-lived access objects and turns them into
 * report pictures, table rows and semicolon-separated export lines. A vote is identified by its
 * date string, which links the answers to their question. AnswersOf and QuestionOf copy rows out
 * of the database layer, and ClassCorrectFraction builds on them to give the class share that both
 * the class chart and the group table use. The three report builders check HasReportData
 * themselves; the list and count functions at the end do not, so their callers must pass sources
 * that are set.
 */
#include "manager/LearningReport.h"

#include "classdb/AnswerRecord.h"
#include "classdb/ClassInfoRecord.h"
#include "classdb/QuizRecord.h"
#include "support/strings/LocalText.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace LearningReport {

namespace {

using namespace DataAccess;

constexpr QRgb kEmptyGrey = qRgb(243, 243, 243);
constexpr QRgb kGridGrey = 0xFF808080;
constexpr QRgb kBarColours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};

QString LearningText(const char16_t* key, const char16_t* english)
{
    return LocalText(u"CClassReport", key, english);
}

QImage Filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Builds the search record for the answer selects. A caller sets the fields its select goes by and
// leaves the others at their defaults, pen -1 among them.
AnswerRecord AnswerKey(int classId, const QString& date = {}, int pen = -1, const QString& answer = {})
{
    AnswerRecord record;
    record.SetClassID(classId);
    record.SetDate(date);
    record.SetPenID(pen);
    record.SetAnswer(answer);
    return record;
}

// The first question row of the vote, read before its access object goes.
std::optional<QuizRecord> QuestionOf(CFactoryLearnReportResource& votes, const QString& date)
{
    QuizRecord key;
    key.SetDate(date);
    const auto dao = votes.CreateQuizDAO();
    const QuizList* rows = dao ? dao->SelectByDate(key) : nullptr;
    if (!rows || rows->empty())
        return std::nullopt;
    return rows->front();
}

// The select to run is passed as a member pointer, so one helper serves each answer query. The
// rows are copied because the access object ends with this function. A missing access object or a
// null result becomes an empty list, so callers cannot tell a failed read from a vote without
// answers.
AnswerList AnswersOf(CFactoryLearnReportResource& votes, const AnswerRecord& key,
    const AnswerList* (CDAOAnswerInfoBase::*select)(const AnswerRecord&))
{
    const auto dao = votes.CreateAnswerDAO();
    const AnswerList* rows = dao ? ((*dao).*select)(key) : nullptr;
    return rows ? *rows : AnswerList{};
}

void DrawText(QPainter& painter, const QRectF& rect, int flags, const QString& text)
{
    painter.setPen(Qt::black);
    painter.drawText(rect, flags, text);
}

} // namespace

QRgb BarColour(int index)
{
    // The colours repeat after six bars: index 6 is red again, like index 0. The index must not be
    // negative, since the remainder would then be negative too.
    return kBarColours[index % 6];
}

QFont ChartFont(int points)
{
    // The report's serif face, in the metric-compatible free version.
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPointSize(points);
    return font;
}

void FillBaseLine(QPainter& painter, const QRectF& rect)
{
    // The gradient is six units high and repeats from y = 0 of the painter, not from the top of
    // the rectangle. Both charts put their strip at a multiple of six (360 and 180), so it starts
    // at the lighter colour and runs through once.
    QLinearGradient gradient(0, 0, 0, 6);
    gradient.setColorAt(0, QColor::fromRgba(0xC8787878));
    gradient.setColorAt(1, QColor::fromRgba(0xC8000000));
    gradient.setSpread(QGradient::RepeatSpread);
    painter.fillRect(rect, gradient);
}

bool HasReportData(const Sources& sources)
{
    // The pointers are tested before IsOpen is called on them, so sources that are not set simply
    // count as no data.
    if (!sources.classes || !sources.votes || !sources.classes->IsOpen() || !sources.votes->IsOpen())
        return false;
    {
        const auto students = sources.classes->CreateStudentDAO();
        const StudentList* rows = students ? students->SelectAll() : nullptr;
        if (!rows || rows->empty())
            return false;
    }
    const auto members = sources.classes->CreateClassInfoDAO();
    const ClassInfoList* rows = members ? members->SelectAll() : nullptr;
    return rows && !rows->empty();
}

float ClassCorrectFraction(
    CFactoryLearnReportResource& votes, int classId, const QString& date, QString* text)
{
    const AnswerList answers
        = AnswersOf(votes, AnswerKey(classId, date), &CDAOAnswerInfoBase::SelectByClassAndDate);
    const std::optional<QuizRecord> question = QuestionOf(votes, date);
    // Without a question the text is "0/0" even if answers exist, as there is nothing to compare
    // them with. The test for no answers also keeps the division below from dividing by zero.
    if (answers.empty() || !question) {
        if (text)
            *text = QStringLiteral("0/0");
        return 0.0f;
    }
    const int total = int(answers.size());
    // Answers are compared as whole strings, so a different order of letters or a missing trailing
    // space counts as wrong. Three matches among four answers give 0.75 and "3/4".
    const int correct = int(std::count_if(answers.begin(), answers.end(),
        [&](const AnswerRecord& a) { return a.GetAnswer() == question->GetCorrectAnswer(); }));
    if (text)
        *text = QString::asprintf("%d%s%d", correct, "/", total);
    return float(correct) / float(total);
}

void DrawPercentAxis(QImage& side)
{
    QPainter painter(&side);
    painter.setFont(ChartFont(9));
    for (int step = 0; step < 6; ++step) {
        const QString label = QString::asprintf("%d%s", 100 - 20 * step, "%");
        // Each label box is centred on a grid line of the class chart: step 0 covers y 45 to 55
        // around the 100% line at 50, step 5 lies around the 0% line at 350.
        DrawText(painter, QRectF(5, 45 + 60 * step, 35, 10), Qt::AlignRight | Qt::AlignVCenter, label);
    }
}

std::optional<ClassChart> DrawClassChart(const Sources& sources, int classId, const QString& className)
{
    if (!HasReportData(sources))
        return std::nullopt;
    ClassChart chart;
    const AnswerList votes
        = AnswersOf(*sources.votes, AnswerKey(classId), &CDAOAnswerInfoBase::SelectByClassGroupByDate);
    const int n = int(votes.size());
    // A class without votes is still a result: both pictures are plain grey, and the dates, lines
    // and scroll range stay empty or zero.
    if (n == 0) {
        chart.main = Filled(614, 448, kEmptyGrey);
        chart.side = Filled(40, 448, kEmptyGrey);
        return chart;
    }
    for (const AnswerRecord& vote : votes)
        chart.dates.push_back(vote.GetDate());
    // Each vote takes 110 pixels, a 60 pixel bar and a 50 pixel gap, after a 30 pixel lead-in.
    // Five votes need 580, so the picture is kept at 614; six need 690 and widen it.
    const int width = 110 * n + 30;
    chart.main = Filled(std::max(width, 614), 448, 0xFFFFFFFF);
    chart.side = Filled(40, 448, 0xFFFFFFFF);
    chart.scrollMax = n - 1;
    chart.scrollPage = 5;
    DrawPercentAxis(chart.side);

    QPainter painter(&chart.main);
    // The grey pen serves the grid only; DrawText switches the painter to black, so the grid lines
    // have to come before the texts.
    painter.setPen(QPen(QColor::fromRgba(kGridGrey), 1));
    for (int y = 50; y <= 350; y += 60)
        painter.drawLine(0, y, width, y);
    painter.setFont(ChartFont(9));
    chart.lines.push_back(LearningText(u"Class", u"Class") + QStringLiteral(": ") + className);
    chart.lines.push_back(LearningText(u"QuestionNo", u"Question No.") + ';'
        + LearningText(u"Percentage", u"Percentage") + ';' + LearningText(u"Fraction", u"Fraction") + ';');
    for (int i = 0; i < n; ++i) {
        const int x = 30 + 110 * i;
        QString fraction;
        const float f = ClassCorrectFraction(*sources.votes, classId, chart.dates[size_t(i)], &fraction);
        // 100% is 300 pixels high, from y 350 up to 50. A share of 0.75 puts the top at 125.
        const double top = 350 - 300 * double(f);
        // The extra 10 pixels carry the bar past the 0% line down to the base line at 360, so a
        // share of 0 still shows a short stub.
        painter.fillRect(QRectF(x, top, 60, 300 * double(f) + 10), QColor::fromRgba(BarColour(i)));
        DrawText(painter, QRectF(x, top - 30, 60, 30), Qt::AlignCenter, fraction);
        const QString label = QString::asprintf("%s%d", "Q", i + 1);
        DrawText(painter, QRectF(x, 366, 60, 30), Qt::AlignCenter, label);
        // The first vote with three of four correct gives the line "Q1;75.0%;_3/4;".
        chart.lines.push_back(label + ';' + QString::asprintf("%.1f", 100.0 * double(f))
            + QStringLiteral("%;_") + fraction + ';');
    }
    // The strip starts 15 pixels before the first bar and ends 15 after the last: with six votes
    // it runs to 655, and the last bar ends at 640.
    FillBaseLine(painter, QRectF(15, 360, width - 50, 6));
    return chart;
}

// Column 0 has no title, and BuildGroupReport leaves its cell empty and out of the export lines.
// The order here must match the row indexes used there and kGroupColumnWidths.
std::array<QString, 10> GroupColumnTitles()
{
    return {QString(), LearningText(u"QuestionNo", u"Question No."),
        LearningText(u"QuestionType", u"Question Type"), LearningText(u"CorrectAnswer", u"Correct Answer"),
        LearningText(u"GroupResponse", u"Group Response"), LearningText(u"Point", u"Point"),
        LearningText(u"ClassAverage", u"Class Average"), LearningText(u"Score", u"Score"),
        LearningText(u"ClassAverageScore", u"Class Average Score"), LearningText(u"Date", u"Date")};
}

// Builds the table rows and the export lines side by side: the heading lines first, then one row
// per vote while the sums grow, and the total row last. Without report data or votes of the pen
// the report is returned empty, without headings.
GroupReport BuildGroupReport(const Sources& sources, int classId, const QString& className, int pen)
{
    GroupReport report;
    if (!HasReportData(sources))
        return report;
    const AnswerList votes = AnswersOf(
        *sources.votes, AnswerKey(classId, {}, pen), &CDAOAnswerInfoBase::SelectByClassAndPenGroupByDate);
    const int m = int(votes.size());
    if (m == 0)
        return report;
    for (const AnswerRecord& vote : votes)
        report.dates.push_back(vote.GetDate());

    QStringList names;
    {
        ClassInfoRecord key;
        key.SetClassID(classId);
        key.SetPenID(pen);
        const auto students = sources.classes->CreateStudentDAO();
        // Every student row found for the pen in this class is named, so a shared pen lists them
        // all, separated by "; ".
        if (const StudentList* rows = students ? students->SelectByClassAndPen(key) : nullptr)
            for (const StudentRecord& student : *rows)
                names << student.GetFirstName() + ' ' + student.GetLastName();
    }
    const std::array<QString, 10> titles = GroupColumnTitles();
    report.lines.push_back(LearningText(u"ClassName", u"Class Name") + QStringLiteral(": ") + className);
    report.lines.push_back(
        LearningText(u"PenNumber", u"Pen Number") + QStringLiteral(": ") + QString::number(pen));
    report.lines.push_back(
        LearningText(u"Student", u"Student") + QStringLiteral(": ") + names.join(QStringLiteral("; ")));
    // Only the export line loses the full stop of "Question No."; the table title keeps it. The
    // loop starts at 2 because column 1 is written here.
    QString columns = QString(titles[1]).remove('.') + ';';
    for (size_t column = 2; column < titles.size(); ++column)
        columns += titles[column] + ';';
    report.lines.push_back(columns);

    double points = 0;
    float fractions = 0;
    double score = 0;
    for (int i = 0; i < m; ++i) {
        const AnswerRecord& vote = votes[size_t(i)];
        const QString& date = vote.GetDate();
        const std::optional<QuizRecord> question = QuestionOf(*sources.votes, date);
        if (!question)
            continue;
        std::array<QString, 10> row;
        // The number is the vote's place among all the pen's votes, so a vote skipped above leaves
        // a gap (1, 3), and the number less one is its index in dates.
        row[1] = QString::number(i + 1);
        row[2] = question->GetAnswerType() != 0 ? LearningText(u"Multiple", u"Multiple")
                                                : LearningText(u"Single", u"Single");
        row[3] = question->GetCorrectAnswer();
        row[4] = vote.GetAnswer();
        const double point = question->GetPoint();
        row[5] = QString::asprintf("%.1lf", point);
        points += point;
        // This is the share of the whole class in the vote, not of this pen. It fills the class
        // average, and multiplied by the points the average score: 0.75 of 2 points gives 1.5.
        const float f = ClassCorrectFraction(*sources.votes, classId, date);
        row[6] = QString::asprintf("%.1f", 100.0 * double(f)) + '%';
        fractions += f;
        if (vote.GetAnswer() == question->GetCorrectAnswer()) {
            row[7] = QString::asprintf("%.1lf", point);
            score += point;
        } else {
            row[7] = QStringLiteral("0.0");
        }
        row[8] = QString::asprintf("%.1lf", double(f) * point);
        row[9] = date.left(8);
        // The later slash goes in first so that it does not shift the place of the earlier one:
        // "20240315" becomes "202403/15", then "2024/03/15". The size tests keep a shorter date
        // from being padded out by the insert.
        if (row[9].size() >= 6)
            row[9].insert(6, '/');
        if (row[9].size() >= 4)
            row[9].insert(4, '/');
        // The "Q" is put before the number in the export line only; the table cell holds the bare
        // number.
        QString line = QStringLiteral("Q") + row[1] + ';';
        for (size_t column = 2; column < row.size(); ++column)
            line += row[column] + ';';
        report.rows.push_back(row);
        report.lines.push_back(line);
    }
    // The averages divide by every vote of the pen, also those left out for want of a question.
    std::array<QString, 10> total;
    total[1] = LearningText(u"Total", u"Total");
    total[5] = QString::asprintf("%.1f", points);
    total[6] = QString::asprintf("%.1f%s", double(fractions) * 100 / m, "%");
    total[7] = QString::asprintf("%.1f", score);
    // The mean share times the sum of points, not the sum of the column above. Shares 1.0 and 0.5
    // with 1 and 3 points give 1.5 * 4 / 2 = 3.0, while the rows show 1.0 and 1.5.
    total[8] = QString::asprintf("%.1f", double(fractions) * points / m);
    report.rows.push_back(total);
    // The three blanks fill the type, correct answer and response columns and the closing ";;" an
    // empty date, so the total has as many fields as a vote line.
    report.lines.push_back(total[1] + QStringLiteral("; ; ; ;") + total[5] + ';' + total[6] + ';' + total[7]
        + ';' + total[8] + QStringLiteral(";;"));
    return report;
}

std::optional<QuestionReport> DrawQuestionReport(
    const Sources& sources, int classId, const QString& date, int panelWidth, const QImage& check)
{
    QuestionReport report;
    // Tested before the report data, so the grey state can be drawn even when no database is open.
    if (date == kNoQuestion) {
        report.main = Filled(596, 198, kEmptyGrey);
        report.side = Filled(1000, 218, kEmptyGrey);
        return report;
    }
    if (!HasReportData(sources))
        return std::nullopt;
    // A vote whose question went meanwhile shows as no question.
    const std::optional<QuizRecord> question = QuestionOf(*sources.votes, date);
    // The call ends at once in the grey branch above, so it cannot recurse further.
    if (!question)
        return DrawQuestionReport(sources, classId, kNoQuestion, panelWidth, check);
    // The first choice's character; the others follow it by adding their index, in the answer
    // block as well as under the bars.
    const char16_t base = question->GetAnswerTitleType() != 0 ? u'A' : u'1';

    QImage picture;
    // With no path, a missing file or an unreadable picture the image stays null, its size counts
    // as 0 and the question text starts at the top.
    if (!question->GetThumbnail().isEmpty() && QFileInfo(question->GetThumbnail()).isFile())
        picture.load(question->GetThumbnail());
    const int pw = picture.isNull() ? 0 : picture.width();
    const int ph = picture.isNull() ? 0 : picture.height();

    const QStringList answers = question->GetAnswerList();
    QString block = LearningText(u"Answer", u"Answer") + QStringLiteral(": \n");
    // The answer list must hold at least six entries, empty ones for unused choices. An empty
    // choice is left out without renaming those after it: with B empty the block shows A, then C.
    for (int k = 0; k < 6; ++k)
        if (!answers[k].isEmpty())
            block += QChar(base + k) + QStringLiteral(". ") + answers[k] + '\n';

    const QFont big = ChartFont(20);
    // The text is measured against an image of the same format as the one it is painted on, so the
    // measured wrapping and heights fit the drawing.
    QImage measure(1, 1, QImage::Format_ARGB32);
    const QFontMetricsF metrics(big, &measure);
    const QRectF layout(0, 0, panelWidth - 25, 10000);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    QRectF rq = metrics.boundingRect(layout, flags, question->GetQuestion());
    // The blocks are stacked: picture, question below it by the picture's height, answers right
    // under the question. The picture's final height follows from the last of them plus a 10 pixel
    // margin, at least 198.
    rq.translate(0, ph);
    QRectF ra = metrics.boundingRect(layout, flags, block);
    ra.moveTop(rq.y() + rq.height());
    const int height = std::max(int(ra.y() + ra.height() + 10), 198);
    const int width = std::max(pw, 596);
    report.main = Filled(width, height, 0xFFFFFFFF);
    {
        QPainter painter(&report.main);
        if (!picture.isNull())
            painter.drawImage(QRect(1, 1, pw - 2, ph - 2), picture);
        painter.setFont(big);
        DrawText(painter, rq, flags, question->GetQuestion());
        DrawText(painter, ra, flags, block);
    }
    // Scroll ranges count steps of 10 pixels: a height of 750 gives 55. The height can be as low
    // as 198, hence the floor at 0; the width is at least 596 and needs none.
    report.verticalMax = std::max(0, (height - 200) / 10);
    report.horizontalMax = (width - 596) / 10;

    report.side = Filled(1000, 218, 0xFFFFFFFF);
    const AnswerList given
        = AnswersOf(*sources.votes, AnswerKey(classId, date), &CDAOAnswerInfoBase::SelectByClassAndDate);
    const int total = int(given.size());
    const bool several = question->GetAnswerType() != 0;
    const int n = question->GetAnswerCount();
    // Keeps the grid centred on x = 310 for any number of choices: four give left 90 and a grid
    // from 130 to 490, six give left 0 and a grid from 40 to 580.
    const int left = 270 - 45 * n;
    const int gridWidth = 90 * n;
    QPainter painter(&report.side);
    painter.setFont(ChartFont(9));
    for (int step = 0; step < 6; ++step) {
        const int y = 20 + 30 * step;
        // Set anew for each line, because DrawText leaves the painter with a black pen.
        painter.setPen(QPen(QColor::fromRgba(kGridGrey), 1));
        painter.drawLine(left + 40, y, left + 40 + gridWidth, y);
        DrawText(painter, QRectF(left, y - 5, 35, 10), Qt::AlignRight | Qt::AlignVCenter,
            QString::asprintf("%d%s", 100 - 20 * step, "%"));
    }
    // Without choices the strip's width would be -10.
    if (n > 0)
        FillBaseLine(painter, QRectF(left + 45, 180, gridWidth - 10, 6));
    for (int j = 0; j < n; ++j) {
        const int x = left + 60 + 90 * j;
        const QChar letter(base + j);
        // With a single choice the label carries a trailing space, and it is used in that form for
        // the query and for the test against the correct answer. Dropping the space changes what
        // is counted and marked.
        const QString label = several ? QString(letter) : QString(letter) + ' ';
        int chosen = 0;
        if (several) {
            // An answer of several letters counts for each of them: "AC" adds to both A and C, so
            // the shares may add up to more than 100%.
            chosen = int(std::count_if(given.begin(), given.end(),
                [&](const AnswerRecord& a) { return a.GetAnswer().contains(letter); }));
        } else {
            chosen = int(AnswersOf(*sources.votes, AnswerKey(classId, date, -1, label),
                &CDAOAnswerInfoBase::SelectByClassDateAndAnswer)
                             .size());
        }
        // No answer of the class to this vote shows empty bars.
        const double share = total > 0 ? double(chosen) / total : 0.0;
        // Here 100% is 150 pixels high. Three of four give a top of 57.5 and a height of 122.5,
        // which ends at 180 on the base line.
        const double top = 170 - 150 * share;
        painter.fillRect(QRectF(x, top, 50, 150 * share + 10), QColor::fromRgba(BarColour(j)));
        // The 16 pixel mark sits in the middle of the 50 pixel bar (17 + 16 + 17), ending 2 pixels
        // above its top.
        if (question->GetCorrectAnswer().contains(label))
            painter.drawImage(QRectF(x + 17, top - 18, 16, 16), check);
        DrawText(painter, QRectF(x, 188, 50, 30), Qt::AlignCenter, label);
    }
    return report;
}

std::vector<std::pair<QString, QString>> QuestionsOfClass(const Sources& sources, int classId)
{
    std::vector<std::pair<QString, QString>> questions;
    const auto dao = sources.votes->CreateQuizDAO();
    if (const QuizList* rows = dao ? dao->SelectQuizzesOfClass(AnswerKey(classId)) : nullptr)
        for (const QuizRecord& row : *rows)
            questions.emplace_back(row.GetDate(), row.GetQuestion());
    return questions;
}

int ClassVoteCount(const Sources& sources, int classId)
{
    return int(
        AnswersOf(*sources.votes, AnswerKey(classId), &CDAOAnswerInfoBase::SelectByClassGroupByDate).size());
}

std::optional<std::vector<int>> PensOfClass(const Sources& sources, int classId)
{
    ClassInfoRecord key;
    key.SetClassID(classId);
    const auto dao = sources.classes->CreateClassInfoDAO();
    const ClassInfoList* rows = dao ? dao->SelectByClassGroupByPen(key) : nullptr;
    // No rows at all gives nothing, while a class whose members all have pen -1 gives an empty
    // list; callers can tell the two apart.
    if (!rows || rows->empty())
        return std::nullopt;
    std::vector<int> pens;
    for (const ClassInfoRecord& row : *rows)
        if (row.GetPenID() != -1)
            pens.push_back(row.GetPenID());
    return pens;
}

} // namespace LearningReport
