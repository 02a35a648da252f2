#pragma once
// The rules of the page import dialog (CImportFileDialog) as plain functions: where a page's
// thumbnail lies in its 130 x 90 picture, and the favourites file (one document path a line,
// UTF-8).

#include "whiteboard/shell/controls/drawing/ThumbnailPlacement.h"

#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>

namespace importdialog {

inline constexpr int kThumbnailWidth = 130;
inline constexpr int kThumbnailHeight = 90;
// A favourites line holds at most this many characters; a longer one is no path of ours and
// is dropped whole rather than cut to a path that names another file.
inline constexpr int kFavouriteLineLimit = 511;

// The page scaled to fit the picture, centred along the axis with room to spare; nothing for
// a page without area.
std::optional<ThumbnailPlacement> ThumbnailOf(float pageWidth, float pageHeight);

// The favourites in file order: empty lines, over-long lines and files that no longer exist
// are left out; a missing file gives none.
QStringList ReadFavourites(const std::filesystem::path& file);
// Replaces the file with one line per path; false when it cannot be written.
bool WriteFavourites(const std::filesystem::path& file, const QStringList& paths);

} // namespace importdialog
