#pragma once

#include "classdb/AnswerRecord.h"
#include "classdb/QuizRecord.h"

#include <vector>

namespace DataAccess {

using QuizList = std::vector<QuizRecord>;

// The question of every vote ("QuizInfo"). Writes return whether their statement ran;
// selects fill the object's own list and return it, valid until the next select on this
// object.
class CDAOQuizInfoBase {
public:
    virtual ~CDAOQuizInfoBase() = default;

    virtual bool CreateTable() = 0;
    virtual bool Insert(const QuizRecord& record) = 0;
    virtual const QuizList* SelectAll() = 0;

    // Reports of the class manager.
    virtual bool DeleteByDate(const QuizRecord& record) = 0;
    virtual const QuizList* SelectByDate(const QuizRecord& record) = 0;
    // The questions of the votes the record's ClassID answered, each once.
    virtual const QuizList* SelectQuizzesOfClass(const AnswerRecord& record) = 0;
};

} // namespace DataAccess
