#pragma once

#include "classdb/AnswerRecord.h"

#include <vector>

namespace DataAccess {

using AnswerList = std::vector<AnswerRecord>;

// The pens' answers of every vote ("AnswerInfo"). Writes return whether their statement ran;
// selects fill the object's own list and return it, valid until the next select on this
// object. A select whose statement does not compile gives an empty list without a message.
class CDAOAnswerInfoBase {
public:
    virtual ~CDAOAnswerInfoBase() = default;

    virtual bool CreateTable() = 0;
    virtual bool Insert(const AnswerRecord& record) = 0;
    virtual const AnswerList* SelectAll() = 0;
    virtual const AnswerList* SelectByDate(const AnswerRecord& record) = 0;
    virtual const AnswerList* SelectByClass(const AnswerRecord& record) = 0;
    virtual const AnswerList* SelectByClassAndPen(const AnswerRecord& record) = 0;
    virtual bool DeleteByClass(const AnswerRecord& record) = 0;
    virtual bool DeleteByDateClassPen(const AnswerRecord& record) = 0;

    // Reports of the class manager.
    // The answers of one vote.
    virtual bool DeleteByDate(const AnswerRecord& record) = 0;
    // One row per vote the class took part in.
    virtual const AnswerList* SelectByClassGroupByDate(const AnswerRecord& record) = 0;
    virtual const AnswerList* SelectByClassAndDate(const AnswerRecord& record) = 0;
    // One row per vote the pen answered in the class.
    virtual const AnswerList* SelectByClassAndPenGroupByDate(const AnswerRecord& record) = 0;
    // Who in the class gave the record's Answer in the vote of its Date.
    virtual const AnswerList* SelectByClassDateAndAnswer(const AnswerRecord& record) = 0;
};

} // namespace DataAccess
