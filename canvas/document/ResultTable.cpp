/*
 * Copies a vote's results member by member, with an array of student answers for each copy. The
 * copy constructor and the assignment each list the plain members and end in CopyAnswersFrom, so a
 * new member has to be added to both lists.
 */
#include "canvas/document/ResultTable.h"

#include <algorithm>

ResultTable::ResultTable(const ResultTable& other)
    : question(other.question)
    , choiceCount(other.choiceCount)
    , startTime(other.startTime)
    , state(other.state)
    , showNames(other.showNames)
    , studentCount(other.studentCount)
    , classId(other.classId)
{
    std::copy(std::begin(other.firstPens), std::end(other.firstPens), std::begin(firstPens));
    std::copy(std::begin(other.answers), std::end(other.answers), std::begin(answers));
    std::copy(std::begin(other.answerCounts), std::end(other.answerCounts), std::begin(answerCounts));
    CopyAnswersFrom(other);
}

ResultTable& ResultTable::operator=(const ResultTable& other)
{
    // Assigning a table to itself would delete the array it is about to copy from.
    if (this == &other)
        return *this;
    question = other.question;
    std::copy(std::begin(other.answers), std::end(other.answers), std::begin(answers));
    choiceCount = other.choiceCount;
    std::copy(std::begin(other.answerCounts), std::end(other.answerCounts), std::begin(answerCounts));
    startTime = other.startTime;
    state = other.state;
    showNames = other.showNames;
    studentCount = other.studentCount;
    std::copy(std::begin(other.firstPens), std::end(other.firstPens), std::begin(firstPens));
    classId = other.classId;
    delete[] studentAnswers;
    // Null until the new array exists: if the allocation throws, the destructor does not delete
    // the old array again.
    studentAnswers = nullptr;
    CopyAnswersFrom(other);
    return *this;
}

ResultTable::~ResultTable()
{
    delete[] studentAnswers;
}

void ResultTable::CopyAnswersFrom(const ResultTable& other)
{
    // The count has been copied already and stays as it was, so a table can hold a positive count
    // with a null array.
    if (!other.studentAnswers || other.studentCount <= 0) {
        studentAnswers = nullptr;
        return;
    }
    studentAnswers = new AnswerTable[other.studentCount];
    std::copy(other.studentAnswers, other.studentAnswers + other.studentCount, studentAnswers);
}
