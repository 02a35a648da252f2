#pragma once
// The connection of one database file, shared by the data-access objects of its factory.

#include "classdb/SqlStatement.h"

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>

struct sqlite3;

class CDbSQLite {
public:
    CDbSQLite() = default;
    virtual ~CDbSQLite();
    CDbSQLite(const CDbSQLite&) = delete;
    CDbSQLite& operator=(const CDbSQLite&) = delete;

    // Opens an existing database file. A missing file throws DataAccess::DBException and
    // creates nothing; a file that cannot be opened shows "Could not open <path>" and gives
    // false. An open connection is closed first.
    bool Open(const QString& path, const QString& connectionName = {});
    // Creates a new empty database file and leaves the connection open on it; false (and
    // nothing touched) when something already exists at the path.
    bool Create(const QString& path);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    // Always returns a statement; it is invalid when the text did not compile.
    std::unique_ptr<CSqlStatement> Prepare(const char16_t* sql);
    // Prepares, binds, steps once. True only when the statement ran to its end; an error, a
    // busy database or a statement that did not compile shows "Invalid Database!".
    bool Execute(const char16_t* sql, std::initializer_list<SqlValue> values = {});

    // The row id of the connection's last insert; rows changed by its last statement.
    int64_t LastInsertRowId() const;
    int Changes() const;

    sqlite3* Handle() const { return m_db; }
    const QString& Path() const { return m_path; }

private:
    bool OpenWithFlags(const QString& path, int flags);

    sqlite3* m_db = nullptr;
    QString m_path;
    QString m_connectionName;
};
