// The question editor on a document of the test's own, offscreen: loading a page, the option
// buttons writing the page at once, change detection, Ok applying, Add and Cancel.
#include "canvas/document/CCanvasData.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/CodingObject.h"
#include "canvas/document/LxDocument.h"
#include "canvas/text/VotingChoiceGraphic.h"
#include "canvas/text/VotingQuestionGraphic.h"
#include "whiteboard/response/voteedit/CVoteEditPanel.h"
#include "whiteboard/response/voteedit/VoteEditHost.h"
#include "whiteboard/response/votepanel/VotePanelDrawing.h"
#include "whiteboard/view/document/UndoRecording.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// Stands in for the running board with one document, one history and a current page that only an
// insertion moves.
class TestHost : public VoteEditHost {
public:
    LxDocument* Document() override { return &document; }
    int CurrentPageIndex() override { return current; }
    UndoContext& Undo() override { return undo; }
    int InsertPageAfterCurrent() override
    {
        // The new page takes the index after the current one and becomes current, so later pages
        // move up by one.
        document.insertCanvas(current + 1, CCanvasData{new Canvas(nullptr, nullptr, nullptr), nullptr});
        return ++current;
    }
    // Counted so that a test can tell that the frame was raised, and how often.
    void BringFrameToFront() override { ++raised; }

    LxDocument document;
    UndoContext undo;
    int current = 0;
    int raised = 0;
};

// Each test gets two fresh pages and an editor that is not yet open; page 0 has one answer with a
// label in its text.
class VoteEditPanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CodingObject::RegisterRunTimeClasses(); }
    VoteEditPanelTest()
    {
        for (int i = 0; i < 2; ++i)
            host.document.insertCanvas(-1, CCanvasData{new Canvas(nullptr, nullptr, nullptr), nullptr});
        Page(0).votingTable.answers[1] = QStringLiteral("B.Paris"); // a label it once carried
    }
    ~VoteEditPanelTest() override
    {
        // Runs while the host is still alive, since members go only after this body. A test may
        // therefore end with its window open.
        if (editor.GetSafeHwnd())
            editor.DestroyWindow();
    }
    Canvas& Page(int index) { return *host.document.GetCanvas(index); }
    // Create returns at once, so the test can work the controls while the window stands.
    void Open() { ASSERT_TRUE(editor.Create()); }
    // The high word of the parameter is 0, the code of a button click and of a menu choice alike,
    // so this serves buttons and menu entries.
    void Press(UINT id) { editor.SendMessage(WM_COMMAND, id, 0); }
    // A left click on the choice list, at a point of its client area.
    void ClickList(int x, int y)
    {
        // A click is a press and a release at the same point, with x in the low word and y in the
        // high one.
        editor.m_choices.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(int16_t(x), int16_t(y)));
        editor.m_choices.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(int16_t(x), int16_t(y)));
    }
    // The label column's heading, and a row's check box.
    void ClickLabelHeading() { ClickList(20 + 12, CListCtrl::kHeaderHeight / 2); }
    void ClickCheckBox(int row)
    {
        // The control is asked where its box is, so the click does not depend on row height or
        // column widths.
        const RECT box = editor.m_choices.CheckBoxRect(row);
        ClickList((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
    // The question and choice graphics of a page: the number of each.
    static std::pair<int, int> Graphics(Canvas& page)
    {
        // Looks at the root's direct children only, which is where ApplyQuestion puts the
        // graphics.
        int questions = 0, choices = 0;
        for (Graphic* graphic : page.GetRootGraphic()->subgraphics) {
            questions += dynamic_cast<VotingQuestionGraphic*>(graphic) ? 1 : 0;
            choices += dynamic_cast<VotingChoiceGraphic*>(graphic) ? 1 : 0;
        }
        return {questions, choices};
    }

    // Declared before the editor, which keeps a reference to it, and so destroyed after it.
    TestHost host;
    CVoteEditPanel editor{BOARDAPP_IMAGE_DIR, host};
};

TEST_F(VoteEditPanelTest, OpensExpandedOnTheCurrentPageWithItsChoicesListed)
{
    Open();
    EXPECT_EQ(editor.GetWindowText(), "Vote Edit Panel");
    EXPECT_TRUE(editor.Expanded());
    EXPECT_EQ(editor.Page(), &Page(0));
    // The text an untouched page starts with.
    EXPECT_EQ(editor.m_editQuestion.GetWindowText(), "Question");
    ASSERT_EQ(editor.m_choices.GetItemCount(), 6);
    EXPECT_EQ(editor.m_choices.GetItemText(0, 1), "1");
    // Column 1 holds the label and column 2 the choice. The prefix is cut for the list alone, as
    // the next check shows.
    EXPECT_EQ(editor.m_choices.GetItemText(1, 2), "Paris") << "the list drops the old label";
    EXPECT_EQ(Page(0).votingTable.answers[1], "B.Paris") << "the page keeps it";
    EXPECT_FALSE(editor.HasChanges());
    // Page 0 of two: there is nothing before it and one page after it.
    EXPECT_FALSE(editor.Button(CVoteEditPanel::IDC_PREVIOUS).IsWindowEnabled());
    EXPECT_TRUE(editor.Button(CVoteEditPanel::IDC_NEXT).IsWindowEnabled());
    EXPECT_FALSE(editor.Button(CVoteEditPanel::IDC_ADD_CHOICE).IsWindowEnabled()) << "six rows";

    // Every caption and label is whole, at its size; the answer kinds fit their combo beside
    // its arrow.
    const auto fits = [](const ShownText& t) { return TextFit::Fits(t.text, t.font, t.box, t.flags); };
    for (UINT id : {CVoteEditPanel::IDC_ADD, CVoteEditPanel::IDC_CANCEL, CVoteEditPanel::IDC_OK}) {
        const std::vector<ShownText> texts = editor.Button(id).ShownTexts();
        ASSERT_EQ(texts.size(), 1u) << id;
        EXPECT_FALSE(texts[0].text.isEmpty()) << id;
        EXPECT_TRUE(fits(texts[0])) << texts[0].text.toStdString();
    }
    const std::vector<ShownText> labels = editor.ShownTexts();
    // The panel's own labels; the button captions were checked above.
    EXPECT_EQ(labels.size(), 6u);
    for (const ShownText& label : labels)
        EXPECT_TRUE(fits(label) && label.font.pointSizeF() >= 10)
            << label.text.toStdString() << " is cut or shrunk";
    const RECT combo = editor.m_cbAnswerKind.GetWindowRect();
    for (const char* kind : {"Single Answer", "Multiple Answer"})
        EXPECT_LE(QFontMetrics(TimesFont(9)).horizontalAdvance(QString::fromUtf8(kind)),
            combo.right - combo.left - 24)
            << kind;

    // Collapsed the window is narrower; expanded again it is as wide as its background.
    const RECT wide = editor.GetWindowRect();
    // The same button collapses and expands, so a second press must bring back the first width
    // exactly.
    Press(CVoteEditPanel::IDC_EXPAND);
    EXPECT_FALSE(editor.Expanded());
    EXPECT_LT(editor.GetWindowRect().right - editor.GetWindowRect().left, wide.right - wide.left);
    Press(CVoteEditPanel::IDC_EXPAND);
    EXPECT_EQ(editor.GetWindowRect().right - editor.GetWindowRect().left, wide.right - wide.left);
}

TEST_F(VoteEditPanelTest, OptionsWriteThePageAtOnceAndCountAsChanges)
{
    Open();
    // One change made through the window, and what the page's table must hold right after it.
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<bool(const VotingTable&)> written;
    };
    // The last case is the opposite of the others: a typed question counts as a change, yet the
    // page keeps "Question" until it is applied.
    const Case cases[] = {
        {"names shown", [&] { Press(CVoteEditPanel::IDC_DISPLAY_NAME); },
            [](const VotingTable& v) { return v.showNames == 1; }},
        {"count-down style", [&] { Press(CVoteEditPanel::ID_COUNTDOWN_A + 2); },
            [](const VotingTable& v) { return v.countdownIndicatorType == 2; }},
        {"indicator style", [&] { Press(CVoteEditPanel::ID_INDICATOR_A + 3); },
            [](const VotingTable& v) { return v.responseCounterType == 3; }},
        {"labels as letters", [&] { ClickLabelHeading(); },
            [](const VotingTable& v) { return v.choiceNumberType == 1; }},
        {"a question typed", [&] { editor.m_editQuestion.SetWindowText(QStringLiteral("Why?")); },
            [](const VotingTable& v) { return v.question == "Question"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Press(CVoteEditPanel::IDC_CANCEL); // back to what was loaded
        // Going to the other page and back loads page 0 anew. The Cancel has to come first,
        // because leaving a changed page applies it.
        editor.OnNextPage();
        editor.OnPreviousPage();
        ASSERT_FALSE(editor.HasChanges());
        c.act();
        EXPECT_TRUE(c.written(Page(0).votingTable));
        EXPECT_TRUE(editor.HasChanges());
    }
    // Letters relabel the rows and their heading.
    ClickLabelHeading();
    // The last Cancel had brought back numbers, so this one click on the heading turns them to
    // letters; row 2 is the third, "C".
    EXPECT_EQ(editor.m_choices.GetItemText(2, 1), "C");

    // With one answer a second tick replaces the first; with several both stay.
    ClickCheckBox(0);
    // Real clicks are needed here, as the rule of one tick hangs on the click; the SetCheck calls
    // further down can leave two ticks standing.
    ClickCheckBox(2);
    EXPECT_FALSE(editor.m_choices.GetCheck(0));
    EXPECT_TRUE(editor.m_choices.GetCheck(2));
    editor.m_cbAnswerKind.SetCurSel(1);
    // SetCurSel sends no notification of its own, so the test sends the one a user's choice would
    // cause.
    editor.SendMessage(WM_COMMAND, MAKEWPARAM(CVoteEditPanel::IDC_ANSWER_KIND, CBN_SELCHANGE), 0);
    // Entry 1 is the one for several answers, and the field holds 1 for it in spite of its name.
    EXPECT_EQ(Page(0).votingTable.singleAnswer, 1);
    ClickCheckBox(0);
    EXPECT_TRUE(editor.m_choices.GetCheck(0) && editor.m_choices.GetCheck(2));
    // Back to one answer: the ticks go.
    editor.m_cbAnswerKind.SetCurSel(0);
    editor.SendMessage(WM_COMMAND, MAKEWPARAM(CVoteEditPanel::IDC_ANSWER_KIND, CBN_SELCHANGE), 0);
    EXPECT_FALSE(editor.m_choices.GetCheck(0) || editor.m_choices.GetCheck(2));

    // True or false keeps two rows and at most one tick.
    editor.m_choices.SetCheck(0, true);
    // Two ticks are set past the click rule, so the switch to true or false has something to
    // clear.
    editor.m_choices.SetCheck(1, true);
    Press(CVoteEditPanel::IDC_TRUE_FALSE);
    EXPECT_EQ(editor.m_choices.GetItemCount(), 2);
    EXPECT_FALSE(editor.m_choices.GetCheck(0) || editor.m_choices.GetCheck(1));
    // 0 stands for true or false; the Cancel below brings back the loaded 1.
    EXPECT_EQ(Page(0).votingTable.hasAnswer, 0);
    // Two rows are far from the limit of six, so it is the kind of question that keeps the button
    // off.
    EXPECT_FALSE(editor.Button(CVoteEditPanel::IDC_ADD_CHOICE).IsWindowEnabled());

    // Cancel gives the page back what it was loaded with.
    Press(CVoteEditPanel::IDC_CANCEL);
    EXPECT_EQ(Page(0).votingTable.hasAnswer, 1);
    EXPECT_EQ(Page(0).votingTable.countdownIndicatorType, 0);
    // The stored text returns with its old label, though the list showed it without.
    EXPECT_EQ(Page(0).votingTable.answers[1], "B.Paris");
}

TEST_F(VoteEditPanelTest, OkAppliesTheQuestionToThePageAsOneUndoStep)
{
    Open();
    editor.m_editQuestion.SetWindowText(QStringLiteral("Capital of France?"));
    editor.m_editPoints.SetWindowText(QStringLiteral("5"));
    // Row 0 is removed each time and the rows below move up, so six rows become three.
    for (int removed = 0; removed < 3; ++removed) {
        editor.m_choices.SetSelectedItem(0);
        Press(CVoteEditPanel::IDC_REMOVE_CHOICE);
    }
    ASSERT_EQ(editor.m_choices.GetItemCount(), 3);
    EXPECT_EQ(editor.m_choices.GetItemText(0, 1), "1") << "relabelled";
    // The row that listed Paris went with the removals, so the choice is typed again into the
    // second of the rows left.
    editor.m_choices.SetItemText(1, 2, QStringLiteral("Paris"));
    editor.m_choices.SetCheck(1, true);
    Press(CVoteEditPanel::IDC_OK);
    EXPECT_EQ(host.raised, 1);
    const VotingTable& v = Page(0).votingTable;
    EXPECT_EQ(v.kind, 2);
    EXPECT_EQ(v.question, "Capital of France?");
    EXPECT_EQ(v.points, 5);
    EXPECT_EQ(v.choiceCount, 3);
    EXPECT_EQ(v.answers[1], "Paris");
    EXPECT_EQ(v.correctAnswers[1], 1);
    // One question graphic and one graphic for each of the three rows left.
    EXPECT_EQ(Graphics(Page(0)), std::make_pair(1, 3));
    // A single Undo has to take back both the graphics and the settings.
    host.document.undoList.Undo();
    EXPECT_EQ(Graphics(Page(0)), std::make_pair(0, 0));
    EXPECT_EQ(Page(0).votingTable.kind, 0);
}

TEST_F(VoteEditPanelTest, AddPutsWhatWasTypedOnANewPageAndCancelLeavesTheFirstAsLoaded)
{
    Open();
    editor.m_editQuestion.SetWindowText(QStringLiteral("Largest ocean?"));
    Press(CVoteEditPanel::IDC_DISPLAY_NAME);
    Press(CVoteEditPanel::IDC_ADD);
    // Two pages from the fixture and the added one, which sits at index 1; the fixture's second
    // page is now at index 2.
    ASSERT_EQ(host.document.count, 3);
    EXPECT_EQ(editor.PageIndex(), 1);
    EXPECT_EQ(Page(1).votingTable.question, "Largest ocean?");
    // The option pressed on the first page goes along to the new one, while the first page gets
    // back its loaded value.
    EXPECT_EQ(Page(1).votingTable.showNames, 1);
    // No row was removed, so all six get a graphic, those without text too.
    EXPECT_EQ(Graphics(Page(1)), std::make_pair(1, 6));
    EXPECT_EQ(Page(0).votingTable.question, "Question") << "the first page keeps its settings";
    EXPECT_EQ(Page(0).votingTable.showNames, 0);
    EXPECT_EQ(Graphics(Page(0)), std::make_pair(0, 0));
    // Cancel on the new page after it was applied keeps what Apply wrote.
    Press(CVoteEditPanel::IDC_CANCEL);
    // Once applied, the written settings are what Cancel goes back to, so the question stays.
    EXPECT_EQ(Page(1).votingTable.kind, 2);
    EXPECT_EQ(Page(1).votingTable.question, "Largest ocean?");
}

} // namespace
