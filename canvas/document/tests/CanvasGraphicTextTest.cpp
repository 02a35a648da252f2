/*
 * Checks how a page reads graphics from XML text: whether the text holds strokes alone, and what
 * AddGraphic puts under the root graphic. Each test registers the run-time classes first, because
 * graphics are created by looking up their class_id.
 */
#include "canvas/document/Canvas.h"
#include "canvas/document/CodingObject.h"
#include "canvas/graphics/Graphic.h"

#include <gtest/gtest.h>

namespace {

TEST(GraphicText, FreeHandOnlyWhenEveryGraphicIsAStroke)
{
    CodingObject::RegisterRunTimeClasses();
    Canvas page(nullptr, nullptr, nullptr);
    struct Case {
        const char* text;
        int freeHand;
    };
    // Only the top level counts: a group that holds nothing but a stroke gives 0. A document
    // without graphics and text that does not parse give 0 too, so an empty set is not taken for
    // all strokes.
    const Case cases[] = {
        {R"(<kov_graphic_doc><kov_graphic class_id="pen_graphic"/></kov_graphic_doc>)", 1},
        {R"(<kov_graphic_doc><kov_graphic class_id="pen_graphic"/><kov_graphic class_id="text_graphic"/></kov_graphic_doc>)",
            0},
        {R"(<kov_graphic_doc><kov_graphic class_id="group_graphic"><kov_graphic class_id="pen_graphic"/></kov_graphic></kov_graphic_doc>)",
            0},
        {R"(<kov_graphic_doc/>)", 0},
        {"not xml at all", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(page.IsFreeHand(c.text), c.freeHand);
    }
}

TEST(GraphicText, UnknownOrMissingGraphicsAddNothing)
{
    CodingObject::RegisterRunTimeClasses();
    Canvas page(nullptr, nullptr, nullptr);
    // The second text names a known class but has no kov_graphic_doc around it, and that alone
    // makes it add nothing.
    for (const char* text :
        {R"(<kov_graphic_doc><kov_graphic class_id="no_such_graphic"/></kov_graphic_doc>)",
            R"(<kov_graphic class_id="pen_graphic"/>)", "<kov_graphic_doc/>", "<<<"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(page.AddGraphic(text, POINT{10, 10}), nullptr);
    }
    // The form without a point has to leave the tree empty as well.
    page.AddGraphic(R"(<kov_graphic_doc><kov_graphic class_id="no_such_graphic"/></kov_graphic_doc>)");
    EXPECT_TRUE(page.rootGraphic->subgraphics.empty());
}

TEST(GraphicText, RegisteredGraphicIsAddedAtTheOffset)
{
    CodingObject::RegisterRunTimeClasses();
    Canvas page(nullptr, nullptr, nullptr);
    const char* text = R"(<kov_graphic_doc><kov_graphic class_id="group_graphic"/></kov_graphic_doc>)";
    Graphic* added = page.AddGraphic(text, POINT{10, 20});
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->type, GRAPHIC_GROUP);
    EXPECT_EQ(page.rootGraphic->subgraphics, (std::vector<Graphic*>{added}));
    EXPECT_EQ(added->canvas, &page);
    page.AddGraphic(text); // the same graphic, added unmoved
    ASSERT_EQ(page.rootGraphic->subgraphics.size(), 2u);
    Graphic* unmoved = page.rootGraphic->subgraphics[1];
    // The difference between the two frames is exactly the point passed to the first call,
    // whatever frame a new group starts with.
    EXPECT_EQ(added->frame.X - unmoved->frame.X, 10);
    EXPECT_EQ(added->frame.Y - unmoved->frame.Y, 20);
}

} // namespace
