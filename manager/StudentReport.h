#pragma once
// The student learning report without a window: per class, the share of the student's answers
// that were right and the class's mean share per vote, drawn as red and green bar pairs over a
// percentage axis with a legend, and the lines the export writes.

#include "manager/LearningReport.h"

#include <QImage>
#include <QString>
#include <optional>
#include <vector>

namespace StudentReport {

// The drop list's stand-in for every class of the student.
inline constexpr int kAllClasses = -99;

struct Rates {
    std::vector<QString> names;
    std::vector<float> student;
    std::vector<float> classAverage;
};
// The rates of the student in each class, in order; nothing when a class or the student's
// membership in it has gone.
std::optional<Rates> ComputeRates(
    const LearningReport::Sources& sources, int studentId, const std::vector<int>& classes);

// Classes, memberships, answers and questions all stored.
bool HasLearningData(const LearningReport::Sources& sources);

// The classes of the student: (ClassID, ClassName).
std::vector<std::pair<int, QString>> ClassesOfStudent(const LearningReport::Sources& sources, int studentId);

struct Student {
    int id = -1;
    QString first;
    QString last;
};
// Every student, by last name.
std::vector<Student> StudentsByLastName(const LearningReport::Sources& sources);

std::vector<QString> ExportLines(const QString& first, const QString& last, const Rates& rates);

struct Chart {
    QImage chart; // 574 x 388, or 110 n + 30 wide for more than five classes
    QImage axis; // 40 x 428
    QImage legend; // 574 x 40
};
Chart Draw(const Rates& rates);
// Axis and chart side by side, the legend under them, the whole chart whatever the scroll.
QImage ExportPicture(const Chart& chart);

// The class drop list's place under the Choose button for n classes: x, y, width, height.
QRect DropListGeometry(int classes);
QString ChooseCaption(const QString& firstPicked);

} // namespace StudentReport
