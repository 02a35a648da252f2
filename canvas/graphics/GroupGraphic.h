#pragma once
// Several graphics held as one: selected, moved, resized, rotated, flipped and erased together.
// Draws nothing of its own; groups nest.

#include "canvas/graphics/Graphic.h"

class GroupGraphic : public Graphic {
public:
    GroupGraphic();
    GroupGraphic(float x, float y, float width, float height);

    void decode(LxDocUNArchiver& unarchiver) override;
    void encode(LxDocArchiver& archiver) override;
    Graphic* Clone() override;
    Graphic* MyNew() override;
    void DrawReally(paint::Graphics& graphics, paint::Pen& pen) override;
    // The group itself where one of its members is hit; never a member.
    Graphic* HitTest(PointF p) override;
    void OffsetReally(float dx, float dy) override;
    // An erased group with one member left dissolves into that member.
    int Eraser(PointF p1, PointF p2, float radius, CUndoList& list) override;
    int EraserShape(PointF p, float radius, CUndoList& list) override;

    // The smallest upright box around the members' turned frames; member groups first.
    void UpdateFrameSize();
    // The largest member stroke width, passed on to a parent group.
    void UpdateStrokeWidth();

private:
    void InitGroup();
    void RemoveErasedMembers(const std::vector<Graphic*>& erased, CUndoList& list);
};
