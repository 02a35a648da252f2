/*
 * Sorts files into kinds by the end of their name and builds the texts and paths that go with
 * them. The functions keep no state and only compose paths; no folder or file is created here.
 */
#include "manager/intake/MaterialIntakeRules.h"

#include "whiteboard/library/views/LibraryLayout.h"

#include <QDir>

namespace IntakeRules {

namespace {

// Compares the whole string, not its end, so each ending must be exactly the four characters
// KindOf cuts off.
bool endsWithAny(const QString& extension, std::initializer_list<const char*> endings)
{
    for (const char* ending : endings)
        if (extension.compare(QLatin1String(ending), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString thumbnailFolder(const QString& collectionFolder)
{
    return QDir(collectionFolder).filePath(QStringLiteral("Zel_thumbnail_tmp"));
}

} // namespace

Kind KindOf(const QString& fileName)
{
    // "film.AVI" gives ".AVI" and is a video; "photo.jpeg" gives "jpeg" and falls to Other.
    const QString extension = fileName.right(4);
    if (endsWithAny(extension, {".avi", ".wmv", ".flv"}))
        return Kind::Video;
    if (endsWithAny(extension, {".swf"}))
        return Kind::Flash;
    if (endsWithAny(extension, {".wma", ".mp3", ".wav"}))
        return Kind::Sound;
    if (endsWithAny(extension, {".kbx"}))
        return Kind::Document;
    if (endsWithAny(extension, {".kbg"}))
        return Kind::SingleGraphic;
    return Kind::Other;
}

int TypeOf(Kind kind)
{
    switch (kind) {
    case Kind::Video:
        return LibraryLayout::KindVideo;
    case Kind::Flash:
        return LibraryLayout::KindFlash;
    case Kind::Sound:
        return LibraryLayout::KindSound;
    case Kind::Document:
    case Kind::SingleGraphic:
        return LibraryLayout::KindDocument;
    case Kind::Other:
        break;
    }
    return -1;
}

// Parts are not padded and hours don't wrap: 3725 gives "1:2:5".
QString TimeText(uint64_t seconds)
{
    return QStringLiteral("%1:%2:%3").arg(seconds / 3600).arg(seconds / 60 % 60).arg(seconds % 60);
}

uint64_t SecondsOf(uint64_t duration100ns)
{
    // duration × 100 / 10^9, without the product's overflow for long files.
    return duration100ns / 10'000'000;
}

QString SizeText(int width, int height)
{
    return QStringLiteral("%1%2%3").arg(width).arg(QChar(0x2105)).arg(height);
}

// The full name stays in, so "a.avi" becomes "a.avi.png" and doesn't collide with "a.swf".
QString ThumbnailPath(const QString& collectionFolder, const QString& fileName)
{
    return QDir(thumbnailFolder(collectionFolder)).filePath(fileName + QStringLiteral(".png"));
}

QString PageFolder(const QString& collectionFolder, const QString& fileName)
{
    // chopped() must not get more than the length, hence the min: "lesson.kbx" gives "lesson",
    // "ab" an empty name.
    return QDir(thumbnailFolder(collectionFolder))
        .filePath(fileName.chopped(std::min<qsizetype>(4, fileName.size())));
}

QString MaterialPath(const QString& collectionFolder, const QString& fileName)
{
    return QDir(collectionFolder).filePath(fileName);
}

QString DroppedName(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole path; a trailing slash
    // gives an empty name.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace IntakeRules
