#include "whiteboard/shell/frame/SplitLayouts.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

constexpr const char* kGeneric = "CRightPane1Vert_HorizSplitterView";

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

PaneAddress at(int splitter, int row, int column)
{
    return {splitter, row, column};
}

// The fixed arrangements, pane by pane: frame column and row, splitter, its row and column,
// and the rectangle in 60ths. The addresses follow the lookup rule; the rectangles are ours.
const std::map<int, std::vector<PanePlacement>>& fixedPlacements()
{
    static const std::map<int, std::vector<PanePlacement>> table{
        {9,
            {{0, 0, at(1, 0, 0), 0, 0, 60, 30}, {0, 1, at(2, 0, 0), 0, 30, 30, 30},
                {1, 1, at(2, 0, 1), 30, 30, 30, 30}}},
        {10,
            {{0, 0, at(1, 0, 0), 0, 0, 60, 30}, {0, 1, at(2, 0, 0), 0, 30, 60, 15},
                {0, 2, at(2, 1, 0), 0, 45, 60, 15}}},
        {11,
            {{0, 0, at(1, 0, 0), 0, 0, 60, 30}, {0, 1, at(2, 0, 0), 0, 30, 20, 30},
                {1, 1, at(2, 0, 1), 20, 30, 20, 30}, {2, 1, at(2, 0, 2), 40, 30, 20, 30}}},
        {12,
            {{0, 0, at(1, 0, 0), 0, 0, 60, 30}, {0, 1, at(2, 0, 0), 0, 30, 60, 10},
                {0, 2, at(2, 1, 0), 0, 40, 60, 10}, {0, 3, at(2, 2, 0), 0, 50, 60, 10}}},
        {15,
            {{0, 0, at(2, 0, 0), 0, 0, 30, 20}, {0, 1, at(2, 1, 0), 0, 20, 30, 20},
                {0, 2, at(2, 2, 0), 0, 40, 30, 20}, {1, 0, at(3, 0, 0), 30, 0, 30, 30},
                {1, 1, at(3, 1, 0), 30, 30, 30, 30}}},
        {16,
            {{0, 0, at(2, 0, 0), 0, 0, 30, 30}, {0, 1, at(2, 1, 0), 0, 30, 30, 30},
                {1, 0, at(3, 0, 0), 30, 0, 30, 20}, {1, 1, at(3, 1, 0), 30, 20, 30, 20},
                {1, 2, at(3, 2, 0), 30, 40, 30, 20}}},
        {17,
            {{0, 0, at(1, 0, 0), 0, 0, 30, 30}, {1, 0, at(1, 0, 1), 30, 0, 30, 30},
                {0, 1, at(3, 0, 0), 0, 30, 20, 30}, {1, 1, at(3, 0, 1), 20, 30, 20, 30},
                {2, 1, at(3, 0, 2), 40, 30, 20, 30}}},
        {18,
            {{0, 0, at(3, 0, 0), 0, 0, 30, 20}, {1, 0, at(3, 0, 1), 30, 0, 30, 20},
                {0, 1, at(3, 1, 0), 0, 20, 30, 20}, {1, 1, at(3, 1, 1), 30, 20, 30, 20},
                {0, 2, at(1, 1, 0), 0, 40, 60, 20}}},
        {19,
            {{0, 0, at(1, 0, 0), 0, 0, 30, 60}, {1, 0, at(2, 0, 0), 30, 0, 30, 15},
                {1, 1, at(2, 1, 0), 30, 15, 30, 15}, {1, 2, at(2, 2, 0), 30, 30, 30, 15},
                {1, 3, at(2, 3, 0), 30, 45, 30, 15}}},
        {20,
            {{0, 0, at(2, 0, 0), 0, 0, 30, 15}, {0, 1, at(2, 1, 0), 0, 15, 30, 15},
                {0, 2, at(2, 2, 0), 0, 30, 30, 15}, {0, 3, at(2, 3, 0), 0, 45, 30, 15},
                {1, 0, at(1, 0, 1), 30, 0, 30, 60}}},
        {24,
            {{0, 0, at(2, 0, 0), 0, 0, 30, 12}, {0, 1, at(2, 1, 0), 0, 12, 30, 12},
                {0, 2, at(2, 2, 0), 0, 24, 30, 12}, {0, 3, at(2, 3, 0), 0, 36, 30, 12},
                {0, 4, at(2, 4, 0), 0, 48, 30, 12}, {1, 0, at(1, 0, 1), 30, 0, 30, 60}}},
        {25,
            {{0, 0, at(1, 0, 0), 0, 0, 30, 60}, {1, 0, at(2, 0, 0), 30, 0, 30, 12},
                {1, 1, at(2, 1, 0), 30, 12, 30, 12}, {1, 2, at(2, 2, 0), 30, 24, 30, 12},
                {1, 3, at(2, 3, 0), 30, 36, 30, 12}, {1, 4, at(2, 4, 0), 30, 48, 30, 12}}},
        {26,
            {{0, 0, at(1, 0, 0), 0, 0, 30, 30}, {2, 0, at(3, 0, 0), 30, 0, 30, 15},
                {2, 1, at(3, 1, 0), 30, 15, 30, 15}, {0, 2, at(2, 0, 0), 0, 30, 15, 30},
                {1, 2, at(2, 0, 1), 15, 30, 15, 30}, {2, 2, at(1, 1, 1), 30, 30, 30, 30}}},
        {27,
            {{0, 0, at(2, 0, 0), 0, 0, 30, 15}, {0, 1, at(2, 1, 0), 0, 15, 30, 15},
                {1, 0, at(1, 0, 1), 30, 0, 30, 30}, {0, 2, at(1, 1, 0), 0, 30, 30, 30},
                {1, 2, at(3, 0, 0), 30, 30, 15, 30}, {2, 2, at(3, 0, 1), 45, 30, 15, 30}}},
        {28,
            {{0, 0, at(1, 0, 0), 0, 0, 30, 30}, {0, 1, at(1, 1, 0), 0, 30, 30, 30},
                {1, 0, at(2, 0, 0), 30, 0, 30, 15}, {1, 1, at(2, 1, 0), 30, 15, 30, 15},
                {1, 2, at(3, 0, 0), 30, 30, 15, 30}, {2, 2, at(3, 0, 1), 45, 30, 15, 30}}},
        {29,
            {{0, 0, at(2, 0, 0), 0, 0, 30, 15}, {0, 1, at(2, 1, 0), 0, 15, 30, 15},
                {1, 0, at(1, 0, 1), 30, 0, 30, 30}, {1, 1, at(1, 1, 1), 30, 30, 30, 30},
                {0, 2, at(3, 0, 0), 0, 30, 15, 30}, {1, 2, at(3, 0, 1), 15, 30, 15, 30}}},
    };
    return table;
}

} // namespace

std::span<const SplitLayoutInfo> SplitLayouts()
{
    return kLayouts;
}

const SplitLayoutInfo* FindSplitLayout(int layout)
{
    const auto found = std::ranges::find(kLayouts, layout, &SplitLayoutInfo::layout);
    return found == kLayouts.end() ? nullptr : &*found;
}

std::optional<int> LayoutOfCommand(int commandId)
{
    if (commandId == 586)
        return kSingleLayout;
    for (const SplitLayoutInfo& info : kLayouts) {
        if (info.commandId != 0 && info.commandId == commandId)
            return info.layout;
    }
    return std::nullopt;
}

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
        return C <= 0 ? at(2, r, c) : at(3, r, c - 1);
    case 17:
        return R <= 0 ? at(1, r, c) : at(3, r - 1, c);
    case 18:
        return R <= 1 ? at(3, r, c) : at(1, r - 1, c);
    case 19:
    case 25:
        return C <= 0 ? at(1, r, c) : at(2, r, c - 1);
    case 20:
        return C > 0 ? at(1, r, c) : at(2, r, c);
    case 24:
        return C <= 0 ? at(2, r, c) : at(1, r, c);
    case 26:
        if (C == 0 && R == 0)
            return at(1, r, c);
        if (C == 2 && R == 2)
            return at(1, 1, 1);
        if (C < 2 && R == 2)
            return at(2, r - 2, c);
        return at(3, r, c - 2);
    case 27:
        if (C == 0 && R == 2)
            return at(1, 1, 0);
        if (C == 1 && R == 0)
            return at(1, 0, 1);
        if (C == 0 && R < 2)
            return at(2, r, c);
        return at(3, r - 2, c - 1);
    case 28:
        if (C == 0 && R == 0)
            return at(1, 0, 0);
        if (C == 0 && R == 1)
            return at(1, 1, 0);
        if (C == 1 && R < 2)
            return at(2, r, c - 1);
        return at(3, r - 2, c - 1);
    case 29:
        if (C == 1 && R == 0)
            return at(1, 0, 1);
        if (C == 1 && R == 1)
            return at(1, 1, 1);
        if (C == 0 && R < 2)
            return at(2, r, c);
        return at(3, r - 2, c);
    default:
        return at(1, r, c);
    }
}

std::vector<PanePlacement> PanePlacements(int layout)
{
    const SplitLayoutInfo* info = FindSplitLayout(layout);
    if (!info)
        return {};
    if (layout == kSingleLayout)
        return {{0, 0, at(0, 0, 0), 0, 0, 60, 60}};
    if (info->gridRows > 0) {
        std::vector<PanePlacement> grid;
        const int width = 60 / info->gridColumns;
        const int height = 60 / info->gridRows;
        for (int r = 0; r < info->gridRows; ++r) {
            for (int c = 0; c < info->gridColumns; ++c)
                grid.push_back({c, r, at(1, r, c), c * width, r * height, width, height});
        }
        return grid;
    }
    const auto& fixed = fixedPlacements();
    const auto found = fixed.find(layout);
    return found == fixed.end() ? std::vector<PanePlacement>{} : found->second;
}
