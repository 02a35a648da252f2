/*
 * Runs two tables of cases: one through EditTextPoint, which turns a frame's position and size
 * into a point, and one through OpensTextEdit, which decides from a selection whether text editing
 * opens. Both are called directly, with plain numbers or bare Graphic objects, so no board has to
 * be started. A failing row prints its name.
 */
#include "whiteboard/shell/menu/EditTextPoint.h"

#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GraphicType.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

struct PointCase {
    const char* name;
    float x, y, width, height;
    POINT expected;
};

// The corner taken lies on the page whichever side of the origin the frame starts.
TEST(EditTextPointTest, TakesTheCornerOnThePageSideOrTheCentre)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The axes are decided separately. A start of -30 with width 200 gives the far edge, 170,
    // while a y of 50 stays 50. Zero counts with the negative side, so 0 gives 200. A coordinate
    // that is no number sends both axes to the centre: y is 50 + 80 / 2 = 90, and x comes out as
    // 0.
    const PointCase cases[] = {
        {"left of and above the origin", -30, -20, 200, 80, {170, 60}},
        {"inside the page", 40, 50, 200, 80, {40, 50}},
        {"left of the page", -30, 50, 200, 80, {170, 50}},
        {"above the page", 40, -20, 200, 80, {40, 60}},
        {"at the origin", 0, 0, 200, 80, {200, 80}},
        {"a coordinate that is no number", nan, 50, 200, 80, {0, 90}},
    };
    for (const PointCase& c : cases) {
        const POINT at = EditTextPoint(c.x, c.y, c.width, c.height);
        EXPECT_EQ(at.x, c.expected.x) << c.name;
        EXPECT_EQ(at.y, c.expected.y) << c.name;
    }
}

struct SelectionCase {
    const char* name;
    std::vector<signed char> types;
    bool opens;
};

TEST(EditTextPointTest, OnlyOneTextLikeObjectOrALastLinkOrSoundIsOpened)
{
    // Text and voting objects open only when they are alone, whereas a link or a sound counts by
    // being last: pen then link opens, sound then pen does not.
    const SelectionCase cases[] = {
        {"nothing selected", {}, false},
        {"one text box", {GRAPHIC_TEXT}, true},
        {"one voting question", {GRAPHIC_VOTING_QUESTION}, true},
        {"one voting choice", {GRAPHIC_VOTING_CHOICE}, true},
        {"two text boxes", {GRAPHIC_TEXT, GRAPHIC_TEXT}, false},
        {"one pen stroke", {GRAPHIC_PEN}, false},
        {"a stroke and then a link", {GRAPHIC_PEN, GRAPHIC_WEB_LINK}, true},
        {"a sound and then a stroke", {GRAPHIC_AUDIO, GRAPHIC_PEN}, false},
        {"one sound", {GRAPHIC_AUDIO}, true},
    };
    for (const SelectionCase& c : cases) {
        // Keeps the objects alive for one row; the selection holds bare pointers into it.
        std::vector<std::unique_ptr<Graphic>> owned;
        std::vector<Graphic*> selection;
        for (signed char type : c.types) {
            owned.push_back(std::make_unique<Graphic>());
            owned.back()->type = type;
            selection.push_back(owned.back().get());
        }
        EXPECT_EQ(OpensTextEdit(selection), c.opens) << c.name;
    }
}

} // namespace
