/*
 * Works out how often a student answered correctly in each class, beside the class's mean per
 * vote, and renders the figures as a chart or as export lines. ComputeRates does the database work
 * and returns three parallel vectors; Draw and ExportLines read them by one shared index and make
 * no queries. ExportPicture then joins the three images that Draw made. ComputeRates and
 * ClassesOfStudent use the sources without testing them, so a caller must first know that they are
 * present and open, for example through HasLearningData. No state is kept between calls.
 */
#include "manager/StudentReport.h"

#include "classdb/AnswerRecord.h"
#include "classdb/ClassFolderRecord.h"
#include "classdb/ClassInfoRecord.h"
#include "classdb/QuizRecord.h"
#include "classdb/StudentRecord.h"
#include "support/strings/LocalText.h"

#include <QPainter>
#include <algorithm>

namespace StudentReport {

namespace {

using namespace DataAccess;

QString StudentText(const char16_t* key, const char16_t* english)
{
    return LocalText(u"CStudentReport", key, english);
}

// The first question row's correct answer of the vote; nothing without one.
std::optional<QString> CorrectAnswerOf(CDAOQuizInfoBase& quizzes, const QString& date)
{
    // Only the date is set in the key, so a vote is matched to its question by the date text that
    // both tables store.
    QuizRecord key;
    key.SetDate(date);
    const QuizList* rows = quizzes.SelectByDate(key);
    if (!rows || rows->empty())
        return std::nullopt;
    return rows->front().GetCorrectAnswer();
}

// Treats a null list and an empty one alike, so callers can use front() or divide by the size once
// this is true.
template <typename List> bool HasRows(const List* rows)
{
    return rows && !rows->empty();
}

} // namespace

bool HasLearningData(const LearningReport::Sources& sources)
{
    // The pointer tests come first because the IsOpen calls behind them dereference both sources.
    if (!sources.classes || !sources.votes || !sources.classes->IsOpen() || !sources.votes->IsOpen())
        return false;
    const auto folders = sources.classes->CreateClassFolderDAO();
    const auto members = sources.classes->CreateClassInfoDAO();
    const auto answers = sources.votes->CreateAnswerDAO();
    const auto quizzes = sources.votes->CreateQuizDAO();
    // The four DAO pointers are tested before any query runs, and the first table without rows
    // ends the chain, so the later tables are not read.
    return folders && members && answers && quizzes && HasRows(folders->SelectAll())
        && HasRows(members->SelectAll()) && HasRows(answers->SelectAll()) && HasRows(quizzes->SelectAll());
}

std::optional<Rates> ComputeRates(
    const LearningReport::Sources& sources, int studentId, const std::vector<int>& classes)
{
    const auto members = sources.classes->CreateClassInfoDAO();
    const auto folders = sources.classes->CreateClassFolderDAO();
    const auto answers = sources.votes->CreateAnswerDAO();
    const auto quizzes = sources.votes->CreateQuizDAO();
    if (!members || !folders || !answers || !quizzes)
        return std::nullopt;
    Rates rates;
    for (const int classId : classes) {
        ClassFolderRecord folderKey;
        folderKey.SetClassID(classId);
        // One missing class ends the whole computation instead of being skipped. The result
        // therefore has exactly one entry per requested class, in the order asked for.
        const ClassFolderList* folder = folders->SelectByClassID(folderKey);
        if (!HasRows(folder))
            return std::nullopt;
        rates.names.push_back(folder->front().GetClassName());
        ClassInfoRecord memberKey;
        memberKey.SetClassID(classId);
        memberKey.SetStudentID(studentId);
        const ClassInfoList* memberRows = members->SelectByClassAndStudent(memberKey);
        if (!HasRows(memberRows))
            return std::nullopt;
        // Answers are stored by class and pen, not by student, so the membership rows are first
        // turned into pen numbers. Several rows for one student give several pens, whose answers
        // are added together.
        std::vector<int> pens;
        for (const ClassInfoRecord& row : *memberRows)
            pens.push_back(row.GetPenID());

        int answered = 0;
        int correct = 0;
        for (const int pen : pens) {
            AnswerRecord key;
            key.SetClassID(classId);
            key.SetPenID(pen);
            const AnswerList* rows = answers->SelectByClassAndPenGroupByDate(key);
            if (!rows)
                continue;
            // The loop works on a copy, which stays independent of the DAO's list while
            // CorrectAnswerOf runs further queries.
            const AnswerList given = *rows;
            answered += int(given.size());
            // An answer to a vote without a stored correct answer still counts as answered but
            // cannot count as right. With four answers, three of them right, the share is 3 / 4 =
            // 0.75.
            for (const AnswerRecord& answer : given) {
                const std::optional<QString> right = CorrectAnswerOf(*quizzes, answer.GetDate());
                if (right && answer.GetAnswer() == *right)
                    ++correct;
            }
        }
        // A student without answers gets 0 here rather than a division by zero.
        rates.student.push_back(answered > 0 ? float(double(correct) / answered) : 0.0f);

        AnswerRecord classKey;
        classKey.SetClassID(classId);
        // The dates are collected before the next loop, because that loop queries the same answers
        // DAO again for each date.
        std::vector<QString> dates;
        if (const AnswerList* rows = answers->SelectByClassGroupByDate(classKey))
            for (const AnswerRecord& row : *rows)
                dates.push_back(row.GetDate());
        // This is the mean of the votes' shares, not one share over all answers. A vote with 2 of
        // 4 right and one with 1 of 1 right give (0.5 + 1.0) / 2 = 0.75, where pooling the answers
        // would give 0.6.
        double sum = 0;
        for (const QString& date : dates) {
            AnswerRecord key;
            key.SetClassID(classId);
            key.SetDate(date);
            const AnswerList* rows = answers->SelectByClassAndDate(key);
            if (!HasRows(rows))
                continue;
            const AnswerList given = *rows;
            const std::optional<QString> right = CorrectAnswerOf(*quizzes, date);
            // Without a stored correct answer the count is 0, and the vote still weighs in the
            // mean through dates.size().
            const auto k = right ? std::count_if(given.begin(), given.end(),
                               [&](const AnswerRecord& a) { return a.GetAnswer() == *right; })
                                 : 0;
            sum += double(k) / double(given.size());
        }
        rates.classAverage.push_back(dates.empty() ? 0.0f : float(sum / double(dates.size())));
    }
    return rates;
}

std::vector<std::pair<int, QString>> ClassesOfStudent(const LearningReport::Sources& sources, int studentId)
{
    std::vector<std::pair<int, QString>> classes;
    ClassInfoRecord key;
    key.SetStudentID(studentId);
    const auto folders = sources.classes->CreateClassFolderDAO();
    // A missing DAO and a null list both lead to an empty result, so the caller cannot tell them
    // from a student without classes.
    if (const ClassFolderList* rows = folders ? folders->SelectClassesOfStudent(key) : nullptr)
        for (const ClassFolderRecord& row : *rows)
            classes.emplace_back(row.GetClassID(), row.GetClassName());
    return classes;
}

std::vector<Student> StudentsByLastName(const LearningReport::Sources& sources)
{
    std::vector<Student> students;
    if (!sources.classes || !sources.votes || !sources.classes->IsOpen() || !sources.votes->IsOpen())
        return students;
    const auto dao = sources.classes->CreateStudentDAO();
    if (const StudentList* rows = dao ? dao->SelectOrderByLastName() : nullptr)
        for (const StudentRecord& row : *rows)
            students.push_back({row.GetStudentID(), row.GetFirstName(), row.GetLastName()});
    return students;
}

// Writes the name line, the heading line and then one line per class, its fields ended by
// semicolons. The shares become percentages with one decimal: 0.75 and 0.5 for class 3B give
// "3B;75.0%;50.0%;".
std::vector<QString> ExportLines(const QString& first, const QString& last, const Rates& rates)
{
    std::vector<QString> lines;
    lines.push_back(StudentText(u"StudentName", u"Student Name") + QStringLiteral(": ") + first + ' ' + last);
    lines.push_back(StudentText(u"Class", u"Class") + ';' + StudentText(u"StudentScore", u"Student Score")
        + ';' + StudentText(u"ClassAverage", u"Class Average") + ';');
    for (size_t i = 0; i < rates.names.size(); ++i)
        lines.push_back(rates.names[i] + ';' + QString::asprintf("%.1f", 100.0 * double(rates.student[i]))
            + QStringLiteral("%;") + QString::asprintf("%.1f", 100.0 * double(rates.classAverage[i]))
            + QStringLiteral("%;"));
    return lines;
}

Chart Draw(const Rates& rates)
{
    const int n = int(rates.names.size());
    Chart chart;
    // Each class takes 110 pixels after a 30 pixel margin. Five classes end at 30 + 440 + 80 = 550
    // and fit the fixed 574; six need 690.
    chart.chart = QImage(n > 5 ? 110 * n + 30 : 574, 388, QImage::Format_ARGB32);
    chart.axis = QImage(40, 428, QImage::Format_ARGB32);
    chart.legend = QImage(574, 40, QImage::Format_ARGB32);
    for (QImage* image : {&chart.chart, &chart.axis, &chart.legend})
        image->fill(Qt::white);
    {
        QPainter painter(&chart.axis);
        painter.setFont(LearningReport::ChartFont(9));
        painter.setPen(Qt::black);
        // The labels run from 100% down to 0%. Each box is 10 high and starts at 35 + 60 * step,
        // so its middle falls on the chart's grid lines at 40, 100 and so on to 340.
        for (int step = 0; step < 6; ++step)
            painter.drawText(QRectF(5, 35 + 60 * step, 35, 10), Qt::AlignRight | Qt::AlignVCenter,
                QString::asprintf("%d%s", 100 - 20 * step, "%"));
    }
    {
        QPainter painter(&chart.legend);
        painter.fillRect(50, 5, 30, 30, QColor::fromRgba(0xFFFF0000));
        painter.fillRect(350, 5, 30, 30, QColor::fromRgba(0xFF00FF00));
        painter.setFont(LearningReport::ChartFont(14));
        painter.setPen(Qt::black);
        painter.drawText(
            QRectF(90, 5, 160, 30), Qt::AlignLeft | Qt::AlignVCenter, StudentText(u"Student", u"Student"));
        painter.drawText(
            QRectF(390, 5, 160, 30), Qt::AlignLeft | Qt::AlignVCenter, StudentText(u"Class", u"Class"));
    }
    QPainter painter(&chart.chart);
    const int width = chart.chart.width();
    painter.setPen(QPen(QColor::fromRgba(0xFF808080), 1));
    for (int y = 40; y <= 340; y += 60)
        painter.drawLine(0, y, width, y);
    painter.setFont(LearningReport::ChartFont(11));
    for (int i = 0; i < n; ++i) {
        const int x = 30 + 110 * i;
        const double s = rates.student[size_t(i)];
        const double a = rates.classAverage[size_t(i)];
        // A full share is 300 pixels high, and the bottom always lies at 350, on the base line.
        // The extra 10 pixels keep a bar of 0% visible. A share of 0.5 starts at 190 and is 160
        // high.
        painter.fillRect(QRectF(x, 340 - 300 * s, 35, 300 * s + 10), QColor::fromRgba(0xFFFF0000));
        painter.fillRect(QRectF(x + 45, 340 - 300 * a, 35, 300 * a + 10), QColor::fromRgba(0xFF00FF00));
        painter.setPen(Qt::black);
        // A long class name wraps within its box under the bars.
        painter.drawText(QRectF(x, 358, 80, 30), Qt::AlignCenter | Qt::TextWordWrap, rates.names[size_t(i)]);
    }
    LearningReport::FillBaseLine(painter, QRectF(15, 350, width - 35, 6));
    return chart;
}

QImage ExportPicture(const Chart& chart)
{
    QImage picture(chart.axis.width() + chart.chart.width(), chart.chart.height() + chart.legend.height(),
        QImage::Format_ARGB32);
    picture.fill(0xFFFFFFFF);
    QPainter painter(&picture);
    painter.drawImage(0, 0, chart.axis);
    painter.drawImage(chart.axis.width(), 0, chart.chart);
    // The legend goes last, over the lowest 40 rows of the 428 high axis image. Nothing is lost
    // there, since the last axis label ends at 345. The usual picture is 40 + 574 = 614 by 388 +
    // 40 = 428.
    painter.drawImage(0, chart.chart.height(), chart.legend);
    return picture;
}

QRect DropListGeometry(int classes)
{
    // The list grows by 20 pixels per class, so eight classes give 20 * 8 + 25 = 185. From nine on
    // the size is fixed at 145 by 140, and zero or fewer classes give no height.
    if (classes <= 0)
        return {234, 32, 125, 0};
    if (classes <= 8)
        return {234, 32, 125, 20 * classes + 25};
    return {234, 32, 145, 140};
}

QString ChooseCaption(const QString& firstPicked)
{
    // Keeps at most 11 characters; a shorter name stays whole.
    return firstPicked.left(11);
}

} // namespace StudentReport
