#pragma once

#include "classdb/CollectionRecord.h"

#include <vector>

namespace DataAccess {

// The collections of the resource library: rows of "Collection" kept in step with the
// folders on disk. Folder arguments are absolute and lie under the record's library root.
class CDAOCollectionBase {
public:
    virtual ~CDAOCollectionBase() = default;

    virtual bool CreateTable() = 0;
    // [Directory = parent folder, Title, LibraryRoot, ID] Moves the folder to the recycle
    // bin and removes the collection, every collection below it and their items.
    virtual bool Delete(const CollectionRecord& record) = 0;
    // [Directory = parent folder, Title, LibraryRoot, ParentID] Creates the folder and its
    // thumbnail folder and returns the new ID, or -1.
    virtual int Insert(const CollectionRecord& record) = 0;
    // [Directory = parent folder, Title = new title, LibraryRoot, ID] Renames the folder and
    // rewrites the stored folders of every collection below it.
    virtual bool Update(const CollectionRecord& record) = 0;
    // [ID and ParentID -1; Directory = parent folder and Title, or both empty for all rows]
    // Records carry the stored relative Directory.
    virtual std::vector<CollectionRecord> Select(const CollectionRecord& record) = 0;
};

} // namespace DataAccess
