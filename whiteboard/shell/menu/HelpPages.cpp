/*
 * Builds the path of a help page from the install folder, the language id and a page name. The
 * name is checked first, then the language's folder is tried on disk. The English path is returned
 * without such a test, so callers must expect that the file may be missing.
 */
#include "whiteboard/shell/menu/HelpPages.h"

#include <utility>

namespace {

constexpr std::pair<uint64_t, const char*> kHelpFolders[] = {{1028, "TCH"}, {1025, "ARA"}, {1029, "CZH"},
    {1035, "FIN"}, {1036, "FRE"}, {1031, "GER"}, {1040, "ITA"}, {1041, "JAP"}, {1045, "POL"}, {2070, "POR"},
    {1049, "RUS"}, {3082, "SPA"}, {2058, "SPA"}, {1054, "THA"}, {1055, "TUR"}, {1043, "DUT"}};

bool plainFileName(const std::filesystem::path& page)
{
    const std::string text = page.string();
    // Comparing with filename() refuses "a/b.htm"; the backslash needs its own test, since POSIX
    // paths treat it as an ordinary character.
    return !text.empty() && page == page.filename() && text != "." && text != ".."
        && text.find('\\') == std::string::npos;
}

} // namespace

const char* HelpFolderCode(uint64_t languageId)
{
    for (const auto& [id, code] : kHelpFolders)
        if (id == languageId)
            return code;
    return "ENG";
}

std::optional<std::filesystem::path> HelpPagePath(
    const std::filesystem::path& installFolder, uint64_t languageId, const std::filesystem::path& page)
{
    if (!plainFileName(page))
        return std::nullopt;
    const std::filesystem::path help = installFolder / "Help";
    const std::filesystem::path local = help / HelpFolderCode(languageId) / page;
    // With an error_code the test returns false instead of throwing, which leads to the English
    // page.
    std::error_code error;
    if (std::filesystem::is_regular_file(local, error))
        return local;
    return help / "ENG" / page;
}
