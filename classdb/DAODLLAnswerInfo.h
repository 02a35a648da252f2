/*
 * Declares the SQLite-backed access object for AnswerInfo rows. Callers hand in a record whose
 * fields serve as search or delete keys, and get back a bool or a pointer to a list that the
 * object itself holds.
 */
#pragma once

#include "classdb/DAOAnswerInfoBase.h"
#include "classdb/SqlStatement.h"

class CDbSQLite;

namespace DataAccess {

class CDAODLLAnswerInfo : public CDAOAnswerInfoBase {
public:
    explicit CDAODLLAnswerInfo(CDbSQLite* db)
        : m_db(db)
    {
    }

    bool CreateTable() override;
    bool Insert(const AnswerRecord& record) override;
    const AnswerList* SelectAll() override;
    const AnswerList* SelectByDate(const AnswerRecord& record) override;
    const AnswerList* SelectByClass(const AnswerRecord& record) override;
    const AnswerList* SelectByClassAndPen(const AnswerRecord& record) override;
    bool DeleteByClass(const AnswerRecord& record) override;
    bool DeleteByDateClassPen(const AnswerRecord& record) override;

    bool DeleteByDate(const AnswerRecord& record) override;
    const AnswerList* SelectByClassGroupByDate(const AnswerRecord& record) override;
    const AnswerList* SelectByClassAndDate(const AnswerRecord& record) override;
    const AnswerList* SelectByClassAndPenGroupByDate(const AnswerRecord& record) override;
    const AnswerList* SelectByClassDateAndAnswer(const AnswerRecord& record) override;

private:
    const AnswerList* Select(const char16_t* sql, std::initializer_list<SqlValue> values);

    // Borrowed: the class never deletes it, so the connection must outlive this object.
    CDbSQLite* m_db;
    // Shared by all the Select methods; copy the records before running another query if both
    // results are needed.
    AnswerList m_list;
};

} // namespace DataAccess
