// Activation, ping mode and the spotlight's options of a view, the student panels' docking and
// the caption drawing of the page painting.
#include "canvas/graphics/SpotlightGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/SolidBrush.h"
#include "whiteboard/view/testing/QuietHosts.h"
#include "whiteboard/view/view/PageCaptionDrawing.h"
#include "whiteboard/view/view/StudentPanelDocking.h"
#include "whiteboard/view/view/tests/EditFixture.h"

#include <QImage>

namespace {

using namespace edittest;
using namespace ViewCommand;

// Notes the view's calls to its host in the order they come, so a test can compare the whole
// sequence. The views reported for OCR go into a list of their own, because there the test needs
// to know which view was named.
class ActivationHost : public EditHost {
public:
    void EndTextEditing() override { calls.push_back("end text"); }
    void ViewActivated(CQuorNoteView*) override { calls.push_back("activated"); }
    void OcrViewActivated(CQuorNoteView* view) override { ocrViews.push_back(view); }
    void RefreshMenuState() override { calls.push_back("menu"); }
    void StoreActivePaneState(CQuorNoteView*) override { calls.push_back("pane state"); }

    std::vector<std::string> calls;
    std::vector<CQuorNoteView*> ocrViews;
};

class ViewActivationTest : public ::testing::Test {
protected:
    // The document gets its page before the view is created on it, so that canvas 0 exists when
    // the view is told to show it. The class registrations come ahead of both.
    ViewActivationTest()
    {
        Graphic::GraphicInit();
        CodingObject::RegisterRunTimeClasses();
        doc.OnNewDocument();
        doc.OnNewPage();
        frame.CreateEx(0, "ActivationTestFrame", "", 0, {0, 0, 600, 400}, nullptr, 0);
        view.Create(&frame, {0, 0, 600, 400}, 1);
        view.SetCurrentCanvas(0);
    }
    Canvas* Page() { return doc.lxDocument->GetCanvas(0); }
    // Looked up anew on each use. The cast is unchecked, so the page must have its spotlight
    // graphic when this is called.
    SpotlightGraphic& Spotlight() { return *static_cast<SpotlightGraphic*>(Page()->GetSpotlightGraphic()); }

    // The order of these members matters: the document refers to docHost, and the view to the
    // document and the host. Members are destroyed in reverse, so the view goes first and the
    // hosts outlive what uses them.
    QuietDocumentHost docHost;
    ActivationHost host;
    CQuorNoteDoc doc{docHost};
    CWnd frame;
    CQuorNoteView view{&doc, host};
};

// Becoming active ends text editing before the host hears of the activation, and the comparison of
// whole lists fixes that order. Losing activation calls neither.
TEST_F(ViewActivationTest, OnlyAnActiveOrClickActivatedViewTakesTheFrame)
{
    const struct {
        UINT state;
        std::vector<std::string> calls;
    } cases[] = {
        {CQuorNoteView::WaInactive, {}},
        {CQuorNoteView::WaActive, {"end text", "activated"}},
        {CQuorNoteView::WaClickActive, {"end text", "activated"}},
    };
    for (const auto& c : cases) {
        host.calls.clear();
        view.SendMessage(CQuorNoteView::WmActivate, c.state, 0);
        EXPECT_EQ(host.calls, c.calls) << c.state;
    }

    CQuorNoteView other{&doc, host};
    // The first call deactivates and must report nothing; the second names other as the view
    // activated. One entry in ocrViews therefore proves both.
    view.OnActivateView(FALSE, &other, &view);
    view.OnActivateView(TRUE, &other, &view);
    EXPECT_EQ(host.ocrViews, std::vector<CQuorNoteView*>{&other});
}

// The view keeps its own pingMode, while the page keeps a count of the views that hold it on.
// Switching one view moves the count by one.
TEST_F(ViewActivationTest, PingModeCountsTheViewsHoldingThePageAndAVoteKeepsItOn)
{
    const struct {
        const char* name;
        int pingBefore;
        bool voteRunning;
        int pingAfter;
        int levelChange;
        std::vector<std::string> calls;
    } cases[] = {
        {"on", 0, false, 1, +1, {"menu", "pane state"}},
        {"on during a vote", 0, true, 1, +1, {"menu", "pane state"}},
        {"off", 1, false, 0, -1, {"menu", "pane state"}},
        {"off refused during a vote", 1, true, 1, 0, {"pane state"}},
    };
    for (const auto& c : cases) {
        // Written directly and not through SetPingMode, so the page's count stays at the 1 set
        // below. Switching on then gives 2 and switching off 0.
        view.pingMode = c.pingBefore;
        Page()->pingLevel = 1;
        host.voteRunning = c.voteRunning;
        host.calls.clear();
        view.TogglePingMode();
        EXPECT_EQ(view.pingMode, c.pingAfter) << c.name;
        EXPECT_EQ(Page()->Get_Ping_Flag(), 1 + c.levelChange) << c.name;
        // A refused switch still stores the pane state but leaves the menu alone.
        EXPECT_EQ(host.calls, c.calls) << c.name;
    }

    // Any value but 1 counts the page down; two views on one page count it twice.
    host.voteRunning = false;
    Page()->pingLevel = 0;
    CQuorNoteView second{&doc, host};
    // This view is not created as a window and shows no canvas, so it is given the page by hand.
    second.page = Page();
    view.SetPingMode(1);
    second.SetPingMode(1);
    EXPECT_EQ(Page()->Get_Ping_Flag(), 2);
    // The mode keeps the 2 it was given, while the page's count drops from 2 to 1.
    view.SetPingMode(2);
    EXPECT_EQ(view.pingMode, 2);
    EXPECT_EQ(Page()->Get_Ping_Flag(), 1);
    // The page was only lent to this view and is taken back before the view is destroyed at the
    // end of the test.
    second.page = nullptr;
}

// Shapes are 0 square, 1 circle and 2 triangle. The nine rows pair each starting shape with each
// command, including the shape already set, where a command that always stepped on would leave it.
TEST_F(ViewActivationTest, SpotlightShapesAreReachedThroughTheirCycle)
{
    const struct {
        int from;
        UINT command;
        int shape;
    } cases[] = {
        {1, SpotlightCircle, 1},
        {0, SpotlightCircle, 1},
        {2, SpotlightCircle, 1},
        {2, SpotlightSquare, 0},
        {1, SpotlightSquare, 0},
        {0, SpotlightSquare, 0},
        {1, SpotlightTriangle, 2},
        {0, SpotlightTriangle, 2},
        {2, SpotlightTriangle, 2},
    };
    for (const auto& c : cases) {
        Spotlight().SetPathType(c.from);
        view.SendMessage(WM_COMMAND, c.command, 0);
        EXPECT_EQ(Spotlight().pathType, c.shape) << c.from << " to " << c.command;
    }
}

// The five commands share the grey 808080 and differ in the top byte, which rises by 0x33 from
// 0x33 to 0xFF.
TEST_F(ViewActivationTest, ShadesGoOnlyOnAShownSpotlightAndApplyToBrowserToggles)
{
    const struct {
        UINT command;
        uint32_t colour;
    } cases[] = {
        {4072, 0x33808080},
        {4073, 0x66808080},
        {4074, 0x99808080},
        {4075, 0xCC808080},
        {4076, 0xFF808080},
    };
    // Shades are taken only while the spotlight is shown, so it is made visible before the loop.
    Page()->SetSpotlightVisible(1);
    for (const auto& c : cases) {
        view.SendMessage(WM_COMMAND, c.command, 0);
        EXPECT_EQ(Spotlight().graphicData.fillColor, c.colour) << c.command;
    }
    Page()->SetSpotlightVisible(0);
    view.SendMessage(WM_COMMAND, 4072, 0);
    // The loop ended on 0xFF808080 and command 4072 would set 0x33808080, so an unchanged colour
    // shows that the command was ignored.
    EXPECT_EQ(Spotlight().graphicData.fillColor, 0xFF808080u) << "a hidden spotlight keeps its shade";

    // The spotlight is still hidden here: unlike the shades, this toggle works regardless.
    view.SendMessage(WM_COMMAND, SpotlightApplyToBrowser, 0);
    EXPECT_EQ(Spotlight().applyToPageBrowser, 1);
    view.SendMessage(WM_COMMAND, SpotlightApplyToBrowser, 0);
    EXPECT_EQ(Spotlight().applyToPageBrowser, 0);
}

using Docking = StudentPanelDocking;

// A panel that has a pen and belongs to the given frame and pane. Its last two flags get the same
// value; the test spells out a panel where they differ.
Docking::Panel Bound(const void* frame, int pane, RECT rect, bool visible = true)
{
    return {true, frame, pane, rect, visible, visible};
}

// Panels of the pane stand at its left edge, each one pixel below the one before: a first panel 80
// high at y 100 puts the second at 100 + 80 + 1 = 181. A panel less than 5 pixels off is left
// where it is.
TEST(StudentPanelDockingTest, ThisPanesPanelsStackDownItsLeftEdgeAndSnapBackFromFivePixels)
{
    // Only the addresses are compared, to tell one frame from another; the values do not matter.
    const int frame = 0, otherFrame = 0;
    const struct {
        const char* name;
        RECT pane;
        RECT first; // the first panel, this pane's
        std::optional<POINT> firstTo;
        POINT secondTo; // this pane's second panel, 100 high, always moved
    } cases[] = {
        {"in place", {50, 100, 650, 500}, {50, 100, 250, 180}, std::nullopt, {50, 181}},
        {"3 pixels right and up", {50, 100, 650, 500}, {53, 97, 253, 177}, std::nullopt, {50, 181}},
        {"5 pixels right", {50, 100, 650, 500}, {55, 100, 255, 180}, POINT{50, 100}, {50, 181}},
        {"5 pixels down", {50, 100, 650, 500}, {50, 105, 250, 185}, POINT{50, 100}, {50, 181}},
        {"a pane above 37", {0, 10, 600, 400}, {0, 10, 200, 90}, POINT{0, 37}, {0, 118}},
    };
    for (const auto& c : cases) {
        // One plan covers each kind of panel at once, so the panels that do not belong to this
        // pane must also take no room in the stack.
        std::array<Docking::Panel, Docking::PanelCount> panels{};
        panels[0] = Bound(&frame, 2, c.first);
        panels[1] = Bound(&frame, 1, {400, 400, 600, 480}); // another pane's
        panels[2] = Bound(&frame, 2, {0, 0, 200, 100}, false);
        panels[3] = Bound(&otherFrame, 2, {0, 0, 200, 80}, false); // another frame's
        panels[4] = {false, nullptr, -1, {0, 0, 10, 10}, true, true}; // no pen
        panels[5] = {true, nullptr, 2, {0, 0, 10, 10}, false, true}; // a pen but no frame
        const auto steps = Docking::Plan(c.pane, &frame, 2, panels, Docking::Companions::Moved);

        // Compared before the values are read, so an unexpected or missing move fails here and an
        // empty optional is not dereferenced.
        EXPECT_EQ(steps[0].moveTo.has_value(), c.firstTo.has_value()) << c.name;
        if (c.firstTo && steps[0].moveTo) {
            EXPECT_EQ(steps[0].moveTo->x, c.firstTo->x) << c.name;
            EXPECT_EQ(steps[0].moveTo->y, c.firstTo->y) << c.name;
        }
        // The companion gets a place even in the rows where the panel itself need not move.
        ASSERT_TRUE(steps[0].companionTo) << c.name;
        EXPECT_FALSE(steps[0].show) << c.name;

        // A panel of another pane in the same frame is not touched, whereas the companion of
        // another frame's panel is hidden below.
        EXPECT_FALSE(steps[1].moveTo || steps[1].hide || steps[1].hideCompanion) << "left alone: " << c.name;

        ASSERT_TRUE(steps[2].moveTo) << c.name;
        EXPECT_EQ(steps[2].moveTo->x, c.secondTo.x) << c.name;
        EXPECT_EQ(steps[2].moveTo->y, c.secondTo.y) << c.name;
        EXPECT_TRUE(steps[2].show) << "a hidden panel of the pane shows: " << c.name;

        EXPECT_TRUE(steps[3].hideCompanion && !steps[3].moveTo && !steps[3].show) << c.name;
        // Panel 4 was visible and is told to hide; panel 5 was hidden already, so only its
        // companion is.
        EXPECT_TRUE(steps[4].hide && steps[4].hideCompanion) << c.name;
        EXPECT_TRUE(!steps[5].hide && steps[5].hideCompanion) << c.name;
    }

    // Without moving companions only the panels move.
    std::array<Docking::Panel, Docking::PanelCount> panels{};
    // 80 pixels right of the pane's edge and 30 below its top, well past the snapping distance, so
    // a move is certain.
    panels[0] = Bound(&frame, 0, {80, 80, 180, 120});
    const auto steps = Docking::Plan({0, 50, 400, 400}, &frame, 0, panels, Docking::Companions::Left);
    ASSERT_TRUE(steps[0].moveTo);
    EXPECT_FALSE(steps[0].companionTo);
}

// The caption is meant to start at x 200. With the limit at 390 it fits; with 220 only 20 pixels
// remain, so it starts at 20 instead.
TEST(PageCaptionDrawingTest, ACaptionTooWideForItsLimitStartsAtTheAlternativePlace)
{
    const struct {
        float rightLimit;
        int expectedLeft; // leftmost dark column, near the start
    } cases[] = {
        {390, 200},
        {220, 20},
    };
    for (const auto& c : cases) {
        paint::Bitmap picture(400, 60);
        {
            // The inner scope ends the Graphics before the bitmap is read back.
            paint::Graphics g(&picture);
            g.FillRectangle(paint::SolidBrush(paint::Color(0xFFFFFFFF)), paint::RectF(0, 0, 400, 60));
            g.TranslateTransform(500, 500); // no effect: the caption draws untransformed
            DrawCaptionText(g, QStringLiteral("HHHH"), 200, 10, c.rightLimit, 20, 1.0f);
        }
        const QImage image = picture.ToQImage();
        int left = -1;
        // Goes column by column from the left and stops at the first dark pixel. If nothing was
        // drawn, left stays -1, which is outside the tolerance of 6 around either expected place.
        for (int x = 0; x < image.width() && left < 0; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 128) {
                    left = x;
                    break;
                }
        EXPECT_NEAR(left, c.expectedLeft, 6) << c.rightLimit;
    }

    paint::Bitmap frame(40, 40);
    {
        paint::Graphics g(&frame);
        g.FillRectangle(paint::SolidBrush(paint::Color(0xFFFFFFFF)), paint::RectF(0, 0, 40, 40));
        // With this clip the edges would be cut away, and with the scale the right edge would
        // stand at 75, outside the 40-pixel picture. Finding it at 25 shows that both are ignored.
        g.SetClip(paint::RectF(0, 0, 1, 1));
        g.ScaleTransform(3, 3);
        DrawPlainRectangle(g, 5, 5, 20, 20);
    }
    const QImage drawn = frame.ToQImage();
    // The line lies on the boundary between two pixel columns, so the darker of the two is taken.
    EXPECT_LT(std::min(qGray(drawn.pixel(24, 15)), qGray(drawn.pixel(25, 15))), 64)
        << "the right edge, unscaled and unclipped";
    EXPECT_EQ(qGray(drawn.pixel(15, 15)), 255) << "inside stays white";
}

} // namespace
