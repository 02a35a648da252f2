#pragma once
// The file a recording or a capture goes to: the name's forbidden characters, the free space
// of the folder's volume, the folder and name joined within the system's path limits, and the
// replacement of an existing file that waits until the new recording has really started.

#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace recordfile {

inline constexpr uint64_t kMinFreeBytes = 10485760;

// Backslash, slash, colon, asterisk, question mark, double quote, less-than, greater-than
// and vertical bar.
bool HasForbiddenCharacter(const QString& name);

enum class Space { Enough, NotEnough, Unknown };
// The free space of the volume the folder is on (the nearest existing parent for a folder
// not made yet); Unknown when even that cannot be asked.
Space FreeSpace(const std::filesystem::path& folder, uint64_t needed = kMinFreeBytes);

// folder/name, or nothing when a part of it or the whole is longer than the system takes.
std::optional<std::filesystem::path> JoinWithinLimits(
    const std::filesystem::path& folder, const QString& name);

// The local time as the recordings and captures name their files ("2026-Dec-17_Thu_20-30-05").
QString TimeStamp();

// A recording that may replace a file: written beside it under a name of its own, and moved
// over the old file only once the recorder runs. A start that fails leaves the old file.
class StagedFile {
public:
    explicit StagedFile(std::filesystem::path target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const std::filesystem::path& Target() const { return m_target; }
    // Where the recorder writes: the target itself when nothing is there to replace.
    const std::filesystem::path& WritePath() const { return m_write; }
    // The recorder runs: the old file gives way. False when it cannot be replaced.
    bool Commit();
    // The start failed or was given up: only what was written beside the old file goes.
    void Discard();

private:
    std::filesystem::path m_target;
    std::filesystem::path m_write;
    bool m_bDone = false;
};

} // namespace recordfile
