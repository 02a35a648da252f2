/*
 * Forwards opening, creating and closing to one connection and keeps the open flag equal to the
 * last result.
 */
#include "classdb/ManagementDatabase.h"

namespace DataAccess {

bool CManagementDatabase::Open(const QString& path, const QString& connectionName)
{
    // Cleared first, so an Open that throws still leaves the flag false.
    m_open = false;
    m_open = m_db.Open(path, connectionName);
    return m_open;
}

bool CManagementDatabase::CreateDatabase(const QString& path)
{
    m_open = false;
    m_open = m_db.Create(path);
    return m_open;
}

void CManagementDatabase::Close()
{
    m_db.Close();
    m_open = false;
}

} // namespace DataAccess
