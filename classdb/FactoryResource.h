#pragma once

#include "classdb/DAOCollectionBase.h"
#include "classdb/DAODLLTag.h"
#include "classdb/DAOItemBase.h"

#include <memory>

class QString;

namespace DataAccess {

// The resource-library database ("LibraryDB.db") and its data-access objects. The objects
// use the factory's connection: delete them before the factory.
class CFactoryResource {
public:
    virtual ~CFactoryResource() = default;

    virtual std::unique_ptr<CDAOCollectionBase> CreateCollectionDAO() = 0;
    virtual std::unique_ptr<CDAOItemBase> CreateItemDAO() = 0;
    virtual std::unique_ptr<CDAODLLTag> CreateTagDAO() = 0;
    // Opens an existing file; throws DBException when there is none, creating nothing.
    virtual bool Open(const QString& path, const QString& connectionName) = 0;
    // Creates a new empty database at the path and opens it, for the tables to be created.
    virtual bool CreateDatabase(const QString& path) = 0;
    // The connection stays open until the factory is destroyed.
    virtual void Close() = 0;
};

std::unique_ptr<CFactoryResource> NewFactoryDLLSQLite();

} // namespace DataAccess
