/*
 * Tests how print settings turn into sheets, and where a page lands on its sheet. Each table row
 * fills a fresh PrintSettings. The range suite counts the sheets and then asks for the pages of
 * one sheet after another, while the placement suite scales a page into a cell and compares the
 * resulting rectangle and title position. A last test pins the points where the sheet's own texts
 * stand. Page indexes start at 0 and sheet numbers at 1.
 */
#include "whiteboard/view/view/PrintLayout.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using Pages = std::vector<int>;

// One print job and its expected outcome. The rows show the modes: 0 takes all pages, 1 the
// current one, 2 rangeFrom to rangeTo in either direction, 3 pageList in its given order.
struct RangeCase {
    const char* name;
    int rangeMode;
    int rangeFrom;
    int rangeTo;
    std::vector<int> pageList;
    int pagesPerSheet;
    int documentPages;
    std::optional<int> sheets;
    // An inner empty list means the sheet is asked for and holds no page.
    std::vector<Pages> pagesOfSheet; // sheet 1 first
};

// GoogleTest finds this overload by argument type and prints the name when a case fails, instead
// of the raw bytes of the struct.
void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrintRange : public testing::TestWithParam<RangeCase> { };

TEST_P(PrintRange, CountsTheSheetsAndPutsThePagesOnThem)
{
    const RangeCase& c = GetParam();
    PrintSettings settings;
    settings.rangeMode = c.rangeMode;
    settings.rangeFrom = c.rangeFrom;
    settings.rangeTo = c.rangeTo;
    settings.pageList = c.pageList;
    settings.pagesPerSheet = c.pagesPerSheet;
    const int current = 5;

    // CountSheets also writes its result into settings.sheetCount, and SheetPages below reads the
    // same settings object afterwards.
    EXPECT_EQ(PrintLayout::CountSheets(settings, c.documentPages), c.sheets);
    if (c.sheets) {
        EXPECT_EQ(settings.sheetCount, *c.sheets);
    }
    // Runs over the expected lists and not over the sheet count, so the empty list with 0 sheets
    // still asks for sheet 1 and expects nothing on it.
    for (size_t s = 0; s < c.pagesOfSheet.size(); ++s)
        EXPECT_EQ(PrintLayout::SheetPages(settings, int(s) + 1, current, c.documentPages), c.pagesOfSheet[s])
            << "sheet " << s + 1;
}

// Counts round up: 9 pages at 4 to a sheet give 3 sheets. The range 6 to 12 asks for 7 pages and
// so counts 2 sheets, but only pages 6 to 8 exist, which leaves sheet 2 empty. Tests are named by
// index because GoogleTest allows no spaces in a parameter name.
INSTANTIATE_TEST_SUITE_P(Modes, PrintRange,
    testing::Values(
        RangeCase{"all nine pages four to a sheet", 0, 0, 0, {}, 4, 9, 3, {{0, 1, 2, 3}, {4, 5, 6, 7}, {8}}},
        RangeCase{"a range", 2, 2, 7, {}, 4, 9, 2, {{2, 3, 4, 5}, {6, 7}}},
        RangeCase{"a descending range", 2, 7, 2, {}, 4, 9, 2, {{7, 6, 5, 4}, {3, 2}}},
        RangeCase{"a range past the last page ends at it", 2, 6, 12, {}, 4, 9, 2, {{6, 7, 8}, {}}},
        RangeCase{"the current page", 1, 0, 0, {}, 4, 9, 1, {{5}}},
        RangeCase{"a list in its own order", 3, 0, 0, {4, 1, 1}, 2, 9, 2, {{4, 1}, {1}}},
        RangeCase{"a list of the first page only", 3, 0, 0, {0}, 1, 9, 1, {{0}}},
        RangeCase{"a list of one page that is none", 3, 0, 0, {-1}, 1, 9, 1, {{}}},
        RangeCase{"a list entry below 0 ends the sheet", 3, 0, 0, {3, -1, 5}, 4, 9, 1, {{3}}},
        RangeCase{"all pages beside an old list of the first page", 0, 0, 0, {0}, 4, 3, 1, {{0, 1, 2}}},
        RangeCase{"an empty list has no sheet", 3, 0, 0, {}, 4, 9, 0, {{}}},
        RangeCase{"a grid of no cells holds one page", 0, 0, 0, {}, 0, 2, 2, {{0}, {1}}},
        RangeCase{"an unknown mode leaves the job", 7, 0, 0, {}, 4, 9, std::nullopt, {{}}}),
    [](const testing::TestParamInfo<RangeCase>& info) { return "Case" + std::to_string(info.index); });

struct PlaceCase {
    const char* name;
    print::SheetMetrics sheet;
    int rows;
    int columns;
    int titleOn;
    int cell;
    float pageWidth;
    float pageHeight;
    // In order: scale, x, y, width, height, titleCentreX, titleTop.
    PrintLayout::PagePlace expected;
};

void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

// Portrait and landscape sheets whose edges differ across and down, so a gap measured with
// the wrong edge shows.
constexpr print::SheetMetrics kPortrait{5100, 6600, 150, 100};
// Printable 6300 x 4900, so a single cell is 5700 x 4500. A 600 x 1600 page is then limited by
// height: 4500 / 1600 = 2.8125.
constexpr print::SheetMetrics kLandscape{6600, 5100, 150, 100};

class PrintPlacement : public testing::TestWithParam<PlaceCase> { };

TEST_P(PrintPlacement, ScalesThePageIntoItsCellAndCentresIt)
{
    const PlaceCase& c = GetParam();
    PrintSettings settings;
    settings.rows = c.rows;
    settings.columns = c.columns;
    settings.titleOn = c.titleOn;
    // The smaller of the two cell-to-page ratios wins: 1024 x 768 in 4200 x 6000 gives 4200 / 1024
    // = 4.1015625, and the 2850 left over in height is split into 1425 above and below.
    const PrintLayout::PagePlace place
        = PrintLayout(settings, c.sheet).PlacePage(c.cell, c.pageWidth, c.pageHeight);
    EXPECT_FLOAT_EQ(place.scale, c.expected.scale);
    EXPECT_FLOAT_EQ(place.x, c.expected.x);
    EXPECT_FLOAT_EQ(place.y, c.expected.y);
    EXPECT_FLOAT_EQ(place.width, c.expected.width);
    EXPECT_FLOAT_EQ(place.height, c.expected.height);
    EXPECT_FLOAT_EQ(place.titleCentreX, c.expected.titleCentreX);
    // The title's top stays at 4785 with titles on or off; only the page moves up by 10.
    EXPECT_FLOAT_EQ(place.titleTop, c.expected.titleTop);
}

// Portrait: printable 4800 x 6400; one cell is 4200 x 6000 (a gap of twice each edge on every
// side), a 2 x 2 cell 1950 x 2900.
INSTANTIATE_TEST_SUITE_P(Cells, PrintPlacement,
    testing::Values(PlaceCase{"a wide page in a tall cell is centred down", kPortrait, 1, 1, 0, 0, 1024, 768,
                        {4.1015625f, 300, 200 + 1425, 4200, 3150, 150 + 2250, 100 + 100 + 1425 + 3150 + 10}},
        PlaceCase{"titles lift the page by 10 and leave the title's place", kPortrait, 1, 1, 1, 0, 1024, 768,
            {4.1015625f, 300, 200 + 1425 - 10, 4200, 3150, 2400, 4785}},
        PlaceCase{"the last cell of a 2 x 2 grid", kPortrait, 2, 2, 0, 3, 1024, 768,
            {1.904296875f, 2250 + 300, 3100 + 200 + 718.75f, 1950, 1462.5f, 2250 + 150 + 1125,
                100 + 3100 + 100 + 718.75f + 1462.5f + 10}},
        PlaceCase{"a tall page in a wide cell is centred across", kLandscape, 1, 1, 0, 0, 600, 1600,
            {2.8125f, 300 + 2006.25f, 200, 1687.5f, 4500, 150 + 3000, 100 + 100 + 4500 + 10}},
        PlaceCase{"a page of no size is not drawn", kPortrait, 1, 1, 0, 0, 0, 768, {}}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return "Case" + std::to_string(info.index); });

// Points count from the corner of the 4800 x 6400 printable area, not of the paper: the right-hand
// texts stand at 4800 - 150 = 4650 and the lower ones at 6400 - 150 = 6250.
TEST(PrintSheetTexts, StandInsideTheEdgesOfThePrintableArea)
{
    PrintSettings settings;
    const PrintLayout layout(settings, kPortrait);
    EXPECT_EQ(layout.HeaderOrigin(), paint::PointF(150, 50));
    EXPECT_EQ(layout.RightHeaderEnd(), paint::PointF(4650, 50));
    EXPECT_EQ(layout.FooterOrigin(), paint::PointF(150, 6250));
    EXPECT_EQ(layout.PageNumberOrigin(), paint::PointF(4650, 6250));
}

} // namespace
