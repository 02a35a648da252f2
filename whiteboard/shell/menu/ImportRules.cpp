/*
 * Places page thumbnails and loads and saves the favourites list, filtering paths on reading only,
 * so a file that vanishes later drops out at the next load.
 */
#include "whiteboard/shell/menu/ImportRules.h"

#include "platform/base/AtomicFile.h"

#include <QFileInfo>
#include <sstream>
#include <string>

namespace importdialog {

std::optional<ThumbnailPlacement> ThumbnailOf(float pageWidth, float pageHeight)
{
    return ThumbnailPlacement::InBox(0, 0, kThumbnailWidth, kThumbnailHeight, pageWidth, pageHeight);
}

QStringList ReadFavourites(const std::filesystem::path& file)
{
    std::string bytes;
    if (readWholeFile(file, bytes) != FileRead::Read)
        return {};
    QStringList paths;
    std::istringstream lines(bytes);
    for (std::string line; std::getline(lines, line);) {
        // getline strips only the line feed, so a file with CRLF endings would otherwise leave a
        // carriage return in the path and fail the isFile test.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const QString path = QString::fromUtf8(line.data(), qsizetype(line.size()));
        if (path.isEmpty() || path.size() > kFavouriteLineLimit || !QFileInfo(path).isFile())
            continue;
        paths << path;
    }
    return paths;
}

bool WriteFavourites(const std::filesystem::path& file, const QStringList& paths)
{
    std::string bytes;
    for (const QString& path : paths)
        bytes += path.toStdString() + "\n";
    // A folder that cannot be made needs no report of its own, because the write below then fails
    // and returns false.
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    return writeFileAtomically(file, bytes);
}

} // namespace importdialog
