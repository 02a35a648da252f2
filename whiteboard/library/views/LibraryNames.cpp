/*
 * Checks and trims names as plain strings, without asking the file system. The forbidden set is
 * kept once and serves both the test and the message, so the two cannot disagree.
 */
#include "whiteboard/library/views/LibraryNames.h"

#include <algorithm>

namespace LibraryNames {

namespace {
const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
} // namespace

bool HasForbiddenCharacter(const QString& name)
{
    return std::any_of(name.begin(), name.end(), [](QChar c) { return kForbidden.contains(c); });
}

QString ForbiddenCharactersMessage(NameKind kind)
{
    QString list;
    for (const QChar c : kForbidden) {
        if (!list.isEmpty())
            list += QLatin1Char(' ');
        list += c;
    }
    return QStringLiteral("The %1 name can not contain the following characters: \r\n  %2")
        .arg(kind == NameKind::Folder ? QStringLiteral("Folder") : QStringLiteral("File"), list);
}

QString StripTrailingSpacesAndDots(const QString& name)
{
    qsizetype end = name.size();
    // Mixed endings go too, so "a. ." becomes "a"; a name of only spaces and dots comes back
    // empty.
    while (end > 0 && (name[end - 1] == QLatin1Char(' ') || name[end - 1] == QLatin1Char('.')))
        --end;
    return name.left(end);
}

bool ExtensionChanges(const QString& oldName, const QString& newName)
{
    const qsizetype dot = oldName.lastIndexOf(QLatin1Char('.'));
    // The dot is included: "a.txt" compares the last 4 characters. Without a dot, one character
    // more than the old name is compared, so a longer name ending in the old one still counts as
    // changed.
    const qsizetype n = dot < 0 ? oldName.size() + 1 : oldName.size() - dot;
    return oldName.right(n).compare(newName.right(n), Qt::CaseInsensitive) != 0;
}

bool NameCollides(const std::vector<ItemRecord>& items, const QString& oldName, const QString& newName)
{
    // The comparison is case-sensitive, and a name left unchanged never collides.
    return std::any_of(items.begin(), items.end(),
        [&](const ItemRecord& item) { return item.GetTitle() == newName && item.GetTitle() != oldName; });
}

} // namespace LibraryNames
