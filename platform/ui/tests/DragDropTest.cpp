// Drags out of a window: the data a drop target sees, and what reaches the drag loop.
#include "platform/ui/DragDrop.h"

#include "platform/ui/ClipboardFormats.h"

#include <QMimeData>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(DragDropTest, TheDataTravelsUnderTheFormatsMimeTypeOnly)
{
    const UINT format = RegisterClipboardFormatW("DragDropTestFormat");
    const std::unique_ptr<QMimeData> data = MakeDragData(format, QByteArray(20, '\0'));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->formats(), QStringList{"application/x-boardapp-suite.DragDropTestFormat"});
    EXPECT_EQ(data->data("application/x-boardapp-suite.DragDropTestFormat").size(), 20);
    EXPECT_FALSE(MakeDragData(0xBFFF, "x")) << "a number never registered names no format";
}

TEST(DragDropTest, TheDragLoopGetsTheDataAndAnswersTheEffect)
{
    const UINT format = RegisterClipboardFormatW("DragDropTestFormat");
    QWidget source;
    int loops = 0;
    SetDragLoopForTests([&](QWidget* from, const QMimeData& data, DWORD effects) {
        ++loops;
        EXPECT_EQ(from, &source);
        EXPECT_TRUE(data.hasFormat("application/x-boardapp-suite.DragDropTestFormat"));
        EXPECT_EQ(effects, DROPEFFECT_COPY | DROPEFFECT_MOVE);
        return DROPEFFECT_MOVE;
    });
    EXPECT_EQ(DoDragDrop(&source, format, "abc", DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_MOVE);
    // Nothing to drag with, or nothing allowed: no drag starts.
    EXPECT_EQ(DoDragDrop(nullptr, format, "abc", DROPEFFECT_COPY), DROPEFFECT_NONE);
    EXPECT_EQ(DoDragDrop(&source, format, "abc", DROPEFFECT_NONE), DROPEFFECT_NONE);
    EXPECT_EQ(DoDragDrop(&source, 0xBFFF, "abc", DROPEFFECT_COPY), DROPEFFECT_NONE);
    EXPECT_EQ(loops, 1);
    SetDragLoopForTests({});
}

} // namespace
