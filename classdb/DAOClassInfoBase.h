#pragma once

#include "classdb/ClassInfoRecord.h"

#include <vector>

namespace DataAccess {

using ClassInfoList = std::vector<ClassInfoRecord>;

// The students of each class and their pens ("ClassInfo"). Writes return whether their
// statement ran; selects fill the object's own list and return it, valid until the next
// select on this object.
class CDAOClassInfoBase {
public:
    virtual ~CDAOClassInfoBase() = default;

    virtual bool CreateTable() = 0;
    virtual bool DeleteAll() = 0;
    virtual bool Insert(const ClassInfoRecord& record) = 0;
    virtual const ClassInfoList* SelectAll() = 0;
    virtual bool DeleteByClass(const ClassInfoRecord& record) = 0;
    virtual bool DeleteByClassAndStudent(const ClassInfoRecord& record) = 0;
    virtual bool UpdatePen(const ClassInfoRecord& record) = 0;
    // Gives every row of the old student id the record's StudentID, in all classes.
    virtual bool UpdateStudentID(const ClassInfoRecord& record, int oldStudentID) = 0;
    virtual const ClassInfoList* SelectByClass(const ClassInfoRecord& record) = 0;
    virtual const ClassInfoList* SelectByClassAndStudent(const ClassInfoRecord& record) = 0;
    // One row per pen of the class.
    virtual const ClassInfoList* SelectByClassGroupByPen(const ClassInfoRecord& record) = 0;
    virtual const ClassInfoList* SelectByStudent(const ClassInfoRecord& record) = 0;
    virtual const ClassInfoList* SelectByClassAndPen(const ClassInfoRecord& record) = 0;
};

} // namespace DataAccess
