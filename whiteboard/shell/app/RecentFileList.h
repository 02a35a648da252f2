#pragma once
// The four documents opened or saved last, most recent first, kept in the profile section
// "Recent File List" ("File1" to "File4") from one run to the next.

#include <QString>
#include <array>

class AppProfile;

class RecentFileList {
public:
    static constexpr size_t kSize = 4;

    void Read(const AppProfile& profile);
    void Write(const AppProfile& profile) const;

    // To the front; a path already in the list moves there.
    void Add(const QString& path);
    // Removes the entry equal to path; false when none is.
    bool Remove(const QString& path);
    const std::array<QString, kSize>& Entries() const { return entries_; }

private:
    std::array<QString, kSize> entries_;
};
