/*
 * Keeps the chooser's buttons in constant tables and computes where a picture lies from its index
 * and the scroll position. ButtonsOf filters one category, and an index into its result is the
 * entry that PlaceOf turns into a row and a column. Nothing here holds state, so returned spans
 * and pointers stay valid for the whole run.
 */
#include "whiteboard/pages/DisplayDialogLayout.h"

#include <algorithm>
#include <array>

namespace DisplayDialogLayout {

namespace {

constexpr std::array<DisplayCategoryButton, 5> kCategories{{
    {7428, 2, "Dual", {2, 19}, u"2Split", u"2 Split"},
    {7429, 3, "Triple", {2, 63}, u"3Split", u"3 Split"},
    {7430, 4, "Quad", {2, 107}, u"4Split", u"4 Split"},
    {8138, 5, "Quintuple", {2, 151}, u"5Split", u"5 Split"},
    {8139, 6, "Sextuple", {2, 195}, u"6Split", u"6 Split"},
}};

// Order within a category decides the place on screen; the layout number does not, as Dual-A with
// layout 1 precedes Dual-B with 0.
constexpr std::array<DisplayLayoutButton, 29> kLayouts{{
    {7431, 2, "Dual-A", 1},
    {7432, 2, "Dual-B", 0},
    {7433, 3, "Triple-B", 4},
    {7434, 3, "Triple-A", 3},
    {7435, 3, "Triple-C", 10},
    {7436, 3, "Triple-D", 9},
    {7437, 4, "Quad-A", 8},
    {7438, 4, "Quad-B", 7},
    {7439, 4, "Quad-C", 2},
    {7440, 4, "Quad-D", 11},
    {7441, 4, "Quad-E", 12},
    {8140, 5, "Quintuple-A", 13},
    {8141, 5, "Quintuple-B", 14},
    {8142, 5, "Quintuple-C", 15},
    {8143, 5, "Quintuple-D", 16},
    {8144, 5, "Quintuple-E", 17},
    {8145, 5, "Quintuple-F", 18},
    {8146, 5, "Quintuple-G", 19},
    {8147, 5, "Quintuple-H", 20},
    {8148, 6, "Sextuple-A", 21},
    {8149, 6, "Sextuple-B", 22},
    {8150, 6, "Sextuple-C", 23},
    {8151, 6, "Sextuple-D", 26},
    {8152, 6, "Sextuple-E", 27},
    {8153, 6, "Sextuple-F", 24},
    {8154, 6, "Sextuple-G", 25},
    {8155, 6, "Sextuple-H", 28},
    {8156, 6, "Sextuple-I", 29},
    {8157, 6, "Sextuple-J", 30},
}};

constexpr int kColumnX[] = {125, 250};
constexpr int kRowY[] = {25, 150, 275};

} // namespace

std::span<const DisplayCategoryButton> CategoryButtons()
{
    return kCategories;
}

std::span<const DisplayLayoutButton> LayoutButtons()
{
    return kLayouts;
}

const DisplayLayoutButton* LayoutButton(UINT id)
{
    const auto found = std::ranges::find(kLayouts, id, &DisplayLayoutButton::id);
    return found == kLayouts.end() ? nullptr : &*found;
}

std::vector<const DisplayLayoutButton*> ButtonsOf(int panes)
{
    std::vector<const DisplayLayoutButton*> buttons;
    for (const DisplayLayoutButton& button : kLayouts)
        if (button.panes == panes)
            buttons.push_back(&button);
    return buttons;
}

int ScrollMaximum(int panes)
{
    // Equals the category's rows less the two shown in full: ten pictures for six panes make five
    // rows, hence 3. It must follow any change to kLayouts.
    return panes >= 4 && panes <= 6 ? panes - 3 : 0;
}

Placement PlaceOf(size_t entry, int position)
{
    // The cast comes before the subtraction so that rows scrolled off the top turn negative
    // instead of wrapping. Entry 7 at position 2 gives row 1, column 1: x 250, y 150.
    const int row = int(entry / 2) - position;
    if (row < 0 || row > 2)
        return {};
    const int x = kColumnX[entry % 2];
    const int y = kRowY[row];
    return {true, RECT{x, y, x + kPictureWidth, y + (row == 2 ? kStripHeight : kFullHeight)}};
}

} // namespace DisplayDialogLayout
