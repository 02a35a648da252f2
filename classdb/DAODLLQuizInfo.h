/*
 * Declares the SQLite access to quiz records, where each select hands out a list kept inside the
 * object instead of a fresh one.
 */
#pragma once

#include "classdb/DAOQuizInfoBase.h"
#include "classdb/SqlStatement.h"

class CDbSQLite;

namespace DataAccess {

class CDAODLLQuizInfo : public CDAOQuizInfoBase {
public:
    explicit CDAODLLQuizInfo(CDbSQLite* db)
        : m_db(db)
    {
    }

    bool CreateTable() override;
    bool Insert(const QuizRecord& record) override;
    const QuizList* SelectAll() override;

    bool DeleteByDate(const QuizRecord& record) override;
    const QuizList* SelectByDate(const QuizRecord& record) override;
    const QuizList* SelectQuizzesOfClass(const AnswerRecord& record) override;

private:
    const QuizList* Select(const char16_t* sql, std::initializer_list<SqlValue> values, int firstColumn = 0);

    // Borrowed, not owned: the class has no destructor that closes it, so the connection must
    // outlive this object.
    CDbSQLite* m_db;
    QuizList m_list;
};

} // namespace DataAccess
