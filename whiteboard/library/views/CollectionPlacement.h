#pragma once
// Where each collection of the library goes in a tree, from the rows' parent links: the
// whiteboard's library window and the class manager build their trees by it.

#include "classdb/CollectionRecord.h"

#include <vector>

namespace CollectionPlacement {

// Index of each placed record and of its parent record, -1 for a root; rows whose parent is
// missing (or that lie on a loop of parents) get none. Rows may come in any order; each record
// is placed after its parent, roots and children in array order.
struct TreePlacement {
    int record;
    int parentRecord; // -1: a root item
};
std::vector<TreePlacement> PlaceCollections(const std::vector<CollectionRecord>& collections);

} // namespace CollectionPlacement
