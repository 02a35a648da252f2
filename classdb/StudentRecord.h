/*
 * Carries one student's values as plain fields, without checking them.
 */
#pragma once
// A student. ClassID and PenID are the programs' own; selects leave them at -1.

#include <QString>

class StudentRecord {
public:
    // The three ids start at -1, which marks a record whose ids nobody has set.
    int GetStudentID() const { return m_studentID; }
    void SetStudentID(int value) { m_studentID = value; }
    // References into the record; copy the text to keep it past the next set.
    const QString& GetFirstName() const { return m_firstName; }
    void SetFirstName(const QString& value) { m_firstName = value; }
    const QString& GetLastName() const { return m_lastName; }
    void SetLastName(const QString& value) { m_lastName = value; }
    const QString& GetMark() const { return m_mark; }
    void SetMark(const QString& value) { m_mark = value; }
    int GetClassID() const { return m_classID; }
    void SetClassID(int value) { m_classID = value; }
    int GetPenID() const { return m_penID; }
    void SetPenID(int value) { m_penID = value; }

private:
    int m_studentID = -1;
    QString m_firstName;
    QString m_lastName;
    // Text rather than a number, so marks such as "B+" fit.
    QString m_mark;
    int m_classID = -1;
    int m_penID = -1;
};
