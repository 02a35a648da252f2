#pragma once

#include "classdb/ClassInfoRecord.h"
#include "classdb/StudentRecord.h"

#include <vector>

namespace DataAccess {

using StudentList = std::vector<StudentRecord>;

// The students ("StudentInfo"). Writes return whether their statement ran; selects fill the
// object's own list and return it, valid until the next select on this object. Selected
// records leave ClassID and PenID at -1.
class CDAOStudentInfoBase {
public:
    virtual ~CDAOStudentInfoBase() = default;

    virtual bool CreateTable() = 0;
    virtual bool DeleteAll() = 0;
    // Adds the student under the lowest free StudentID and returns that id, or -1.
    virtual int InsertUnique(const StudentRecord& record) = 0;
    virtual bool Insert(const StudentRecord& record) = 0;
    virtual const StudentList* SelectAll() = 0;
    virtual bool DeleteByID(const StudentRecord& record) = 0;
    virtual bool UpdateFirstName(const StudentRecord& record) = 0;
    virtual bool UpdateLastName(const StudentRecord& record) = 0;
    virtual bool UpdateMark(const StudentRecord& record) = 0;
    virtual const StudentList* SelectOrderByLastName() = 0;
    virtual const StudentList* SelectByID(const StudentRecord& record) = 0;
    virtual const StudentList* SelectByName(const StudentRecord& record) = 0;
    // The students of the record's ClassID who use its PenID there.
    virtual const StudentList* SelectByClassAndPen(const ClassInfoRecord& record) = 0;
    // The largest StudentID, 0 for an empty table.
    virtual int MaxStudentID() = 0;
    virtual int CountStudents() = 0;
};

} // namespace DataAccess
