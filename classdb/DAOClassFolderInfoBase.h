#pragma once

#include "classdb/ClassFolderRecord.h"
#include "classdb/ClassInfoRecord.h"

#include <vector>

namespace DataAccess {

using ClassFolderList = std::vector<ClassFolderRecord>;

// The classes ("ClassFolderInfo"). Writes return whether their statement ran; selects fill the
// object's own list and return it, valid until the next select on this object.
class CDAOClassFolderInfoBase {
public:
    virtual ~CDAOClassFolderInfoBase() = default;

    virtual bool CreateTable() = 0;
    virtual bool DeleteAll() = 0;
    // Adds the class under the next free ClassID and returns that id, or -1.
    virtual int InsertUnique(const ClassFolderRecord& record) = 0;
    virtual bool Insert(const ClassFolderRecord& record) = 0;
    virtual const ClassFolderList* SelectAll() = 0;
    virtual bool DeleteByClassID(const ClassFolderRecord& record) = 0;
    virtual bool UpdateName(const ClassFolderRecord& record) = 0;
    virtual const ClassFolderList* SelectByClassID(const ClassFolderRecord& record) = 0;
    virtual const ClassFolderList* SelectByName(const ClassFolderRecord& record) = 0;
    // The classes the record's StudentID belongs to, each once.
    virtual const ClassFolderList* SelectClassesOfStudent(const ClassInfoRecord& record) = 0;
    // The largest ClassID, 0 for an empty table.
    virtual int MaxClassID() = 0;
};

} // namespace DataAccess
