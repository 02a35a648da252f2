// The tool a press goes to, and the page operations that keep the page count in step.
#include "whiteboard/view/document/CQuorNoteDoc.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "whiteboard/view/document/DocumentHost.h"

#include <gtest/gtest.h>

namespace {

class FrameHost : public DocumentHost {
public:
    bool HasCurrentFrame() override { return hasFrame; }
    Canvas* GetCurrentCanvas() override { return page; }
    int ToolId() override { return toolId; }
    Canvas* SharedCurrentPage() override { return shared; }
    void SetSharedCurrentPage(Canvas* p) override { shared = p; }
    void FlushChangedGraphics() override { ++flushes; }

    bool hasFrame = true;
    Canvas* page = nullptr;
    int toolId = 0;
    Canvas* shared = nullptr;
    int flushes = 0;
};

class DocumentTest : public ::testing::Test {
protected:
    DocumentTest() { Graphic::GraphicInit(); }
    FrameHost host;
    CQuorNoteDoc doc{host};
};

TEST_F(DocumentTest, ThePressGoesToTheToolOfTheToolNumber)
{
    struct Case {
        int toolId;
        CTool* tool;
    };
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
    host.hasFrame = false;
    EXPECT_EQ(doc.GetCurrentTool(), doc.selectTool.get());

    host.hasFrame = true;
    Canvas page(nullptr, nullptr, nullptr);
    page.SetSpotlightVisible(1);
    host.page = &page;
    EXPECT_EQ(doc.GetCurrentTool(), doc.selectTool.get());
    page.SetSpotlightVisible(0);
    EXPECT_EQ(doc.GetCurrentTool(), doc.penTool.get());
}

TEST_F(DocumentTest, PagesAreAppendedAndDeletedFirstFirstWithTheCountInStep)
{
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.IsModified());
    doc.OnNewPage();
    doc.OnNewPage();
    ASSERT_EQ(doc.lxDocument->count, 2);
    EXPECT_TRUE(doc.IsModified()) << "the page model marks its owner";
    EXPECT_EQ(doc.lxDocument->GetCanvas(0)->title, "Untitled");

    Canvas* second = doc.lxDocument->GetCanvas(1);
    host.shared = doc.lxDocument->GetCanvas(0);
    doc.DeleteCanvas();
    EXPECT_EQ(doc.lxDocument->count, 1);
    EXPECT_EQ(doc.lxDocument->GetCanvas(0), second);
    EXPECT_EQ(host.shared, nullptr) << "the recorder no longer follows a deleted page";
    EXPECT_EQ(host.flushes, 1) << "the selection is emptied first";

    doc.DeleteCanvas();
    doc.DeleteCanvas();
    EXPECT_EQ(doc.lxDocument->count, 0);
}

} // namespace
