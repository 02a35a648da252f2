#include "canvas/text/VotingChoiceGraphic.h"
#include "canvas/text/tests/TextFixtures.h"
#include "canvas/undo/CUndoChoiceTitle.h"
#include "canvas/undo/CUndoModifyText.h"
#include "canvas/undo/CUndoResize.h"

#include <gtest/gtest.h>

namespace {

using namespace textfixtures;
using paint::PointF;
using paint::RectF;

// What an undo step of a text box must bring back.
struct TextState {
    QString plain;
    QString rtf;
    std::vector<int> sizes;
    RectF frame;
    int32_t fontSize;
    QString fontFace;
    int32_t fontBold;
    uint32_t fontColor;
    QImage picture;

    static TextState Of(TextGraphic& box)
    {
        return {Control(box).GetWindowText(), box.rtfText, Sizes(box), box.frame, box.graphicData.fontSize,
            box.graphicData.fontFace, box.graphicData.fontBold, box.graphicData.fontColor,
            box.image ? box.image->ToQImage() : QImage()};
    }
    void ExpectSame(const TextState& o) const
    {
        EXPECT_EQ(plain, o.plain);
        EXPECT_EQ(rtf, o.rtf);
        EXPECT_EQ(sizes, o.sizes);
        EXPECT_NEAR(frame.X, o.frame.X, 1e-3);
        EXPECT_NEAR(frame.Y, o.frame.Y, 1e-3);
        EXPECT_NEAR(frame.Width, o.frame.Width, 1e-3);
        EXPECT_NEAR(frame.Height, o.frame.Height, 1e-3);
        EXPECT_EQ(fontSize, o.fontSize);
        EXPECT_EQ(fontFace, o.fontFace);
        EXPECT_EQ(fontBold, o.fontBold);
        EXPECT_EQ(fontColor, o.fontColor);
        EXPECT_EQ(picture, o.picture);
    }
};

class TextUndo : public testing::Test {
protected:
    TextUndo()
    {
        box = new TextGraphic(20, 20, 200, 50);
        page.page.rootGraphic->AddSubgraphic(box);
        Edit(*box, Rtf("before", 12), 12, "DejaVu Sans", 0, 0xFF000000);
    }

    // What the whiteboard leaves after an edit of a fixed box (whose height follows its text):
    // the text stored and drawn, the panel's values.
    static void Edit(
        TextGraphic& box, const QString& rtf, int size, const char* face, int bold, uint32_t color)
    {
        box.editState = 1;
        box.SetRTFString(rtf);
        box.SaveBaseRicheditRtf();
        box.GenerateImage();
        box.graphicData.fontSize = size;
        box.graphicData.fontFace = face;
        box.graphicData.fontBold = bold;
        box.graphicData.fontColor = color;
    }

    // Undo and redo, twice over, return the box to the state before and after the change.
    template <typename Step>
    void ExpectAlternates(Step& step, const TextState& before, TextState (*of)(TextGraphic&))
    {
        const TextState after = of(*box);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            step.UndoAction();
            of(*box).ExpectSame(before);
            step.RedoAction();
            of(*box).ExpectSame(after);
        }
    }

    Page page;
    TextGraphic* box = nullptr; // owned by the page
};

TEST_F(TextUndo, ModifyTextRestoresTheTextAndTheFontValues)
{
    const TextState before = TextState::Of(*box);
    CUndoModifyText step(box);
    EXPECT_EQ(step.tip, "Modify Text");
    Edit(*box, Rtf({{"after, ", 20, true}, {"longer", 9}}), 20, "DejaVu Serif", 1, 0xFFFF0000);
    box->editorZoom = 1.5f;
    ExpectAlternates(step, before, &TextState::Of);
    EXPECT_EQ(box->editorZoom, 1.5f); // loaded at zoom 1, the editor's zoom kept
}

TEST_F(TextUndo, ChoiceTitleRestoresTheTitle)
{
    auto* choice = new VotingChoiceGraphic;
    page.page.rootGraphic->AddSubgraphic(choice);
    Edit(*choice, Rtf("Yes", 14), 14, "DejaVu Sans", 0, 0xFF000000);
    box = choice;
    const TextState before = TextState::Of(*box);
    CUndoChoiceTitle step(choice);
    EXPECT_EQ(step.tip, "Change Choice Title");
    Edit(*choice, Rtf("Certainly", 14), 14, "DejaVu Sans", 0, 0xFF000000);
    ExpectAlternates(step, before, &TextState::Of);
}

TEST_F(TextUndo, ResizeOfAScaledTextRestoresFrameAndSizes)
{
    // A resize keeps the panel's font values.
    TextState (*stateOf)(TextGraphic&) = [](TextGraphic& b) {
        TextState s = TextState::Of(b);
        s.fontSize = s.fontBold = 0;
        s.fontColor = 0;
        return s;
    };
    const TextState before = stateOf(*box);
    // A scaling drag of the bottom-right corner to twice the width, as the select tool does it.
    box->minExtent = 10;
    box->minExtentComputed = 1;
    box->resizeMode = 1;
    box->resizeStarting = 1;
    const RectF start = box->frame;
    box->Resize(PointF(start.X + 2 * start.Width, start.Y + 2 * start.Height), 1);
    CUndoResize step(box, box->resizeHandle, box->resizeStartPoint);
    box->minExtentComputed = 0;
    box->editorZoom = 1.0f;
    box->ResizeRichedit();
    box->SaveBaseRicheditRtf();
    box->GenerateImage();
    box->resizeMode = 0;
    ASSERT_EQ(box->frame, RectF(start.X, start.Y, 2 * start.Width, 2 * start.Height));
    ASSERT_EQ(Sizes(*box), std::vector<int>(6, 24));
    ExpectAlternates(step, before, stateOf);
}

} // namespace
