// A page server applying its clients' graphics and eraser strokes.
#include "whiteboard/view/document/RemotePageCommands.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/CodingObject.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/graphics/PenGraphic.h"
#include "canvas/graphics/StrokeLimits.h"
#include "canvas/graphics/testing/FinishedStroke.h"
#include "canvas/undo/CUndoList.h"
#include "platform/paint/GraphicsPath.h"
#include "whiteboard/view/document/UndoRecording.h"

#include <gtest/gtest.h>

namespace {

// Sends strokes as text to the page commands and checks two results: the children of the page's
// root graphic and the steps in the document's undo history. The fixture puts one page into one
// document, so a command given that page has a history to record into. In the adding tests a
// finished stroke is turned into text by the archive, goes through RemoteAddGraphic and should end
// as the last child plus one step. The eraser tests check the number parser alone first, then a
// cut on the page and its undo.
class RemotePageCommandsTest : public testing::Test {
protected:
    RemotePageCommandsTest()
    {
        CodingObject::RegisterRunTimeClasses();
        Graphic::GraphicInit();
        page = new Canvas(nullptr, nullptr, nullptr);
        document.addCanvas(CCanvasData{page, nullptr});
        ++document.count;
    }
    size_t Children() { return page->GetRootGraphic()->subgraphics.size(); }

    LxDocument document;
    Canvas* page = nullptr;
    UndoContext undo;
    CriticalSection documentLock, graphicListLock;
};

TEST_F(RemotePageCommandsTest, EachSentGraphicIsAddedWithAStepOfItsOwn)
{
    std::unique_ptr<PenGraphic> sent(FinishedStroke({{10, 10}, {40, 30}, {80, 20}}));
    const std::string text = GraphicArchive::SingleGraphicText(sent.get());
    // The same text is sent twice. The second pass must give a second child and a second step, so
    // the history holds 1 step after the first pass and 2 after the second.
    for (int i = 1; i <= 2; ++i) {
        Graphic* added = RemoteAddGraphic(*page, undo, text, documentLock, graphicListLock);
        ASSERT_TRUE(added) << text;
        EXPECT_EQ(added->type, GRAPHIC_PEN);
        EXPECT_EQ(page->GetRootGraphic()->subgraphics.back(), added);
        EXPECT_EQ(document.undoList.UndoCount(), size_t(i));
        EXPECT_EQ(document.undoList.GetUndoTip(), "Create Graphic");
    }
    // Two steps stand here. A single undo leaves one child, which shows that the two adds were not
    // joined into one step.
    document.undoList.Undo();
    EXPECT_EQ(Children(), 1u) << "undo takes the sent graphic off the page";
}

TEST_F(RemotePageCommandsTest, TextThatYieldsNoGraphicAddsAndRecordsNothing)
{
    // This stroke goes onto the page directly, with no recorder called, so the untouched state is
    // one child and no steps. A command that cleared the page would then fail as well as one that
    // added to it.
    page->GetRootGraphic()->AddSubgraphic(FinishedStroke({{0, 0}, {5, 5}}));
    std::unique_ptr<PenGraphic> sent(FinishedStroke({{10, 10}, {40, 30}}));
    const std::string whole = GraphicArchive::SingleGraphicText(sent.get());
    // In order: text cut off halfway, no text, a document element with no graphic inside, a
    // document type that declares an entity, and the whole valid text behind a zero byte. That
    // byte needs the counted string constructor, because a plain literal would end at it.
    const std::string cases[] = {
        whole.substr(0, whole.size() / 2),
        "",
        "<kov_graphic_doc platform=\"Windows\" archiver_version=\"1.0\"/>",
        "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><kov_graphic_doc>&a;</kov_graphic_doc>",
        std::string(1, '\0') + whole,
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_EQ(RemoteAddGraphic(*page, undo, text, documentLock, graphicListLock), nullptr);
        EXPECT_EQ(Children(), 1u);
        EXPECT_EQ(document.undoList.UndoCount(), 0u);
    }
}

// A stroke of n points as a client could send it: the path in short whole numbers, which
// keeps half a million points within what the page server takes.
std::string compactStrokeText(size_t n)
{
    std::unique_ptr<PenGraphic> sent(FinishedStroke({{10, 10}, {40, 30}}));
    std::string text = GraphicArchive::SingleGraphicText(sent.get());
    // The path data runs from its first "M " to the next tag. Only that span is swapped, so the
    // rest of the text stays as the archive wrote it.
    const size_t start = text.find("M ");
    const size_t end = text.find('<', start);
    std::string path;
    // Each point after the first takes six characters, as in " L 7 3", and the first takes five.
    // 500000 points thus make 2999999 characters of path.
    path.reserve(n * 6);
    for (size_t i = 0; i < n; ++i) {
        path += i == 0 ? "M " : " L ";
        // Both coordinates stay single digits: point 37 becomes "7 3". The pattern repeats after
        // 100 points, which keeps the length per point fixed.
        path += char('0' + i % 10);
        path += ' ';
        path += char('0' + (i / 10) % 10);
    }
    return text.replace(start, end - start, path);
}

TEST_F(RemotePageCommandsTest, AStrokeOfMorePointsThanAStrokeMayHoldIsRefused)
{
    // The limit itself is still accepted and one point more is refused, so the cases pin the exact
    // edge.
    struct Case {
        size_t points;
        bool added;
    } cases[] = {{500000, false}, {kMaxStrokePoints + 1, false}, {kMaxStrokePoints, true}, {2, true},
        {0, false}}; // a stroke without points is nothing to add
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // The page is not emptied between cases, and accepted strokes pile up. Each case therefore
        // compares with the counts taken just before it.
        const size_t before = Children(), steps = document.undoList.UndoCount();
        const std::string text = compactStrokeText(c.points);
        if (c.points == 500000)
            EXPECT_LT(text.size(), size_t(5242879)) << "within the page server's graphic bound";
        Graphic* added = RemoteAddGraphic(*page, undo, text, documentLock, graphicListLock);
        EXPECT_EQ(added != nullptr, c.added);
        EXPECT_EQ(Children(), before + (c.added ? 1 : 0));
        EXPECT_EQ(document.undoList.UndoCount(), steps + (c.added ? 1 : 0));
        if (added) {
            const auto* stroke = dynamic_cast<PenGraphic*>(added);
            ASSERT_TRUE(stroke);
            // An accepted stroke must keep all its points; a shortened one would fail here.
            EXPECT_EQ(size_t(stroke->path->GetPointCount()), c.points);
        }
    }
}

TEST(ParseEraserPath, ReadsTheFiveNumbersWithTheirSigns)
{
    // The refused texts lack the width, have W and L in the wrong order, hold a nan, or are empty.
    struct Case {
        const char* text;
        bool ok;
        paint::PointF from, to;
        float width;
    } cases[] = {
        {"M 10.500000 20.000000 L 30.000000 40.250000 W 12.000000", true, {10.5f, 20}, {30, 40.25f}, 12},
        {"M -3.000000 -7.500000 L -3.000000 4.000000 W 8.000000", true, {-3, -7.5f}, {-3, 4}, 8},
        {"M 9999.000000 9998.000000 L 9999.000000 9999.000000 W 8.000000", true, {9999, 9998}, {9999, 9999},
            8},
        {"M 1 2 L 3 4", false, {}, {}, 0},
        {"M 1 2 W 3 4 L 5", false, {}, {}, 0},
        {"M nan 2 L 3 4 W 5", false, {}, {}, 0},
        {"", false, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No expected value is -1, so an output that an accepted text left unset fails the
        // comparisons below.
        paint::PointF from{-1, -1}, to{-1, -1};
        float width = -1;
        ASSERT_EQ(ParseEraserPath(c.text, from, to, width), c.ok);
        if (!c.ok)
            continue;
        // Exact comparison works because the expected values, such as 40.25 and -7.5, have exact
        // float forms.
        EXPECT_EQ(from.X, c.from.X);
        EXPECT_EQ(from.Y, c.from.Y);
        EXPECT_EQ(to.X, c.to.X);
        EXPECT_EQ(to.Y, c.to.Y);
        EXPECT_EQ(width, c.width);
    }
}

TEST_F(RemotePageCommandsTest, AnEraserStrokeWithNegativeCoordinatesErasesWhereItWasDrawn)
{
    // A stroke left of the page's origin; its mirror image right of it has nothing to erase.
    PenGraphic* stroke = FinishedStroke({{-100, 50}, {-60, 50}, {-20, 50}});
    page->GetRootGraphic()->AddSubgraphic(stroke);
    ASSERT_TRUE(
        RemoteEraserPath(*page, "M 50.000000 40.000000 L 50.000000 60.000000 W 8.000000", documentLock));
    ASSERT_EQ(Children(), 1u);
    EXPECT_EQ(page->GetRootGraphic()->subgraphics[0], stroke) << "nothing lies at x = +50";
    ASSERT_TRUE(
        RemoteEraserPath(*page, "M -50.000000 40.000000 L -50.000000 60.000000 W 8.000000", documentLock));
    ASSERT_EQ(Children(), 1u);
    // The group takes the stroke's place, so the page still has one child, and the two pieces are
    // inside it. The eraser ran down x = -50 from y 40 to 60 and crossed the stroke's line at y =
    // 50.
    Graphic* cut = page->GetRootGraphic()->subgraphics[0];
    EXPECT_EQ(cut->type, GRAPHIC_GROUP);
    EXPECT_EQ(cut->subgraphics.size(), 2u) << "the stroke is cut in two at x = -50";
    EXPECT_EQ(document.undoList.GetUndoTip(), "Eraser");
    document.undoList.Undo();
    // The pointer is compared, not just the shape: undo must return the original stroke object,
    // not a copy joined from the pieces.
    EXPECT_EQ(page->GetRootGraphic()->subgraphics[0], stroke) << "undo brings the whole stroke back";

    EXPECT_FALSE(RemoteEraserPath(*page, "M 1 2 L 3 4", documentLock));
}

} // namespace
