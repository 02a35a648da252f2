/*
 * Declares the SQLite-backed access object for the links between classes, students and pens. The
 * same record type carries new values and search keys; which fields count depends on the method.
 */
#pragma once

#include "classdb/DAOClassInfoBase.h"
#include "classdb/SqlStatement.h"

// Declared outside DataAccess because the type is global; a forward declaration is enough for the
// pointer kept below.
class CDbSQLite;

namespace DataAccess {

class CDAODLLClassInfo : public CDAOClassInfoBase {
public:
    explicit CDAODLLClassInfo(CDbSQLite* db)
        : m_db(db)
    {
    }

    bool CreateTable() override;
    bool DeleteAll() override;
    bool Insert(const ClassInfoRecord& record) override;
    const ClassInfoList* SelectAll() override;
    bool DeleteByClass(const ClassInfoRecord& record) override;
    bool DeleteByClassAndStudent(const ClassInfoRecord& record) override;
    bool UpdatePen(const ClassInfoRecord& record) override;
    bool UpdateStudentID(const ClassInfoRecord& record, int oldStudentID) override;
    const ClassInfoList* SelectByClass(const ClassInfoRecord& record) override;
    const ClassInfoList* SelectByClassAndStudent(const ClassInfoRecord& record) override;
    const ClassInfoList* SelectByClassGroupByPen(const ClassInfoRecord& record) override;
    const ClassInfoList* SelectByStudent(const ClassInfoRecord& record) override;
    const ClassInfoList* SelectByClassAndPen(const ClassInfoRecord& record) override;

private:
    const ClassInfoList* Select(const char16_t* sql, std::initializer_list<SqlValue> values);

    // Not owned here, so it has to stay valid as long as this object is used.
    CDbSQLite* m_db;
    // Backs the pointers returned by all queries.
    ClassInfoList m_list;
};

} // namespace DataAccess
