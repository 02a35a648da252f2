/*
 * Builds the collection, item and tag access objects of the resource library. Each receives the
 * address of the factory's own m_db, so they share one connection.
 */
#include "classdb/FactoryDLLSQLite.h"

#include "classdb/DAODLLCollection.h"
#include "classdb/DAODLLItem.h"

namespace DataAccess {

std::unique_ptr<CFactoryResource> NewFactoryDLLSQLite()
{
    return std::make_unique<CFactoryDLLSQLite>();
}

std::unique_ptr<CDAOCollectionBase> CFactoryDLLSQLite::CreateCollectionDAO()
{
    return std::make_unique<CDAODLLCollection>(&m_db);
}

std::unique_ptr<CDAOItemBase> CFactoryDLLSQLite::CreateItemDAO()
{
    return std::make_unique<CDAODLLItem>(&m_db);
}

// The tag object stores the address of m_db, not the SQLite handle, so it follows a later Open to
// the new file.
std::unique_ptr<CDAODLLTag> CFactoryDLLSQLite::CreateTagDAO()
{
    return std::make_unique<CDAODLLTag>(&m_db);
}

bool CFactoryDLLSQLite::Open(const QString& path, const QString& connectionName)
{
    return m_db.Open(path, connectionName);
}

bool CFactoryDLLSQLite::CreateDatabase(const QString& path)
{
    return m_db.Create(path);
}

} // namespace DataAccess
