// CQuorNoteView: the page's question and answer choices kept in step with its voting settings.

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/VotingChoiceGraphic.h"
#include "canvas/text/VotingQuestionGraphic.h"
#include "support/strings/Langtable.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/QuestionChoiceLabel.h"
#include "whiteboard/view/view/ViewHost.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kAnswers = 6;

bool IsVoteGraphic(const Graphic* g)
{
    return g->type == GRAPHIC_VOTING_QUESTION || g->type == GRAPHIC_VOTING_CHOICE;
}

// Clears the slots from the given index to the last, text and correct mark together, so a removed
// choice leaves no stale answer. With from at 6 nothing is touched.
void ClearAnswers(VotingTable& table, int from)
{
    for (int i = from; i < kAnswers; ++i) {
        table.answers[i].clear();
        table.correctAnswers[i] = 0;
    }
}

// Copies field by field from a fresh table instead of assigning the whole, so a field not named
// here keeps its value. A new voting setting that should be reset must be added to this list.
void ResetVotingSettings(VotingTable& table)
{
    const VotingTable defaults;
    table.kind = defaults.kind;
    table.singleAnswer = defaults.singleAnswer;
    table.hasAnswer = defaults.hasAnswer;
    table.choiceNumberType = defaults.choiceNumberType;
    table.showNames = defaults.showNames;
    table.needCountdown = defaults.needCountdown;
    table.choiceCount = defaults.choiceCount;
    table.countdownIndicatorType = defaults.countdownIndicatorType;
    table.responseCounterType = defaults.responseCounterType;
    table.question = defaults.question;
    for (int i = 0; i < kAnswers; ++i) {
        table.answers[i] = defaults.answers[i];
        table.correctAnswers[i] = 0;
    }
    table.points = 0;
}

// A graphic without an editor counts as having empty text.
QString TextOf(Graphic* g)
{
    return g->editor ? g->editor->richEdit.GetWindowText() : QString();
}

} // namespace

// Closes the gaps in the choice indices while keeping their order. Choices stored as 1, 3 and 4
// become 0, 1 and 2, the count becomes 3, and answers 3 to 5 are cleared.
void CQuorNoteView::RenumberChoices()
{
    if (!page)
        return;
    UndoContext& undo = document_->undoContext;
    // The voting settings are recorded before anything below changes them, so that undo can bring
    // the old ones back. A shared client page keeps no such record.
    if (!IsSharedClientPage(undo, page))
        RecordUndoCanvasVoteInfo(page);
    std::array<VotingChoiceGraphic*, kAnswers> byIndex{};
    int count = 0;
    for (Graphic* g : page->rootGraphic->subgraphics) {
        if (g->type != GRAPHIC_VOTING_CHOICE)
            continue;
        auto* choice = static_cast<VotingChoiceGraphic*>(g);
        // A stored index outside the six answers has no slot to come from.
        if (choice->choiceIndex < 0 || choice->choiceIndex >= kAnswers)
            continue;
        // Counts filled slots, not graphics, so the loop below finds a choice on each of its
        // rounds and the search result can be used without a check.
        if (!byIndex[size_t(choice->choiceIndex)])
            ++count;
        byIndex[size_t(choice->choiceIndex)] = choice;
    }
    VotingTable& table = page->votingTable;
    table.choiceCount = static_cast<signed char>(count);
    for (int next = 0; next < count; ++next) {
        // Slots are in index order: the first filled one holds the smallest index left.
        auto found = std::find_if(byIndex.begin(), byIndex.end(), [](VotingChoiceGraphic* c) { return c; });
        VotingChoiceGraphic* choice = *found;
        *found = nullptr;
        SetQuestionChoiceLabel(choice, next, ChoiceUndo::Recorded, undo);
    }
    ClearAnswers(table, count);
    host_.BringMainFrameToFront();
}

// Takes the question and the choices off the page and resets the voting settings. The settings are
// recorded first, while they still hold the old values.
void CQuorNoteView::ResetQuestionMarks()
{
    if (!page)
        return;
    UndoContext& undo = document_->undoContext;
    const bool clientPage = IsSharedClientPage(undo, page);
    if (!clientPage)
        RecordUndoCanvasVoteInfo(page);
    Graphic* root = page->rootGraphic;
    // The marks are gathered in a list of their own, because removing them changes the child list
    // being searched.
    std::vector<Graphic*> marks;
    std::copy_if(
        root->subgraphics.begin(), root->subgraphics.end(), std::back_inserter(marks), IsVoteGraphic);
    for (Graphic* g : marks) {
        const int index = root->RemoveGraphics(g);
        if (clientPage) {
            delete g; // no step holds what goes from a client page
            continue;
        }
        // From here the undo step holds the graphic, so it must not be deleted. Its page is set
        // again, and the index tells where it stood among the children at the moment of its
        // removal.
        g->canvas = page;
        RecordUndoRemove(undo, g, index);
    }
    ResetVotingSettings(page->votingTable);
    host_.VotePageChanged(this);
}

// Does nothing while a vote is running. A page without a question is left alone too, even if it
// has choices, so no empty undo step is made.
void CQuorNoteView::OnRemoveQuestions()
{
    if (host_.VoteRunning() || !page)
        return;
    const auto& children = page->rootGraphic->subgraphics;
    if (std::none_of(children.begin(), children.end(),
            [](const Graphic* g) { return g->type == GRAPHIC_VOTING_QUESTION; }))
        return;
    UndoContext& undo = document_->undoContext;
    // The step is opened before ResetQuestionMarks so that the settings and the removed graphics
    // fall into one undo.
    BeginUndoDataSet(undo, page,
        QString::fromUtf16(zynGetString(u"MenuString", u"Remove Questions", u"Remove Questions")));
    ResetQuestionMarks();
    undo.addToOpenStep = 0;
    page->rootGraphic->subjectDidChanged();
    host_.PageObjectsChanged(this);
}

// Decides on a graphic that is already among the page's children. On false the graphic has been
// removed and deleted, so the caller must not use it again. Graphics that are not part of a vote
// pass unchanged.
bool CQuorNoteView::AdmitInsertedVoteGraphic(Graphic* g)
{
    if (!g || !page || !IsVoteGraphic(g))
        return true;
    Graphic* root = page->rootGraphic;
    int questions = 0;
    int choices = 0;
    for (const Graphic* other : root->subgraphics) {
        // The new graphic is already in the list and must not count against itself.
        if (other == g)
            continue;
        questions += other->type == GRAPHIC_VOTING_QUESTION;
        choices += other->type == GRAPHIC_VOTING_CHOICE;
    }
    const auto refuse = [&] {
        root->RemoveGraphics(g);
        delete g;
        return false;
    };
    VotingTable& table = page->votingTable;
    if (g->type == GRAPHIC_VOTING_QUESTION) {
        if (questions > 0) {
            refuse();
            host_.ShowTopmostMessage(QString::fromUtf16(zynGetString(u"ToolBarDialog",
                u"One page should have only one question.", u"One page should have only one question.")));
            return false;
        }
        table.kind = 2;
        table.question = TextOf(g);
        // Choices already on the page keep their answers; only a question that arrives alone
        // starts with an empty answer list.
        if (choices == 0) {
            table.choiceCount = 0;
            ClearAnswers(table, 0);
        }
        host_.VotePageChanged(this);
        return true;
    }
    // A choice needs a question on the page, so the question has to be inserted first.
    if (questions == 0)
        return refuse();
    int allowed = 0;
    if (table.hasAnswer == 0)
        allowed = 2;
    else if (table.hasAnswer == 1)
        allowed = kAnswers;
    else
        return true;
    // More than the question takes would have no answer to stand for.
    if (choices >= allowed)
        return refuse();
    table.choiceCount = static_cast<signed char>(choices + 1);
    table.kind = 2;
    // The new choice takes the next index: with three others present it gets index 3 and the count
    // becomes 4.
    SetQuestionChoiceLabel(
        static_cast<VotingChoiceGraphic*>(g), choices, ChoiceUndo::Recorded, document_->undoContext);
    host_.VotePageChanged(this);
    return true;
}
