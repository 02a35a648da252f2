/*
 * Turns parent links into one ordered list by a breadth-first walk in which `placed` is both the
 * result and the queue: roots go in first, then the children of each record already placed.
 */
#include "whiteboard/library/views/CollectionPlacement.h"

namespace CollectionPlacement {

std::vector<TreePlacement> PlaceCollections(const std::vector<CollectionRecord>& collections)
{
    std::vector<TreePlacement> placed;
    // Marks records already placed, so a row is added once even when two rows share the ID it
    // names as parent.
    std::vector<bool> done(collections.size(), false);
    for (size_t i = 0; i < collections.size(); ++i)
        if (collections[i].GetParentID() == -1) {
            placed.push_back({int(i), -1});
            done[i] = true;
        }
    // Children join once their parent has an item, whatever order the rows came in.
    for (size_t next = 0; next < placed.size(); ++next) {
        const int parentID = collections[size_t(placed[next].record)].GetID();
        for (size_t i = 0; i < collections.size(); ++i)
            if (!done[i] && collections[i].GetParentID() == parentID && collections[i].GetParentID() != -1) {
                placed.push_back({int(i), placed[next].record});
                done[i] = true;
            }
    }
    return placed;
}

} // namespace CollectionPlacement
