#pragma once
// A free-hand pen drawn as a tiled picture inside a blue edge, 20 wide. Owns its tile picture
// (in `image`). Never stored.

#include "canvas/graphics/PenGraphic.h"

namespace paint {
class Bitmap;
}

class PatternGraphic : public PenGraphic {
public:
    // Without a picture; SetImage gives it one.
    PatternGraphic();
    // Takes the picture over.
    PatternGraphic(float x, float y, float width, float height, paint::Bitmap* picture);
    ~PatternGraphic() override;

    void decode(LxDocUNArchiver& unarchiver) override;
    void encode(LxDocArchiver& archiver) override;
    Graphic* Clone() override;
    // A new pen with its own copy of the picture.
    Graphic* MyNew() override;
    // Ignores the prepared pen; puts the stroke width back to 20. Without a picture only the
    // blue edge shows.
    void DrawReally(paint::Graphics& graphics, paint::Pen& pen) override;

private:
    void InitPattern(paint::Image* picture);
};
