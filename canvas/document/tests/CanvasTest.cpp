/*
 * Checks a page through its state and through the pixels it paints. The PageDrawing tests paint
 * into a 1024 x 768 image cleared to black, so a pixel still black was not touched, and they probe
 * points on both sides of each expected edge. The remaining tests cover defaults, cloning, copies
 * of voting data, and the hit tests of the spotlight and the visor, which mix page coordinates
 * with coordinates local to the graphic's centre.
 */
#include "canvas/document/Canvas.h"

#include "canvas/document/LxDocument.h"
#include "canvas/graphics/PenGraphic.h"
#include "canvas/graphics/SpotlightGraphic.h"
#include "canvas/graphics/VisorGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/paint/Matrix.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using paint::Color;
using paint::PointF;
using paint::RectF;

// Later tests compute from these numbers: the page size gives the expected edges, and the
// spotlight frame puts its centre at (90 + 75, 90 + 100) = (165, 190).
TEST(Page, NewPageDefaults)
{
    Canvas page(nullptr, nullptr, nullptr);
    EXPECT_EQ(page.size, paint::SizeF(1024, 768));
    EXPECT_EQ(page.backgroundMode, 0);
    EXPECT_EQ(page.backgroundColor, 0xFFFFFFFFu);
    EXPECT_EQ(page.insertOffset, (SIZE{5, 5}));
    EXPECT_EQ(page.scaleX, 1);
    EXPECT_EQ(page.Get_Ping_Flag(), 0);
    EXPECT_EQ(page.rootGraphic->type, GRAPHIC_PLAIN);
    EXPECT_EQ(page.rootGraphic->frame, RectF(0, 0, 1024, 768));
    ASSERT_NE(page.visorGraphic, nullptr);
    EXPECT_EQ(page.visorGraphic->type, GRAPHIC_VISOR);
    EXPECT_EQ(page.visorGraphic->frame, RectF(0, 0, 1024, 768));
    EXPECT_EQ(page.spotlightGraphic->type, GRAPHIC_SPOTLIGHT);
    EXPECT_EQ(page.spotlightGraphic->frame, RectF(90, 90, 150, 200));
    EXPECT_EQ(page.spotlightGraphic->canvas, &page);
    EXPECT_FALSE(page.IsVisorVisible() || page.IsSpotlightVisible());
    EXPECT_EQ(page.votingTable.question, "Question");
    EXPECT_EQ(page.votingTable.answers[5], "Answer");
}

// The results fit a step of 20 on each axis that wraps at 400. Twenty steps from 5 reach 405,
// which is 5 again; 395 + 20 = 415 becomes 15 while 10 becomes 30, so one axis wraps without the
// other.
TEST(Page, InsertedGraphicOffsetSteps)
{
    Canvas page(nullptr, nullptr, nullptr);
    for (int i = 0; i < 20; ++i)
        page.AddInsertedGraphicOffset();
    EXPECT_EQ(page.GetInsertedGraphicOffset(), (SIZE{5, 5}));
    page.SetInsertedGraphicOffset(SIZE{395, 10});
    page.AddInsertedGraphicOffset();
    EXPECT_EQ(page.GetInsertedGraphicOffset(), (SIZE{15, 30}));
    // The level starts at 0 and goes below it; it is not held at zero.
    page.Decrease_Ping_Level();
    EXPECT_EQ(page.Get_Ping_Flag(), -1);
}

TEST(Page, EnableGraphicsTouchesTopLevelOnly)
{
    Canvas page(nullptr, nullptr, nullptr);
    auto* top = new Graphic(0, 0, 1, 1);
    auto* inner = new Graphic(0, 0, 1, 1);
    top->AddSubgraphic(inner);
    page.rootGraphic->AddSubgraphic(top);
    // The argument and the flag are opposites: 0 sets unselectable to 1. The inner graphic keeps
    // its 0, as the call does not descend into children.
    page.EnableGraphics(0);
    EXPECT_EQ(top->lockItem.unselectable, 1);
    EXPECT_EQ(inner->lockItem.unselectable, 0);
    page.EnableGraphics(1);
    EXPECT_EQ(top->lockItem.unselectable, 0);
}

// One flat colour, so a probe tells only whether the picture covers a point, not which part of it
// lies there. The tests pass it to the page with release().
std::unique_ptr<paint::Bitmap> Picture(int w, int h, uint32_t argb)
{
    auto picture = std::make_unique<paint::Bitmap>(w, h);
    paint::Graphics g(picture.get());
    g.Clear(Color(argb));
    return picture;
}

TEST(PageBackground, ColourDeletesThePictureAndPngRoundTrips)
{
    Canvas page(nullptr, nullptr, nullptr);
    page.SetBackgroundImage(Picture(1, 1, 0xFF123456).release(), 2, 0);
    // Sized from the encoded picture: a 1 x 1 picture would overflow width x height x 20 bytes.
    int64_t length = 0;
    // A null buffer asks only for the length needed; the second call fills a buffer whose capacity
    // is passed in and comes back as the length written.
    page.GetData(nullptr, &length);
    ASSERT_GT(length, 1 * 1 * 20);
    // Sixteen spare bytes of 0xEE follow the data, so a write past the stated length shows at
    // bytes[length].
    std::vector<unsigned char> bytes(size_t(length) + 16, 0xEE);
    int64_t capacity = int64_t(bytes.size());
    page.GetData(bytes.data(), &capacity);
    EXPECT_EQ(capacity, length);
    EXPECT_EQ(bytes[size_t(length)], 0xEE);
    // The second byte of the PNG signature is the letter P.
    EXPECT_EQ(bytes[1], 'P');

    Canvas copy(nullptr, nullptr, nullptr);
    copy.SetData(bytes.data(), length);
    ASSERT_NE(copy.backgroundImage, nullptr);
    EXPECT_EQ(copy.backgroundImage->GetWidth(), 1u);
    EXPECT_EQ(copy.backgroundMode, 0); // the reader sets the kind itself

    // With too little room the call still reports the full length, so a caller can allocate and
    // try again.
    int64_t tooSmall = 4;
    page.GetData(bytes.data(), &tooSmall);
    EXPECT_EQ(tooSmall, length);

    // A plain colour drops the picture and puts the mode back to 0.
    page.SetBackgroundColor(0xFF00FF00);
    EXPECT_EQ(page.backgroundImage, nullptr);
    EXPECT_EQ(page.backgroundMode, 0);
}

// The page drawn at zoom 1 into an image of its own size.
class PageDrawing : public testing::Test {
protected:
    PageDrawing()
        : page(nullptr, nullptr, nullptr)
        , image(1024, 768)
        , graphics(&image)
    {
    }
    uint32_t At(int x, int y)
    {
        Color c;
        image.GetPixel(x, y, &c);
        return c.GetValue();
    }
    // Clears to black before the page paints, which is what lets a test tell unpainted pixels. The
    // clip is reset first so that one left by an earlier drawing cannot narrow this one.
    void Draw()
    {
        graphics.ResetClip();
        graphics.Clear(Color(0xFF000000));
        page.UpdateDrawBuffer(graphics);
    }
    Canvas page;
    // Declared before graphics, which is built on its address; members are constructed in the
    // order of their declaration.
    paint::Bitmap image;
    paint::Graphics graphics;
};

TEST_F(PageDrawing, BackgroundLayouts)
{
    const uint32_t pic = 0xFF2040C0, back = 0xFFFFFFFF;
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    struct Case {
        const char* name;
        int w, h, layout;
        std::vector<Probe> probes;
    };
    // Layout 2 keeps the proportions and starts at the top left: 2000 x 1000 shrinks by 0.512 to
    // 1024 x 512, so y 500 is picture and 514 is not; 500 x 1000 shrinks by 0.768 to 384 x 768, so
    // x 380 is picture and 388 is not. Layout 1 keeps a small picture's size: 100 x 100 covers x
    // 462 to 562 and y 334 to 434.
    const Case cases[] = {
        {"stretched", 10, 10, 0, {{1, 1, pic}, {1020, 765, pic}}},
        {"fitted_wide", 2000, 1000, 2, {{1020, 500, pic}, {10, 514, back}}},
        {"fitted_tall", 500, 1000, 2, {{380, 760, pic}, {388, 10, back}}},
        {"centred_small", 100, 100, 1,
            {{470, 340, pic}, {558, 340, pic}, {460, 340, back}, {470, 435, back}}},
        {"centred_wider_than_the_page", 2048, 100, 1,
            {{0, 340, pic}, {1023, 430, pic}, {0, 300, back}, {10, 440, back}}},
        {"tiled", 100, 100, 3, {{1010, 710, pic}, {50, 50, pic}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The page is reused for all cases, so each picture also has to replace the one before it.
        page.SetBackgroundImage(Picture(c.w, c.h, pic).release(), 2, c.layout);
        Draw();
        for (const Probe& p : c.probes)
            EXPECT_EQ(At(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

TEST_F(PageDrawing, SurroundIsGreyUnlessSwitchedOff)
{
    // A page smaller than the image leaves room at its right, where x 600 lies beyond the width of
    // 500.
    page.SetFrame(500, 400);
    Draw();
    EXPECT_EQ(At(600, 100), 0xFFC0C0C0u);
    EXPECT_EQ(At(100, 100), 0xFFFFFFFFu);
    page.noSurround = 1;
    Draw();
    // Black is the fixture's own clearing: with noSurround set, the page paints nothing there.
    EXPECT_EQ(At(600, 100), 0xFF000000u);
}

TEST_F(PageDrawing, StrokesShowOnThePicture)
{
    auto* stroke = new PenGraphic(0, 0, 0, 0);
    page.rootGraphic->AddSubgraphic(stroke);
    // Each call adds one point, its second argument; EndCreation closes the stroke before it is
    // drawn.
    for (PointF p : {PointF(100, 100), PointF(200, 100), PointF(300, 200)})
        stroke->Creation(PointF(), p);
    stroke->EndCreation();
    stroke->graphicData.strokeColor = 0xFFFF0000;
    stroke->graphicData.strokeWidth = 8;
    Draw();
    // At width 8 the line along y 100 reaches 4 to each side, so (120, 100) is red and (120, 110)
    // stays white. The third probe checks the far end of the slanted part.
    EXPECT_EQ(At(120, 100), 0xFFFF0000u);
    EXPECT_EQ(At(120, 110), 0xFFFFFFFFu);
    EXPECT_EQ(At(299, 199), 0xFFFF0000u);
    page.spotlightVisible = 1;
    // The alpha 0xCC is 204, or 0.8 of 255. The colour's black is not what appears: black at 0.8
    // over white would give 51, not 91.
    page.spotlightGraphic->graphicData.fillColor = 0xCC000000;
    Draw();
    // Grey 50 at alpha 204 over the white page: 50 * 0.8 + 255 * 0.2 = 91.
    Color dark(At(500, 600));
    EXPECT_NEAR(dark.GetR(), 91, 1);
    EXPECT_NEAR(dark.GetB(), 91, 1);
    EXPECT_EQ(At(165, 190), 0xFFFFFFFFu); // in the hole
}

TEST_F(PageDrawing, PrintBackgroundFillsTheScaledAreaInOutputCoordinates)
{
    graphics.Clear(Color(0xFF000000));
    page.SetBackgroundColor(0xFF00FF00);
    graphics.SetTransform(paint::Matrix(3, 0, 0, 3, 50, 50)); // ignored: drawn in output coordinates
    // At zoom 0.5 the page takes 512 x 384 from (10, 20), so it ends before x 522 and y 404; the
    // probes stand just inside and just outside.
    page.UpdateDrawForPrintBackground(graphics, 0.5f, 10, 20);
    EXPECT_EQ(At(10, 20), 0xFF00FF00u);
    EXPECT_EQ(At(521, 403), 0xFF00FF00u); // 0.5 * 1024 + 10 - 1, 0.5 * 768 + 20 - 1
    EXPECT_EQ(At(523, 300), 0xFF000000u);
    EXPECT_EQ(At(9, 100), 0xFF000000u);

    graphics.Clear(Color(0xFF000000));
    page.SetBackgroundImage(Picture(100, 100, 0xFF2040C0).release(), 2, 3);
    page.UpdateDrawForPrintBackground(graphics, 0.5f, 10, 20);
    EXPECT_EQ(At(520, 402), 0xFF2040C0u);
    EXPECT_EQ(At(530, 402), 0xFF000000u); // tiles stop at the area's edge
    // With noBackground set the call paints nothing, although a picture is still in place. The
    // clip is reset so that the clearing reaches the whole image.
    page.noBackground = 1;
    graphics.ResetClip();
    graphics.Clear(Color(0xFF000000));
    page.UpdateDrawForPrintBackground(graphics, 0.5f, 10, 20);
    EXPECT_EQ(At(100, 100), 0xFF000000u);
}

TEST_F(PageDrawing, HatchFillsThePageWithBothColours)
{
    page.SetBackgroundPattern(paint::HatchStyleCross, 0xFFFF0000, 0xFFFFFFFF);
    Draw();
    // Counts a block of 16 x 16 = 256 pixels. The sum shows that no blended colour appears, and
    // the loose lower bounds ask for plenty of both colours without fixing the pattern.
    int red = 0, white = 0;
    for (int y = 100; y < 116; ++y) {
        for (int x = 100; x < 116; ++x) {
            uint32_t c = At(x, y);
            red += c == 0xFFFF0000u;
            white += c == 0xFFFFFFFFu;
        }
    }
    EXPECT_EQ(red + white, 256);
    EXPECT_GT(red, 16);
    EXPECT_GT(white, 64);
}

TEST_F(PageDrawing, ThumbnailDrawsAtOneEighteenthAndKeepsTheView)
{
    auto* stroke = new PenGraphic(0, 0, 0, 0);
    page.rootGraphic->AddSubgraphic(stroke);
    // At one eighteenth the point lands on 270 / 18 = 15 on both axes, where the first probe
    // looks.
    stroke->Creation(PointF(), PointF(270, 270));
    stroke->EndCreation();
    stroke->graphicData.strokeColor = 0xFFFF0000;
    stroke->graphicData.strokeWidth = 90; // 5 pixels across at 1/18
    // Values unlike the defaults, so the checks at the end show that the drawing puts back the
    // zoom and origin it changes.
    page.scaleX = page.scaleY = 2;
    page.originX = 7;
    graphics.Clear(Color(0xFF000000));
    // The caller's transform places the white page; the strokes get the thumbnail zoom.
    graphics.SetTransform(paint::Matrix(1.0f / 18, 0, 0, 1.0f / 18, 0, 0));
    page.UpdatePageBuffer(graphics);
    EXPECT_EQ(At(15, 15), 0xFFFF0000u);
    // The white page covers about 56.9 x 42.7 pixels: (40, 30) is inside, (60, 50) outside.
    EXPECT_EQ(At(40, 30), 0xFFFFFFFFu);
    EXPECT_EQ(At(60, 50), 0xFF000000u); // beyond the page, 1024 / 18 wide
    EXPECT_EQ(page.scaleX, 2);
    EXPECT_EQ(page.originX, 7);
}

TEST_F(PageDrawing, ExportFitsThePageIntoThePicture)
{
    auto* box = new PenGraphic(0, 0, 0, 0);
    page.rootGraphic->AddSubgraphic(box);
    // The middle of the page, which the export zoom moves to 512 * 0.78125 = 400 and 384 * 0.78125
    // = 300.
    box->Creation(PointF(), PointF(512, 384));
    box->EndCreation();
    box->graphicData.strokeColor = 0xFFFF0000;
    box->graphicData.strokeWidth = 10;
    graphics.Clear(Color(0xFF000000));
    page.UpdateDrawForExportImage(graphics, 800, 600); // 0.78125 on both axes
    EXPECT_EQ(At(400, 300), 0xFFFF0000u);
    EXPECT_EQ(At(700, 500), 0xFFFFFFFFu);
    EXPECT_EQ(At(900, 500), 0xFFC0C0C0u); // outside the fitted page
}

// A clone keeps what the teacher set up and starts with no vote: voteState and resultTable are
// back at their defaults, while the settings and graphics are copied.
TEST(PageClone, VotingPageKeepsItsSettingsAndLosesItsResults)
{
    Canvas page(nullptr, nullptr, nullptr);
    page.votingTable.kind = 2;
    page.votingTable.question = "Which?";
    page.votingTable.answers[2] = "C";
    page.votingTable.correctAnswers[2] = 1;
    page.votingTable.points = 5;
    page.voteState = 2;
    page.resultTable.state = 3;
    page.resultTable.studentCount = 1;
    // The result table owns this array and frees it with array delete, so it has to come from
    // array new, with studentCount records.
    page.resultTable.studentAnswers = new AnswerTable[1];
    page.rootGraphic->AddSubgraphic(new Graphic(1, 2, 3, 4));
    page.spotlightVisible = 1;
    std::unique_ptr<Canvas> copy(page.Clone());
    EXPECT_EQ(copy->votingTable.kind, 2);
    EXPECT_EQ(copy->votingTable.question, "Which?");
    EXPECT_EQ(copy->votingTable.answers[2], "C");
    EXPECT_EQ(copy->votingTable.correctAnswers[2], 1);
    EXPECT_EQ(copy->votingTable.points, 5);
    EXPECT_EQ(copy->voteState, 0);
    EXPECT_EQ(copy->resultTable.state, 0);
    EXPECT_EQ(copy->resultTable.studentAnswers, nullptr);
    ASSERT_EQ(copy->rootGraphic->subgraphics.size(), 1u);
    // The cloned graphics have to point at the new page; a pointer to the old one would dangle
    // once that page is gone.
    EXPECT_EQ(copy->rootGraphic->subgraphics[0]->canvas, copy.get());
    EXPECT_EQ(copy->rootGraphic->subgraphics[0]->frame, RectF(1, 2, 3, 4));
    EXPECT_EQ(copy->spotlightGraphic->canvas, copy.get());
    EXPECT_EQ(copy->spotlightVisible, 1);
}

TEST(Results, CopyHasAnswersOfItsOwn)
{
    ResultTable a;
    // The count is set along with the array because copying reads exactly that many records. Only
    // the second record gets a text, so a copy that stopped after one would fail.
    a.studentCount = 2;
    a.studentAnswers = new AnswerTable[2];
    a.studentAnswers[1].answerText = "B ";
    ResultTable b(a);
    ResultTable c;
    c = a;
    // The same pointer in two tables would be deleted twice when they go out of scope.
    ASSERT_NE(b.studentAnswers, a.studentAnswers);
    ASSERT_NE(c.studentAnswers, a.studentAnswers);
    EXPECT_EQ(b.studentAnswers[1].answerText, "B ");
    EXPECT_EQ(c.studentAnswers[1].answerText, "B ");
}

TEST(Spotlight, ShapesCycleAndHitTests)
{
    Canvas page(nullptr, nullptr, nullptr);
    auto* spot = static_cast<SpotlightGraphic*>(page.spotlightGraphic);
    EXPECT_EQ(spot->pathType, 1);
    spot->SetPathType(2);
    // The path is local to the centre: half of 150 x 200 puts the tip at (0, -100) and a lower
    // corner at (75, 100).
    std::vector<PointF> triangle = spot->path->GetPoints();
    EXPECT_NE(std::find(triangle.begin(), triangle.end(), PointF(0, -100)), triangle.end());
    EXPECT_NE(std::find(triangle.begin(), triangle.end(), PointF(75, 100)), triangle.end());
    // A type outside the range is ignored, so the triangle stays and the cycle starts from 2,
    // giving 0, 1, 2.
    spot->SetPathType(5);
    EXPECT_EQ(spot->pathType, 2);
    std::vector<int> cycle;
    for (int i = 0; i < 3; ++i) {
        spot->ChangePathType();
        cycle.push_back(spot->pathType);
    }
    EXPECT_EQ(cycle, (std::vector<int>{0, 1, 2}));
    spot->SetPathType(1);
    // Centre (165, 190), ellipse radii 75 and 100, rim pen 14.
    EXPECT_EQ(spot->HitTestResizePoint(PointF(240, 190)), 8);
    // The resize test takes page coordinates and names the edge by a number: x 165 + 75 = 240 on
    // the right rim gave 8, y 190 + 100 = 290 on the lower rim gives 2, and the centre gives 0.
    EXPECT_EQ(spot->HitTestResizePoint(PointF(165, 290)), 2);
    EXPECT_EQ(spot->HitTestResizePoint(PointF(165, 190)), 0);
    // These points are local to the centre. (70, 90) lies within the 150 x 200 frame but outside
    // the ellipse, as (70/75)² + (90/100)² is about 1.68, more than 1.
    EXPECT_EQ(spot->HitTestReally(PointF(0, 0)), 1);
    EXPECT_EQ(spot->HitTestReally(PointF(0, 99)), 1);
    EXPECT_EQ(spot->HitTestReally(PointF(70, 90)), 0);
    // A locked spotlight offers no resize point, even on the rim that matched before.
    spot->lockItem.resizeLocked = 1;
    EXPECT_EQ(spot->HitTestResizePoint(PointF(240, 190)), 0);
}

TEST(Visor, FitsThePageAfterTheSizeChanges)
{
    Canvas page(nullptr, nullptr, nullptr);
    // The visor's own offset survives the fit: only its width and height follow the page, so it
    // ends at (30, 0, 500, 400).
    page.visorGraphic->frame.X = 30;
    page.SetFrame(500, 400);
    page.SetVisorFitToCanvas();
    EXPECT_EQ(page.visorGraphic->frame, RectF(30, 0, 500, 400));
    EXPECT_EQ(page.rootGraphic->frame, RectF(0, 0, 500, 400));
    // The path is rebuilt around its centre, from minus half the size: -250 and -200.
    paint::RectF bounds = static_cast<VisorGraphic*>(page.visorGraphic)->path->GetBounds();
    EXPECT_EQ(bounds, RectF(-250, -200, 500, 400));
}

TEST(Visor, ButtonsAlongTheTopEdge)
{
    Canvas page(nullptr, nullptr, nullptr);
    auto* visor = static_cast<VisorGraphic*>(page.visorGraphic);
    // Local x = page x - 512; close from 482 to 502, option from 452 to 472.
    EXPECT_EQ(visor->HitTestClose(PointF(512 + 490, 5)), 1);
    // Local x 505 is past the close button's right end at 502, though still on the visor, which
    // reaches to 512.
    EXPECT_EQ(visor->HitTestClose(PointF(512 + 505, 5)), 0);
    EXPECT_EQ(visor->HitTestOption(PointF(512 + 460, 5)), 1);
    EXPECT_EQ(visor->HitTestOption(PointF(512 + 490, 5)), 0);
    EXPECT_EQ(visor->HitTestReally(PointF(0, 0)), 1);
}

} // namespace

// A copy of a page's voting settings holds a thumbnail of its own: the original's going
// (a vote's stop replacing it) leaves the copy's readable, by copy and by assignment.
TEST(Page, VotingSettingsCopiesOwnTheirThumbnail)
{
    // Runs once through the assignment operator and once through the copy constructor, since each
    // could share the pointer on its own.
    for (const bool assigned : {false, true}) {
        SCOPED_TRACE(assigned ? "assigned" : "copied");
        VotingTable original;
        auto picture = std::make_unique<paint::Bitmap>(4, 3);
        // One marked pixel, so the check at the end proves that the contents were copied and not
        // just the size.
        picture->SetPixel(1, 2, paint::Color(255, 10, 20, 30));
        original.snapshot.reset(picture.release());
        original.question = QStringLiteral("Why?");
        std::unique_ptr<VotingTable> held;
        if (assigned) {
            held = std::make_unique<VotingTable>();
            held->snapshot.reset(new paint::Bitmap(1, 1)); // replaced by the assignment
            *held = original;
        } else {
            held = std::make_unique<VotingTable>(original);
        }
        const VotingTable& copy = *held;
        // Deletes the original's bitmap before the copy is read; a shared pointer would now refer
        // to freed memory.
        original.snapshot.reset(nullptr);
        ASSERT_NE(copy.snapshot.get(), nullptr);
        paint::Color pixel;
        ASSERT_EQ(copy.snapshot.get()->GetPixel(1, 2, &pixel), paint::Ok);
        EXPECT_EQ(pixel.GetR(), 10);
        EXPECT_EQ(copy.question, "Why?");
    }
}
