#pragma once
// A student's place in a class and the pen the student uses there.

#include <QString>

class ClassInfoRecord {
public:
    int GetClassID() const { return m_classID; }
    void SetClassID(int value) { m_classID = value; }
    int GetStudentID() const { return m_studentID; }
    void SetStudentID(int value) { m_studentID = value; }
    int GetPenID() const { return m_penID; }
    void SetPenID(int value) { m_penID = value; }

private:
    int m_classID = -1;
    int m_studentID = -1;
    int m_penID = -1;
};
