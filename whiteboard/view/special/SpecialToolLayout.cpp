/*
 * Holds the constant tables of categories and tools that the dialog builds its buttons from, and
 * works out where a category's tools stand at a scroll position. The tables give ids, pictures,
 * places and actions; separate id lists give each category's tools in scroll order. The two
 * describe the same tools, so a change to one usually needs the same change in the other. Nothing
 * here keeps state, and the spans returned refer to static data.
 */
#include "whiteboard/view/special/SpecialToolLayout.h"

#include "platform/ui/CScrollBar.h"
#include "whiteboard/shell/controls/scroll/CSkinScrollBar.h"

#include <algorithm>

namespace {

using enum SpecialCategory;
using enum SpecialAction;
// Short names to keep the table rows narrow. They choose where the dialog looks for a button's
// pictures: under the install folder, or relative to the working directory.
constexpr PictureFolder A = PictureFolder::Install;
constexpr PictureFolder B = PictureFolder::Current;

// A row's index is also its button's index in the dialog. The buttons stand 44 apart, from 19 down
// to 283; x is 13 for the MenuOthers picture and 2 for the rest.
constexpr SpecialCategoryButton kCategories[] = {
    {8110, Assemble, "MenuAssemble", B, {2, 19}, u"Assemble"},
    {8117, Geometric, "MenuAssemble", B, {2, 63}, u"Geometric"},
    {8124, Probability, "MenuProbability", B, {2, 107}, u"Probability"},
    {7491, Measurement, "MenuOthers", A, {13, 151}, u"Measurement"},
    {8135, Timer, "MenuOthers", B, {13, 195}, u"Timer"},
    {7492, Others, "MenuOthers", A, {13, 239}, u"Others"},
    {8131, Grid, "MenuAssemble", B, {2, 283}, u"Grid"},
};

// The places form a grid with columns at 125 and 250 and rows at 25, 150 and 275, reused by each
// category since only one shows at a time. The last field names the picture to insert and is null
// for actions other than Picture.
constexpr SpecialToolButton kTools[] = {
    {7493, Measurement, "MetricTriangle", A, {125, 25}, Picture, "Metrictriangle.svg"},
    {7494, Measurement, "Protractor", A, {250, 25}, Picture, "Protractor.svg"},
    {7495, Measurement, "Ruler", A, {125, 150}, Picture, "Ruler.svg"},
    {7496, Others, "Keyboard", A, {125, 25}, Keyboard, nullptr},
    {7497, Others, "Calculator", A, {250, 25}, Calculator, nullptr},
    {8098, Assemble, "AssembleRed", B, {125, 25}, Picture, "SpecialTool-AssembleRed.svg"},
    {8112, Assemble, "AssembleGray", B, {250, 25}, Picture, "SpecialTool-AssembleGray.svg"},
    {8111, Assemble, "AssembleBlue", B, {125, 150}, Picture, "SpecialTool-AssembleBlue.svg"},
    {8113, Assemble, "AssembleGreen", B, {250, 150}, Picture, "SpecialTool-AssembleGreen.svg"},
    {8114, Assemble, "AssembleYellow", B, {125, 275}, Picture, "SpecialTool-AssembleYellow.svg"},
    {8116, Assemble, "AssembleTangram", B, {250, 275}, Tangram, nullptr},
    {8118, Geometric, "GeometricCircle", B, {125, 25}, Picture, "SpecialTool-GeometricCircle.svg"},
    {8119, Geometric, "GeometricCylinder", B, {250, 25}, Picture, "SpecialTool-GeometricCylinder.svg"},
    {8120, Geometric, "GeometricRectangle", B, {125, 150}, Picture, "SpecialTool-GeometricRectangle.svg"},
    {8121, Geometric, "GeometricSquare", B, {250, 150}, Picture, "SpecialTool-GeometricSquare.svg"},
    {8122, Geometric, "GeometricTriangle", B, {125, 275}, Picture, "SpecialTool-GeometricTriangle.svg"},
    {8123, Geometric, "GeometricTrigonometry", B, {250, 275}, Picture,
        "SpecialTool-GeometricTrigonometry.svg"},
    {8125, Probability, "DiceCrap1", B, {125, 25}, Picture, "Dice-Crap-01.svg"},
    {8126, Probability, "DiceCrap2", B, {250, 25}, Picture, "Dice-Crap-02.svg"},
    {8127, Probability, "DiceCrap3", B, {125, 150}, Picture, "Dice-Crap-03.svg"},
    {8128, Probability, "DiceCrap4", B, {250, 150}, Picture, "Dice-Crap-04.svg"},
    {8129, Probability, "DiceCrap5", B, {125, 275}, Picture, "Dice-Crap-05.svg"},
    {8130, Probability, "DiceCrap6", B, {250, 275}, Picture, "Dice-Crap-06.svg"},
    {8132, Grid, "Grid", B, {125, 25}, Picture, "Grid.svg"},
    {8133, Grid, "GridAxis_XY", B, {250, 25}, Picture, "Axis_XY.svg"},
    {8134, Grid, "GridXY", B, {125, 150}, Picture, "XY.svg"},
    {8091, Grid, "GridXY_v2", B, {250, 150}, Picture, "XY_v2.svg"},
    {8092, Grid, "GridXYZ_medium", B, {125, 275}, Picture, "XYZ_medium.svg"},
    {8093, Grid, "GridXYZ_large", B, {250, 275}, Picture, "XYZ_large.svg"},
    {8136, Timer, "TimerNumber", B, {125, 25}, Picture, "SpecialTool-TimerNumber.svg"},
    {8137, Timer, "TimerClock", B, {250, 25}, Picture, "SpecialTool-TimerClock.svg"},
    {5106, Timer, "Counter", B, {125, 150}, Counter, nullptr},
};

// The order is that of the places, left to right and then down, not of the numbers. ScrollLayout
// assigns its rectangles by this index, so swapping two ids swaps the tools on screen. The length
// counts too: a list of six makes its category scroll.
constexpr UINT kAssemble[] = {8098, 8112, 8111, 8113, 8114, 8116};
constexpr UINT kGeometric[] = {8118, 8119, 8120, 8121, 8122, 8123};
constexpr UINT kProbability[] = {8125, 8126, 8127, 8128, 8129, 8130};
constexpr UINT kGrid[] = {8132, 8133, 8134, 8091, 8092, 8093};
constexpr UINT kMeasurement[] = {7493, 7494, 7495};
constexpr UINT kOthers[] = {7496, 7497};
constexpr UINT kTimer[] = {8136, 8137, 5106};

RECT toolRect(int x, int y, int height)
{
    return RECT{x, y, x + SpecialToolLayout::kToolWidth, y + height};
}

} // namespace

namespace SpecialToolLayout {

std::span<const SpecialCategoryButton> CategoryButtons()
{
    // A view of a static array: callers may keep references to its rows, as the dialog's command
    // handlers do with the tool rows.
    return kCategories;
}

std::span<const SpecialToolButton> ToolButtons()
{
    return kTools;
}

const SpecialToolButton* ToolButton(UINT id)
{
    // A linear search by the id field; an unknown id gives null.
    const auto found = std::ranges::find(kTools, id, &SpecialToolButton::id);
    return found == std::end(kTools) ? nullptr : &*found;
}

bool IsSixToolCategory(SpecialCategory category)
{
    // Decided by the length of the list, so adding a tool to a category of six would stop it from
    // scrolling.
    return ToolsOf(category).size() == 6;
}

std::span<const UINT> ToolsOf(SpecialCategory category)
{
    switch (category) {
    case Assemble:
        return kAssemble;
    case Geometric:
        return kGeometric;
    case Probability:
        return kProbability;
    case Grid:
        return kGrid;
    case Measurement:
        return kMeasurement;
    case Others:
        return kOthers;
    case Timer:
        return kTimer;
    }
    // Reached only for a value outside the named categories; the empty list then counts as not
    // scrolling.
    return {};
}

std::array<ScrollPlacement, 6> ScrollLayout(int position, size_t itemCount)
{
    // The result has six entries whatever the count, so the sixth is marked as not shown unless
    // there really are six items.
    const bool sixth = itemCount == 6;
    // At the top all three rows show, the third with the cut height.
    if (position == 0)
        return {{
            {true, toolRect(125, 25, kFullHeight)},
            {true, toolRect(250, 25, kFullHeight)},
            {true, toolRect(125, 150, kFullHeight)},
            {true, toolRect(250, 150, kFullHeight)},
            {true, toolRect(125, 275, kCutHeight)},
            {sixth, sixth ? toolRect(250, 275, kCutHeight) : RECT{}},
        }};
    // Every position other than 0 gets this layout. The first row is hidden and the others move up
    // by 125: the third item goes from y 150 to 25, and the fifth from 275 to 150, now at full
    // height.
    return {{
        {false, {}},
        {false, {}},
        {true, toolRect(125, 25, kFullHeight)},
        {true, toolRect(250, 25, kFullHeight)},
        {true, toolRect(125, 150, kFullHeight)},
        {sixth, toolRect(250, 150, kFullHeight)},
    }};
}

int NextScrollPosition(UINT code, int position, int trackPosition, int minimum, int maximum, UINT page)
{
    // Adds no rule of its own, so the result is the same as the scroll bar's for these values.
    return CSkinScrollBar::NextPosition(code, position, trackPosition, minimum, maximum, page);
}

} // namespace SpecialToolLayout
