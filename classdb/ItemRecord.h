/*
 * Carries the values of one item between callers and the item access object, storing what the
 * setters receive without any check. Since operations reuse the same fields for different
 * arguments, a record filled for one operation should not be passed to another.
 */
#pragma once
// An item (one media file of a collection). Operations also carry their arguments in these
// fields: file paths, old and new titles, the library root, a search text.

#include <QString>

class ItemRecord {
public:
    int GetID() const { return m_id; }
    void SetID(int value) { m_id = value; }
    int GetCollectionID() const { return m_collectionID; }
    void SetCollectionID(int value) { m_collectionID = value; }
    int GetType() const { return m_type; }
    void SetType(int value) { m_type = value; }
    // The string getters return references into the record, so they see later changes and must not
    // outlive it.
    const QString& GetPage() const { return m_page; }
    void SetPage(const QString& value) { m_page = value; }
    const QString& GetTitle() const { return m_title; }
    void SetTitle(const QString& value) { m_title = value; }
    const QString& GetTime() const { return m_time; }
    void SetTime(const QString& value) { m_time = value; }
    const QString& GetArtist() const { return m_artist; }
    void SetArtist(const QString& value) { m_artist = value; }
    const QString& GetSize() const { return m_size; }
    void SetSize(const QString& value) { m_size = value; }
    // A file to copy for an insert, but the old title for an update, where LibraryPath holds the
    // new one.
    const QString& GetSourcePath() const { return m_sourcePath; }
    void SetSourcePath(const QString& value) { m_sourcePath = value; }
    const QString& GetLibraryPath() const { return m_libraryPath; }
    void SetLibraryPath(const QString& value) { m_libraryPath = value; }

private:
    // The numbers start at -1, meaning not set. Selected records carry no ID, so theirs stays -1.
    int m_id = -1;
    int m_collectionID = -1;
    int m_type = -1;
    QString m_page;
    QString m_title;
    QString m_time;
    QString m_artist;
    QString m_size;
    QString m_sourcePath;
    QString m_libraryPath;
};
