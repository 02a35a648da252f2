/*
 * Drives a text box through its public fields and methods and checks the result in two places: the
 * box's own fields and the rich edit control inside its editor. Most tests are tables of cases,
 * and each case builds a fresh box so that no zoom, mode or text carries over. Text reaches the
 * control either from rtfText, through the zoom and resize methods, or directly through
 * SetRTFString. Frame tests need no text at all, since creation, hit testing and dragging work on
 * the frame and a few limits.
 */
#include "canvas/text/VotingChoiceGraphic.h"
#include "canvas/text/tests/TextFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace textfixtures;
using paint::PointF;
using paint::RectF;

TEST(TextGraphic, StartsWithAHiddenEditorOwnedByTheBox)
{
    TextGraphic box;
    EXPECT_EQ(box.type, GRAPHIC_TEXT);
    EXPECT_EQ(box.frame, RectF(5, 5, 5, 5));
    EXPECT_EQ(box.minExtent, 10000);
    EXPECT_EQ(box.editState, 0);
    EXPECT_EQ(box.pictureReady, 0);
    EXPECT_FALSE(box.IsFirstInsert());
    ASSERT_TRUE(box.editor);
    EXPECT_EQ(box.editor->textOwner, &box);
    EXPECT_TRUE(box.editor->GetSafeHwnd());
    EXPECT_FALSE(box.editor->IsWindowVisible());
    // With ECO_NOHIDESEL the control keeps showing its selection when it loses the focus.
    EXPECT_TRUE(Control(box).GetOptions() & ECO_NOHIDESEL);
    EXPECT_EQ(box.editor->GetDlgItem(CRicheditDialog::IDC_RICHEDIT), &Control(box));
}

TEST(TextGraphic, CreationSpansTheDragWhicheverWayItGoes)
{
    struct Case {
        PointF start, end;
        RectF frame;
    };
    // The left and top come from the smaller coordinate on each axis and the size from the
    // distance: (100, 100) to (40, 60) gives origin (40, 60) and size 60 x 40. The third case
    // mixes directions, rightwards but upwards, so the axes must be sorted separately.
    const Case cases[] = {
        {{100, 100}, {40, 60}, {40, 60, 60, 40}},
        {{10, 20}, {50, 80}, {10, 20, 40, 60}},
        {{10, 80}, {50, 20}, {10, 20, 40, 60}},
        {{30, 30}, {30, 30}, {30, 30, 0, 0}},
    };
    for (const Case& c : cases) {
        TextGraphic box(0, 0, 0, 0);
        box.Creation(c.start, c.end);
        EXPECT_EQ(box.frame, c.frame) << c.start.X << "," << c.start.Y;
    }
}

TEST(TextGraphic, HitTestIncludesTheLeftAndTopEdgesOnly)
{
    TextGraphic box(0, 0, 100, 40);
    const RectF outline = box.GetOriginOutlineRect();
    // Both axes are half-open: the outline's left and top coordinates hit, while left + width and
    // top + height already miss.
    EXPECT_EQ(box.HitTestReally(PointF(outline.X, outline.Y)), 1);
    EXPECT_EQ(box.HitTestReally(PointF(0, 0)), 1);
    EXPECT_EQ(box.HitTestReally(PointF(outline.X + outline.Width, 0)), 0);
    EXPECT_EQ(box.HitTestReally(PointF(0, outline.Y + outline.Height)), 0);
    EXPECT_EQ(box.HitTestReally(PointF(outline.X - 0.5f, 0)), 0);
}

// Every conversion of a scaled size back to whole points truncates.
TEST(TextGraphic, ZoomPassesTruncateEveryScaledSize)
{
    struct Case {
        const char* name;
        std::vector<Piece> text;
        float zoom;
        std::vector<int> inEditor; // after ZoomInOutRitchedit
        std::vector<int> storedBack; // after SaveBaseRicheditRtf at the same zoom
    };
    // Truncation happens twice: 15 x 1.5 = 22.5 becomes 22, and 22 / 1.5 = 14.67 becomes 14.
    // Likewise 13 x 0.5 = 6.5 becomes 6, which goes back to 12.
    const Case cases[] = {
        {"15 points at 1.5 lose a point on the way back", {{"ab", 15}}, 1.5f, {22, 22}, {14, 14}},
        {"zoom 1 keeps mixed sizes", {{"a", 9}, {"bc", 12}, {"d", 31}}, 1.0f, {9, 12, 12, 31},
            {9, 12, 12, 31}},
        {"zoom out", {{"ab", 13}}, 0.5f, {6, 6}, {12, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextGraphic box(0, 0, 300, 60);
        box.rtfText = Rtf(c.text);
        // SaveBaseRicheditRtf takes no argument, so the zoom it has to undo must be in the box and
        // equal the one the text is loaded with.
        box.editorZoom = c.zoom;
        box.ZoomInOutRitchedit(c.zoom);
        EXPECT_EQ(Sizes(box), c.inEditor);
        EXPECT_EQ(box.editState, 1);
        box.SaveBaseRicheditRtf();
        EXPECT_EQ(Sizes(box), c.storedBack);
        EXPECT_EQ(box.editState, 1);
        EXPECT_FALSE(box.editor->IsWindowVisible());

        // What is stored is the zoom-1 text: loaded again at zoom 1 it has the stored sizes.
        TextGraphic reloaded(0, 0, 300, 60);
        reloaded.rtfText = box.rtfText;
        reloaded.ZoomInOutRitchedit(1.0f);
        EXPECT_EQ(Sizes(reloaded), c.storedBack);
    }
}

TEST(TextGraphic, ScaleModeResizeMakesTheSizesFollowTheWidth)
{
    struct Case {
        float renderedWidth, newWidth, zoom;
        int points, scaled;
    };
    // Each size is points x newWidth / renderedWidth x zoom, cut to a whole number: 12 x 300 / 200
    // = 18, 15 x 100 / 200 = 7.5 gives 7, and 12 x 1.5 x 2 = 36.
    const Case cases[] = {
        {200, 300, 1.0f, 12, 18}, {200, 100, 1.0f, 15, 7},
        {200, 300, 2.0f, 12, 36}, // the editor shows the new size at its zoom
        {0, 300, 1.0f, 12, 12}, // no reference width: sizes stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newWidth);
        TextGraphic box(0, 0, c.newWidth, 60);
        box.rtfText = Rtf("abc", c.points);
        // The frame already has the new width, as after a finished drag; renderedWidth still holds
        // the old one, and the two together give the ratio.
        box.renderedWidth = int(c.renderedWidth);
        box.editorZoom = c.zoom;
        box.resizeMode = 1;
        box.ResizeRichedit();
        EXPECT_EQ(Sizes(box), std::vector<int>(3, c.scaled));
        EXPECT_EQ(box.editState, 1);
    }

    TextGraphic notScaling(0, 0, 300, 60);
    notScaling.rtfText = Rtf("abc", 12);
    notScaling.renderedWidth = 200;
    notScaling.resizeMode = 2;
    notScaling.ResizeRichedit();
    EXPECT_EQ(notScaling.editState, 0); // stopped before loading anything
    EXPECT_EQ(Control(notScaling).GetTextLength(), 0);
}

TEST(TextGraphic, SizesBelowOnePointStayVisible)
{
    // Half of 1 point would truncate to 0. The size is held at 1, which also keeps the division by
    // the smallest size in CalculateMiniWidth defined.
    TextGraphic box(0, 0, 300, 60);
    box.rtfText = Rtf("ab", 1);
    box.ZoomInOutRitchedit(0.5f);
    EXPECT_EQ(Sizes(box), (std::vector<int>{1, 1}));
    box.CalculateMiniWidth();
    EXPECT_EQ(box.minExtentComputed, 1);
}

TEST(TextGraphic, MiniWidthIsTheFormattingWidthPerPointOfTheSmallestText)
{
    TextGraphic box(0, 0, 300, 60);
    box.SetRTFString(Rtf({{"ab", 8}, {"cd", 20}}));
    RECT formatting;
    Control(box).GetRect(&formatting);
    box.CalculateMiniWidth();
    // The 8-point run decides, not the 20-point one. The quotient is truncated, so a formatting
    // width of 300 would give 37.
    EXPECT_EQ(box.minExtent, int(float(formatting.right - formatting.left) / 8.0f));
    EXPECT_EQ(box.minExtentComputed, 1);
    // Starting from -1 shows that GetSel filled both values; the measurement must leave the caret
    // at the start with nothing selected.
    long start = -1, end = -1;
    Control(box).GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
}

// The smallest size a resize drag may produce, by resize mode.
TEST(TextGraphic, ResizeKeepsTheTextsSmallestSize)
{
    // In scale mode the 200 x 40 box keeps its 5:1 aspect: a drag to (500, 200) asks for 400 x 100
    // and gets 400 x 80, and one to (110, 105) stops at 100 x 20. Re-flow mode lets the sides
    // change freely but replaces minExtent and stops the width at 50. Without a mode, dragging the
    // right edge past the left one leaves a width of 1.
    struct Case {
        const char* name;
        signed char resizeMode;
        int minExtent;
        int computed;
        int handle;
        PointF to;
        RectF frame;
        int minExtentAfter;
    };
    // A 200 x 40 box at (100, 100); handle 1 is bottom-right, 8 the right edge.
    const Case cases[] = {
        {"scale: the whole box is the minimum before the ratio is known", 1, 10000, 0, 1, {150, 110},
            {100, 100, 200, 40}, 10000},
        {"scale: the ratio floor, aspect kept", 1, 20, 1, 1, {110, 105}, {100, 100, 100, 20}, 20},
        {"scale: growing keeps the aspect", 1, 20, 1, 1, {500, 200}, {100, 100, 400, 80}, 20},
        {"re-flow: ten lines of ten", 2, 10000, 1, 8, {110, 140}, {100, 100, 50, 40}, 10},
        {"re-flow: free aspect", 2, 10000, 1, 1, {400, 300}, {100, 100, 300, 200}, 10},
        {"no mode: one pixel", 0, 10000, 0, 8, {90, 140}, {100, 100, 1, 40}, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextGraphic box(100, 100, 200, 40);
        box.resizeMode = c.resizeMode;
        box.minExtent = c.minExtent;
        box.minExtentComputed = c.computed;
        box.resizeStarting = 1;
        box.Resize(c.to, c.handle);
        EXPECT_NEAR(box.frame.X, c.frame.X, 1e-3);
        EXPECT_NEAR(box.frame.Y, c.frame.Y, 1e-3);
        EXPECT_NEAR(box.frame.Width, c.frame.Width, 1e-3);
        EXPECT_NEAR(box.frame.Height, c.frame.Height, 1e-3);
        EXPECT_EQ(box.minExtent, c.minExtentAfter);
    }

    // A zero width gives no usable aspect ratio, so the frame just follows the pointer: 150 - 100
    // = 50 wide and 140 - 100 = 40 high.
    TextGraphic zeroWidth(100, 100, 0, 40);
    zeroWidth.Resize(PointF(150, 140), 1);
    EXPECT_EQ(zeroWidth.frame, RectF(100, 100, 50, 40));
}

TEST(TextGraphic, CloneCarriesTextFramePictureAndZoom)
{
    auto box = MadeBox(Rtf("Clone me", 14), RectF(20, 30, 200, 50));
    box->editorZoom = 1.25f;
    box->minExtent = 77;
    box->SetIsFirstInsert(true);
    box->resizeMode = 2;
    std::unique_ptr<Graphic> copy(box->Clone());
    auto* text = dynamic_cast<TextGraphic*>(copy.get());
    ASSERT_NE(text, nullptr);
    // The clone needs an editor of its own that points back to the clone; a shared one would write
    // edits into the wrong box.
    EXPECT_NE(text->editor.get(), box->editor.get());
    EXPECT_EQ(text->editor->textOwner, text);
    EXPECT_EQ(text->frame, box->frame);
    EXPECT_EQ(text->rtfText, box->rtfText);
    EXPECT_EQ(Control(*text).GetWindowText(), QStringLiteral("Clone me"));
    EXPECT_EQ(text->editorZoom, 1.25f);
    EXPECT_EQ(text->minExtent, 77);
    EXPECT_EQ(text->renderedWidth, 200);
    // The first-insert flag and the resize mode were set on the source above, yet the clone starts
    // without them.
    EXPECT_FALSE(text->IsFirstInsert());
    EXPECT_EQ(text->resizeMode, 0);
    EXPECT_EQ(text->pictureReady, 1);
    ASSERT_NE(text->image, nullptr);
    // The picture is a separate object with equal pixels, so replacing one box's image does not
    // touch the other's.
    EXPECT_NE(text->image, box->image);
    EXPECT_EQ(text->image->ToQImage(), box->image->ToQImage());

    // A voting choice differs from a plain text box here: its clone starts at zoom 1 instead of
    // taking over the source's 2.
    VotingChoiceGraphic choice;
    choice.editorZoom = 2.0f;
    std::unique_ptr<Graphic> choiceCopy(choice.Clone());
    EXPECT_EQ(static_cast<TextGraphic*>(choiceCopy.get())->editorZoom, 1.0f);
}

} // namespace
