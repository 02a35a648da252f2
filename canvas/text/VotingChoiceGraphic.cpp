/*
 * Builds, copies and redraws an answer choice. A redraw makes the base picture first and then, if
 * the choice sits on a page and is linked, writes the editor's text to the voting table.
 */
#include "canvas/text/VotingChoiceGraphic.h"

#include "canvas/document/Canvas.h"
#include "canvas/text/CRicheditDialog.h"

#include <iterator>

VotingChoiceGraphic::VotingChoiceGraphic()
    : TextGraphic(5, 5, 5, 5)
{
    type = GRAPHIC_VOTING_CHOICE;
    isCorrectAnswer = 0;
    choiceLinked = 0;
}

VotingChoiceGraphic::~VotingChoiceGraphic() = default;

Graphic* VotingChoiceGraphic::MyNew()
{
    return new VotingChoiceGraphic;
}

Graphic* VotingChoiceGraphic::Clone()
{
    auto* copy = static_cast<VotingChoiceGraphic*>(MyNew());
    CopyTextInto(copy, false);
    copy->choiceIndex = choiceIndex;
    copy->isCorrectAnswer = isCorrectAnswer;
    return copy;
}

void VotingChoiceGraphic::GenerateImage()
{
    TextGraphic::GenerateImage();
    if (!canvas || choiceLinked != 1)
        return;
    // The bound comes from the array itself: with six answers, 5 passes while 6 and -1 return.
    if (choiceIndex < 0 || choiceIndex >= int(std::size(canvas->votingTable.answers)))
        return;
    canvas->votingTable.answers[choiceIndex] = editor->richEdit.GetWindowText();
}
