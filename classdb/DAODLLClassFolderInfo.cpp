/*
 * Maintains the ClassFolderInfo table, which maps a class ID to a class name, and hands out new
 * IDs. InsertUnique combines MaxClassID and Insert inside one transaction, while the other writes
 * are single statements. Queries share Select, which refills one member list and can read the two
 * columns from any offset in a joined row.
 */
#include "classdb/DAODLLClassFolderInfo.h"

#include "classdb/DbSQLite.h"
#include "classdb/Transaction.h"

namespace DataAccess {

bool CDAODLLClassFolderInfo::CreateTable()
{
    return m_db->Execute(u"CREATE TABLE ClassFolderInfo (ClassID INTEGER, ClassName TEXT)");
}

bool CDAODLLClassFolderInfo::DeleteAll()
{
    return m_db->Execute(u"DELETE FROM ClassFolderInfo");
}

int CDAODLLClassFolderInfo::InsertUnique(const ClassFolderRecord& record)
{
    // Reading the highest ID and inserting its successor belong to one transaction, so that both
    // steps stand or fall together. Any failure returns -1.
    CTransaction transaction(*m_db);
    if (!transaction.Begin())
        return -1;
    ClassFolderRecord unique = record;
    // The ID in the passed record is ignored. With 7 as the highest stored ID the new row gets 8.
    unique.SetClassID(MaxClassID() + 1);
    if (!Insert(unique) || !transaction.Commit())
        return -1;
    return unique.GetClassID();
}

bool CDAODLLClassFolderInfo::Insert(const ClassFolderRecord& record)
{
    return m_db->Execute(u"INSERT INTO ClassFolderInfo (ClassID, ClassName) VALUES (?, ?)",
        {record.GetClassID(), record.GetClassName()});
}

const ClassFolderList* CDAODLLClassFolderInfo::SelectAll()
{
    return Select(u"SELECT * FROM ClassFolderInfo", {});
}

bool CDAODLLClassFolderInfo::DeleteByClassID(const ClassFolderRecord& record)
{
    return m_db->Execute(u"DELETE FROM ClassFolderInfo WHERE ClassID = ?", {record.GetClassID()});
}

bool CDAODLLClassFolderInfo::UpdateName(const ClassFolderRecord& record)
{
    return m_db->Execute(u"UPDATE ClassFolderInfo SET ClassName = ? WHERE ClassID = ?",
        {record.GetClassName(), record.GetClassID()});
}

const ClassFolderList* CDAODLLClassFolderInfo::SelectByClassID(const ClassFolderRecord& record)
{
    return Select(u"SELECT * FROM ClassFolderInfo WHERE ClassID = ?", {record.GetClassID()});
}

const ClassFolderList* CDAODLLClassFolderInfo::SelectByName(const ClassFolderRecord& record)
{
    return Select(u"SELECT * FROM ClassFolderInfo WHERE ClassName = ?", {record.GetClassName()});
}

const ClassFolderList* CDAODLLClassFolderInfo::SelectClassesOfStudent(const ClassInfoRecord& record)
{
    // The joined row starts with the three ClassInfo columns, so the folder's ClassID is column 3
    // and ClassName column 4. GROUP BY keeps one row per class even if the student is listed in it
    // twice.
    return Select(
        u"SELECT * FROM ClassInfo INNER JOIN ClassFolderInfo ON ClassInfo.ClassID = ClassFolderInfo.ClassID "
        u"WHERE ClassInfo.StudentID = ? GROUP BY ClassFolderInfo.ClassID",
        {record.GetStudentID()}, 3);
}

int CDAODLLClassFolderInfo::MaxClassID()
{
    std::unique_ptr<CSqlStatement> statement = m_db->Prepare(u"SELECT MAX(ClassID) FROM ClassFolderInfo");
    // MAX gives one row even for an empty table, with NULL as its value; the 0 covers a Step that
    // delivers no row.
    return statement->Step() ? statement->ValueInt(0) : 0;
}

const ClassFolderList* CDAODLLClassFolderInfo::Select(
    const char16_t* sql, std::initializer_list<SqlValue> values, int firstColumn)
{
    m_list.clear();
    std::unique_ptr<CSqlStatement> statement = m_db->Prepare(sql);
    statement->BindAll(values);
    while (statement->Step()) {
        ClassFolderRecord record;
        // The name must directly follow the ID in the result, as it does in the column order set
        // by CreateTable.
        record.SetClassID(statement->ValueInt(firstColumn));
        record.SetClassName(statement->ValueString(firstColumn + 1));
        m_list.push_back(record);
    }
    return &m_list;
}

} // namespace DataAccess
