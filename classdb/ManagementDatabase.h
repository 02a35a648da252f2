#pragma once
// The class-management database as its two factories open it: a connection and the flag
// that tells whether the last open succeeded.

#include "classdb/DbSQLite.h"

namespace DataAccess {

class CManagementDatabase {
public:
    // Throws DBException when the file is missing, creating nothing.
    bool Open(const QString& path, const QString& connectionName);
    bool CreateDatabase(const QString& path);
    void Close();
    bool IsOpen() const { return m_open; }

    CDbSQLite* Connection() { return &m_db; }

private:
    CDbSQLite m_db;
    bool m_open = false;
};

} // namespace DataAccess
