/*
 * Stores the question's point value between the common graphic data and the text payload, and
 * reads it back from the graphic's own node.
 */
#include "canvas/archive/ArchiveText.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/text/VotingQuestionGraphic.h"

void VotingQuestionGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    archiver.SetObjectAttribute("kov_voting_point", ArchiveText::Number(votingPoint));
    EncodeTextPayload(archiver, "voting_question_graphic");
}

void VotingQuestionGraphic::DecodeOwnAttributes(LxDocUNArchiver& unarchiver)
{
    unarchiver.decodeObjectForKey("kov_graphic");
    const xml::Node own = unarchiver.SelectObjectForID(0);
    // An absent attribute leaves the points as they were, 0 for a new question.
    if (unarchiver.GetObjectAttribute(own, "kov_voting_point"))
        votingPoint = GraphicArchive::ReadNumber(unarchiver, own, "kov_voting_point");
}
