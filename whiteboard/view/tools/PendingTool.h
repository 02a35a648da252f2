#pragma once
// A tool whose gestures are not built yet: it takes no press and does nothing, so the view can
// already route every gesture through the tool set. Each real tool replaces one of these.

#include "whiteboard/view/tools/CTool.h"

class PendingTool : public CTool {
public:
    // name: the class the tool will be, for what a debugger or a log shows.
    explicit PendingTool(const char* name)
        : name(name)
    {
    }

    int OnLButtonDown(CQuorNoteView*, uint32_t, int, int) override { return 0; }
    void OnMouseMove(CQuorNoteView*, int, int) override { }
    void OnLButtonUp(CQuorNoteView*, int, int) override { }
    void OnLButtonDblClk(CQuorNoteView*, int, int) override { }

    const char* const name;
};
