/*
 * Plain value that carries a class's id and name; the id stays at -1 until one is set.
 */
#pragma once
// A class of the class-management database.

#include <QString>

class ClassFolderRecord {
public:
    int GetClassID() const { return m_classID; }
    void SetClassID(int value) { m_classID = value; }
    const QString& GetClassName() const { return m_className; }
    void SetClassName(const QString& value) { m_className = value; }

private:
    int m_classID = -1;
    QString m_className;
};
