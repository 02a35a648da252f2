/*
 * Describes the split views as constant tables and answers questions about them: which layout a
 * command picks, how splitters nest, where panes sit, in which order views are made and how large
 * rows and columns should be. A layout is first looked up in kLayouts; one with a grid is computed
 * from its row and column counts on splitter 1, and other split layouts read their fixed
 * arrangement. LookUpPane expresses the same geometry as branches, so an arrangement and its
 * branch have to change together.
 */
#include "whiteboard/shell/frame/SplitLayouts.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

constexpr const char* kGeneric = "CRightPane1Vert_HorizSplitterView";

// Every kGeneric row has a grid whose rows times columns equal the pane count, such as 3 x 2 = 6
// for layout 23. The others have 0 x 0 and, apart from the single view, need an entry in
// fixedArrangements. The array size is written out, so a new row also needs the 30 raised.
constexpr std::array<SplitLayoutInfo, 30> kLayouts{{
    {0, 580, 2, kGeneric, 2, 1},
    {1, 581, 2, kGeneric, 1, 2},
    {2, 582, 4, kGeneric, 2, 2},
    {3, 583, 3, kGeneric, 3, 1},
    {4, 584, 3, kGeneric, 1, 3},
    {5, 587, 1, "CQuorNoteView", 0, 0},
    {7, 589, 4, kGeneric, 4, 1},
    {8, 590, 4, kGeneric, 1, 4},
    {9, 0, 3, "CRightPane1Vert_2HorizSplitterView", 0, 0},
    {10, 0, 3, "CRightPane1Horiz_2VertSplitterView", 0, 0},
    {11, 0, 4, "CRightPane1Horiz_3VertSplitterView", 0, 0},
    {12, 0, 4, "CRightPane1Vert_3HorizSplitterView", 0, 0},
    {13, 0, 5, kGeneric, 1, 5},
    {14, 0, 5, kGeneric, 5, 1},
    {15, 0, 5, "CRightPane1Vert_3Horiz_2HorizSplitterView", 0, 0},
    {16, 0, 5, "CRightPane1Vert_2Horiz_3HorizSplitterView", 0, 0},
    {17, 0, 5, "CRightPane1Horiz_2Horiz_2VertSplitterView", 0, 0},
    {18, 0, 5, "CRightPane1Horiz_2Vert_2HorizSplitterView", 0, 0},
    {19, 0, 5, "CRightPane1Vert_R4HorizSplitterView", 0, 0},
    {20, 0, 5, "CRightPane1Vert_L4HorizSplitterView", 0, 0},
    {21, 0, 6, kGeneric, 1, 6},
    {22, 0, 6, kGeneric, 6, 1},
    {23, 0, 6, kGeneric, 3, 2},
    {24, 0, 6, "CRightPane1Vert_L5HorizSplitterView", 0, 0},
    {25, 0, 6, "CRightPane1Vert_R5HorizSplitterView", 0, 0},
    {26, 0, 6, "CRightPane2Horiz_2Vert_2Vert_2HorizSplitterView", 0, 0},
    {27, 0, 6, "CRightPane2Horiz_2Vert_2Horiz_2VertSplitterView", 0, 0},
    {28, 0, 6, "CRightPane2Horiz_2Vert_R2Horiz_2HorizSplitterView", 0, 0},
    {29, 0, 6, "CRightPane2Horiz_2Vert_L2Horiz_2HorizSplitterView", 0, 0},
    {30, 0, 6, kGeneric, 2, 3},
}};

// Takes the row before the column, while LookUpPane receives the column first.
PaneAddress at(int splitter, int row, int column)
{
    return {splitter, row, column};
}

// One ideal size: multiplier * (the view's height or width - offset) / divisor, for rows (or
// columns) first to last of a splitter.
struct Proportion {
    int splitter;
    bool row;
    // Both ends are included: 0 to 1 in layout 11 gives two columns of the same size.
    int first, last;
    // The dimension is that of the whole view, even for splitters 2 and 3 that fill only a cell of
    // it, so the divisor counts shares of the full height or width.
    int multiplier, offset, divisor;
};

// A fixed arrangement: its splitters, its panes in pane order (frame column and row, cell),
// the creation order of the views and the ideal sizes.
struct Arrangement {
    std::vector<SplitterPlacement> splitters;
    // The position here is the pane's number, which creation refers to, so reordering the panes
    // means renumbering creation as well.
    std::vector<PanePlacement> panes;
    std::vector<int> creation; // empty: pane order
    std::vector<Proportion> proportions;
};

// Takes the row first although PanePlacement stores the column first; the swap happens here so
// that the table reads as row, column throughout.
PanePlacement pane(int row, int column, PaneAddress address)
{
    return {column, row, address};
}

constexpr bool kRow = true, kColumn = false;

// A splitter entry reads number, rows, columns, then the row and column of the cell it fills. In
// layout 9, {1, 1, 2} is one row of two columns and {2, 2, 1, 0, 1} puts two stacked rows into
// cell row 0, column 1. Each pane's address must equal what LookUpPane returns for the same frame
// row and column.
const std::map<int, Arrangement>& fixedArrangements()
{
    // Views held directly by splitter 1 are created first, then those of splitter 2, then those of
    // splitter 3. Where the pane order already runs that way the creation list stays empty; layout
    // 18 needs {4, 0, 1, 2, 3} because its pane 4 is the one in splitter 1. Layouts 17 and 18 have
    // no splitter 2: their nested splitter is number 3, as in LookUpPane.
    static const std::map<int, Arrangement> table{
        {9,
            {{{1, 1, 2}, {2, 2, 1, 0, 1}},
                {pane(0, 0, at(1, 0, 0)), pane(1, 0, at(2, 0, 0)), pane(2, 0, at(2, 1, 0))}, {},
                {{1, kColumn, 0, 0, 1, 7, 2}, {2, kRow, 0, 0, 1, 7, 2}}}},
        {10,
            {{{1, 2, 1}, {2, 1, 2, 1, 0}},
                {pane(0, 0, at(1, 0, 0)), pane(1, 0, at(2, 0, 0)), pane(1, 1, at(2, 0, 1))}, {},
                {{1, kRow, 0, 0, 1, 7, 2}, {2, kColumn, 0, 0, 1, 7, 2}}}},
        {11,
            {{{1, 2, 1}, {2, 1, 3, 1, 0}},
                {pane(0, 0, at(1, 0, 0)), pane(1, 0, at(2, 0, 0)), pane(1, 1, at(2, 0, 1)),
                    pane(1, 2, at(2, 0, 2))},
                {}, {{1, kRow, 0, 0, 1, 7, 2}, {2, kColumn, 0, 1, 1, 14, 3}}}},
        {12,
            {{{1, 1, 2}, {2, 3, 1, 0, 1}},
                {pane(0, 0, at(1, 0, 0)), pane(1, 0, at(2, 0, 0)), pane(2, 0, at(2, 1, 0)),
                    pane(3, 0, at(2, 2, 0))},
                {}, {{1, kColumn, 0, 0, 1, 7, 2}, {2, kRow, 0, 1, 1, 14, 3}}}},
        {15,
            {{{1, 1, 2}, {2, 3, 1, 0, 0}, {3, 2, 1, 0, 1}},
                {pane(0, 0, at(2, 0, 0)), pane(1, 0, at(2, 1, 0)), pane(2, 0, at(2, 2, 0)),
                    pane(0, 1, at(3, 0, 0)), pane(1, 1, at(3, 1, 0))},
                {}, {{1, kColumn, 0, 0, 1, 7, 2}, {2, kRow, 0, 1, 1, 14, 3}, {3, kRow, 0, 0, 1, 14, 2}}}},
        {16,
            {{{1, 1, 2}, {2, 2, 1, 0, 0}, {3, 3, 1, 0, 1}},
                {pane(0, 0, at(2, 0, 0)), pane(1, 0, at(2, 1, 0)), pane(0, 1, at(3, 0, 0)),
                    pane(1, 1, at(3, 1, 0)), pane(2, 1, at(3, 2, 0))},
                {}, {{1, kColumn, 0, 0, 1, 7, 2}, {2, kRow, 0, 0, 1, 14, 2}, {3, kRow, 0, 1, 1, 14, 3}}}},
        {17,
            {{{1, 2, 1}, {3, 2, 2, 1, 0}},
                {pane(0, 0, at(1, 0, 0)), pane(1, 0, at(3, 0, 0)), pane(2, 0, at(3, 1, 0)),
                    pane(1, 1, at(3, 0, 1)), pane(2, 1, at(3, 1, 1))},
                {}, {{1, kRow, 0, 0, 1, 7, 3}, {3, kRow, 0, 0, 1, 14, 3}, {3, kColumn, 0, 0, 1, 14, 2}}}},
        {18,
            {{{1, 2, 1}, {3, 2, 2, 0, 0}},
                {pane(0, 0, at(3, 0, 0)), pane(1, 0, at(3, 1, 0)), pane(0, 1, at(3, 0, 1)),
                    pane(1, 1, at(3, 1, 1)), pane(2, 0, at(1, 1, 0))},
                {4, 0, 1, 2, 3},
                {{1, kRow, 0, 0, 2, 7, 3}, {3, kRow, 0, 0, 1, 14, 3}, {3, kColumn, 0, 0, 1, 14, 2}}}},
        {19,
            {{{1, 1, 2}, {2, 4, 1, 0, 1}},
                {pane(0, 0, at(1, 0, 0)), pane(0, 1, at(2, 0, 0)), pane(1, 1, at(2, 1, 0)),
                    pane(2, 1, at(2, 2, 0)), pane(3, 1, at(2, 3, 0))},
                {}, {{1, kColumn, 0, 0, 1, 7, 3}, {2, kRow, 0, 2, 1, 14, 4}}}},
        {20,
            {{{1, 1, 2}, {2, 4, 1, 0, 0}},
                {pane(0, 0, at(2, 0, 0)), pane(1, 0, at(2, 1, 0)), pane(2, 0, at(2, 2, 0)),
                    pane(3, 0, at(2, 3, 0)), pane(0, 1, at(1, 0, 1))},
                {4, 0, 1, 2, 3}, {{1, kColumn, 0, 0, 1, 7, 3}, {2, kRow, 0, 2, 1, 14, 4}}}},
        {24,
            {{{1, 1, 2}, {2, 5, 1, 0, 0}},
                {pane(0, 0, at(2, 0, 0)), pane(1, 0, at(2, 1, 0)), pane(2, 0, at(2, 2, 0)),
                    pane(3, 0, at(2, 3, 0)), pane(4, 0, at(2, 4, 0)), pane(0, 1, at(1, 0, 1))},
                {5, 0, 1, 2, 3, 4}, {{1, kColumn, 0, 0, 1, 7, 3}, {2, kRow, 0, 3, 1, 14, 5}}}},
        {25,
            {{{1, 1, 2}, {2, 5, 1, 0, 1}},
                {pane(0, 0, at(1, 0, 0)), pane(0, 1, at(2, 0, 0)), pane(1, 1, at(2, 1, 0)),
                    pane(2, 1, at(2, 2, 0)), pane(3, 1, at(2, 3, 0)), pane(4, 1, at(2, 4, 0))},
                {}, {{1, kColumn, 0, 0, 1, 7, 3}, {2, kRow, 0, 3, 1, 14, 5}}}},
        {26,
            {{{1, 2, 2}, {2, 1, 2, 1, 0}, {3, 2, 1, 0, 1}},
                {pane(0, 0, at(1, 0, 0)), pane(2, 0, at(2, 0, 0)), pane(2, 1, at(2, 0, 1)),
                    pane(0, 2, at(3, 0, 0)), pane(1, 2, at(3, 1, 0)), pane(2, 2, at(1, 1, 1))},
                {0, 5, 1, 2, 3, 4},
                {{1, kColumn, 0, 0, 2, 7, 3}, {1, kRow, 0, 0, 2, 14, 3}, {2, kColumn, 0, 0, 1, 7, 3},
                    {3, kRow, 0, 0, 1, 14, 3}}}},
        {27,
            {{{1, 2, 2}, {2, 2, 1, 0, 0}, {3, 1, 2, 1, 1}},
                {pane(0, 0, at(2, 0, 0)), pane(1, 0, at(2, 1, 0)), pane(2, 0, at(1, 1, 0)),
                    pane(0, 1, at(1, 0, 1)), pane(2, 1, at(3, 0, 0)), pane(2, 2, at(3, 0, 1))},
                {3, 2, 0, 1, 4, 5},
                {{1, kColumn, 0, 0, 1, 7, 3}, {1, kRow, 0, 0, 2, 14, 3}, {2, kRow, 0, 0, 1, 14, 3},
                    {3, kColumn, 0, 0, 1, 7, 3}}}},
        {28,
            {{{1, 2, 2}, {2, 2, 1, 0, 1}, {3, 2, 1, 1, 1}},
                {pane(0, 0, at(1, 0, 0)), pane(1, 0, at(1, 1, 0)), pane(0, 1, at(2, 0, 0)),
                    pane(1, 1, at(2, 1, 0)), pane(2, 1, at(3, 0, 0)), pane(3, 1, at(3, 1, 0))},
                {},
                {{1, kColumn, 0, 0, 2, 7, 3}, {1, kRow, 0, 0, 1, 14, 2}, {2, kRow, 0, 0, 1, 14, 4},
                    {3, kRow, 0, 0, 1, 14, 4}}}},
        {29,
            {{{1, 2, 2}, {2, 2, 1, 0, 0}, {3, 2, 1, 1, 0}},
                {pane(0, 0, at(2, 0, 0)), pane(1, 0, at(2, 1, 0)), pane(2, 0, at(3, 0, 0)),
                    pane(3, 0, at(3, 1, 0)), pane(0, 1, at(1, 0, 1)), pane(1, 1, at(1, 1, 1))},
                {4, 5, 0, 1, 2, 3},
                {{1, kColumn, 0, 0, 1, 7, 3}, {1, kRow, 0, 0, 1, 14, 2}, {2, kRow, 0, 0, 1, 14, 4},
                    {3, kRow, 0, 0, 1, 14, 4}}}},
    };
    return table;
}

// Null for grids, the single view and unknown numbers. The pointer stays valid because the table
// is static and const.
const Arrangement* fixedArrangement(int layout)
{
    const auto& fixed = fixedArrangements();
    const auto found = fixed.find(layout);
    return found == fixed.end() ? nullptr : &found->second;
}

} // namespace

std::span<const SplitLayoutInfo> SplitLayouts()
{
    return kLayouts;
}

const SplitLayoutInfo* FindSplitLayout(int layout)
{
    // Searches by number instead of indexing, because 6 is missing: layout 7 sits at index 6.
    const auto found = std::ranges::find(kLayouts, layout, &SplitLayoutInfo::layout);
    return found == kLayouts.end() ? nullptr : &*found;
}

std::optional<int> LayoutOfCommand(int commandId)
{
    // 586 has no row in the table and is answered here; 587 is found by the loop.
    if (commandId == 586)
        return kSingleLayout;
    for (const SplitLayoutInfo& info : kLayouts) {
        // Without the test for 0, command 0 would match layout 9, the first row that has no
        // command.
        if (info.commandId != 0 && info.commandId == commandId)
            return info.layout;
    }
    return std::nullopt;
}

// C and R choose the splitter, c and r give the cell, and the subtractions move frame coordinates
// to that splitter's own origin. In layout 9, frame row 2 becomes row 1 of splitter 2.
PaneAddress LookUpPane(int layout, int C, int R, int c, int r)
{
    switch (layout) {
    case 5:
        return at(0, 0, 0);
    case 9:
    case 10:
    case 11:
    case 12:
        return R <= 0 ? at(1, r, c) : at(2, r - 1, c);
    case 15:
    case 16:
        // Both cells of splitter 1 hold a nested splitter here, so no pane is addressed on
        // splitter 1 itself.
        return C <= 0 ? at(2, r, c) : at(3, r, c - 1);
    case 17:
        return R <= 0 ? at(1, r, c) : at(3, r - 1, c);
    case 18:
        // The nested 2 x 2 splitter covers frame rows 0 and 1. The pane below is frame row 2 but
        // only row 1 of splitter 1.
        return R <= 1 ? at(3, r, c) : at(1, r - 1, c);
    case 19:
    case 25:
        return C <= 0 ? at(1, r, c) : at(2, r, c - 1);
    case 20:
        // The column is not reduced, since the lone pane really is in column 1 of splitter 1.
        return C > 0 ? at(1, r, c) : at(2, r, c);
    case 24:
        return C <= 0 ? at(2, r, c) : at(1, r, c);
    case 26:
        // The large first pane counts as two rows and two columns of the frame, so its neighbours
        // start at row 2 and column 2. Row 2, column 1 gives splitter 2, row 0, column 1; row 1,
        // column 2 gives splitter 3, row 1, column 0.
        if (C == 0 && R == 0)
            return at(1, r, c);
        if (C == 2 && R == 2)
            return at(1, 1, 1);
        if (C < 2 && R == 2)
            return at(2, r - 2, c);
        return at(3, r, c - 2);
    case 27:
        // Here the large pane is at column 1, row 0 and spans two columns and two rows. Splitter 3
        // below it therefore starts at row 2, column 1, and row 2, column 2 becomes its row 0,
        // column 1.
        if (C == 0 && R == 2)
            return at(1, 1, 0);
        if (C == 1 && R == 0)
            return at(1, 0, 1);
        if (C == 0 && R < 2)
            return at(2, r, c);
        return at(3, r - 2, c - 1);
    case 28:
        // Column 1 has four frame rows, shared by two splitters of two rows: row 3 becomes row 1
        // of splitter 3. The two panes of column 0 are simply rows 0 and 1.
        if (C == 0 && R == 0)
            return at(1, 0, 0);
        if (C == 0 && R == 1)
            return at(1, 1, 0);
        if (C == 1 && R < 2)
            return at(2, r, c - 1);
        return at(3, r - 2, c - 1);
    case 29:
        // The mirror of layout 28, with the four small panes in column 0, so splitter 3 needs no
        // column shift.
        if (C == 1 && R == 0)
            return at(1, 0, 1);
        if (C == 1 && R == 1)
            return at(1, 1, 1);
        if (C == 0 && R < 2)
            return at(2, r, c);
        return at(3, r - 2, c);
    default:
        // Grids use frame coordinates unchanged, and so does a number that has no layout.
        return at(1, r, c);
    }
}

std::vector<PanePlacement> PanePlacements(int layout)
{
    const SplitLayoutInfo* info = FindSplitLayout(layout);
    if (!info)
        return {};
    if (layout == kSingleLayout)
        return {pane(0, 0, at(0, 0, 0))};
    if (info->gridRows > 0) {
        std::vector<PanePlacement> grid;
        // Grid panes are numbered along the rows: in layout 30, with 2 rows of 3, pane 4 is row 1,
        // column 1.
        for (int r = 0; r < info->gridRows; ++r) {
            for (int c = 0; c < info->gridColumns; ++c)
                grid.push_back(pane(r, c, at(1, r, c)));
        }
        return grid;
    }
    const Arrangement* fixed = fixedArrangement(layout);
    return fixed ? fixed->panes : std::vector<PanePlacement>{};
}

std::vector<SplitterPlacement> SplitterPlacements(int layout)
{
    const SplitLayoutInfo* info = FindSplitLayout(layout);
    if (!info || layout == kSingleLayout)
        return {};
    if (info->gridRows > 0)
        return {{1, info->gridRows, info->gridColumns}};
    const Arrangement* fixed = fixedArrangement(layout);
    return fixed ? fixed->splitters : std::vector<SplitterPlacement>{};
}

std::vector<int> CreationOrder(int layout)
{
    const Arrangement* fixed = fixedArrangement(layout);
    if (fixed && !fixed->creation.empty())
        return fixed->creation;
    std::vector<int> order(size_t(std::max(PaneCount(layout), 0)));
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = int(k);
    // The single view counts one pane but gets an empty order; an unknown layout is empty already,
    // as its pane count is 0.
    return layout == kSingleLayout ? std::vector<int>{} : order;
}

std::vector<IdealSize> IdealSizes(int layout, int width, int height)
{
    const SplitLayoutInfo* info = FindSplitLayout(layout);
    if (!info || layout == kSingleLayout)
        return {};
    std::vector<IdealSize> sizes;
    if (info->gridRows > 0) {
        // Equal shares of what the bars leave.
        const int rows = info->gridRows, columns = info->gridColumns;
        // Stops before the last row, so a grid of one row adds no row size. Layout 2 at height 607
        // gives (607 - 14 + 5) / 2 = 299.
        for (int r = 0; r + 1 < rows; ++r)
            sizes.push_back({1, true, r, (height - 7 * rows + 5) / rows});
        for (int c = 0; c + 1 < columns; ++c)
            sizes.push_back({1, false, c, (width - 7 * columns + 5) / columns});
        return sizes;
    }
    const Arrangement* fixed = fixedArrangement(layout);
    if (!fixed)
        return {};
    for (const Proportion& p : fixed->proportions) {
        const int dimension = p.row ? height : width;
        // Multiplies before the truncating division. For layout 18 at height 607, splitter 1's row
        // 0 is 2 * 600 / 3 = 400 and splitter 3's row 0 is 593 / 3 = 197.
        for (int i = p.first; i <= p.last; ++i)
            sizes.push_back({p.splitter, p.row, i, p.multiplier * (dimension - p.offset) / p.divisor});
    }
    return sizes;
}

int PaneCount(int layout)
{
    const SplitLayoutInfo* info = FindSplitLayout(layout);
    return info ? info->panes : 0;
}

int SplitPaneOrder(int layout, int index)
{
    const int panes = PaneCount(layout);
    if (layout == kSingleLayout || panes == 0)
        return -1;
    // A negative index also gives the last pane: -1 and 7 both give 3 in a layout of four.
    return index < 0 || index >= panes ? panes - 1 : index;
}

int LayoutPaneOrder(int layout, int index)
{
    const int k = SplitPaneOrder(layout, index);
    if (layout != 23 || k < 0)
        return k;
    // Three rows of two: the record's entries go down the first column, then down the second,
    // while the panes (and the student panels docked to them) count along the rows; both
    // orders are kept, so entry 16 is the pane at row 1, column 0.
    const int row = k % 3, column = k / 3;
    // Entry 3 starts the second column and gives pane 1, entry 4 gives pane 3; the first and last
    // panes keep their numbers.
    return row * 2 + column;
}
