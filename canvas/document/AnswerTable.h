#pragma once
// One student's answer to a vote.

#include <QString>

class AnswerTable {
public:
    signed char studentId = 0; // the student's pen number
    QString studentName;
    QString answerText; // labels of the chosen choices, each followed by one blank
    // 1 when the pen was bound to a student of the vote's class.
    int inClass = 0;
};
