#pragma once
// The results of a page's last vote. The page owns the student answers; a copy gets answers
// of its own, so no array is ever freed twice.

#include "canvas/document/AnswerTable.h"
#include "platform/base/WinTypes.h"

#include <QString>
#include <cstdint>

class ResultTable {
public:
    ResultTable() = default;
    ResultTable(const ResultTable& other);
    ResultTable& operator=(const ResultTable& other);
    ~ResultTable();

    QString question;
    QString answers[6];
    signed char choiceCount = 6;
    signed char answerCounts[6] = {};
    // The first three pens that answered; 0 where fewer did.
    BYTE firstPens[3] = {};
    QString startTime;
    int32_t state = 0;
    int32_t showNames = 0;
    signed char studentCount = 0;
    AnswerTable* studentAnswers = nullptr; // array new of studentCount records
    // The class the vote ran under (-1 none): its answers are saved for that class.
    int classId = -1;

private:
    void CopyAnswersFrom(const ResultTable& other);
};
