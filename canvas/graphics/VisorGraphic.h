#pragma once
// The screen shade: a grey sheet the size of the page, slid over it to uncover it bit by bit.

#include "canvas/graphics/PathGraphic.h"

class VisorGraphic : public PathGraphic {
public:
    VisorGraphic(float x, float y, float width, float height);

    void decode(LxDocUNArchiver& unarchiver) override;
    void encode(LxDocArchiver& archiver) override;
    Graphic* Clone() override;
    Graphic* MyNew() override;
    // Anywhere on the sheet and its outline margin.
    int HitTestReally(PointF local) override;

    int HitTestOption(PointF p);
    int HitTestClose(PointF p);

private:
    int HitTestButton(PointF p, float fromRight);
};
