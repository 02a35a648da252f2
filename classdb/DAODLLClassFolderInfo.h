/*
 * Declares the SQLite-backed access object for class folders, including the allocation of class
 * IDs through InsertUnique. List results point into the object.
 */
#pragma once

#include "classdb/DAOClassFolderInfoBase.h"
#include "classdb/SqlStatement.h"

class CDbSQLite;

namespace DataAccess {

class CDAODLLClassFolderInfo : public CDAOClassFolderInfoBase {
public:
    explicit CDAODLLClassFolderInfo(CDbSQLite* db)
        : m_db(db)
    {
    }

    bool CreateTable() override;
    bool DeleteAll() override;
    int InsertUnique(const ClassFolderRecord& record) override;
    bool Insert(const ClassFolderRecord& record) override;
    const ClassFolderList* SelectAll() override;
    bool DeleteByClassID(const ClassFolderRecord& record) override;
    bool UpdateName(const ClassFolderRecord& record) override;
    const ClassFolderList* SelectByClassID(const ClassFolderRecord& record) override;
    const ClassFolderList* SelectByName(const ClassFolderRecord& record) override;
    const ClassFolderList* SelectClassesOfStudent(const ClassInfoRecord& record) override;
    int MaxClassID() override;

private:
    // firstColumn is the position of ClassID in the result row: 0 for a plain SELECT *, higher
    // when a join puts other columns first.
    const ClassFolderList* Select(
        const char16_t* sql, std::initializer_list<SqlValue> values, int firstColumn = 0);

    CDbSQLite* m_db;
    // Overwritten by each query, so earlier returned pointers then show the new rows.
    ClassFolderList m_list;
};

} // namespace DataAccess
