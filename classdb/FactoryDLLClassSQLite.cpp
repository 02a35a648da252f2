/*
 * Builds the class folder, class info and student access objects over one management database.
 * NewFactoryDLLClassSQLite returns the factory behind its abstract type, and the remaining methods
 * forward to m_database, whose connection the created objects share.
 */
#include "classdb/FactoryDLLClassSQLite.h"

#include "classdb/DAODLLClassFolderInfo.h"
#include "classdb/DAODLLClassInfo.h"
#include "classdb/DAODLLStudentInfo.h"

namespace DataAccess {

std::unique_ptr<CFactoryClassResource> NewFactoryDLLClassSQLite()
{
    return std::make_unique<CFactoryDLLClassSQLite>();
}

std::unique_ptr<CDAOClassFolderInfoBase> CFactoryDLLClassSQLite::CreateClassFolderDAO()
{
    return std::make_unique<CDAODLLClassFolderInfo>(m_database.Connection());
}

std::unique_ptr<CDAOClassInfoBase> CFactoryDLLClassSQLite::CreateClassInfoDAO()
{
    return std::make_unique<CDAODLLClassInfo>(m_database.Connection());
}

// The student object stores this pointer without owning it, so it depends on m_database staying
// alive.
std::unique_ptr<CDAOStudentInfoBase> CFactoryDLLClassSQLite::CreateStudentDAO()
{
    return std::make_unique<CDAODLLStudentInfo>(m_database.Connection());
}

// No exception is caught here, so callers must expect the DBException for a missing file as well
// as a false result.
bool CFactoryDLLClassSQLite::Open(const QString& path, const QString& connectionName)
{
    return m_database.Open(path, connectionName);
}

bool CFactoryDLLClassSQLite::CreateDatabase(const QString& path)
{
    return m_database.CreateDatabase(path);
}

void CFactoryDLLClassSQLite::Close()
{
    m_database.Close();
}

bool CFactoryDLLClassSQLite::IsOpen() const
{
    return m_database.IsOpen();
}

} // namespace DataAccess
