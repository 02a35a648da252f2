#pragma once
// The special tools panel's buttons and their places: seven category buttons down the left,
// the tools of one category at a time in two columns on the right, and the scroll layout of
// the categories with six tools, whose third row the panel only half shows.

#include "platform/base/WinTypes.h"

#include <array>
#include <span>

enum class SpecialCategory { Assemble, Geometric, Probability, Measurement, Timer, Others, Grid };

// What a tool button does.
enum class SpecialAction { Picture, Tangram, Keyboard, Calculator, Counter };

// Which folder a button's pictures are read from: the install folder's skin folder (A) or the
// same folder relative to the current folder (B), which start-up makes the install folder.
enum class PictureFolder { Install, Current };

struct SpecialCategoryButton {
    UINT id;
    SpecialCategory category;
    const char* picture; // between "SpecialTool-" and "-Normal.png"
    PictureFolder folder;
    POINT place;
    const char16_t* key; // section "SpecialTools"; also the default text
};

struct SpecialToolButton {
    UINT id;
    SpecialCategory category;
    const char* picture;
    PictureFolder folder;
    POINT place;
    SpecialAction action;
    const char* file; // the picture under "\ToolBarDialogImage\Measurement\"; null for other actions
};

namespace SpecialToolLayout {

inline constexpr UINT kScrollBarId = 8115;
// The close button belongs to every category; its pictures are "Close" of folder A.
inline constexpr UINT kCloseId = 7380;
inline constexpr POINT kClosePlace{364, 0};
inline constexpr RECT kScrollBarRect{379, 19, 379 + 21, 19 + 317};
inline constexpr int kToolWidth = 119;
inline constexpr int kFullHeight = 109;
inline constexpr int kCutHeight = 50;

// In the panel's order of construction.
std::span<const SpecialCategoryButton> CategoryButtons();
// The thirty-two tools.
std::span<const SpecialToolButton> ToolButtons();
const SpecialToolButton* ToolButton(UINT id);

// Assemble, Geometric, Probability and Grid hold six tools and scroll.
bool IsSixToolCategory(SpecialCategory category);
// The ids of a category's tools, in the order of their places.
std::span<const UINT> ToolsOf(SpecialCategory category);

// Where the tools of the scroll list lie at a scroll position (0 or 1): shown or hidden, and
// the rectangle of a placed one (unplaced ones keep theirs: rect is empty).
struct ScrollPlacement {
    bool shown = false;
    RECT rect{};
};
std::array<ScrollPlacement, 6> ScrollLayout(int position, size_t itemCount);

// The bar's next position for a scroll code: line and page steps, the tracked position while the
// thumb is dragged, any other code leaves it; kept within the bar's range.
int NextScrollPosition(UINT code, int position, int trackPosition, int minimum, int maximum, UINT page);

} // namespace SpecialToolLayout
