/*
 * Stores a choice's index and correct-answer flag between the common graphic data and the text
 * payload, and reads both back from the graphic's own node. Writer and reader share the attribute
 * names, so these must change together.
 */
#include "canvas/archive/ArchiveText.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/text/VotingChoiceGraphic.h"

void VotingChoiceGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    archiver.SetObjectAttribute("kov_voting_choice_index", ArchiveText::Integer(choiceIndex));
    archiver.SetObjectAttribute("kov_voting_is_correct_answer", ArchiveText::Flag(isCorrectAnswer));
    EncodeTextPayload(archiver, "voting_choice_graphic");
}

void VotingChoiceGraphic::DecodeOwnAttributes(LxDocUNArchiver& unarchiver)
{
    unarchiver.decodeObjectForKey("kov_graphic");
    const xml::Node own = unarchiver.SelectObjectForID(0);
    // An absent attribute leaves the index as it was. The range is not checked here; GenerateImage
    // does that before use.
    if (unarchiver.GetObjectAttribute(own, "kov_voting_choice_index"))
        choiceIndex = static_cast<signed char>(
            GraphicArchive::ReadInteger(unarchiver, own, "kov_voting_choice_index"));
    if (const ArchiveValue* value = unarchiver.GetObjectAttribute(own, "kov_voting_is_correct_answer"))
        isCorrectAnswer = ArchiveText::IsYes(value) ? 1 : 0;
}
