// A question page's choices, labels and answer table as choices are labelled, deleted and
// inserted and as the question goes.
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/VotingChoiceGraphic.h"
#include "canvas/text/VotingQuestionGraphic.h"
#include "whiteboard/view/view/QuestionChoiceLabel.h"
#include "whiteboard/view/view/tests/EditFixture.h"

namespace {

using namespace edittest;

// Builds question pages on page 0 of the fixture's document. The helpers put graphics straight
// into the page's tree, so they skip the checks and the undo steps of the view's commands.
class QuestionMarksTest : public EditFixture {
protected:
    // The new question belongs to the page's tree once added; callers keep only a borrowed
    // pointer. The helper itself leaves the voting table alone, so tests fill in Table().question
    // where they need it.
    VotingQuestionGraphic* Question(const QString& text)
    {
        auto* question = new VotingQuestionGraphic;
        question->SetFrame({10, 10, 200, 30});
        Page(0)->rootGraphic->AddSubgraphic(question);
        question->InputText(text);
        return question;
    }
    // A choice on the page under its stored index, its text as typed.
    VotingChoiceGraphic* Choice(int index, const QString& text, bool correct = false)
    {
        auto* choice = new VotingChoiceGraphic;
        // Choices are 30 high and 40 apart, index 0 at y 60 and index 1 at y 100, so they do not
        // overlap.
        choice->SetFrame({10, float(60 + 40 * index), 200, 30});
        choice->choiceIndex = static_cast<signed char>(index);
        choice->isCorrectAnswer = correct;
        Page(0)->rootGraphic->AddSubgraphic(choice);
        choice->InputText(text);
        return choice;
    }
    // The text as the edit control holds it, label included; the table's answers hold it without
    // the label.
    static QString Text(Graphic* g) { return g->editor->richEdit.GetWindowText(); }
    VotingTable& Table() { return Page(0)->votingTable; }
    // A question with choices labelled as the page numbers them.
    std::vector<VotingChoiceGraphic*> LabelledPage(int numberType, std::initializer_list<const char*> answers)
    {
        // Set before any choice is labelled, because the label's style comes from it: 0 gives 1.,
        // 2., 3. and 1 gives A., B., C.
        Table().choiceNumberType = numberType;
        Question("Which?");
        std::vector<VotingChoiceGraphic*> choices;
        int i = 0;
        for (const char* answer : answers) {
            // The third choice is the correct one, so a page made with two answers has no correct
            // answer.
            choices.push_back(Choice(i, answer, i == 2));
            // Not recorded, so a test starts with an empty undo history and can count the steps of
            // its own command.
            SetQuestionChoiceLabel(choices.back(), i, ChoiceUndo::NotRecorded, doc.undoContext);
            ++i;
        }
        Table().choiceCount = static_cast<signed char>(choices.size());
        return choices;
    }
};

// A leading label is replaced whichever style it has: 6.Lime on a lettered page becomes F.Lime. A
// prefix outside 1 to 6 and A to F is part of the answer and stays, as in 1.7.Plum, and so does a
// lower-case a.
TEST_F(QuestionMarksTest, AChoiceLabelReplacesALabelAndOnlyALabel)
{
    const struct {
        const char* text;
        int numberType;
        int index;
        const char* shown;
        const char* answer;
    } cases[] = {
        {"Apple", 0, 0, "1.Apple", "Apple"},
        {"2.Pear", 0, 0, "1.Pear", "Pear"},
        {"B.Kiwi", 1, 2, "C.Kiwi", "Kiwi"},
        {"6.Lime", 1, 5, "F.Lime", "Lime"},
        {"7.Plum", 0, 0, "1.7.Plum", "7.Plum"},
        {"G.Fig", 1, 1, "B.G.Fig", "G.Fig"},
        {"a.Date", 0, 3, "4.a.Date", "a.Date"},
        {"", 0, 1, "2.", ""},
    };
    for (const auto& c : cases) {
        Table().choiceNumberType = c.numberType;
        // Each choice starts with index 0 and as the correct one, so the checks below show the
        // index and the correct mark arriving at c.index.
        VotingChoiceGraphic* choice = Choice(0, c.text, true);
        SetQuestionChoiceLabel(choice, c.index, ChoiceUndo::NotRecorded, doc.undoContext);
        EXPECT_EQ(Text(choice), c.shown) << c.text;
        EXPECT_EQ(Table().answers[c.index], c.answer) << c.text;
        EXPECT_EQ(Table().correctAnswers[c.index], 1) << c.text;
        EXPECT_EQ(choice->choiceIndex, c.index) << c.text;
    }
    EXPECT_EQ(History().UndoCount(), 0u);

    // Outside the six answers nothing changes.
    VotingChoiceGraphic* choice = Choice(1, "Seven");
    // The two indexes just outside 0 to 5. Recorded is passed on purpose: the history staying
    // empty shows that a refused label leaves no undo step either.
    for (int index : {-1, 6}) {
        SetQuestionChoiceLabel(choice, index, ChoiceUndo::Recorded, doc.undoContext);
        EXPECT_EQ(Text(choice), "Seven");
        EXPECT_EQ(choice->choiceIndex, 1);
    }
    EXPECT_EQ(History().UndoCount(), 0u);
}

// A.Red, B.Green, C.Blue lose Green: Blue moves from slot 2 to slot 1, becomes B.Blue and takes
// its correct mark along, and slot 2 is emptied.
TEST_F(QuestionMarksTest, DeletingAChoiceRelabelsTheRestAndClearsTheAnswerLeftOver)
{
    std::vector<VotingChoiceGraphic*> choices = LabelledPage(1, {"Red", "Green", "Blue"});
    ASSERT_EQ(Text(choices[2]), "C.Blue");
    ASSERT_EQ(Table().correctAnswers[2], 1);

    Select({choices[1]});
    view.OnEditDelete(0);
    EXPECT_EQ(Text(choices[0]), "A.Red");
    EXPECT_EQ(Text(choices[2]), "B.Blue");
    EXPECT_EQ(choices[2]->choiceIndex, 1);
    EXPECT_EQ(Table().choiceCount, 2);
    EXPECT_EQ(Table().answers[1], "Blue");
    EXPECT_EQ(Table().correctAnswers[1], 1) << "the correct answer moved with its choice";
    EXPECT_EQ(Table().answers[2], "");
    EXPECT_EQ(Table().correctAnswers[2], 0);
    // Removing the graphic, relabelling the others and changing the table form a single step, so
    // one undo reverts them together.
    EXPECT_EQ(History().UndoCount(), 1u);
    EXPECT_EQ(History().GetUndoTip(), "Delete");

    // One undo brings the choice, its label and the table back.
    view.OnEditUndo();
    // The question and its three choices.
    EXPECT_EQ(Children().size(), 4u);
    EXPECT_EQ(Text(choices[2]), "C.Blue");
    EXPECT_EQ(Table().choiceCount, 3);
    EXPECT_EQ(Table().answers[2], "Blue");
    EXPECT_EQ(Table().correctAnswers[2], 1);

    // With the last choices gone the table has none.
    Select({choices[0], choices[1], choices[2]});
    view.OnEditDelete(0);
    EXPECT_EQ(Table().choiceCount, 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Table().answers[i], "") << i;
}

// Deleting the question and the Remove Questions command must leave the same page and table
// behind, so both results go through one check.
TEST_F(QuestionMarksTest, RemovingTheQuestionResetsThePageAndUndoBringsItBack)
{
    std::vector<VotingChoiceGraphic*> choices = LabelledPage(1, {"Yes", "No"});
    // LabelledPage adds the question before its choices, which makes it the first child.
    Graphic* question = Children().front();
    // A graphic that has no part in the vote and must be the only one left afterwards.
    Picture(300, 300);
    // These values differ from the ones the reset writes, so a field the reset missed would show.
    Table().kind = 2;
    Table().question = "Which?";
    Table().needCountdown = 0;

    // The first ASSERT guards the call to front() on an empty page. A fatal failure leaves only
    // the lambda, and the test goes on after it.
    const auto check = [&](const char* how) {
        ASSERT_EQ(Children().size(), 1u) << how;
        EXPECT_EQ(Children().front()->type, GRAPHIC_IMAGE) << how;
        EXPECT_EQ(Table().kind, 0) << how;
        EXPECT_EQ(Table().question, "Question") << how;
        EXPECT_EQ(Table().choiceNumberType, 0) << how;
        EXPECT_EQ(Table().choiceCount, 6) << how;
        EXPECT_EQ(Table().needCountdown, 1) << how;
        EXPECT_EQ(Table().answers[0], "Answer") << how;
        EXPECT_EQ(Table().correctAnswers[2], 0) << how;
        EXPECT_EQ(History().UndoCount(), 1u) << how;
    };
    // Deleting the question alone takes its choices with it.
    Select({question});
    view.OnEditDelete(0);
    check("deleted");
    view.OnEditUndo();
    // The question, its two choices and the picture.
    ASSERT_EQ(Children().size(), 4u);
    EXPECT_EQ(Table().question, "Which?");
    EXPECT_EQ(Table().choiceNumberType, 1);
    EXPECT_EQ(Text(choices[1]), "B.No");
    // The check expects exactly one undo step, so the second way of removing starts from an empty
    // history.
    History().ClearRedo();
    History().ClearUndo();

    view.OnRemoveQuestions();
    check("removed");
    EXPECT_EQ(History().GetUndoTip(), "Remove Questions");
    view.OnEditUndo();
    EXPECT_EQ(Children().size(), 4u);
    EXPECT_EQ(Table().question, "Which?");

    // Nothing to remove, or a vote running: nothing happens.
    view.OnEditRedo();
    // Read after the redo, which puts a step of its own back on the undo list.
    const size_t steps = History().UndoCount();
    view.OnRemoveQuestions();
    EXPECT_EQ(History().UndoCount(), steps);
}

// The graphic is already on the page when it is judged, so a refusal has to take it off again.
// Only a second question is answered with a message; a refused choice goes silently.
TEST_F(QuestionMarksTest, AQuestionOrChoiceFromAFileStaysOnlyWhereThePageHasRoomForIt)
{
    // The page before, then what is inserted: whether it stays, and the table after.
    const struct {
        const char* name;
        bool question; // on the page before
        int choices; // on the page before
        // 1 leaves room for six choices and 0 for two. With 7, which is neither, the choice stays
        // and the count is not touched.
        int hasAnswer;
        bool insertQuestion; // else a choice
        bool stays;
        int choiceCount; // -1: not changed
        size_t messages;
    } cases[] = {
        {"a first question", false, 0, 1, true, true, 0, 0},
        {"a question over choices left", false, 2, 1, true, true, -1, 0},
        {"a second question", true, 0, 1, true, false, -1, 1},
        {"a choice without a question", false, 0, 1, false, false, -1, 0},
        {"a third choice of six", true, 2, 1, false, true, 3, 0},
        {"a seventh choice", true, 6, 1, false, false, -1, 0},
        {"a third choice of two", true, 2, 0, false, false, -1, 0},
        {"a second choice of two", true, 1, 0, false, true, 2, 0},
        {"a choice of an unknown kind", true, 3, 7, false, true, -1, 0},
    };
    for (const auto& c : cases) {
        // Undo steps may still refer to graphics of the case before, so the history is emptied
        // before those are deleted.
        History().ClearUndo();
        History().ClearRedo();
        for (Graphic* g : Children())
            delete g;
        // Deleting the graphics leaves their pointers in the list, so it is cleared before the
        // next case adds to it.
        Children().clear();
        Page(0)->votingTable = VotingTable();
        Table().hasAnswer = c.hasAnswer;
        // No row expects a count of 5, so an unchanged count cannot be mistaken for a written one.
        Table().choiceCount = 5;
        host.messages.clear();
        if (c.question)
            Question("Which?");
        for (int i = 0; i < c.choices; ++i)
            Choice(i, "Some");
        Graphic* g = nullptr;
        if (c.insertQuestion)
            g = Question("Why?");
        else
            g = Choice(0, "Late");
        const bool stays = view.AdmitInsertedVoteGraphic(g);
        EXPECT_EQ(stays, c.stays) << c.name;
        // The page must hold what it had plus the inserted graphic if that stays: a question, two
        // choices and a third one make 4.
        EXPECT_EQ(Children().size(), size_t(c.question + c.choices + (c.stays ? 1 : 0))) << c.name;
        EXPECT_EQ(Table().choiceCount, c.choiceCount < 0 ? 5 : c.choiceCount) << c.name;
        // Fatal on a mismatch, so front() below is not called on an empty list.
        ASSERT_EQ(host.messages.size(), c.messages) << c.name;
        if (c.messages) {
            EXPECT_EQ(host.messages.front(), "One page should have only one question.");
        }
        if (c.stays && c.choiceCount >= 0) {
            EXPECT_EQ(Table().kind, 2) << c.name;
        }
        if (c.stays && c.insertQuestion) {
            EXPECT_EQ(Table().question, "Why?") << c.name;
        }
        // g is read only where it stays on the page. Its label follows from the choices already
        // there and not from the index 0 it was made with: two before it give 3.Late.
        if (c.stays && !c.insertQuestion && c.choiceCount >= 0) {
            EXPECT_EQ(Text(g), QString("%1.Late").arg(c.choices + 1)) << c.name;
        }
    }
}

} // namespace
