#pragma once
// A free-hand pen that stamps a picture, or a red dot, at even distances along the stroke.
// Owns its stamp picture (in `image`). Never stored.

#include "canvas/graphics/PenGraphic.h"

class ManyPatternGraphic : public PenGraphic {
public:
    ManyPatternGraphic();
    // Takes the picture over; it may be null.
    ManyPatternGraphic(float x, float y, float width, float height, paint::Image* picture);
    ~ManyPatternGraphic() override;

    void decode(LxDocUNArchiver& unarchiver) override;
    void encode(LxDocArchiver& archiver) override;
    // Keeps the pattern type, which MyNew does not pass on.
    Graphic* Clone() override;
    // A new pen with its own copy of the picture.
    Graphic* MyNew() override;
    // Stamps just over the stroke width apart; ignores the prepared pen.
    void DrawReally(paint::Graphics& graphics, paint::Pen& pen) override;

    // Nothing is announced.
    void SetPatternType(int pattern) { patternType = pattern; }
    // One stamp in the unit box around the origin of the current world transform.
    void DrawGrid(paint::Graphics& graphics);

    int32_t patternType = 0; // without a picture: 0 a red dot, anything else nothing

private:
    void InitPattern(paint::Image* picture);
};
