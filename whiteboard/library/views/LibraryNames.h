#pragma once
// The rules for the names of library folders and files that the class manager's in-place
// renames check: the characters a name cannot hold, the end a name loses, a changed extension
// and a name already taken.

#include "classdb/ItemRecord.h"

#include <QString>
#include <vector>

namespace LibraryNames {

enum class NameKind { Folder, File };

// Any of the nine characters \ / : * ? " < > |.
bool HasForbiddenCharacter(const QString& name);
// "The Folder name can not contain the following characters: " (or "File"), CR LF, two spaces
// and the nine characters separated by single spaces.
QString ForbiddenCharactersMessage(NameKind kind);
// Spaces and dots removed from the end, as the file system would drop them.
QString StripTrailingSpacesAndDots(const QString& name);

// The extension (from the last dot; the whole name and one more character when it has none)
// of the old and the new name differ, ignoring case.
bool ExtensionChanges(const QString& oldName, const QString& newName);
// Another material of the collection already has exactly this name; a change of case of the
// material itself is no collision.
bool NameCollides(const std::vector<ItemRecord>& items, const QString& oldName, const QString& newName);

} // namespace LibraryNames
