// The tool a press goes to, the student pens' tools and the eraser's width, the page
// operations that keep the page count in step, and the modal question beneath which the
// always-on-top panels are lowered.
#include "whiteboard/view/document/CQuorNoteDoc.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/ui/CWnd.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/testing/QuietHosts.h"
#include "whiteboard/view/tools/PendingTool.h"

#include <array>
#include <gtest/gtest.h>

namespace {

// The fixture puts a real document on a fake host whose answers are plain public fields. A test
// sets a field, calls the document, then reads the document's state or what the host noted. The
// current tool is worked out from the host at each call, so changing toolId, hasFrame or page
// between two calls changes the next answer. The eraser's width is read from a document built
// after the buttons are set.
class FrameHost : public QuietDocumentHost {
public:
    bool HasCurrentFrame() override { return hasFrame; }
    Canvas* GetCurrentCanvas() override { return page; }
    int ToolId() override { return toolId; }
    Canvas* SharedCurrentPage() override { return shared; }
    void SetSharedCurrentPage(Canvas* p) override { shared = p; }
    void FlushChangedGraphics() override { ++flushes; }
    CTool* StudentPenTool(int pen) override
    {
        // The number is noted before the array is indexed, so a test sees which pens were asked
        // for. There is no range check here: the document has to refuse a number outside 0 to 5
        // before it asks.
        asked.push_back(pen);
        return &pens[size_t(pen)];
    }
    EraserSizeButtons EraserSizes() override { return eraserSizes; }
    std::vector<CWnd*> TopmostPanels() override { return topmost; }

    // Six separate objects under one class name: only the address tells which pen's tool came
    // back.
    std::array<PendingTool, 6> pens{PendingTool("CMultiInputPenTool"), PendingTool("CMultiInputPenTool"),
        PendingTool("CMultiInputPenTool"), PendingTool("CMultiInputPenTool"),
        PendingTool("CMultiInputPenTool"), PendingTool("CMultiInputPenTool")};
    std::vector<int> asked;
    EraserSizeButtons eraserSizes;
    std::vector<CWnd*> topmost;
    bool hasFrame = true;
    Canvas* page = nullptr;
    int toolId = 0;
    Canvas* shared = nullptr;
    int flushes = 0;
};

class DocumentTest : public ::testing::Test {
protected:
    DocumentTest() { Graphic::GraphicInit(); }
    // Declared before doc, so that it is built first and destroyed last: doc is constructed on it.
    FrameHost host;
    CQuorNoteDoc doc{host};
};

TEST_F(DocumentTest, ThePressGoesToTheToolOfTheToolNumber)
{
    struct Case {
        int toolId;
        CTool* tool;
    };
    // The last three rows are numbers without a tool of their own, which fall back to the select
    // tool.
    const Case cases[] = {
        {ToolEraser, doc.eraserTool.get()},
        {ToolObjectEraser, doc.eraserShapeTool.get()},
        {ToolPen, doc.penTool.get()},
        {ToolShape, doc.shapeTool.get()},
        {ToolLine, doc.lineTool.get()},
        {ToolText, doc.textTool.get()},
        {ToolWebLink, doc.webLinkTool.get()},
        {0, doc.selectTool.get()},
        {5, doc.selectTool.get()},
        {100, doc.selectTool.get()},
    };
    for (const Case& c : cases) {
        host.toolId = c.toolId;
        EXPECT_EQ(doc.GetCurrentTool(), c.tool) << c.toolId;
    }
}

TEST_F(DocumentTest, WithoutAFrameOrUnderTheSpotlightEveryPressGoesToTheSelectTool)
{
    host.toolId = ToolPen;
    // The pen stays the chosen tool here, so the select tool can only come from the missing frame.
    host.hasFrame = false;
    EXPECT_EQ(doc.GetCurrentTool(), doc.selectTool.get());

    host.hasFrame = true;
    Canvas page(nullptr, nullptr, nullptr);
    page.SetSpotlightVisible(1);
    host.page = &page;
    EXPECT_EQ(doc.GetCurrentTool(), doc.selectTool.get());
    // The tool number was not touched meanwhile, so the pen returns as soon as the spotlight goes.
    page.SetSpotlightVisible(0);
    EXPECT_EQ(doc.GetCurrentTool(), doc.penTool.get());
}

TEST_F(DocumentTest, PagesAreAppendedAndDeletedFirstFirstWithTheCountInStep)
{
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.IsModified());
    doc.OnNewPage();
    doc.OnNewPage();
    // Two after two calls: OnNewDocument itself leaves the document without a page.
    ASSERT_EQ(doc.lxDocument->count, 2);
    EXPECT_TRUE(doc.IsModified()) << "the page model marks its owner";
    EXPECT_EQ(doc.lxDocument->GetCanvas(0)->title, "Untitled");

    // Kept by address, since after the deletion this page is expected at index 0.
    Canvas* second = doc.lxDocument->GetCanvas(1);
    host.shared = doc.lxDocument->GetCanvas(0);
    doc.DeleteCanvas();
    EXPECT_EQ(doc.lxDocument->count, 1);
    EXPECT_EQ(doc.lxDocument->GetCanvas(0), second);
    EXPECT_EQ(host.shared, nullptr) << "the recorder no longer follows a deleted page";
    EXPECT_EQ(host.flushes, 1) << "the selection is emptied first";

    doc.DeleteCanvas();
    // This call finds no page left and must leave the count at 0, not take it to -1.
    doc.DeleteCanvas();
    EXPECT_EQ(doc.lxDocument->count, 0);
}

TEST_F(DocumentTest, EachStudentPenHasItsToolAndOtherNumbersNone)
{
    for (int pen = 0; pen < 6; ++pen)
        EXPECT_EQ(doc.GetMultiInputPenTool(pen), &host.pens[size_t(pen)]) << pen;
    EXPECT_EQ(doc.GetMultiInputPenTool(-1), nullptr);
    EXPECT_EQ(doc.GetMultiInputPenTool(6), nullptr);
    EXPECT_EQ(host.asked, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "no record past the six is asked for";
}

TEST_F(DocumentTest, TheEraserTakesTheWidthOfTheSelectedSizeButton)
{
    struct Case {
        DocumentHost::EraserSizeButtons buttons;
        int width;
    };
    // No button gives the small width, 30, and with all three set the large one wins with 125.
    const Case cases[] = {
        {{false, false, false}, 30},
        {{true, false, false}, 30},
        {{false, true, false}, 60},
        {{false, false, true}, 125},
        {{true, true, true}, 125},
    };
    for (const Case& c : cases) {
        host.eraserSizes = c.buttons;
        // Each case builds its own document, because the fixture's was built before any button was
        // set.
        EXPECT_EQ(CQuorNoteDoc(host).eraserWidth, c.width)
            << c.buttons.small << c.buttons.medium << c.buttons.large;
    }
}

TEST_F(DocumentTest, ALivePictureIsResetToOpaqueWhiteOfTheGivenSize)
{
    // The holder starts with a 4 by 4 picture, so the reset must replace an old size, not just
    // fill an empty holder.
    std::unique_ptr<paint::Bitmap> holder = std::make_unique<paint::Bitmap>(4, 4);
    CQuorNoteDoc::ResetLiveImage(holder, 7, 5);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetWidth(), 7u);
    EXPECT_EQ(holder->GetHeight(), 5u);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            paint::Color color;
            holder->GetPixel(x, y, &color);
            // All four bytes at 255 mean full alpha and white. The assertion ends the test at the
            // first wrong pixel instead of reporting up to 35.
            ASSERT_EQ(color.GetValue(), 0xFFFFFFFFu) << x << ", " << y;
        }
    }
    // One zero side is enough: the height is still 5.
    CQuorNoteDoc::ResetLiveImage(holder, 0, 5);
    EXPECT_EQ(holder, nullptr) << "no picture of no size";
}

TEST_F(DocumentTest, AModalQuestionShowsAboveThePanelsThatAreRaisedAgainAfterwards)
{
    CWnd shown, hidden, hiddenDuring;
    for (CWnd* panel : {&shown, &hidden, &hiddenDuring}) {
        ASSERT_TRUE(panel->CreateEx(
            WS_EX_TOPMOST, QStringLiteral("Panel"), QString(), WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
        host.topmost.push_back(panel);
    }
    shown.ShowWindow(SW_SHOWNA);
    hiddenDuring.ShowWindow(SW_SHOWNA);

    // The callback runs in place of the question, and its 7 must come back as the answer. It hides
    // one lowered panel, so the panels to raise must be those lowered at the start, not those
    // visible at the end.
    const int answer = doc.DoModalWithTopmostPanelsLowered([&] {
        EXPECT_FALSE(shown.IsTopMost());
        EXPECT_FALSE(hiddenDuring.IsTopMost());
        EXPECT_TRUE(hidden.IsTopMost()) << "a hidden panel is left alone";
        hiddenDuring.ShowWindow(SW_HIDE);
        return 7;
    });
    EXPECT_EQ(answer, 7);
    EXPECT_TRUE(shown.IsTopMost());
    EXPECT_TRUE(hiddenDuring.IsTopMost()) << "hidden meanwhile, it still comes back on top";
    EXPECT_TRUE(hidden.IsTopMost());
    // The panels are locals, so their windows are destroyed before the objects go out of scope.
    for (CWnd* panel : {&shown, &hidden, &hiddenDuring})
        panel->DestroyWindow();
}

} // namespace
