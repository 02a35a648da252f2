/*
 * Checks the arithmetic that places pages on a sheet, with plain numbers in place of a printer or
 * a window. A table of cases builds a printer layout from sheet metrics and settings, asks it to
 * place one page in one cell and compares the result. Two further tests read the layout's own
 * fields for the dialog preview and for a PDF page. The three share one scheme: a margin round the
 * sheet, the rest divided into equal pitches, and a margin again on both sides of each cell.
 */
#include "whiteboard/view/print/SheetLayout.h"

#include <gtest/gtest.h>

namespace {

struct PlaceCase {
    const char* name;
    print::SheetMetrics sheet;
    int columns;
    int rows;
    int showTitles;
    // Counted from 0, so 3 is the last cell of a 2 x 2 grid.
    int cell;
    float pageWidth;
    float pageHeight;
    // Positions are measured from the printable area, not the paper's corner: in a single cell x
    // is 300, the sheet's margin plus the cell's.
    PagePlace expected;
    float titleCentreX;
};

// GoogleTest finds this by the argument's type and shows the case's name in a failure instead of
// the struct's bytes.
void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

// Edges that differ across and down: both gaps take the horizontal one.
constexpr print::SheetMetrics kPortrait{5100, 6600, 150, 100};
// Only the paper is turned, the edges stay: 6300 x 4900 printable, which leaves one cell of 5700 x
// 4300.
constexpr print::SheetMetrics kLandscape{6600, 5100, 150, 100};

class PrinterSheet : public testing::TestWithParam<PlaceCase> { };

TEST_P(PrinterSheet, ScalesThePageIntoItsCellAndCentresIt)
{
    const PlaceCase& c = GetParam();
    PrintSettings settings;
    settings.columns = c.columns;
    settings.rows = c.rows;
    settings.showTitles = c.showTitles;
    const SheetLayout layout = SheetLayout::ForPrinter(c.sheet, settings);
    const PagePlace place = layout.PlacePage(c.cell, c.pageWidth, c.pageHeight);
    EXPECT_FLOAT_EQ(place.scale, c.expected.scale);
    EXPECT_FLOAT_EQ(place.x, c.expected.x);
    EXPECT_FLOAT_EQ(place.y, c.expected.y);
    EXPECT_FLOAT_EQ(place.width, c.expected.width);
    EXPECT_FLOAT_EQ(place.height, c.expected.height);
    // Without titles this is the page's bottom edge. With them it is 10 below where that edge
    // would have been: 4785, while the lifted page ends at 4765.
    EXPECT_FLOAT_EQ(place.titleTop, c.expected.titleTop);
    // A page of no size gets a scale of 0 and no title. The centre depends on the cell alone, so
    // the 0 in that case's row is only a filler.
    if (place.scale > 0) {
        EXPECT_FLOAT_EQ(layout.TitleCentreX(c.cell), c.titleCentreX);
    }
}

// Portrait: printable 4800 x 6400, margin 150; one cell is 4200 x 5800, a 2 x 2 cell
// 1950 x 2750.
INSTANTIATE_TEST_SUITE_P(Cells, PrinterSheet,
    testing::Values(PlaceCase{"a wide page in a tall cell is centred down", kPortrait, 1, 1, 0, 0, 1024, 768,
                        {4.1015625f, 300, 300 + 1325, 4200, 3150, 300 + 1325 + 3150}, 2400},
        PlaceCase{"titles lift the page by 10 and put the title 10 below it", kPortrait, 1, 1, 1, 0, 1024,
            768, {4.1015625f, 300, 300 + 1325 - 10, 4200, 3150, 300 + 1325 + 3150 + 10}, 2400},
        PlaceCase{"the last cell of a 2 x 2 grid", kPortrait, 2, 2, 0, 3, 1024, 768,
            {1.904296875f, 2250 + 300, 3050 + 300 + 643.75f, 1950, 1462.5f, 3050 + 300 + 643.75f + 1462.5f},
            150 + 2250 + 1125},
        PlaceCase{"a tall page in a wide cell is centred across", kLandscape, 1, 1, 0, 0, 600, 1600,
            {2.6875f, 300 + 2043.75f, 300, 1612.5f, 4300, 300 + 4300}, 3150},
        PlaceCase{"a page of no size is not drawn", kPortrait, 1, 1, 0, 0, 0, 768, {}, 0}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return "Case" + std::to_string(info.index); });

TEST(SheetPreview, ShowsTheSheet330WideTopAt30WhenTallElseCentredOnTheFrame)
{
    PrintSettings settings;
    settings.columns = 2;
    settings.showTitles = 1;
    // A4 at 600 dpi with a quarter-inch edge: 4660 x 6716 printable.
    const SheetPreview tall = SheetPreview::Of(4660, 6716, 150, 10, 520, settings);
    // The width decides the scale, about 0.0708, and margin and title offset shrink by the same
    // factor.
    EXPECT_FLOAT_EQ(tall.scale, 330.0f / 4660);
    EXPECT_FLOAT_EQ(tall.layout.left, 25);
    EXPECT_FLOAT_EQ(tall.layout.top, 30);
    EXPECT_FLOAT_EQ(tall.layout.width, 330);
    EXPECT_FLOAT_EQ(tall.layout.height, 6716 * tall.scale);
    EXPECT_FLOAT_EQ(tall.layout.margin, 150 * tall.scale);
    EXPECT_FLOAT_EQ(tall.layout.titleOffset, 10 * tall.scale);
    // Both sheet margins come off before the split: about 330 - 21.2, halved to 154.4 for each of
    // the two columns.
    EXPECT_FLOAT_EQ(tall.layout.ColumnPitch(), (330 - 2 * 150 * tall.scale) / 2);

    // An odd frame height shows the rounding: half of 521 counts as 260. The sheet is about 229
    // high, so its top lies near 165.5.
    const SheetPreview wide = SheetPreview::Of(6716, 4660, 150, 10, 521, settings);
    EXPECT_FLOAT_EQ(wide.layout.height, 4660 * wide.scale);
    EXPECT_FLOAT_EQ(wide.layout.top, 260 + 20 - wide.layout.height / 2) << "half the frame, rounded down";
    EXPECT_LT(wide.layout.height, 330);

    // A PDF page of the library's A4, turned: margin a fiftieth of its width.
    const SheetPreview pdf = SheetPreview::Of(841.89f, 595.276f, 841.89f / 50, 841.89f / 100, 520, settings);
    EXPECT_FLOAT_EQ(pdf.layout.margin, 330.0f / 50);
    EXPECT_FLOAT_EQ(pdf.layout.titleOffset, 330.0f / 100);
}

TEST(PdfSheet, TakesAFiftiethOfTheWidthAsMarginAndATwoHundredthAsTitleOffset)
{
    PrintSettings settings;
    settings.columns = 3;
    settings.rows = 2;
    SheetLayout layout = SheetLayout::ForPdfPage(595, 841, settings);
    // 595 / 50 = 11.9, so the 23.8 below is a margin on both sides. A cell is then (595 - 23.8) /
    // 3 - 23.8 = 166.6 wide.
    EXPECT_FLOAT_EQ(layout.margin, 11.9f);
    EXPECT_FLOAT_EQ(layout.titleOffset, 0);
    EXPECT_FLOAT_EQ(layout.CellWidth(), (595 - 23.8f) / 3 - 23.8f);
    EXPECT_FLOAT_EQ(layout.CellHeight(), (841 - 23.8f) / 2 - 23.8f);
    settings.showTitles = 1;
    // The layout is built anew because it is worked out from the settings at the time of the call;
    // 595 / 200 = 2.975.
    EXPECT_FLOAT_EQ(SheetLayout::ForPdfPage(595, 841, settings).titleOffset, 2.975f);
    settings.columns = 7;
    EXPECT_EQ(SheetLayout::ForPdfPage(595, 841, settings).columns, 3) << "at most 3 x 3";
}

} // namespace
