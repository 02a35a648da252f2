/*
 * Declares the SQLite form of the learn report factory, which keeps its database as a member
 * shared by the objects it creates.
 */
#pragma once

#include "classdb/FactoryLearnReportResource.h"
#include "classdb/ManagementDatabase.h"

namespace DataAccess {

class CFactoryDLLLearnReportSQLite : public CFactoryLearnReportResource {
public:
    std::unique_ptr<CDAOAnswerInfoBase> CreateAnswerDAO() override;
    std::unique_ptr<CDAOQuizInfoBase> CreateQuizDAO() override;
    bool Open(const QString& path, const QString& connectionName) override;
    bool CreateDatabase(const QString& path) override;
    void Close() override;
    bool IsOpen() const override;

private:
    // Held by value, so its lifetime is exactly that of the factory.
    CManagementDatabase m_database;
};

} // namespace DataAccess
