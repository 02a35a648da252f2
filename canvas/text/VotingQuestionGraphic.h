#pragma once
// The question of a classroom vote. While it is linked, each new picture copies its plain text
// into the page's voting question.

#include "canvas/text/TextGraphic.h"

class VotingQuestionGraphic : public TextGraphic {
public:
    VotingQuestionGraphic();
    ~VotingQuestionGraphic() override;

    void encode(LxDocArchiver& archiver) override;
    // A copy with the same point value, not linked; the editor's zoom is not copied.
    Graphic* Clone() override;
    Graphic* MyNew() override;
    void GenerateImage() override;

    float votingPoint = 0; // stored as kov_voting_point
    BOOL questionLinked = 0; // not stored

protected:
    void DecodeOwnAttributes(LxDocUNArchiver& unarchiver) override;
};
