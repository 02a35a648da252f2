#pragma once
// Deleting from the library moves files and folders into the user's trash, from where the
// desktop can restore them: the freedesktop layout (files/ and info/*.trashinfo) under
// $XDG_DATA_HOME/Trash, or under the volume's .Trash-<uid> when the item lives on another
// file system than that folder.

#include <filesystem>

namespace DataAccess {

// False, with the item left where it was, when it could not be moved.
bool MoveToRecycleBin(const std::filesystem::path& item);

} // namespace DataAccess
