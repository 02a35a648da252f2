#pragma once

#include "classdb/DAOAnswerInfoBase.h"
#include "classdb/DAOQuizInfoBase.h"

#include <memory>

class QString;

namespace DataAccess {

// The votes of the class-management database: questions and answers. Create the objects
// after a successful open and delete them before the factory closes.
class CFactoryLearnReportResource {
public:
    virtual ~CFactoryLearnReportResource() = default;

    virtual std::unique_ptr<CDAOAnswerInfoBase> CreateAnswerDAO() = 0;
    virtual std::unique_ptr<CDAOQuizInfoBase> CreateQuizDAO() = 0;
    // Opens an existing file; throws DBException when there is none, creating nothing.
    virtual bool Open(const QString& path, const QString& connectionName) = 0;
    // Creates a new empty database at the path and opens it, for the tables to be created.
    virtual bool CreateDatabase(const QString& path) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};

std::unique_ptr<CFactoryLearnReportResource> NewFactoryDLLLearnReportSQLite();

} // namespace DataAccess
