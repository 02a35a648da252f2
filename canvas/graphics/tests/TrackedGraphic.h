#pragma once
// A graphic that counts how many of its kind are alive, so tests see leaks and double frees
// as numbers (the sanitizers see them too).

#include "canvas/graphics/Graphic.h"

class TrackedGraphic : public Graphic {
public:
    TrackedGraphic(float x = 0, float y = 0, float w = 10, float h = 10)
        : Graphic(x, y, w, h)
    {
        ++alive;
    }
    ~TrackedGraphic() override { --alive; }
    Graphic* MyNew() override { return new TrackedGraphic; }
    int HitTestReally(paint::PointF) override { return 1; }
    static inline int alive = 0;
};
