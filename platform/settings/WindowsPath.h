#pragma once
// File names as the suite's code spells them ("Language\ZOdovedo_en.ini", ".\LOG.ini") turned
// into paths of this system: a backslash is a folder separator here too.

#include <filesystem>
#include <string_view>

std::filesystem::path nativePath(std::u16string_view windowsStylePath);
