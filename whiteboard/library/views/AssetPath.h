#pragma once
// A file of the install image by its relative path. Names are tried as spelled and, when that
// one is missing, by a case-insensitive match in each folder, since the same folder is spelled
// "Default_Thumbnail" and "default_thumbnail" in different places.

#include <QString>

namespace AssetPath {

// The existing file or folder under installFolder, else installFolder joined with relative as
// spelled. relative uses '/' or '\'.
QString Find(const QString& installFolder, const QString& relative);

} // namespace AssetPath
