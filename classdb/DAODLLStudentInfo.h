/*
 * Declares the SQLite access to student records. The public selects share one private Select and
 * one result list, and InsertUnique relies on the private id helpers.
 */
#pragma once

#include "classdb/DAOStudentInfoBase.h"
#include "classdb/SqlStatement.h"

class CDbSQLite;

namespace DataAccess {

class CDAODLLStudentInfo : public CDAOStudentInfoBase {
public:
    explicit CDAODLLStudentInfo(CDbSQLite* db)
        : m_db(db)
    {
    }

    bool CreateTable() override;
    bool DeleteAll() override;
    // Ignores the id in the record, whereas Insert stores the record's id as given.
    int InsertUnique(const StudentRecord& record) override;
    bool Insert(const StudentRecord& record) override;
    const StudentList* SelectAll() override;
    bool DeleteByID(const StudentRecord& record) override;
    bool UpdateFirstName(const StudentRecord& record) override;
    bool UpdateLastName(const StudentRecord& record) override;
    bool UpdateMark(const StudentRecord& record) override;
    const StudentList* SelectOrderByLastName() override;
    const StudentList* SelectByID(const StudentRecord& record) override;
    const StudentList* SelectByName(const StudentRecord& record) override;
    const StudentList* SelectByClassAndPen(const ClassInfoRecord& record) override;
    int MaxStudentID() override;
    int CountStudents() override;

private:
    int NewStudentID();
    int FirstFreeStudentID();
    int ReadNumber(const char16_t* sql);
    // firstColumn is the position of StudentID in the result; the names and mark must follow it
    // directly.
    const StudentList* Select(
        const char16_t* sql, std::initializer_list<SqlValue> values, int firstColumn = 0);

    // Not owned; it must stay valid as long as this object is used.
    CDbSQLite* m_db;
    // Overwritten by each select, so copy rows that are needed longer.
    StudentList m_list;
};

} // namespace DataAccess
