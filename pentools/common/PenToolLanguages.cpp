/*
 * Builds the two language tables of the pen tools. A list of file codes, each with its language
 * ids, is flattened row by row into a fixed array, and the variant decides which file the English
 * ids get. Each public function makes its table on the first call and hands out the same one
 * afterwards.
 */
#include "pentools/common/PenToolLanguages.h"

#include <array>
#include <string>
#include <vector>

namespace {

enum class Variant { First, EnglishVariants };

struct CodeIds {
    const char* code;
    std::vector<WORD> ids;
};

// A language id holds the primary language in its low ten bits and the sublanguage above them, so
// a step of 0x0400 goes to the next sublanguage: 0x0809 to 0x2C09 gives ten ids.
std::vector<WORD> steps(WORD first, WORD last)
{
    std::vector<WORD> ids;
    for (unsigned id = first; id <= last; id += 0x0400)
        ids.push_back(WORD(id));
    return ids;
}

std::vector<WORD> twice(std::vector<WORD> ids)
{
    std::vector<WORD> doubled;
    for (WORD id : ids) {
        doubled.push_back(id);
        doubled.push_back(id);
    }
    return doubled;
}

std::vector<WORD> join(std::vector<WORD> a, const std::vector<WORD>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The lists must add up to kPenToolLanguageRows: one id more makes at() throw, one fewer leaves a
// zeroed row at the end. The doubled ids count as rows too.
std::array<STRING_FILE_TABLE, kPenToolLanguageRows> buildRows(Variant variant)
{
    // The order matters: the "en" entry comes first, so row 0 names the English file, which an id
    // without a row falls back to.
    const std::vector<CodeIds> codes = {
        {"en", {0x0000, 0x0400, 0x0409}},
        {"ar", join({0x0401}, steps(0x0801, 0x4001))},
        {"tc", {0x0404, 0x0C04, 0x1004}},
        {"sc", {0x0804}},
        {"cz", {0x0405}},
        {"ger", {0x0407, 0x0807, 0x0C07, 0x1007, 0x1407}},
        {"enothers", steps(0x0809, 0x2C09)},
        {"fi", {0x040B}},
        {"fre", twice({0x040C, 0x080C, 0x0C0C, 0x100C, 0x140C})},
        {"spa", {0x0C0A, 0x0C0A}},
        {"mespa", join({0x080A}, steps(0x100A, 0x500A))},
        {"ita", {0x0410, 0x0810}},
        {"jap", {0x0411}},
        {"kor", {0x0412, 0x0812}},
        {"dut", {0x0413, 0x0813}},
        {"po", {0x0415}},
        {"por", {0x0416, 0x0816}},
        {"rus", {0x0419}},
        {"tha", {0x041E}},
        {"tur", {0x041F}},
    };
    std::array<STRING_FILE_TABLE, kPenToolLanguageRows> rows{};
    size_t row = 0;
    for (const CodeIds& entry : codes) {
        for (WORD id : entry.ids) {
            std::string code = entry.code;
            if (variant == Variant::EnglishVariants && (code == "en" || code == "enothers"))
                code = id == 0x0409 ? "enUS" : id == 0x0809 ? "enUK" : "en";
            const std::string path = "Language\\ZOdovedo_" + code + ".ini";
            STRING_FILE_TABLE& out = rows.at(row++);
            out.langId = id;
            for (size_t i = 0; i < path.size(); ++i)
                out.filePath[i] = char16_t(path[i]);
        }
    }
    return rows;
}

} // namespace

const LanguageTable& PenToolLanguageTable()
{
    // Both are static and rows comes first, so it is complete before the table is built from it
    // and outlives it.
    static const auto rows = buildRows(Variant::First);
    static const LanguageTable table(rows);
    return table;
}

const LanguageTable& PenToolLanguageTableEnglishVariants()
{
    static const auto rows = buildRows(Variant::EnglishVariants);
    static const LanguageTable table(rows);
    return table;
}
