#pragma once
// The line tool: a press-drag-release draws one straight LineGraphic from the press to the
// release point, its width, dashes and arrow ends from its current template, recorded as one
// undo step "Line".

#include "whiteboard/view/tools/CTool.h"

class LineGraphic;
class ToolHost;

class CLineTool : public CTool {
public:
    explicit CLineTool(ToolHost& host);

    int OnLButtonDown(CQuorNoteView* view, uint32_t flags, int x, int y) override;
    void OnMouseMove(CQuorNoteView* view, int x, int y) override;
    void OnLButtonUp(CQuorNoteView* view, int x, int y) override;
    void OnLButtonDblClk(CQuorNoteView* view, int x, int y) override;

    LineGraphic* graphic = nullptr; // the page owns it once added

private:
    ToolHost& host_;
};
