#pragma once
// The rules of the resource library window that need no window: the collection tree from the
// rows' parent links, the text of another program's notice, the FLV path check, and the two
// helpers of the item data.

#include "classdb/CollectionRecord.h"
#include "platform/ui/WindowMessages.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace LibraryWindowRules {

// Where each collection goes in the tree: index of its parent record, -1 for a root; rows
// whose parent is missing (or that lie on a loop of parents) get none. Rows may come in any
// order; each record is placed after its parent, roots and children in array order.
struct TreePlacement {
    int record;
    int parentRecord; // -1: a root item
};
std::vector<TreePlacement> PlaceCollections(const std::vector<CollectionRecord>& collections);

// The text of a WM_COPYDATA notice: UTF-16 up to its first NUL, never beyond cbData bytes.
QString CopyDataText(const COPYDATASTRUCT& data);

// What the notice asks for: the shown collection's items again, the whole tree, or nothing.
enum class Notice { ReloadItems, RebuildTree, Ignore };
Notice NoticeOf(const QString& text, const QString& currentCollectionPath);

// An FLV path holding '%' is refused before its preview (the flash player takes '%' as an
// escape of its address).
bool IsRefusedFlvPath(const QString& path);

// A whiteboard document by its name: the last four characters are exactly ".kbx".
bool IsDocumentFile(const QString& name);
// Base64 (standard alphabet) of the text's UTF-16 code units as little-endian bytes.
QString EncodeTextBase64(const QString& text);

} // namespace LibraryWindowRules
