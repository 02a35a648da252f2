/*
 * Splits version texts at the dots and compares them number by number, then uses that order and
 * the first two parts to tell which kind of update a version is.
 */
#include "utilities/updatecheck/UpdateVersion.h"

#include <QStringList>
#include <algorithm>

namespace {

qulonglong part(const QStringList& parts, qsizetype index)
{
    if (index >= parts.size())
        return 0;
    bool ok = false;
    const qulonglong value = parts[index].trimmed().toULongLong(&ok);
    return ok ? value : 0;
}

} // namespace

int CompareVersions(const QString& a, const QString& b)
{
    const QStringList left = a.split(u'.');
    const QStringList right = b.split(u'.');
    for (qsizetype i = 0, count = std::max(left.size(), right.size()); i < count; ++i) {
        const qulonglong x = part(left, i);
        const qulonglong y = part(right, i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

UpdateKind ClassifyUpdate(const QString& installed, const QString& latest)
{
    if (CompareVersions(installed, latest) >= 0)
        return UpdateKind::None;
    const QStringList mine = installed.split(u'.');
    const QStringList theirs = latest.split(u'.');
    // From here on latest is newer, so a different first part means a higher major version.
    if (part(mine, 0) != part(theirs, 0))
        return UpdateKind::None;
    return part(mine, 1) == part(theirs, 1) ? UpdateKind::Offered : UpdateKind::OtherLine;
}
