#pragma once
// The least of the whiteboard's drawing hooks: a live camera picture shows the camera's
// current frame (or its paused one) in its picture area. The full decoration drawer, with
// badges and the camera's controls, takes its place once it exists.

#include "canvas/graphics/CDrawReallyVisitor.h"

class CameraPictureDrawer : public CDrawReallyVisitor {
public:
    void BeforeDrawReally(paint::Graphics&, paint::Pen&, Graphic*) override { }
    void AfterDrawReally(paint::Graphics& graphics, paint::Pen& pen, Graphic* graphic) override;
};
