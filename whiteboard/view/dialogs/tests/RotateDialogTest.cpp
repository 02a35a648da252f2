// The Free Rotate dialog: the typed angle on the selection, labelled "Free Rotate".

#include "whiteboard/view/dialogs/CRotateDialog.h"
#include "whiteboard/view/dialogs/FreeRotateCommand.h"
#include "whiteboard/view/view/tests/EditFixture.h"

namespace {

TEST(FreeRotateCommand, ReadsTheAngleAsTheWideAtoiDoes)
{
    // Leading blanks and one sign are taken, reading stops at the first character that is no
    // digit, and text without digits gives 0. The thirteen-digit row yields the number of its
    // first ten digits, 1234567890, which still fits an int.
    const std::pair<QString, int> cases[] = {{"45", 45}, {"abc", 0}, {"", 0}, {"  -30", -30}, {"+7", 7},
        {"12x", 12}, {"-", 0}, {"360", 360}, {"1234567890123", 1234567890}};
    for (const auto& [text, angle] : cases)
        EXPECT_EQ(FreeRotateCommand::AngleFromText(text), angle) << text.toStdString();
}

class RotateDialogTest : public edittest::EditFixture {
protected:
    RotateDialogTest()
    {
        // The dialog reaches the view and reports a rotation only through these two callbacks, so
        // a test can swap the view or count the reports.
        dialog.m_pfnCurrentView = [this] { return &view; };
        dialog.m_pfnRotated = [this](CQuorNoteView*) { ++rotated; };
        EXPECT_TRUE(dialog.Create());
        dialog.ShowWindow(SW_SHOW);
    }
    void TypeAndOk(const QString& text)
    {
        dialog.AngleEdit().SetWindowText(text);
        // Sent as the command a click on OK produces, and handled before SendMessage returns, so
        // the checks can follow directly.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDOK), WORD(BN_CLICKED)), 0);
    }

    CRotateDialog dialog;
    int rotated = 0;
};

TEST_F(RotateDialogTest, OkRotatesTheSelectionButNotInfiniteClonersAsOneFreeRotateStep)
{
    EXPECT_EQ(dialog.AngleEdit().GetWindowText(), "0");
    Graphic* a = Picture(10, 10);
    Graphic* b = Picture(100, 10);
    Graphic* cloner = Picture(200, 10);
    // Selected like the other two, yet its angle must stay 0.
    cloner->infiniteClone = 1;
    Select({a, b, cloner});

    TypeAndOk("45");
    EXPECT_FLOAT_EQ(a->graphicData.angle, 45);
    EXPECT_FLOAT_EQ(b->graphicData.angle, 45);
    EXPECT_FLOAT_EQ(cloner->graphicData.angle, 0);
    EXPECT_EQ(History().UndoCount(), 1u);
    EXPECT_EQ(History().GetUndoTip(), "Free Rotate");
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_EQ(rotated, 1);

    // "abc" reads as 0, and the angle is set, not added: 45 becomes 0. One Undo returns to 45, so
    // the second OK made a step of its own.
    TypeAndOk("abc");
    EXPECT_FLOAT_EQ(a->graphicData.angle, 0);
    History().Undo();
    EXPECT_FLOAT_EQ(a->graphicData.angle, 45);
}

TEST_F(RotateDialogTest, AnEmptySelectionLeavesTheLastStepsCaption)
{
    Graphic* a = Picture(10, 10);
    Select({a});
    // Leaves one step in the history; its caption and the count of 1 must both survive the OK
    // below.
    view.OnLockAll();
    const QString caption = History().GetUndoTip();
    SelectedGraphics.clear();

    TypeAndOk("90");
    EXPECT_EQ(History().UndoCount(), 1u);
    EXPECT_EQ(History().GetUndoTip(), caption);
}

TEST_F(RotateDialogTest, WithoutAMainFrameOkDoesNothing)
{
    Graphic* a = Picture(10, 10);
    Select({a});
    dialog.m_pfnCurrentView = nullptr;
    TypeAndOk("30");
    EXPECT_FLOAT_EQ(a->graphicData.angle, 0);
    EXPECT_EQ(rotated, 0);
}

} // namespace
