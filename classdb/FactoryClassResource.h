#pragma once

#include "classdb/DAOClassFolderInfoBase.h"
#include "classdb/DAOClassInfoBase.h"
#include "classdb/DAOStudentInfoBase.h"

#include <memory>

class QString;

namespace DataAccess {

// The classes, students and pens of the class-management database. Create the objects after
// a successful open and delete them before the factory closes.
class CFactoryClassResource {
public:
    virtual ~CFactoryClassResource() = default;

    virtual std::unique_ptr<CDAOClassFolderInfoBase> CreateClassFolderDAO() = 0;
    virtual std::unique_ptr<CDAOClassInfoBase> CreateClassInfoDAO() = 0;
    virtual std::unique_ptr<CDAOStudentInfoBase> CreateStudentDAO() = 0;
    // Opens an existing file; throws DBException when there is none, creating nothing.
    virtual bool Open(const QString& path, const QString& connectionName) = 0;
    // Creates a new empty database at the path and opens it, for the tables to be created.
    virtual bool CreateDatabase(const QString& path) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};

std::unique_ptr<CFactoryClassResource> NewFactoryDLLClassSQLite();

} // namespace DataAccess
