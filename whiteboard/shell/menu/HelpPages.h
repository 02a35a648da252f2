#pragma once
// Where the whiteboard's help pages lie in the install image: Help/<language folder>/<page>,
// the page's file name coming from WebInfo.ini.

#include <cstdint>
#include <filesystem>
#include <optional>

// The help folder of a language id: "TCH", "ARA", ... ; "ENG" for every language without one.
const char* HelpFolderCode(uint64_t languageId);

// The page in the language's folder, or the English one where that folder lacks it. Nothing
// when the name is no plain file name (a path of its own could leave the help folder).
std::optional<std::filesystem::path> HelpPagePath(
    const std::filesystem::path& installFolder, uint64_t languageId, const std::filesystem::path& page);
