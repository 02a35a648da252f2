/*
 * Checks the rules behind the dialogs without opening one: reading a typed selection, counting
 * sheets, sharing pages out over them and cutting texts to a width. A parsed selection is a list
 * of page indices, which the counting and sharing rules take from the settings; their cases fill
 * that list directly, so each rule is tested by itself. Page indices start at 0 but sheet numbers
 * at 1, and an index of -1 stands for an entry that names no page.
 */
#include "whiteboard/view/print/SheetRules.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Pages = std::vector<int>;

struct SelectionCase {
    const char* text;
    int pageCount;
    bool accepted;
    // What the settings hold after the call, for refused texts too: there it is empty.
    Pages selection;
};

class SelectionText : public testing::TestWithParam<SelectionCase> { };

TEST_P(SelectionText, IsReadIntoPageIndicesOrRefusedWhole)
{
    const SelectionCase& c = GetParam();
    PrintSettings settings;
    // Leftovers from an earlier text. They must be gone afterwards whether the new text is
    // accepted or refused, while the old text may be replaced only on success.
    settings.selection = {7, 7};
    settings.selectionText = QStringLiteral("before");
    EXPECT_EQ(sheets::ParseSelection(settings, QString::fromLatin1(c.text), c.pageCount), c.accepted);
    EXPECT_EQ(settings.selection, c.selection);
    EXPECT_EQ(settings.selectionText, c.accepted ? QString::fromLatin1(c.text) : QStringLiteral("before"))
        << "only an accepted text is kept";
}

// "1,3-1" gives 0, then 2, 1, 0: a range may run downwards and a page may come twice. Empty pieces
// between commas are passed over, but one bad piece refuses the whole list, as "2-9" does with
// eight pages. "00" is read as number 0 and so becomes index -1.
INSTANTIATE_TEST_SUITE_P(Lists, SelectionText,
    testing::Values(SelectionCase{"1,3-1", 8, true, {0, 2, 1, 0}},
        SelectionCase{"1,2,4-7", 8, true, {0, 1, 3, 4, 5, 6}}, SelectionCase{"1,,2", 8, true, {0, 1}},
        SelectionCase{",5,", 8, true, {4}}, SelectionCase{"2,2", 8, true, {1, 1}},
        SelectionCase{"8", 8, true, {7}},
        // A zero that is not the piece "0" alone names no page.
        SelectionCase{"00", 8, true, {-1}}, SelectionCase{"0-2", 8, true, {-1, 0, 1}},
        SelectionCase{"2-", 8, false, {}}, SelectionCase{"-2", 8, false, {}},
        SelectionCase{"1-2-3", 8, false, {}}, SelectionCase{"1;2", 8, false, {}},
        SelectionCase{"0", 8, false, {}}, SelectionCase{"1,0", 8, false, {}},
        SelectionCase{"9", 8, false, {}}, SelectionCase{"2-9", 8, false, {}}, SelectionCase{"", 8, false, {}},
        SelectionCase{"1 ,2", 8, false, {}}, SelectionCase{"99999999999", 8, false, {}}));

TEST(SelectionText, OnlyTheFirst255CharactersAreRead)
{
    PrintSettings settings;
    // 127 times "1," is 254 characters, and the last "1" makes 255: 128 pieces, each naming page
    // 1.
    QString text = QStringLiteral("1,").repeated(127) + QStringLiteral("1"); // 255 characters
    ASSERT_EQ(text.size(), 255);
    // Had the x been read, the whole text would have been refused.
    EXPECT_TRUE(sheets::ParseSelection(settings, text + QStringLiteral("x"), 8)) << "the 256th is not read";
    EXPECT_EQ(settings.selection.size(), 128u);
    // Read in full, the last piece would be beyond the eight pages; cut off, it is page 1, index
    // 0.
    EXPECT_TRUE(sheets::ParseSelection(settings, text + QStringLiteral("2"), 8)) << "11 cut to 1";
    EXPECT_EQ(settings.selection.back(), 0);
}

struct RangeCase {
    const char* name;
    // 0 takes all pages, 1 the current one and 3 the selection.
    int rangeMode;
    Pages selection;
    int columns;
    int rows;
    int pageCount;
    // 0 means the count is refused.
    unsigned sheets;
    std::vector<Pages> pagesOfSheet; // sheet 1 first
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class SheetRange : public testing::TestWithParam<RangeCase> { };

TEST_P(SheetRange, CountsTheSheetsAndPutsThePagesOnThem)
{
    const RangeCase& c = GetParam();
    PrintSettings settings;
    settings.rangeMode = c.rangeMode;
    settings.selection = c.selection;
    settings.columns = c.columns;
    settings.rows = c.rows;
    settings.pagesPerSheet = c.columns * c.rows;
    // No case expects 42 sheets, so finding it afterwards proves that the count was not written.
    settings.sheetCount = 42;
    // An index, not a page number; only the case in mode 1 depends on it.
    const int current = 5;

    EXPECT_EQ(sheets::CountSheets(settings, c.pageCount), c.sheets);
    EXPECT_EQ(settings.sheetCount, c.sheets == 0 ? 42 : int(c.sheets)) << "a refused count changes nothing";
    for (size_t s = 0; s < c.pagesOfSheet.size(); ++s)
        EXPECT_EQ(sheets::SheetPages(settings, int(s) + 1, current, c.pageCount), c.pagesOfSheet[s])
            << "sheet " << s + 1;
}

// Counts round up: nine pages at four a sheet make three. Sheets are counted from the selection's
// entries before unusable ones are dropped, so a lone -1 still makes one sheet, with nothing on
// it. Dropped entries leave no gap: 3, -1, 5 puts 3 and 5 next to each other.
INSTANTIATE_TEST_SUITE_P(Modes, SheetRange,
    testing::Values(RangeCase{"all nine pages 2 x 2", 0, {}, 2, 2, 9, 3, {{0, 1, 2, 3}, {4, 5, 6, 7}, {8}}},
        RangeCase{"seven pages 2 x 2", 0, {}, 2, 2, 7, 2, {{0, 1, 2, 3}, {4, 5, 6}}},
        RangeCase{"pages 1-4 on one 2 x 2 sheet", 3, {0, 1, 2, 3}, 2, 2, 7, 1, {{0, 1, 2, 3}}},
        RangeCase{"the current page", 1, {}, 3, 3, 9, 1, {{5}}},
        RangeCase{"a selection in its own order", 3, {1, 0}, 1, 1, 9, 2, {{1}, {0}}},
        RangeCase{"a descending selection", 3, {7, 6, 5, 4, 3, 2}, 2, 2, 9, 2, {{7, 6, 5, 4}, {3, 2}}},
        RangeCase{"duplicates stay", 3, {4, 1, 1}, 2, 1, 9, 2, {{4, 1}, {1}}},
        RangeCase{"an entry naming no page is skipped", 3, {3, -1, 5}, 2, 2, 9, 1, {{3, 5}}},
        RangeCase{"a selection of only no page", 3, {-1}, 1, 1, 9, 1, {{}}},
        RangeCase{"a selection of pages deleted since", 3, {1, 8}, 2, 1, 3, 1, {{1}}},
        RangeCase{"an empty selection has no sheet", 3, {}, 2, 2, 9, 0, {}},
        RangeCase{"a document without pages has no sheet", 0, {}, 1, 1, 0, 0, {}}),
    [](const testing::TestParamInfo<RangeCase>& info) { return "Case" + std::to_string(info.index); });

// The first number is the width the text needs, the second the width there is. Ten characters
// needing 200 in 100 keep 10 * 100 / 200 = 5.
TEST(SheetTexts, AreCutToTheShareOfTheirCharactersTheWidthAllows)
{
    const QString text = QStringLiteral("0123456789");
    EXPECT_EQ(sheets::CutToWidth(text, 99, 100, sheets::KeepEnd::Start), text) << "it fits";
    EXPECT_EQ(sheets::CutToWidth(text, 200, 100, sheets::KeepEnd::Start), QStringLiteral("01234"));
    EXPECT_EQ(sheets::CutToWidth(text, 200, 100, sheets::KeepEnd::End), QStringLiteral("56789"))
        << "a date keeps its last characters";
    // A third of ten characters is 3.33, rounded down so that the rest still fits.
    EXPECT_EQ(sheets::CutToWidth(text, 300, 100, sheets::KeepEnd::Start), QStringLiteral("012"));
}

} // namespace
