/*
 * Converts between absolute library folders and their stored backslash form, and renames entries
 * without overwriting others. Both directions split paths with safeNames, which checks each name
 * through IsSafeName, so one rejected name rejects the whole path. Failure is reported as an empty
 * optional, while an empty string means the root itself.
 */
#include "classdb/LibraryPath.h"

#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <system_error>

namespace DataAccess::LibraryPath {

namespace {
bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

QString withoutTrailingSeparators(QString path)
{
    // Stops at one character so that "/" survives, while "/lib//" becomes "/lib".
    while (path.size() > 1 && isSeparator(path.back()))
        path.chop(1);
    return path;
}

// The names of a relative path, or nothing when one of them is not safe.
std::optional<QStringList> safeNames(const QString& relative)
{
    QStringList names;
    QString name;
    // The added separator ends the last name, so "Maths\Shapes" yields Shapes as well as Maths.
    for (QChar c : relative + u'/') {
        if (!isSeparator(c)) {
            name += c;
            continue;
        }
        // Leading, doubled and trailing separators produce empty names, which are skipped instead
        // of rejected.
        if (name.isEmpty())
            continue;
        if (!IsSafeName(name))
            return std::nullopt;
        names << name;
        name.clear();
    }
    return names;
}
} // namespace

bool IsSafeName(const QString& name)
{
    // A ".." would climb out of the folder, and "." would name the folder itself.
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (QChar c : name) {
        if (isSeparator(c) || c == QChar(0))
            return false;
    }
    return true;
}

std::optional<QString> RelativeFolder(const QString& absoluteFolder, const QString& root)
{
    if (root.isEmpty())
        return std::nullopt;
    const QString base = withoutTrailingSeparators(root);
    const QString folder = withoutTrailingSeparators(absoluteFolder);
    if (folder == base)
        return QString();
    if (!folder.startsWith(base))
        return std::nullopt;
    const QString rest = folder.mid(base.size());
    // A shared prefix is not enough: for root "/lib", "/library" leaves "rary" and is refused,
    // while "/lib/Maths" leaves "/Maths". Root "/" already ends in a separator. The rest cannot be
    // empty, as equal paths returned above.
    if (!isSeparator(base.back()) && !isSeparator(rest.front()))
        return std::nullopt;
    const std::optional<QStringList> names = safeNames(rest);
    if (!names)
        return std::nullopt;
    // "/Maths/Shapes" is stored as "Maths\Shapes\", with a backslash after each name.
    QString stored;
    for (const QString& name : *names)
        stored += name + u'\\';
    return stored;
}

std::optional<std::filesystem::path> FolderOnDisk(const QString& root, const QString& relativeFolder)
{
    const std::optional<QStringList> names = safeNames(relativeFolder);
    if (root.isEmpty() || !names)
        return std::nullopt;
    std::filesystem::path folder = ToPath(root);
    // Appending an absolute path would replace the folder built so far; names from safeNames hold
    // no separator, so each goes one level deeper.
    for (const QString& name : *names)
        folder /= ToPath(name);
    return folder;
}

std::filesystem::path ToPath(const QString& text)
{
    return std::filesystem::path(text.toStdU16String());
}

bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // The check and the rename are one system call, so nothing can take the new name in between.
    // The tests below read the errno it leaves, so keep other calls from changing it first.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    std::error_code error;
    // Some file systems refuse the no-replace flag; there the check is made beforehand.
    if (errno == EINVAL && !std::filesystem::exists(std::filesystem::symlink_status(to, error)))
        return ::rename(from.c_str(), to.c_str()) == 0;
    // On a file system that ignores case, "maths" to "Maths" can report EEXIST though both names
    // lead to the same item; only then is a plain rename allowed.
    if (errno != EEXIST || !std::filesystem::equivalent(from, to, error))
        return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace DataAccess::LibraryPath
