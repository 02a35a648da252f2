#pragma once
// The user's documents folder, as the desktop names it: the XDG "DOCUMENTS" user folder
// (user-dirs.dirs under $XDG_CONFIG_HOME), else ~/Documents.

#include <filesystem>

std::filesystem::path MyDocumentsFolder();
