#pragma once
// What the student-pen engine asks of the program: the six slots, the views they draw on with
// their screen places and sharing, the students' tools, the panels' and cursors' windows and
// the selector's marks. UI thread.

#include "platform/base/WinTypes.h"
#include "whiteboard/response/pens/StudentPanelState.h"

#include <string>

class CMainFrame;
class CQuorNoteView;
class CTool;
class Graphic;

class StudentPenHost {
public:
    // The page a view shows, as far as the student's strokes are concerned: a page of this
    // computer, or a watched page of another whose owner takes our strokes or does not.
    enum class Sharing { None, Annotating, ReadOnly };
    // The three tools of a slot besides the document's freehand one.
    enum class SlotTool { Select = 1, Handles = 2, Eraser = 3 };

    virtual ~StudentPenHost() = default;

    virtual StudentPanelState& Slot(int k) = 0;
    // The pen confirmed mouse mode: the panel shows its speed, refreshes and shows; the cursor
    // takes its kind from the panel and shows at the slot's position.
    virtual void ShowStudent(int k, POINT position) = 0;
    // The pen went back to answer mode: panel and cursor hidden.
    virtual void HideStudent(int k) = 0;
    // The panel shows the speed it holds.
    virtual void ShowSpeed(int k) = 0;
    // The selector's marks of the pen (assigned or not) and its cell redrawn.
    virtual void SelectorPenChanged(int pen, bool assigned) = 0;

    virtual bool HasMainWindow() = 0;
    // The main frame, and whether it is in its single-frame state.
    virtual CMainFrame* MainFrame() = 0;
    virtual bool SingleFrameState() = 0;
    virtual bool FrameOpen(CMainFrame* frame) = 0;
    // While the selector recycles the panels of a view, no pen draws.
    virtual bool SelectorRecycling() = 0;
    virtual CQuorNoteView* PaneView(CMainFrame* frame, int pane) = 0;
    virtual RECT ViewScreenRect(CQuorNoteView* view) = 0;
    virtual POINT ScreenToClient(CQuorNoteView* view, POINT screen) = 0;
    virtual POINT ClientToCanvas(CQuorNoteView* view, POINT client) = 0;
    virtual Sharing SharingOf(CQuorNoteView* view) = 0;
    virtual void SendEraser(CQuorNoteView* view, const std::string& path) = 0;
    // The student's finished graphic goes to the watched page's owner; it leaves this page once
    // it was sent.
    virtual void ShareGraphic(CQuorNoteView* view, Graphic* graphic) = 0;

    virtual CTool* StudentTool(SlotTool which, int k) = 0;
    // The document's freehand tool of slot k on the view, and the graphic it is drawing.
    virtual CTool* FreehandTool(CQuorNoteView* view, int k) = 0;
    virtual Graphic* DrawnGraphic(CTool* freehand) = 0;

    // Where the student's cursor goes; the cursor timer places it.
    virtual void MoveCursor(int k, POINT screen) = 0;
    // A press (release false) or release on the slot's own panel: whether the panel took it.
    virtual bool HitStudentPanel(int k, bool release, POINT screen) = 0;
    // The main frame's two pen-button flags.
    virtual void SetPenButtons(bool first, bool second) = 0;
};
