/*
 * Runs fixed SQL on the AnswerInfo table, with record fields bound as parameters. Inserts and
 * deletes return the result of m_db->Execute directly. Queries pass through Select, which refills
 * the single member list and returns its address, so one result lasts only until the next query on
 * the same object.
 */
#include "classdb/DAODLLAnswerInfo.h"

#include "classdb/DbSQLite.h"

namespace DataAccess {

bool CDAODLLAnswerInfo::CreateTable()
{
    // Select reads SELECT * results by position, so this column order must match its indexes 0 to
    // 3. Without IF NOT EXISTS the statement fails when the table already exists.
    return m_db->Execute(u"CREATE TABLE AnswerInfo (Date TEXT, ClassID INTEGER, PenID INTEGER, Answer TEXT)");
}

bool CDAODLLAnswerInfo::Insert(const AnswerRecord& record)
{
    // The table has no key, so inserting an equal record twice leaves two rows.
    return m_db->Execute(u"INSERT INTO AnswerInfo (Date, ClassID, PenID, Answer) VALUES (?, ?, ?, ?)",
        {record.GetDate(), record.GetClassID(), record.GetPenID(), record.GetAnswer()});
}

const AnswerList* CDAODLLAnswerInfo::SelectAll()
{
    return Select(u"SELECT * FROM AnswerInfo", {});
}

const AnswerList* CDAODLLAnswerInfo::SelectByDate(const AnswerRecord& record)
{
    return Select(u"SELECT * FROM AnswerInfo WHERE Date = ?", {record.GetDate()});
}

const AnswerList* CDAODLLAnswerInfo::SelectByClass(const AnswerRecord& record)
{
    return Select(u"SELECT * FROM AnswerInfo WHERE ClassID = ?", {record.GetClassID()});
}

const AnswerList* CDAODLLAnswerInfo::SelectByClassAndPen(const AnswerRecord& record)
{
    return Select(u"SELECT * FROM AnswerInfo WHERE ClassID = ? AND PenID = ?",
        {record.GetClassID(), record.GetPenID()});
}

bool CDAODLLAnswerInfo::DeleteByClass(const AnswerRecord& record)
{
    return m_db->Execute(u"DELETE FROM AnswerInfo WHERE ClassID = ?", {record.GetClassID()});
}

bool CDAODLLAnswerInfo::DeleteByDateClassPen(const AnswerRecord& record)
{
    // Deletes every row that matches all three values, duplicates included.
    return m_db->Execute(u"DELETE FROM AnswerInfo WHERE Date = ? AND ClassID = ? AND PenID = ?",
        {record.GetDate(), record.GetClassID(), record.GetPenID()});
}

bool CDAODLLAnswerInfo::DeleteByDate(const AnswerRecord& record)
{
    return m_db->Execute(u"DELETE FROM AnswerInfo WHERE Date = ?", {record.GetDate()});
}

const AnswerList* CDAODLLAnswerInfo::SelectByClassGroupByDate(const AnswerRecord& record)
{
    // GROUP BY folds the class's rows into one per date, so five answers spread over two dates
    // give two records. SQLite fills PenID and Answer from one row of each group.
    return Select(u"SELECT * FROM AnswerInfo WHERE ClassID = ? GROUP BY Date", {record.GetClassID()});
}

const AnswerList* CDAODLLAnswerInfo::SelectByClassAndDate(const AnswerRecord& record)
{
    return Select(
        u"SELECT * FROM AnswerInfo WHERE ClassID = ? AND Date = ?", {record.GetClassID(), record.GetDate()});
}

const AnswerList* CDAODLLAnswerInfo::SelectByClassAndPenGroupByDate(const AnswerRecord& record)
{
    return Select(u"SELECT * FROM AnswerInfo WHERE ClassID = ? AND PenID = ? GROUP BY Date",
        {record.GetClassID(), record.GetPenID()});
}

const AnswerList* CDAODLLAnswerInfo::SelectByClassDateAndAnswer(const AnswerRecord& record)
{
    return Select(u"SELECT * FROM AnswerInfo WHERE ClassID = ? AND Date = ? AND Answer = ?",
        {record.GetClassID(), record.GetDate(), record.GetAnswer()});
}

const AnswerList* CDAODLLAnswerInfo::Select(const char16_t* sql, std::initializer_list<SqlValue> values)
{
    // Clearing comes first, so an invalid statement yields an empty list and not the previous
    // result; a caller cannot tell that from a query without matches.
    m_list.clear();
    std::unique_ptr<CSqlStatement> statement = m_db->Prepare(sql);
    if (!statement->IsValid())
        return &m_list;
    // Values fill the ? marks from left to right, so each caller lists them in the order of its
    // SQL text.
    statement->BindAll(values);
    while (statement->Step()) {
        AnswerRecord record;
        record.SetDate(statement->ValueString(0));
        record.SetClassID(statement->ValueInt(1));
        record.SetPenID(statement->ValueInt(2));
        record.SetAnswer(statement->ValueString(3));
        m_list.push_back(record);
    }
    return &m_list;
}

} // namespace DataAccess
