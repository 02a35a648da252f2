/*
 * Declares the SQLite form of the resource library factory, which owns its connection directly.
 */
#pragma once

#include "classdb/DbSQLite.h"
#include "classdb/FactoryResource.h"

namespace DataAccess {

class CFactoryDLLSQLite : public CFactoryResource {
public:
    std::unique_ptr<CDAOCollectionBase> CreateCollectionDAO() override;
    std::unique_ptr<CDAOItemBase> CreateItemDAO() override;
    std::unique_ptr<CDAODLLTag> CreateTagDAO() override;
    bool Open(const QString& path, const QString& connectionName) override;
    bool CreateDatabase(const QString& path) override;
    // Does nothing, so objects already created keep a working connection; the destructor of m_db
    // closes it, or a further Open or CreateDatabase does.
    void Close() override { }

private:
    CDbSQLite m_db;
};

} // namespace DataAccess
