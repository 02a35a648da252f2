/*
 * Resolves a relative path under the install folder on a case-sensitive file system. The path as
 * spelled is tried first, and a walk down folder by folder follows only when that fails.
 */
#include "whiteboard/library/views/AssetPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace AssetPath {

QString Find(const QString& installFolder, const QString& relative)
{
    const QStringList names = QString(relative)
                                  .replace(QLatin1Char('\\'), QLatin1Char('/'))
                                  .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString spelled = QDir(installFolder).filePath(names.join(QLatin1Char('/')));
    if (QFileInfo::exists(spelled))
        return spelled;
    QString found = installFolder;
    for (const QString& name : names) {
        const QString exact = QDir(found).filePath(name);
        if (QFileInfo::exists(exact)) {
            found = exact;
            continue;
        }
        // Hidden entries count too; dot and dot-dot do not.
        const QStringList entries
            = QDir(found).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const auto match = std::find_if(entries.begin(), entries.end(),
            [&](const QString& entry) { return entry.compare(name, Qt::CaseInsensitive) == 0; });
        // One name without a match ends the walk, and the caller gets the path as spelled rather
        // than a half-resolved one.
        if (match == entries.end())
            return spelled;
        found = QDir(found).filePath(*match);
    }
    return found;
}

} // namespace AssetPath
