#pragma once
// Whole-file reads and crash-safe whole-file writes for the settings files.

#include <filesystem>
#include <string>
#include <string_view>

enum class FileRead { Read, Missing, Unreadable };

// Reads the whole file into bytes. Files above maxBytes count as unreadable, so a stray huge
// file never ends up in memory.
FileRead readWholeFile(const std::filesystem::path& path, std::string& bytes, size_t maxBytes = 16u << 20);

// Writes a sibling temporary file, flushes it to disk and renames it over the target, so a
// crash leaves either the old or the new file. An existing file keeps its permissions, and
// one that may not be written is not replaced; a symbolic link keeps pointing at the file
// it named. False when any step fails; the target
// is then untouched.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);
