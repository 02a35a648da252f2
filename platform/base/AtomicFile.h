#pragma once
// Whole-file reads, and whole-file writes that survive a crash or a power cut: after either
// the path holds the old bytes or the new ones, never a part.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

enum class FileRead { Read, Missing, Unreadable };

inline constexpr size_t kWholeFileLimit = 16u << 20;

// Which version of a file was seen: any change of its bytes, or its replacement by another
// file, changes one of these.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0; // the bytes' last change, in ns since the epoch
    int64_t changedNs = 0; // the inode's last change (a rename, chmod or touch moves it too)
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Reads the whole file into bytes, up to the size it has when opened. Files above maxBytes
// count as unreadable, so a stray huge file never ends up in memory. stamp (may be null)
// receives the version that was read.
FileRead readWholeFile(const std::filesystem::path& path, std::string& bytes,
    size_t maxBytes = kWholeFileLimit, FileStamp* stamp = nullptr);
// The version of the file at path now, following links; none when it cannot be seen.
std::optional<FileStamp> fileStampOf(const std::filesystem::path& path);

// The file a save to path replaces: the one a symbolic link names, else path itself.
std::filesystem::path fileBehindLink(const std::filesystem::path& path);

// Writes a new file beside the target, flushes it to disk, renames it over the target and
// flushes the folder. The new file is created under a fresh name of its own (never through
// a link found there, never shared with another process saving the same path) and stays
// locked until its rename; unlocked ones of that naming are leftovers of a killed save and
// are removed first. An existing file keeps its permissions, and one that may not be
// written is not replaced; a symbolic link keeps pointing at the file it named. False when
// any step fails; the target is then untouched.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);
