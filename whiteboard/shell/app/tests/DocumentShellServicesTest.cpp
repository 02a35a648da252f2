// Start-up's new document is the whiteboard's own, with its first page and no changes; the
// student pens' tools are the program's, shared by its documents.
#include "whiteboard/shell/app/DocumentShellServices.h"

#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "whiteboard/view/tools/CEraserTool.h"
#include "whiteboard/view/tools/CPenTool.h"

#include <gtest/gtest.h>

TEST(DocumentShellServices, ANewDocumentHasOneBlankPageAndNoChanges)
{
    Graphic::GraphicInit();
    DocumentShellServices services;
    services.NewDocument();
    // This has to be an ASSERT: the next line dereferences the pointer, so a null one must end the
    // test here.
    ASSERT_NE(services.Document().lxDocument, nullptr);
    EXPECT_EQ(services.Document().lxDocument->count, 1);
    EXPECT_FALSE(services.Document().IsModified());
}

TEST(DocumentShellServices, EveryDocumentHandsOutTheSameSixStudentPensNumberedAsAsked)
{
    Graphic::GraphicInit();
    DocumentShellServices services;
    // NewDocument is not called here, so the pens and eraser must be available without it.
    CQuorNoteDoc& document = services.Document();
    // Asked out of order, with both ends of the range 0 to 5, so numbering by order of request
    // would fail: pen 4 would come back as 0.
    for (int pen : {4, 0, 5}) {
        auto* tool = dynamic_cast<CMultiInputPenTool*>(document.GetMultiInputPenTool(pen));
        ASSERT_NE(tool, nullptr) << pen;
        EXPECT_EQ(tool->penNumber, pen);
        EXPECT_EQ(document.GetMultiInputPenTool(pen), tool) << "one record per pen";
    }
    EXPECT_NE(document.GetMultiInputPenTool(1), document.GetMultiInputPenTool(2));
    // Six is one past the last pen and must give null, not a wrapped or clamped record.
    EXPECT_EQ(document.GetMultiInputPenTool(6), nullptr);
    auto* eraser = dynamic_cast<CEraserTool*>(document.eraserTool.get());
    ASSERT_NE(eraser, nullptr);
    EXPECT_EQ(eraser->width, document.eraserWidth);
}
