#pragma once
// The layout chooser's buttons and places: five category buttons ("2 Split" to "6 Split") down
// the left, and the pictures of one category's layouts in two columns on the right, three rows
// at a time, the third shown as a strip; categories of more than three rows scroll by a row.

#include "platform/base/WinTypes.h"

#include <span>
#include <vector>

struct DisplayCategoryButton {
    UINT id;
    int panes; // the category: layouts of this many panes
    const char* picture; // between "Display-" and "-NORMAL.png"
    POINT place;
    const char16_t* key; // section "CDisplayDialog"
    const char16_t* text; // the default caption
};

struct DisplayLayoutButton {
    UINT id;
    int panes;
    const char* picture; // between "Display-" and "-NORMAL.png"
    int layout;
};

namespace DisplayDialogLayout {

inline constexpr UINT IDD = 7446;
inline constexpr UINT kCloseId = 7442;
inline constexpr POINT kClosePlace{363, 0};
inline constexpr UINT kScrollBarId = 430;
inline constexpr RECT kScrollBarRect{379, 19, 379 + 21, 19 + 317};
inline constexpr int kPictureWidth = 119;
inline constexpr int kFullHeight = 109;
inline constexpr int kStripHeight = 50;

std::span<const DisplayCategoryButton> CategoryButtons();
// The 29 pictures, each category's in list order (entries 2k and 2k + 1 are row k).
std::span<const DisplayLayoutButton> LayoutButtons();
const DisplayLayoutButton* LayoutButton(UINT id);
// The pictures of a category, in list order.
std::vector<const DisplayLayoutButton*> ButtonsOf(int panes);
// The bar's largest position: 1, 2 and 3 for four, five and six panes; 0 where nothing scrolls.
int ScrollMaximum(int panes);

// Where entry i of a category's list lies at scroll position p: rows p and p + 1 in full at
// y 25 and 150, row p + 2 as a strip at y 275, the rest hidden.
struct Placement {
    bool shown = false;
    RECT rect{};
};
Placement PlaceOf(size_t entry, int position);

} // namespace DisplayDialogLayout
