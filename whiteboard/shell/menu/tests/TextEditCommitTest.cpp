// The text-edit commit every floating panel's click runs, and the tool bar as the menus'
// tools reach it.
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/TextGraphic.h"
#include "whiteboard/shell/menu/tests/BoardCommandsFixture.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"
#include "whiteboard/view/tools/CSelectTool.h"
#include "whiteboard/view/tools/CTool.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Adds to the board fixture what an edit needs: opening a new text box, clicking a panel, and
// listing the boxes on the page.
class TextEditCommitTest : public BoardCommandsFixture {
protected:
    CDYNTOOLVIEW& Bar() const { return *app_->GetToolBar(); }
    // A press on a floating panel: its click hook.
    void ClickPanel() { Bar().m_pfnClickHook(); }
    // A new box placed by the text tool, its editor open.
    TextGraphic* NewBox(int x, int y)
    {
        ::ToolId = ToolText;
        // Press and release at the same point, a click without a drag, sent straight to the tool.
        // The new box is then expected at the end of the page's list.
        CTool& tool = *Document().textTool;
        tool.OnLButtonDown(View(), MK_LBUTTON, x, y);
        tool.OnLButtonUp(View(), x, y);
        return Boxes().empty() ? nullptr : Boxes().back();
    }
    // Looks at the page's top-level graphics only, in their list order; text inside a group would
    // not be counted.
    std::vector<TextGraphic*> Boxes() const
    {
        std::vector<TextGraphic*> boxes;
        for (Graphic* g : Page().rootGraphic->subgraphics)
            if (auto* text = dynamic_cast<TextGraphic*>(g))
                boxes.push_back(text);
        return boxes;
    }
};

} // namespace

TEST_F(TextEditCommitTest, APanelClickCommitsOrRemovesANewBox)
{
    struct Case {
        const char* name;
        const char* typed; // null: the placeholder left as it is
        bool kept;
    } cases[] = {
        {"typed text is kept", "Hello class", true},
        {"the untouched placeholder goes", nullptr, false},
        {"an emptied box goes", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew for each row because the first row's box stays on the page: it goes from 0
        // to 1 with one undo step, and the other two rows begin and end at 1 with no step.
        const size_t before = Boxes().size();
        const int steps = UndoSteps();
        TextGraphic* box = NewBox(300, 200);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->inPlaceEditing);
        if (c.typed)
            box->editor->richEdit.SetWindowText(QString::fromUtf8(c.typed));
        ClickPanel();
        EXPECT_EQ(Boxes().size(), before + (c.kept ? 1 : 0));
        EXPECT_EQ(UndoSteps(), steps + (c.kept ? 1 : 0));
        EXPECT_EQ(View()->inPlaceEditGraphic, nullptr);
        // The box is looked at again only if it was kept; after a removal the pointer may no
        // longer be valid.
        if (c.kept)
            EXPECT_FALSE(box->inPlaceEditing);
    }
    const int steps = UndoSteps();
    const size_t boxes = Boxes().size();
    ClickPanel();
    EXPECT_EQ(UndoSteps(), steps) << "with no edit open a click changes nothing";
    EXPECT_EQ(Boxes().size(), boxes);
}

TEST_F(TextEditCommitTest, APanelClickClosesTheEditOfABoxOnThePage)
{
    TextGraphic* box = NewBox(200, 150);
    ASSERT_NE(box, nullptr);
    box->editor->richEdit.SetWindowText(QStringLiteral("Question 1"));
    ClickPanel();
    ASSERT_EQ(Boxes().size(), 1u);
    auto& select = dynamic_cast<CSelectTool&>(*Document().selectTool);

    // The edited round has to come first, because the emptied one removes the box that both rounds
    // use.
    for (const bool emptied : {false, true}) {
        SCOPED_TRACE(emptied ? "emptied" : "edited");
        ::ToolId = 0;
        // The double click gets its box through the selection, so that is set by hand. The point
        // 210, 160 lies 10 units in from where the box was placed.
        SelectedGraphics = {box};
        select.OnLButtonDblClk(View(), 210, 160);
        ASSERT_EQ(select.editingGraphic, box) << "the double click opened its editor";
        box->editor->richEdit.SetWindowText(emptied ? QString() : QStringLiteral("Question 2"));
        ClickPanel();
        EXPECT_EQ(select.editingGraphic, nullptr);
        EXPECT_EQ(View()->inPlaceEditGraphic, nullptr);
        EXPECT_EQ(Boxes().size(), emptied ? 0u : 1u);
        if (!emptied)
            EXPECT_FALSE(box->inPlaceEditing);
    }
}

TEST_F(TextEditCommitTest, TheToolsMenuRunsTheBarsToolsAndTheBarMarksThem)
{
    ASSERT_NE(app_->GetToolBar(), nullptr);
    EXPECT_TRUE(Bar().IsWindowVisible()) << "start-up shows the bar";
    // The tool number and the place on the bar are separate: command 704 selects tool 0, whose
    // button stands at position 4.
    const struct {
        UINT command;
        int toolNumber;
        int position; // on the default bar
    } cases[] = {{704, 0, 4}, {706, ToolPen, 0}, {709, ToolLine, 1}, {708, ToolEraser, 2},
        {710, ToolShape, 5}, {712, ToolText, 3}};
    for (const auto& c : cases) {
        Command(c.command);
        EXPECT_EQ(::ToolId, c.toolNumber) << c.command;
        EXPECT_TRUE(Bar().buttons[size_t(c.position)]->m_bChecked) << c.command;
    }
    // Sent as a button's own click: 100 plus position 0, where the table has the pen. The loop
    // ended on the text tool, so the check sees a real change.
    Bar().SendMessage(WM_COMMAND, MAKEWPARAM(WORD(100 + 0), WORD(BN_CLICKED)), 1);
    EXPECT_EQ(::ToolId, ToolPen) << "the bar's own Freehand button";
    // One command both hides and shows the bar, so the second send also restores it.
    Command(4025);
    EXPECT_FALSE(Bar().IsWindowVisible()) << "the Window menu's Toolbar hides a shown bar";
    Command(4025);
    EXPECT_TRUE(Bar().IsWindowVisible());
}

TEST_F(TextEditCommitTest, MovingOrResizingTheFrameCommitsTheEdit)
{
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "moved" : "resized");
        TextGraphic* box = NewBox(250, 180);
        ASSERT_NE(box, nullptr);
        box->editor->richEdit.SetWindowText(QStringLiteral("Kept"));
        // The move shifts the corner by 10 and keeps the size; the resize keeps the corner and
        // takes off 40 by 30. Each round thus tests one change alone.
        const RECT r = Frame().GetWindowRect();
        if (move)
            Frame().MoveWindow(r.left + 10, r.top + 10, r.right - r.left, r.bottom - r.top);
        else
            Frame().MoveWindow(r.left, r.top, r.right - r.left - 40, r.bottom - r.top - 30);
        // Lets move and resize events still waiting in Qt's queue arrive before the edit is
        // checked.
        QApplication::processEvents();
        EXPECT_FALSE(box->inPlaceEditing);
        EXPECT_EQ(View()->inPlaceEditGraphic, nullptr);
    }
}
