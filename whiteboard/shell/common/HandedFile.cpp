/*
 * Decides by extension first and then by IsReadableFile whether a handed name may be acted on, so
 * a name with an unlisted extension is refused without the file being looked at.
 */
#include "whiteboard/shell/common/HandedFile.h"

#include "whiteboard/shell/common/SingleInstance.h"

#include <QFileInfo>
#include <span>

namespace {

constexpr const char* kDocuments[] = {"kbx"};
constexpr const char* kPictures[] = {"jpg", "jpeg", "png", "bmp", "gif"};
constexpr const char* kVideos[] = {"avi", "wmv", "asf", "mpg", "mpeg", "mp4", "mov"};

std::span<const char* const> extensionsOf(HandedKind kind)
{
    switch (kind) {
    case HandedKind::Document:
        return kDocuments;
    case HandedKind::Picture:
        return kPictures;
    case HandedKind::Video:
        return kVideos;
    }
    return {};
}

} // namespace

bool IsHandedFileOf(HandedKind kind, const QString& path)
{
    // Only the part after the last dot counts: "lesson.old.AVI" gives "AVI", which matches "avi".
    const QString suffix = QFileInfo(path).suffix();
    bool known = false;
    for (const char* extension : extensionsOf(kind))
        known = known || suffix.compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
    return known && IsReadableFile(path);
}
