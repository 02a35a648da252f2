// The eraser panel's clearings on one page of a document: what each takes and leaves (locked
// graphics and locked groups stay), one undo step that gives everything back, and no step at
// all when there is nothing to take.
#include "whiteboard/view/toolpanels/PageClearing.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/CodingObject.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/GroupGraphic.h"
#include "canvas/graphics/testing/FinishedStroke.h"
#include "canvas/shapes/ChangingShapeGraphic.h"
#include "canvas/shapes/LineGraphic.h"
#include "canvas/text/TextGraphic.h"
#include "canvas/undo/CUndoList.h"
#include "platform/paint/Bitmap.h"
#include "whiteboard/view/document/UndoRecording.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// One page of a document of its own.
struct Board {
    Board()
    {
        Graphic::GraphicInit();
        CodingObject::RegisterRunTimeClasses();
        page = new Canvas(nullptr, nullptr, nullptr);
        document.insertCanvas(-1, {page, nullptr});
    }
    // A stroke, a line, a shape, a text, a locked stroke, a group of two strokes, a locked
    // group of a stroke and a line, and a background picture.
    void Fill()
    {
        Graphic* root = page->rootGraphic;
        stroke = Add(FinishedStroke({{10, 10}, {40, 30}}));
        line = Add(new LineGraphic(50, 50, 80, 10));
        shape = Add(new ChangingShapeGraphic(100, 100, 60, 40));
        text = Add(new TextGraphic(200, 20, 100, 30));
        lockedStroke = Add(FinishedStroke({{300, 300}, {340, 330}}));
        lockedStroke->lockItem.locked = 1;
        strokeGroup = Add(new GroupGraphic());
        strokeGroup->AddSubgraphic(FinishedStroke({{10, 200}, {30, 220}}));
        strokeGroup->AddSubgraphic(FinishedStroke({{40, 200}, {60, 220}}));
        lockedGroup = Add(new GroupGraphic());
        lockedGroup->AddSubgraphic(FinishedStroke({{400, 10}, {420, 30}}));
        lockedGroup->AddSubgraphic(new LineGraphic(400, 50, 30, 5));
        lockedGroup->lockItem.locked = 1;
        page->SetBackgroundImage(new paint::Bitmap(40, 30), 2, 0);
        EXPECT_EQ(root->subgraphics.size(), 7u);
    }
    Graphic* Add(Graphic* g)
    {
        page->rootGraphic->AddSubgraphic(g);
        return g;
    }
    std::vector<Graphic*> Children() const { return page->rootGraphic->subgraphics; }
    CUndoList& History() { return document.undoList; }

    LxDocument document;
    Canvas* page = nullptr;
    UndoContext context;
    Graphic *stroke = nullptr, *line = nullptr, *shape = nullptr, *text = nullptr, *lockedStroke = nullptr,
            *strokeGroup = nullptr, *lockedGroup = nullptr;
};

class PageClearingTest : public testing::Test, public Board { };

TEST_F(PageClearingTest, EachClearingTakesItsKindsAsOneStepThatUndoGivesBack)
{
    struct Case {
        const char* name;
        std::function<bool(Board&)> clear;
        std::function<std::vector<Graphic*>(Board&)> left;
        bool backgroundLeft;
    } cases[] = {
        {"freehand strokes",
            [](Board& t) { return PageClearing::RemoveTypes(*t.page, {GRAPHIC_PEN}, "Strokes"); },
            [](Board& t) {
                return std::vector<Graphic*>{t.line, t.shape, t.text, t.lockedStroke, t.lockedGroup};
            },
            true},
        {"shapes and lines",
            [](Board& t) {
                return PageClearing::RemoveTypes(*t.page, {GRAPHIC_LINE, GRAPHIC_CHANGING_SHAPE}, "Shapes");
            },
            [](Board& t) {
                return std::vector<Graphic*>{t.stroke, t.text, t.lockedStroke, t.strokeGroup, t.lockedGroup};
            },
            true},
        {"background picture",
            [](Board& t) { return PageClearing::RemoveBackgroundPicture(*t.page, t.context); },
            [](Board& t) { return t.Children(); }, false},
        {"every graphic, locked ones too",
            [](Board& t) { return PageClearing::RemoveEveryGraphic(*t.page, t.context, "Delete", {}); },
            [](Board&) { return std::vector<Graphic*>{}; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board b;
        b.Fill();
        const std::vector<Graphic*> before = b.Children();
        const std::vector<Graphic*> expected = c.left(b);
        ASSERT_TRUE(c.clear(b));
        EXPECT_EQ(b.Children(), expected);
        EXPECT_EQ(b.page->backgroundImage != nullptr, c.backgroundLeft);
        EXPECT_EQ(b.History().UndoCount(), 1u);
        b.History().Undo();
        EXPECT_EQ(b.Children(), before);
        EXPECT_NE(b.page->backgroundImage, nullptr);
        EXPECT_EQ(b.strokeGroup->subgraphics.size(), 2u);
        b.History().Redo();
        EXPECT_EQ(b.Children(), expected);
        EXPECT_EQ(b.context.addToOpenStep, 0);
    }
}

TEST_F(PageClearingTest, NothingToTakeRecordsNothing)
{
    EXPECT_FALSE(PageClearing::RemoveEveryGraphic(*page, context, "Delete", {}));
    EXPECT_FALSE(PageClearing::RemoveBackgroundPicture(*page, context));
    Add(new TextGraphic(10, 10, 50, 20));
    Graphic* locked = Add(FinishedStroke({{10, 10}, {40, 30}}));
    locked->lockItem.locked = 1;
    EXPECT_FALSE(PageClearing::RemoveTypes(*page, {GRAPHIC_PEN}, "Strokes")) << "the only stroke is locked";
    EXPECT_FALSE(PageClearing::RemoveTypes(*page, {GRAPHIC_LINE, GRAPHIC_CHANGING_SHAPE}, "Shapes"));
    EXPECT_EQ(Children().size(), 2u);
    EXPECT_EQ(History().UndoCount(), 0u);
}

} // namespace
