/*
 * Runs one hint window through its life: text set, window moved, fitted, painted, fitted again and
 * refitted to a longer text. The later steps compare with the rectangle the first fit gave, so
 * their order matters.
 */
#include "whiteboard/shell/dialogs/CHintDialog.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

TEST(HintDialog, TakesTheMeasuredSizeAndKeepsItForTheSameText)
{
    CHintDialog hint;
    ASSERT_TRUE(hint.Create(nullptr));
    hint.SetText(QStringLiteral("lesson-one.mp3"));
    EXPECT_EQ(hint.GetText(), "lesson-one.mp3");
    hint.MoveWindow(300, 200, 280, 146);
    hint.FitToText();
    const RECT first = hint.GetWindowRect();
    EXPECT_GT(hint.m_nWidth, 20);
    EXPECT_GT(hint.m_nHeight, 5);
    EXPECT_EQ(first.right - first.left, hint.m_nWidth);
    EXPECT_EQ(first.bottom - first.top, hint.m_nHeight);
    EXPECT_EQ(first.left, 300) << "the top-left corner stays";
    EXPECT_EQ(first.top, 200);

    hint.ShowWindow(SW_SHOWNA);
    const QImage painted = hint.GetWidget()->grab().toImage();
    EXPECT_EQ(painted.pixelColor(painted.width() - 1, 0), QColor(Qt::white)) << "white behind the text";
    bool black = false;
    // Stops at the first dark pixel; a lightness under 100 of 255 counts, as smoothed glyph edges
    // need not be pure black.
    for (int y = 0; y < painted.height() && !black; ++y)
        for (int x = 0; x < painted.width() && !black; ++x)
            black = painted.pixelColor(x, y).lightness() < 100;
    EXPECT_TRUE(black) << "the text is drawn";
    // A second fit with unchanged text must not let the window grow or shrink.
    hint.FitToText();
    const RECT second = hint.GetWindowRect();
    EXPECT_EQ(second.left, first.left);
    EXPECT_EQ(second.right, first.right);
    EXPECT_EQ(second.bottom, first.bottom);

    hint.SetText(QStringLiteral("a much longer link text than before"));
    hint.FitToText();
    EXPECT_GT(hint.GetWindowRect().right, first.right);
    hint.DestroyWindow();
}
