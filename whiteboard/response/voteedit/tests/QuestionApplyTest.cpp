// Apply on a page of a document of the test's own, with the install image's templates: the
// question and its choices as graphics with their texts, one undo step, a second Apply in place
// of the first.
#include "whiteboard/response/voteedit/QuestionApply.h"

#include "canvas/document/CCanvasData.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/CodingObject.h"
#include "canvas/document/LxDocument.h"
#include "canvas/text/VotingChoiceGraphic.h"
#include "canvas/text/VotingQuestionGraphic.h"
#include "whiteboard/view/document/UndoRecording.h"

#include <gtest/gtest.h>

namespace {

class QuestionApplyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CodingObject::RegisterRunTimeClasses(); }
    QuestionApplyTest()
    {
        page = new Canvas(nullptr, nullptr, nullptr);
        document.insertCanvas(-1, CCanvasData{page, nullptr});
    }
    QuestionEdit Edit(const char* question, std::vector<std::pair<const char*, bool>> choices)
    {
        QuestionEdit edit;
        edit.question = QString::fromUtf8(question);
        edit.points = QStringLiteral("12a");
        for (const auto& [text, correct] : choices)
            edit.choices.push_back({QString::fromUtf8(text), correct});
        return edit;
    }
    // The page's question and choice graphics: the question's RTF and each choice's index.
    std::pair<std::vector<QString>, std::vector<int>> Graphics() const
    {
        std::vector<QString> questions;
        std::vector<int> choices;
        for (Graphic* graphic : page->GetRootGraphic()->subgraphics) {
            if (dynamic_cast<VotingQuestionGraphic*>(graphic))
                questions.push_back(graphic->rtfText);
            else if (auto* choice = dynamic_cast<VotingChoiceGraphic*>(graphic))
                choices.push_back(choice->choiceIndex);
        }
        return {questions, choices};
    }

    LxDocument document;
    Canvas* page = nullptr;
    UndoContext undo;
};

TEST_F(QuestionApplyTest, ThePageGetsTheQuestionAndItsChoicesInOneUndoStep)
{
    const VotingTable loaded = page->votingTable;
    page->votingTable.countdownIndicatorType = 3; // an option changed while the page was loaded
    ASSERT_TRUE(ApplyQuestion(undo, *page, loaded,
        Edit("Capital of France?", {{"Rome", false}, {"Paris", true}, {"Oslo", false}}), BOARDAPP_IMAGE_DIR));
    EXPECT_EQ(undo.addToOpenStep, 0) << "the step is closed";
    const auto [questions, choices] = Graphics();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("Capital of France?"))) << questions[0].toStdString();
    EXPECT_EQ(choices, (std::vector<int>{0, 1, 2}));
    const VotingTable& table = page->votingTable;
    EXPECT_EQ(table.kind, 2);
    EXPECT_EQ(table.points, 12);
    EXPECT_EQ(table.choiceCount, 3);
    EXPECT_EQ(table.answers[1], "Paris");
    EXPECT_EQ(table.correctAnswers[0], 0);
    EXPECT_EQ(table.correctAnswers[1], 1);
    for (Graphic* graphic : page->GetRootGraphic()->subgraphics) {
        if (auto* choice = dynamic_cast<VotingChoiceGraphic*>(graphic); choice && choice->choiceIndex == 1) {
            EXPECT_TRUE(choice->isCorrectAnswer);
            EXPECT_TRUE(choice->rtfText.contains(QStringLiteral("2.Paris"))) << choice->rtfText.toStdString();
            EXPECT_GT(choice->frame.Width, 0);
        }
    }

    // A second Apply replaces the graphics of the first.
    ASSERT_TRUE(ApplyQuestion(undo, *page, page->votingTable,
        Edit("Largest ocean?", {{"Pacific", true}, {"Indian", false}}), BOARDAPP_IMAGE_DIR));
    EXPECT_EQ(Graphics().first.size(), 1u);
    EXPECT_EQ(Graphics().second, (std::vector<int>{0, 1}));

    // Two undo steps take the page back to what it was before the first.
    document.undoList.Undo();
    EXPECT_EQ(Graphics().second, (std::vector<int>{0, 1, 2}));
    document.undoList.Undo();
    EXPECT_TRUE(Graphics().first.empty());
    EXPECT_TRUE(Graphics().second.empty());
    EXPECT_EQ(page->votingTable.kind, loaded.kind);
    EXPECT_EQ(page->votingTable.question, loaded.question);
    EXPECT_EQ(page->votingTable.countdownIndicatorType, loaded.countdownIndicatorType)
        << "the settings as they were loaded";
}

TEST_F(QuestionApplyTest, WithoutATemplateTheSettingsAreStillWritten)
{
    EXPECT_FALSE(ApplyQuestion(undo, *page, page->votingTable, Edit("Q?", {{"yes", true}}), "/nonexistent"));
    EXPECT_EQ(page->votingTable.kind, 2);
    EXPECT_EQ(page->votingTable.question, "Q?");
    EXPECT_TRUE(page->GetRootGraphic()->subgraphics.empty());
    EXPECT_EQ(undo.addToOpenStep, 0);
}

} // namespace
