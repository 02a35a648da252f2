/*
 * Reads and writes the StudentInfo table through one borrowed connection. Writes go to
 * CDbSQLite::Execute with bound values, row queries pass through Select, which refills the shared
 * m_list, and single numbers come from ReadNumber. InsertUnique derives an id from the current
 * rows, so choosing the id and inserting the row run inside one transaction.
 */
#include "classdb/DAODLLStudentInfo.h"

#include "classdb/DbSQLite.h"
#include "classdb/Transaction.h"

namespace DataAccess {

// StudentID has no key or unique constraint, so the table accepts repeated ids. Select reads
// columns by position, so the order here must stay id, first name, last name, mark.
bool CDAODLLStudentInfo::CreateTable()
{
    return m_db->Execute(
        u"CREATE TABLE StudentInfo (StudentID INTEGER, FirstName TEXT, LastName TEXT, Mark TEXT)");
}

bool CDAODLLStudentInfo::DeleteAll()
{
    return m_db->Execute(u"DELETE FROM StudentInfo");
}

int CDAODLLStudentInfo::InsertUnique(const StudentRecord& record)
{
    CTransaction transaction(*m_db);
    if (!transaction.Begin())
        return -1;
    // The id in the caller's record is ignored; a copy carries the chosen one.
    StudentRecord unique = record;
    unique.SetStudentID(NewStudentID());
    if (!Insert(unique) || !transaction.Commit())
        return -1;
    return unique.GetStudentID();
}

bool CDAODLLStudentInfo::Insert(const StudentRecord& record)
{
    return m_db->Execute(
        u"INSERT INTO StudentInfo (StudentID, FirstName, LastName, Mark) VALUES (?, ?, ?, ?)",
        {record.GetStudentID(), record.GetFirstName(), record.GetLastName(), record.GetMark()});
}

const StudentList* CDAODLLStudentInfo::SelectAll()
{
    return Select(u"SELECT * FROM StudentInfo", {});
}

// Also true when no row has the id, because the statement still runs to its end.
bool CDAODLLStudentInfo::DeleteByID(const StudentRecord& record)
{
    return m_db->Execute(u"DELETE FROM StudentInfo WHERE StudentID = ?", {record.GetStudentID()});
}

bool CDAODLLStudentInfo::UpdateFirstName(const StudentRecord& record)
{
    return m_db->Execute(u"UPDATE StudentInfo SET FirstName = ? WHERE StudentID = ?",
        {record.GetFirstName(), record.GetStudentID()});
}

bool CDAODLLStudentInfo::UpdateLastName(const StudentRecord& record)
{
    return m_db->Execute(u"UPDATE StudentInfo SET LastName = ? WHERE StudentID = ?",
        {record.GetLastName(), record.GetStudentID()});
}

bool CDAODLLStudentInfo::UpdateMark(const StudentRecord& record)
{
    return m_db->Execute(
        u"UPDATE StudentInfo SET Mark = ? WHERE StudentID = ?", {record.GetMark(), record.GetStudentID()});
}

const StudentList* CDAODLLStudentInfo::SelectOrderByLastName()
{
    return Select(u"SELECT * FROM StudentInfo ORDER BY LastName ASC", {});
}

const StudentList* CDAODLLStudentInfo::SelectByID(const StudentRecord& record)
{
    return Select(u"SELECT * FROM StudentInfo WHERE StudentID = ?", {record.GetStudentID()});
}

const StudentList* CDAODLLStudentInfo::SelectByName(const StudentRecord& record)
{
    return Select(u"SELECT * FROM StudentInfo WHERE FirstName = ? AND LastName = ?",
        {record.GetFirstName(), record.GetLastName()});
}

const StudentList* CDAODLLStudentInfo::SelectByClassAndPen(const ClassInfoRecord& record)
{
    // The join lists ClassInfo's columns before StudentInfo's, so reading starts at column 3,
    // where StudentID stands; a column added to ClassInfo would shift this.
    return Select(
        u"SELECT * FROM ClassInfo INNER JOIN StudentInfo ON ClassInfo.StudentID = StudentInfo.StudentID "
        u"WHERE ClassInfo.ClassID = ? AND ClassInfo.PenID = ?",
        {record.GetClassID(), record.GetPenID()}, 3);
}

int CDAODLLStudentInfo::MaxStudentID()
{
    return ReadNumber(u"SELECT MAX(StudentID) FROM StudentInfo");
}

int CDAODLLStudentInfo::CountStudents()
{
    return ReadNumber(u"SELECT COUNT(*) FROM StudentInfo");
}

// Skips the scan when the count equals the largest id: ids 1, 2, 3 give 3 and 3, hence 4. Ids 1,
// 2, 4 give count 3 but maximum 4, a sign of a gap, so the scan runs.
int CDAODLLStudentInfo::NewStudentID()
{
    const int count = CountStudents();
    if (count == 0)
        return 1;
    const int largest = MaxStudentID();
    if (count == largest)
        return largest + 1;
    return FirstFreeStudentID();
}

// The lowest positive id not in use. Ids written by Insert may repeat or be below 1; they are
// never chosen again.
int CDAODLLStudentInfo::FirstFreeStudentID()
{
    // The walk below needs ascending ids without repeats: with rows 1, 1, 2 a second 1 would stop
    // it at candidate 2, which is taken.
    std::unique_ptr<CSqlStatement> statement
        = m_db->Prepare(u"SELECT DISTINCT StudentID FROM StudentInfo WHERE StudentID > 0 ORDER BY StudentID");
    // With ids 1, 2, 4 the candidate moves to 2, then 3, and stops at 4, giving 3. Without a gap
    // it ends one past the last id.
    int candidate = 1;
    while (statement->Step()) {
        if (statement->ValueInt(0) != candidate)
            break;
        ++candidate;
    }
    return candidate;
}

// MAX and COUNT yield one row even for an empty table, so the 0 here covers a step that gives no
// row.
int CDAODLLStudentInfo::ReadNumber(const char16_t* sql)
{
    std::unique_ptr<CSqlStatement> statement = m_db->Prepare(sql);
    return statement->Step() ? statement->ValueInt(0) : 0;
}

const StudentList* CDAODLLStudentInfo::Select(
    const char16_t* sql, std::initializer_list<SqlValue> values, int firstColumn)
{
    // Drops the rows of the previous select, whose returned pointer leads to this same list.
    m_list.clear();
    std::unique_ptr<CSqlStatement> statement = m_db->Prepare(sql);
    statement->BindAll(values);
    while (statement->Step()) {
        StudentRecord record;
        record.SetStudentID(statement->ValueInt(firstColumn));
        record.SetFirstName(statement->ValueString(firstColumn + 1));
        record.SetLastName(statement->ValueString(firstColumn + 2));
        record.SetMark(statement->ValueString(firstColumn + 3));
        m_list.push_back(record);
    }
    return &m_list;
}

} // namespace DataAccess
