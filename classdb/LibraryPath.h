#pragma once
// Paths of the resource library. A row stores the parent folder of a collection relative to
// the library root, as folder names each followed by a backslash ("Maths\Shapes\"), so that
// every program reads the same rows; on disk the same names are joined under the root. Every
// name that comes from a title or a stored row is checked so that no path leaves the library.

#include <QString>
#include <filesystem>
#include <optional>

namespace DataAccess::LibraryPath {

// A single folder or file name: not empty, not "." or "..", no '/', '\' or NUL in it.
bool IsSafeName(const QString& name);

// The stored form of an absolute folder under root ("" for the root itself), or nothing when
// the folder lies outside root or one of its names is not safe. Either separator is accepted.
std::optional<QString> RelativeFolder(const QString& absoluteFolder, const QString& root);

// The folder on disk of a stored relative form, or nothing when one of its names is not safe.
std::optional<std::filesystem::path> FolderOnDisk(const QString& root, const QString& relativeFolder);

std::filesystem::path ToPath(const QString& text);

// Renames a folder or file of the library. Never replaces what already has the new name,
// except the item itself when only the case of its name changes.
bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace DataAccess::LibraryPath
