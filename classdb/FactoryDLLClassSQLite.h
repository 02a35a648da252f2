/*
 * Declares the SQLite form of the class resource factory, where a single database member supplies
 * the connection for each object created.
 */
#pragma once

#include "classdb/FactoryClassResource.h"
#include "classdb/ManagementDatabase.h"

namespace DataAccess {

class CFactoryDLLClassSQLite : public CFactoryClassResource {
public:
    std::unique_ptr<CDAOClassFolderInfoBase> CreateClassFolderDAO() override;
    std::unique_ptr<CDAOClassInfoBase> CreateClassInfoDAO() override;
    std::unique_ptr<CDAOStudentInfoBase> CreateStudentDAO() override;
    bool Open(const QString& path, const QString& connectionName) override;
    bool CreateDatabase(const QString& path) override;
    void Close() override;
    bool IsOpen() const override;

private:
    // Destroyed together with the factory, so objects that still use its connection must be
    // deleted earlier.
    CManagementDatabase m_database;
};

} // namespace DataAccess
