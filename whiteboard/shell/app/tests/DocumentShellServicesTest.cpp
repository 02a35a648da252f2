// Start-up's new document is the whiteboard's own, with its first page and no changes.
#include "whiteboard/shell/app/DocumentShellServices.h"

#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"

#include <gtest/gtest.h>

TEST(DocumentShellServices, ANewDocumentHasOneBlankPageAndNoChanges)
{
    Graphic::GraphicInit();
    DocumentShellServices services;
    services.NewDocument();
    ASSERT_NE(services.Document().lxDocument, nullptr);
    EXPECT_EQ(services.Document().lxDocument->count, 1);
    EXPECT_FALSE(services.Document().IsModified());
}
