#pragma once
// The rules of the resource library window that need no window: the collection tree from the
// rows' parent links, the text of another program's notice, the FLV path check, and the two
// helpers of the item data.

#include "classdb/CollectionRecord.h"
#include "platform/ui/WindowMessages.h"
#include "whiteboard/library/views/CollectionPlacement.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace LibraryWindowRules {

// Where each collection goes in the tree (shared with the class manager).
using CollectionPlacement::PlaceCollections;
using CollectionPlacement::TreePlacement;

// The text of a WM_COPYDATA notice: UTF-16 up to its first NUL, never beyond cbData bytes.
QString CopyDataText(const COPYDATASTRUCT& data);

// What the notice asks for: the shown collection's items again, the whole tree, or nothing.
enum class Notice { ReloadItems, RebuildTree, Ignore };
// The class manager names a collection by its folder on disk; the stored path (Directory and
// Title) is taken as well.
Notice NoticeOf(const QString& text, const QString& currentCollectionPath, const QString& currentFolder);

// An FLV path holding '%' is refused before its preview (the flash player takes '%' as an
// escape of its address).
bool IsRefusedFlvPath(const QString& path);

// A whiteboard document by its name: the last four characters are exactly ".kbx".
bool IsDocumentFile(const QString& name);
// Base64 (standard alphabet) of the text's UTF-16 code units as little-endian bytes.
QString EncodeTextBase64(const QString& text);

} // namespace LibraryWindowRules
