#pragma once
// The program's drawing hooks around each graphic that draws itself.

namespace paint {
class Graphics;
class Pen;
} // namespace paint

class Graphic;

class CDrawReallyVisitor {
public:
    virtual ~CDrawReallyVisitor() = default;
    // Called just before the graphic paints itself, with the pen prepared for it.
    virtual void BeforeDrawReally(paint::Graphics& graphics, paint::Pen& pen, Graphic* graphic) = 0;
    // Called just after; the whiteboard draws its decorations here.
    virtual void AfterDrawReally(paint::Graphics& graphics, paint::Pen& pen, Graphic* graphic) = 0;
};
