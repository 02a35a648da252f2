/*
 * Builds the answer and quiz access objects over one management database. Opening, creating and
 * closing are forwarded to m_database, and both kinds of object work on its connection.
 */
#include "classdb/FactoryDLLLearnReportSQLite.h"

#include "classdb/DAODLLAnswerInfo.h"
#include "classdb/DAODLLQuizInfo.h"

namespace DataAccess {

std::unique_ptr<CFactoryLearnReportResource> NewFactoryDLLLearnReportSQLite()
{
    return std::make_unique<CFactoryDLLLearnReportSQLite>();
}

std::unique_ptr<CDAOAnswerInfoBase> CFactoryDLLLearnReportSQLite::CreateAnswerDAO()
{
    return std::make_unique<CDAODLLAnswerInfo>(m_database.Connection());
}

// The quiz object keeps only a pointer to the connection; the caller owns the object, the factory
// the database.
std::unique_ptr<CDAOQuizInfoBase> CFactoryDLLLearnReportSQLite::CreateQuizDAO()
{
    return std::make_unique<CDAODLLQuizInfo>(m_database.Connection());
}

bool CFactoryDLLLearnReportSQLite::Open(const QString& path, const QString& connectionName)
{
    return m_database.Open(path, connectionName);
}

// The new file has no tables yet; CreateTable on the created objects adds them.
bool CFactoryDLLLearnReportSQLite::CreateDatabase(const QString& path)
{
    return m_database.CreateDatabase(path);
}

void CFactoryDLLLearnReportSQLite::Close()
{
    m_database.Close();
}

bool CFactoryDLLLearnReportSQLite::IsOpen() const
{
    return m_database.IsOpen();
}

} // namespace DataAccess
