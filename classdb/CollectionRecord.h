#pragma once
// A collection (a folder of the resource library). Operations also carry their arguments in
// these fields: absolute folder paths, the library root, a new title.

#include <QString>

class CollectionRecord {
public:
    const QString& GetDirectory() const { return m_directory; }
    void SetDirectory(const QString& value) { m_directory = value; }
    const QString& GetTitle() const { return m_title; }
    void SetTitle(const QString& value) { m_title = value; }
    const QString& GetLibraryRoot() const { return m_libraryRoot; }
    void SetLibraryRoot(const QString& value) { m_libraryRoot = value; }
    int GetID() const { return m_id; }
    void SetID(int value) { m_id = value; }
    int GetParentID() const { return m_parentID; }
    void SetParentID(int value) { m_parentID = value; }

private:
    QString m_directory;
    QString m_title;
    QString m_libraryRoot;
    int m_id = -1;
    int m_parentID = -1;
};
