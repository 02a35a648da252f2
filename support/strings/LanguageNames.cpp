/*
 * Turns a Windows language id into its English name by a linear search of a fixed table. The
 * search compares whole ids, so a regional id without a row of its own does not borrow the name of
 * its base language. A miss ends at row 0, which makes the result non-null for each possible id.
 * The names are string literals, so the caller gets a pointer that stays valid for the life of the
 * program and must not be freed.
 */
#include "support/strings/LanguageNames.h"

#include <iterator>

namespace {

// The id joins a primary language in its low 10 bits with a sublanguage above them: 0x0C07 is
// language 0x07 with sublanguage 3, here "German (Austrian)". Rows are grouped by language and not
// sorted by number, so a binary search would not work on them.
struct LanguageName {
    WORD id;
    const char16_t* name;
};

// Row 0 is the answer for an id that no other row holds; it is never compared.
constexpr LanguageName kNames[] = {
    {0x0000, u"Language Neutral"},
    {0x0400, u"Process Default Language"},
    {0x0401, u"Arabic (Saudi Arabia)"},
    {0x0801, u"Arabic (Iraq)"},
    {0x0C01, u"Arabic (Egypt)"},
    {0x1001, u"Arabic (Libya)"},
    {0x1401, u"Arabic (Algeria)"},
    {0x1801, u"Arabic (Morocco)"},
    {0x1C01, u"Arabic (Tunisia)"},
    {0x2001, u"Arabic (Oman)"},
    {0x2401, u"Arabic (Yemen)"},
    {0x2801, u"Arabic (Syria)"},
    {0x2C01, u"Arabic (Jordan)"},
    {0x3001, u"Arabic (Lebanon)"},
    {0x3401, u"Arabic (Kuwait)"},
    {0x3801, u"Arabic (U.A.E.)"},
    {0x3C01, u"Arabic (Bahrain)"},
    {0x4001, u"Arabic (Qatar)"},
    {0x0402, u"Bulgarian"},
    {0x0403, u"Catalan"},
    {0x0404, u"Chinese (Taiwan Region)"},
    {0x0804, u"Chinese (PRC)"},
    {0x0C04, u"Chinese (Hong Kong SAR, PRC)"},
    {0x1004, u"Chinese (Singapore)"},
    {0x0405, u"Czech"},
    {0x0406, u"Danish"},
    {0x0407, u"German (Standard)"},
    {0x0807, u"German (Swiss)"},
    {0x0C07, u"German (Austrian)"},
    {0x1007, u"German (Luxembourg)"},
    {0x1407, u"German (Liechtenstein)"},
    {0x0408, u"Greek"},
    {0x0409, u"English (United States)"},
    {0x0809, u"English (United Kingdom)"},
    {0x0C09, u"English (Australian)"},
    {0x1009, u"English (Canadian)"},
    {0x1409, u"English (New Zealand)"},
    {0x1809, u"English (Ireland)"},
    {0x1C09, u"English (South Africa)"},
    {0x2009, u"English (Jamaica)"},
    {0x2409, u"English (Caribbean)"},
    {0x2809, u"English (Belize)"},
    {0x2C09, u"English (Trinidad)"},
    {0x040A, u"Spanish (Traditional Sort)"},
    {0x080A, u"Spanish (Mexican)"},
    {0x0C0A, u"Spanish (Modern Sort)"},
    {0x100A, u"Spanish (Guatemala)"},
    {0x140A, u"Spanish (Costa Rica)"},
    {0x180A, u"Spanish (Panama)"},
    {0x1C0A, u"Spanish (Dominican Republic)"},
    {0x200A, u"Spanish (Venezuela)"},
    {0x240A, u"Spanish (Colombia)"},
    {0x280A, u"Spanish (Peru)"},
    {0x2C0A, u"Spanish (Argentina)"},
    {0x300A, u"Spanish (Ecuador)"},
    {0x340A, u"Spanish (Chile)"},
    {0x380A, u"Spanish (Uruguay)"},
    {0x3C0A, u"Spanish (Paraguay)"},
    {0x400A, u"Spanish (Bolivia)"},
    {0x440A, u"Spanish (El Salvador)"},
    {0x480A, u"Spanish (Honduras)"},
    {0x4C0A, u"Spanish (Nicaragua)"},
    {0x500A, u"Spanish (Puerto Rico)"},
    {0x040B, u"Finnish"},
    {0x040C, u"French (Standard)"},
    {0x080C, u"French (Belgian)"},
    {0x0C0C, u"French (Canadian)"},
    {0x100C, u"French (Swiss)"},
    {0x140C, u"French (Luxembourg)"},
    {0x040D, u"Hebrew"},
    {0x040E, u"Hungarian"},
    {0x040F, u"Icelandic"},
    {0x0410, u"Italian (Standard)"},
    {0x0810, u"Italian (Swiss)"},
    {0x0411, u"Japanese"},
    {0x0412, u"Korean"},
    {0x0812, u"Korean (Johab)"},
    {0x0413, u"Dutch (Standard)"},
    {0x0813, u"Dutch (Belgian)"},
    {0x0414, u"Norwegian (Bokmal)"},
    {0x0814, u"Norwegian (Nynorsk)"},
    {0x0415, u"Polish"},
    {0x0416, u"Portuguese (Brazilian)"},
    {0x0816, u"Portuguese (Standard)"},
    {0x0418, u"Romanian"},
    {0x0419, u"Russian"},
    {0x041A, u"Croatian"},
    {0x081A, u"Serbian (Latin)"},
    {0x0C1A, u"Serbian (Cyrillic)"},
    {0x041B, u"Slovak"},
    {0x041C, u"Albanian"},
    {0x041D, u"Swedish"},
    {0x081D, u"Swedish (Finland)"},
    {0x041E, u"Thai"},
    {0x041F, u"Turkish"},
    {0x0421, u"Indonesian"},
    {0x0422, u"Ukrainian"},
    {0x0423, u"Belarusian"},
    {0x0424, u"Slovenian"},
    {0x0425, u"Estonian"},
    {0x0426, u"Latvian"},
    {0x0427, u"Lithuanian"},
    {0x0429, u"Farsi"},
    {0x042A, u"Vietnamese"},
    {0x042D, u"Basque"},
    {0x0436, u"Afrikaans"},
    {0x0438, u"Faeroese"},
};

} // namespace

const char16_t* languageNameOf(WORD id)
{
    // Starts at row 1, since row 0 is the fallback. The first match wins, so a second row with the
    // same id would never be reached.
    for (auto row = std::begin(kNames) + 1; row != std::end(kNames); ++row)
        if (row->id == id)
            return row->name;
    // Reached by 0x0000 itself and by ids without a row, such as 0x0C1B: only 0x041B is listed for
    // that language.
    return kNames[0].name;
}

// Stops the build when a row is added or lost by accident; a deliberate change to the table has to
// change this number too.
static_assert(std::size(kNames) == 107);
