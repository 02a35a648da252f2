/*
 * Checks that the maximise and restore steps swap the camera's frame between two rectangles and
 * keep the maximized mark in line with the frame, in both directions.
 */
#include "canvas/document/Canvas.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/undo/CUndoDoccamMax.h"
#include "canvas/undo/CUndoDoccamRestore.h"

#include <gtest/gtest.h>

namespace {

using paint::RectF;

TEST(DoccamUndo, MaximiseAndRestoreAlternateFramesAndTheMark)
{
    Canvas page(nullptr, nullptr, nullptr);
    auto* camera = new DoCamGraphic;
    page.rootGraphic->AddSubgraphic(camera);
    camera->SetFrame(RectF(100, 100, 352, 314));
    const RectF normal = camera->frame;
    camera->SetFrame(RectF(0, 0, 1024, 768));
    const RectF full = camera->frame;
    ASSERT_NE(full, normal);

    // Only the normal frame is passed in, so the step has to learn the full one from the camera
    // itself.
    CUndoDoccamMax max(camera, &page, normal);
    EXPECT_EQ(camera->maximized, 1);
    max.UndoAction();
    EXPECT_EQ(camera->frame, normal);
    EXPECT_EQ(camera->maximized, 0);
    max.RedoAction();
    EXPECT_EQ(camera->frame, full);
    EXPECT_EQ(camera->maximized, 1);

    // Starts from the maximised state that the redo above left behind.
    CUndoDoccamRestore restore(camera, &page, normal);
    restore.RedoAction();
    EXPECT_EQ(camera->frame, normal);
    EXPECT_EQ(camera->maximized, 0);
    restore.UndoAction();
    EXPECT_EQ(camera->frame, full);
    EXPECT_EQ(camera->maximized, 1);
    EXPECT_TRUE(max.tip.isEmpty() && restore.tip.isEmpty());
}

} // namespace
