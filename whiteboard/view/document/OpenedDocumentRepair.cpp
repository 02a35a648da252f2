/*
 * Readies text boxes and vote data on pages that were read from a file or copied from another
 * page. For an opened document, the text boxes of all pages are first gathered into one list, each
 * marked with its page's scale, and a second pass saves their baselines and links grouped voting
 * boxes. The vote table is rebuilt separately, one page at a time, from the text held by the
 * editors of voting boxes directly on the page. A copied page gets its zoom, baseline and vote
 * links in a single pass.
 */
#include "whiteboard/view/document/OpenedDocumentRepair.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/GraphicType.h"
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/TextGraphic.h"
#include "canvas/text/VotingChoiceGraphic.h"
#include "canvas/text/VotingQuestionGraphic.h"

namespace {

// Goes by the stored type alone; callers still cast to TextGraphic before using the object as one.
bool textLike(const Graphic& graphic)
{
    switch (graphic.type) {
    case GRAPHIC_TEXT:
    case GRAPHIC_WEB_LINK:
    case GRAPHIC_AUDIO:
    case GRAPHIC_VOTING_QUESTION:
    case GRAPHIC_VOTING_CHOICE:
        return true;
    default:
        return false;
    }
}

void take(Graphic& graphic, float zoom, std::vector<TextGraphic*>& list)
{
    // A graphic whose type says text but whose class is not TextGraphic is passed over.
    if (auto* text = dynamic_cast<TextGraphic*>(&graphic)) {
        text->editorZoom = zoom;
        list.push_back(text);
    }
}

QString editorText(TextGraphic& text)
{
    // A box without an editor yields a null string, so its entry in the vote table becomes empty.
    return text.editor ? text.editor->richEdit.GetWindowText() : QString();
}

} // namespace

void CollectMediaGraphics(Graphic& group, float zoom, std::vector<TextGraphic*>& list)
{
    for (Graphic* child : group.subgraphics) {
        if (!child)
            continue;
        // Groups are entered rather than listed, so a box two groups deep still gets the zoom of
        // the page.
        if (child->type == GRAPHIC_GROUP)
            CollectMediaGraphics(*child, zoom, list);
        else if (textLike(*child))
            take(*child, zoom, list);
    }
}

void PrepareTextGraphics(LxDocument& document)
{
    std::vector<TextGraphic*> media;
    for (int i = document.count - 1; i >= 0; --i) {
        Canvas* page = document.GetCanvas(i);
        if (!page || !page->rootGraphic)
            continue;
        for (Graphic* graphic : page->rootGraphic->subgraphics) {
            if (!graphic)
                continue;
            // Voting boxes directly on the page are the vote rebuild's, not linked here.
            if (graphic->type == GRAPHIC_TEXT || graphic->type == GRAPHIC_WEB_LINK
                || graphic->type == GRAPHIC_AUDIO)
                take(*graphic, page->scaleX, media);
            else if (graphic->type == GRAPHIC_GROUP)
                CollectMediaGraphics(*graphic, page->scaleX, media);
        }
    }
    for (TextGraphic* text : media) {
        // The editor holds the text as it was read, at zoom 1: that is the baseline.
        const float zoom = text->editorZoom;
        // With a page scale of 1.5 the zoom goes 1.5, 1, 1.5, and the save runs while it is 1.
        text->editorZoom = 1.0f;
        text->SaveBaseRicheditRtf();
        text->editorZoom = zoom;
        // Voting boxes in this list come from groups, since the page loop above takes none
        // directly.
        if (auto* question = dynamic_cast<VotingQuestionGraphic*>(text))
            question->questionLinked = 1;
        else if (auto* choice = dynamic_cast<VotingChoiceGraphic*>(text))
            choice->choiceLinked = 1;
    }
}

void RebuildVoteInformation(Canvas& page)
{
    if (!page.rootGraphic)
        return;
    VotingTable& table = page.votingTable;
    bool question = false;
    int choices = 0;
    // A null child needs no test here, because dynamic_cast of null gives null and both branches
    // are skipped.
    for (Graphic* graphic : page.rootGraphic->subgraphics) {
        if (auto* asked = dynamic_cast<VotingQuestionGraphic*>(graphic)) {
            question = true;
            table.question = editorText(*asked);
        } else if (auto* choice = dynamic_cast<VotingChoiceGraphic*>(graphic)) {
            // Counted before the index is checked, so a choice with index 7 adds to the count but
            // writes no answer.
            ++choices;
            const int index = choice->choiceIndex;
            // The index comes from the file: one outside the table names no answer.
            if (index < 0 || index > 5)
                continue;
            table.answers[index] = editorText(*choice);
            if (choice->isCorrectAnswer)
                table.correctAnswers[index] = 1;
        }
    }
    if (question)
        page.voteState = 2;
    // The clearing follows the filling: with three choices, answers 3, 4 and 5 are emptied, even
    // if a box had just written one of them. Without any choice, the count and the answers stay as
    // they were.
    if (choices >= 1 && choices <= 5) {
        table.choiceCount = static_cast<signed char>(choices);
        for (int i = choices; i < 6; ++i)
            table.answers[i].clear();
    }
}

void PrepareCopiedPage(Canvas& copy)
{
    if (!copy.rootGraphic)
        return;
    // Covers boxes directly on the page; a group is not text-like, so its contents are left alone.
    for (Graphic* g : copy.rootGraphic->subgraphics) {
        auto* box = g && textLike(*g) ? dynamic_cast<TextGraphic*>(g) : nullptr;
        if (!box)
            continue;
        box->editorZoom = copy.scaleX;
        box->SaveBaseRicheditRtf();
        if (auto* question = dynamic_cast<VotingQuestionGraphic*>(box))
            question->questionLinked = 1;
        else if (auto* choice = dynamic_cast<VotingChoiceGraphic*>(box))
            choice->choiceLinked = 1;
    }
}
