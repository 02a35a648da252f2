/*
 * Builds, copies and redraws the question of a vote. A redraw makes the base picture first and
 * then passes the editor's text to the page, if there is a page and the question is linked.
 */
#include "canvas/text/VotingQuestionGraphic.h"

#include "canvas/document/Canvas.h"
#include "canvas/text/CRicheditDialog.h"

VotingQuestionGraphic::VotingQuestionGraphic()
    : TextGraphic(5, 5, 5, 5)
{
    type = GRAPHIC_VOTING_QUESTION;
    votingPoint = 0;
    questionLinked = 0;
}

VotingQuestionGraphic::~VotingQuestionGraphic() = default;

Graphic* VotingQuestionGraphic::MyNew()
{
    return new VotingQuestionGraphic;
}

Graphic* VotingQuestionGraphic::Clone()
{
    auto* copy = static_cast<VotingQuestionGraphic*>(MyNew());
    CopyTextInto(copy, false);
    copy->votingPoint = votingPoint;
    return copy;
}

void VotingQuestionGraphic::GenerateImage()
{
    TextGraphic::GenerateImage();
    if (canvas && questionLinked == 1)
        canvas->votingTable.question = editor->richEdit.GetWindowText();
}
