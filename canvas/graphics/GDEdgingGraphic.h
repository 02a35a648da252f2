#pragma once
// A free-hand pen drawn as a fixed banded line: a red core, a yellow band and a blue edge,
// 20 wide in all. Never stored.

#include "canvas/graphics/PenGraphic.h"

class GDEdgingGraphic : public PenGraphic {
public:
    GDEdgingGraphic();
    GDEdgingGraphic(float x, float y, float width, float height);

    void decode(LxDocUNArchiver& unarchiver) override;
    void encode(LxDocArchiver& archiver) override;
    Graphic* Clone() override;
    Graphic* MyNew() override;
    // Ignores the prepared pen; puts the stroke width back to 20.
    void DrawReally(paint::Graphics& graphics, paint::Pen& pen) override;
};
