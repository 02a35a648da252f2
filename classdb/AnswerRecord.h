/*
 * Plain value that carries one answer row to and from the answer table. Both ids stay at -1 until
 * set, and the text getters return references that live only as long as the record.
 */
#pragma once
// One pen's answer in one vote; Date names the vote.

#include <QString>

class AnswerRecord {
public:
    const QString& GetDate() const { return m_date; }
    void SetDate(const QString& value) { m_date = value; }
    int GetClassID() const { return m_classID; }
    void SetClassID(int value) { m_classID = value; }
    int GetPenID() const { return m_penID; }
    void SetPenID(int value) { m_penID = value; }
    const QString& GetAnswer() const { return m_answer; }
    void SetAnswer(const QString& value) { m_answer = value; }

private:
    QString m_date;
    int m_classID = -1;
    int m_penID = -1;
    QString m_answer;
};
