#pragma once
// One answer choice of a classroom vote: its index in the page's voting table and whether it
// is a correct answer. While it is linked, each new picture copies its plain text into the
// page's answer at that index.

#include "canvas/text/TextGraphic.h"

class VotingChoiceGraphic : public TextGraphic {
public:
    VotingChoiceGraphic();
    ~VotingChoiceGraphic() override;

    void encode(LxDocArchiver& archiver) override;
    // A copy with the same index and correct-answer flag, not linked; the editor's zoom is
    // not copied.
    Graphic* Clone() override;
    Graphic* MyNew() override;
    // A linked choice whose index lies outside the table's six answers changes no answer.
    void GenerateImage() override;

    signed char choiceIndex = 0; // 0 to 5; stored as kov_voting_choice_index
    BOOL isCorrectAnswer = 0; // stored as kov_voting_is_correct_answer
    BOOL choiceLinked = 0; // not stored

protected:
    void DecodeOwnAttributes(LxDocUNArchiver& unarchiver) override;
};
