/*
 * Keeps a fixed array of paths in which unused slots are empty strings at the end. Add relies on
 * Remove to avoid duplicates, and Read and Write carry the slots from and to the profile.
 */
#include "whiteboard/shell/app/RecentFileList.h"

#include "platform/settings/AppProfile.h"

#include <algorithm>

namespace {

constexpr char16_t kSection[] = u"Recent File List";

std::u16string entryName(size_t index)
{
    // Profile names count from 1, so index 0 becomes File1.
    return u"File" + QString::number(index + 1).toStdU16String();
}

} // namespace

void RecentFileList::Read(const AppProfile& profile)
{
    for (size_t i = 0; i < kSize; ++i)
        entries_[i]
            = QString::fromStdU16String(profile.GetProfileString(kSection, entryName(i).c_str(), u""));
}

void RecentFileList::Write(const AppProfile& profile) const
{
    for (size_t i = 0; i < kSize; ++i) {
        const std::u16string value = entries_[i].toStdU16String();
        // An empty slot is passed as null and not as an empty string.
        profile.WriteProfileString(
            kSection, entryName(i).c_str(), entries_[i].isEmpty() ? nullptr : value.c_str());
    }
}

void RecentFileList::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    Remove(path);
    // With A, B, C, D, adding C first leaves A, B, D and then gives C, A, B, D; adding a new E
    // drops D.
    std::shift_right(entries_.begin(), entries_.end(), 1);
    entries_[0] = path;
}

bool RecentFileList::Remove(const QString& path)
{
    const auto found = std::find(entries_.begin(), entries_.end(), path);
    // An empty path would match an unused slot, so it is refused.
    if (found == entries_.end() || path.isEmpty())
        return false;
    std::shift_left(found, entries_.end(), 1);
    entries_.back().clear();
    return true;
}
