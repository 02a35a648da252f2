#pragma once
// Where the pen tools find their files: the install folder from HKLM
// "Software\boardapp\General" value "Location" (which also becomes the current folder), and
// the suite's folder in the user's documents, <Documents>/boardapp.

#include <filesystem>
#include <optional>

struct PenToolFolders {
    std::filesystem::path documents;
    std::filesystem::path install;
};

// "Location" as REG_SZ, REG_EXPAND_SZ or REG_MULTI_SZ (its first string), without its closing
// separator; nothing when the key or value is missing, of another type or empty.
std::optional<std::filesystem::path> ReadPenToolLocation();

// The install folder from "Location", made the current folder; the current folder when the
// value is missing or names no folder.
std::filesystem::path UseInstallFolder();

// Both folders as a program of the image finds them.
PenToolFolders FindPenToolFolders();
