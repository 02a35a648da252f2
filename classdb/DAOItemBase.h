#pragma once

#include "classdb/ItemRecord.h"

#include <vector>

namespace DataAccess {

// The items of the resource library: rows of "Item" kept in step with the files of each
// collection's folder.
class CDAOItemBase {
public:
    virtual ~CDAOItemBase() = default;

    virtual bool CreateTable() = 0;
    // [Artist = library root, LibraryPath, SourcePath, CollectionID, Title] Moves the two files
    // to the recycle bin and removes the item's rows; false, with nothing removed, when a path
    // given lies outside the collection's folder.
    virtual bool Delete(const ItemRecord& record) = 0;
    // [SourcePath, LibraryPath, CollectionID, Type, Size, Artist, Time, Page, Title] Copies
    // the source file (when given) to the library path and adds the row.
    virtual bool Insert(const ItemRecord& record) = 0;
    // [Artist = library root, SourcePath = old title, LibraryPath = new title, CollectionID]
    // Renames the file and its thumbnail.
    virtual bool Update(const ItemRecord& record) = 0;
    // [ID -1, CollectionID; Artist = a search text, or Title = a LIKE pattern, or neither]
    // Records carry every column but ID.
    virtual std::vector<ItemRecord> Select(const ItemRecord& record) = 0;
};

} // namespace DataAccess
