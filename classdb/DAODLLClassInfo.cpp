/*
 * Keeps the ClassInfo table, whose rows tie a student and a pen to a class. Changes are single
 * statements whose success is returned as a bool. Queries go through Select, which turns rows into
 * records in one reused member list, so a caller must finish with a result before asking for the
 * next.
 */
#include "classdb/DAODLLClassInfo.h"

#include "classdb/DbSQLite.h"

namespace DataAccess {

bool CDAODLLClassInfo::CreateTable()
{
    // Select depends on this column order, and so does the class folder query that joins this
    // table and skips its three columns. A column added here shifts those positions.
    return m_db->Execute(u"CREATE TABLE ClassInfo (ClassID INTEGER, StudentID INTEGER, PenID INTEGER)");
}

bool CDAODLLClassInfo::DeleteAll()
{
    return m_db->Execute(u"DELETE FROM ClassInfo");
}

bool CDAODLLClassInfo::Insert(const ClassInfoRecord& record)
{
    return m_db->Execute(u"INSERT INTO ClassInfo (ClassID, StudentID, PenID) VALUES (?, ?, ?)",
        {record.GetClassID(), record.GetStudentID(), record.GetPenID()});
}

const ClassInfoList* CDAODLLClassInfo::SelectAll()
{
    return Select(u"SELECT * FROM ClassInfo", {});
}

bool CDAODLLClassInfo::DeleteByClass(const ClassInfoRecord& record)
{
    return m_db->Execute(u"DELETE FROM ClassInfo WHERE ClassID = ?", {record.GetClassID()});
}

bool CDAODLLClassInfo::DeleteByClassAndStudent(const ClassInfoRecord& record)
{
    return m_db->Execute(u"DELETE FROM ClassInfo WHERE ClassID = ? AND StudentID = ?",
        {record.GetClassID(), record.GetStudentID()});
}

bool CDAODLLClassInfo::UpdatePen(const ClassInfoRecord& record)
{
    // StudentID and ClassID locate the row and PenID is the new value. The bound values follow the
    // ? marks, so the pen comes first.
    return m_db->Execute(u"UPDATE ClassInfo SET PenID = ? WHERE StudentID = ? AND ClassID = ?",
        {record.GetPenID(), record.GetStudentID(), record.GetClassID()});
}

bool CDAODLLClassInfo::UpdateStudentID(const ClassInfoRecord& record, int oldStudentID)
{
    // There is no class condition, so the student's rows change in all classes at once. The record
    // supplies the new ID and oldStudentID finds the rows.
    return m_db->Execute(
        u"UPDATE ClassInfo SET StudentID = ? WHERE StudentID = ?", {record.GetStudentID(), oldStudentID});
}

const ClassInfoList* CDAODLLClassInfo::SelectByClass(const ClassInfoRecord& record)
{
    return Select(u"SELECT * FROM ClassInfo WHERE ClassID = ?", {record.GetClassID()});
}

const ClassInfoList* CDAODLLClassInfo::SelectByClassAndStudent(const ClassInfoRecord& record)
{
    return Select(u"SELECT * FROM ClassInfo WHERE ClassID = ? AND StudentID = ?",
        {record.GetClassID(), record.GetStudentID()});
}

const ClassInfoList* CDAODLLClassInfo::SelectByClassGroupByPen(const ClassInfoRecord& record)
{
    // Yields one row per distinct pen in the class. If two students share pen 4, a single record
    // for pen 4 comes back, with the StudentID of one of them.
    return Select(u"SELECT * FROM ClassInfo WHERE ClassID = ? GROUP BY PenID", {record.GetClassID()});
}

const ClassInfoList* CDAODLLClassInfo::SelectByStudent(const ClassInfoRecord& record)
{
    return Select(u"SELECT * FROM ClassInfo WHERE StudentID = ?", {record.GetStudentID()});
}

const ClassInfoList* CDAODLLClassInfo::SelectByClassAndPen(const ClassInfoRecord& record)
{
    return Select(
        u"SELECT * FROM ClassInfo WHERE ClassID = ? AND PenID = ?", {record.GetClassID(), record.GetPenID()});
}

const ClassInfoList* CDAODLLClassInfo::Select(const char16_t* sql, std::initializer_list<SqlValue> values)
{
    // Empties the result of the previous query, since the same list is filled again and its
    // address returned.
    m_list.clear();
    std::unique_ptr<CSqlStatement> statement = m_db->Prepare(sql);
    statement->BindAll(values);
    // Step moves to the next row and ends the loop when there is none, so a query without matches
    // returns an empty list and not a null pointer.
    while (statement->Step()) {
        ClassInfoRecord record;
        record.SetClassID(statement->ValueInt(0));
        record.SetStudentID(statement->ValueInt(1));
        record.SetPenID(statement->ValueInt(2));
        m_list.push_back(record);
    }
    return &m_list;
}

} // namespace DataAccess
