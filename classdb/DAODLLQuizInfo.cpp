/*
 * Stores quizzes in the QuizInfo table, identified by their date text. Insert writes a record's
 * fields as one row, and readQuiz turns a result row back into a record. Queries share Select,
 * which fills one member list and returns its address, so the next query replaces the result. The
 * quizzes of a class are found by joining with AnswerInfo on the date.
 */
#include "classdb/DAODLLQuizInfo.h"

#include "classdb/DbSQLite.h"

namespace DataAccess {

namespace {
// first is the position of the Date column. The other twelve fields follow in table order, so with
// first 4 CorrectAnswer is read from column 16.
QuizRecord readQuiz(CSqlStatement& statement, int first)
{
    QuizRecord record;
    record.SetDate(statement.ValueString(first));
    record.SetAnswerType(statement.ValueInt(first + 1));
    record.SetAnswerTitleType(statement.ValueInt(first + 2));
    record.SetQuestion(statement.ValueString(first + 3));
    record.SetThumbnail(statement.ValueString(first + 4));
    // Read as a double although the column is declared INTEGER: SQLite keeps a value such as 2.5
    // as a real there, so fractions survive.
    record.SetPoint(statement.ValueDouble(first + 5));
    record.SetAnswer1(statement.ValueString(first + 6));
    record.SetAnswer2(statement.ValueString(first + 7));
    record.SetAnswer3(statement.ValueString(first + 8));
    record.SetAnswer4(statement.ValueString(first + 9));
    record.SetAnswer5(statement.ValueString(first + 10));
    record.SetAnswer6(statement.ValueString(first + 11));
    record.SetCorrectAnswer(statement.ValueString(first + 12));
    return record;
}
} // namespace

bool CDAODLLQuizInfo::CreateTable()
{
    // This order is the one readQuiz counts on. Date is not declared unique, so the table itself
    // accepts two quizzes with the same date.
    return m_db->Execute(
        u"CREATE TABLE QuizInfo (Date TEXT, AnswerType INTEGER, AnswerTitleType INTEGER, "
        u"Question TEXT, Thumbnail TEXT, Point INTEGER, Answer1 TEXT, Answer2 TEXT, Answer3 TEXT, "
        u"Answer4 TEXT, Answer5 TEXT, Answer6 TEXT, CorrectAnswer TEXT)");
}

bool CDAODLLQuizInfo::Insert(const QuizRecord& record)
{
    // The thirteen values must stay in the order of the column list, since they are bound by
    // position.
    return m_db->Execute(
        u"INSERT INTO QuizInfo (Date, AnswerType, AnswerTitleType, Question, Thumbnail, Point, "
        u"Answer1, Answer2, Answer3, Answer4, Answer5, Answer6, CorrectAnswer) "
        u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {record.GetDate(), record.GetAnswerType(), record.GetAnswerTitleType(), record.GetQuestion(),
            record.GetThumbnail(), record.GetPoint(), record.GetAnswer1(), record.GetAnswer2(),
            record.GetAnswer3(), record.GetAnswer4(), record.GetAnswer5(), record.GetAnswer6(),
            record.GetCorrectAnswer()});
}

const QuizList* CDAODLLQuizInfo::SelectAll()
{
    return Select(u"SELECT * FROM QuizInfo", {});
}

bool CDAODLLQuizInfo::DeleteByDate(const QuizRecord& record)
{
    return m_db->Execute(u"DELETE FROM QuizInfo WHERE Date = ?", {record.GetDate()});
}

const QuizList* CDAODLLQuizInfo::SelectByDate(const QuizRecord& record)
{
    return Select(u"SELECT * FROM QuizInfo WHERE Date = ?", {record.GetDate()});
}

const QuizList* CDAODLLQuizInfo::SelectQuizzesOfClass(const AnswerRecord& record)
{
    // AnswerInfo contributes the first four columns, hence the offset 4. Grouping reduces the join
    // to one row per quiz, so thirty answers to one quiz give one record; a quiz without answers
    // from the class does not appear.
    return Select(u"SELECT * FROM AnswerInfo INNER JOIN QuizInfo ON AnswerInfo.Date = QuizInfo.Date "
                  u"WHERE AnswerInfo.ClassID = ? GROUP BY QuizInfo.Date",
        {record.GetClassID()}, 4);
}

const QuizList* CDAODLLQuizInfo::Select(
    const char16_t* sql, std::initializer_list<SqlValue> values, int firstColumn)
{
    // The list is reused, so pointers from earlier queries see the new content from here on.
    m_list.clear();
    std::unique_ptr<CSqlStatement> statement = m_db->Prepare(sql);
    statement->BindAll(values);
    while (statement->Step())
        m_list.push_back(readQuiz(*statement, firstColumn));
    return &m_list;
}

} // namespace DataAccess
