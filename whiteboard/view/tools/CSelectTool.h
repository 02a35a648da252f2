#pragma once
// The select tools. CSelectTool is the default tool: its press decides what a click means (an
// open text editor closes, the shades' buttons, sound and link icons, the buttons of camera
// pictures and video items, Ctrl adding to or taking from the selection, a move of one object
// or of the selection, or a rubber band), its drag moves, resizes, rotates, clones or drags the
// selection out, and its release records the gesture as one undo step. CSelectExTool takes
// only presses on a resize or rotate handle of the selection; the view asks it before every
// other tool, so handles work whatever tool is current. The student pens' variants skip the
// visor and the hover hints.

#include "platform/base/WinTypes.h"
#include "platform/paint/PointF.h"
#include "platform/paint/RectF.h"
#include "whiteboard/view/tools/CTool.h"

#include <QString>
#include <vector>

class Canvas;
class Graphic;
class SelectHost;
struct UndoContext;
class ToolHost;

// The offset that brings the graphic's turned frame back inside its page; (0, 0) when it lies
// inside or is on no page.
paint::PointF GetOffsetIntoPage(Graphic& graphic);

// A file of the same name as the missing file, in the folder of the document; empty when
// the document has no folder or holds no such regular file.
QString ResolveLinkNextToDocument(const QString& documentPath, const QString& missing);

class CSelectTool : public CTool {
public:
    CSelectTool(ToolHost& tools, SelectHost& select);

    int OnLButtonDown(CQuorNoteView* view, uint32_t flags, int x, int y) override;
    void OnMouseMove(CQuorNoteView* view, int x, int y) override;
    void OnLButtonUp(CQuorNoteView* view, int x, int y) override;
    void OnLButtonDblClk(CQuorNoteView* view, int x, int y) override;
    // Closes the editor the double click opened, as the next press would (an emptied box is
    // deleted); nothing when none is open. The program's finish-editing step calls it.
    void EndEditing(CQuorNoteView* view);

    Graphic* infiniteClone = nullptr; // the copy an infinite-clone drag made
    Graphic* pressedGraphic = nullptr; // dragged alone; null when the selection (or nothing) is
    Graphic* currentGraphic = nullptr; // the one a handle works on
    Graphic* editingGraphic = nullptr; // the text box the double click opened
    POINT rotationCentre{0, 0};
    paint::PointF pressedOrigin;
    int32_t dragStarted = 0;
    int32_t overTrashCan = 0;
    int32_t handleNumber = 0;
    int32_t studentPen = 0;

protected:
    // Notes the press point in page units and resets the gesture's fields for a new press.
    void BeginPress(CQuorNoteView& view, int x, int y);
    // The angle of the selected graphic when the gesture began.
    void SaveAngle(Graphic& g);
    float SavedAngle(Graphic& g) const;

    ToolHost& tools_;
    SelectHost& select_;

private:
    void CloseTextEdit(CQuorNoteView& view);
    bool PressOnVisor(CQuorNoteView& view, Canvas& page, paint::PointF p);
    void PressOnSpotlight(CQuorNoteView& view, Canvas& page, paint::PointF p);
    // Step through the selection; true when one of its graphics took the press.
    bool PressOnSelection(CQuorNoteView& view, Canvas& page, paint::PointF p, POINT client, uint32_t flags);
    bool PressOnCamera(CQuorNoteView& view, Canvas& page, Graphic& camera, paint::PointF p, bool& taken);
    void SoundIconAction(CQuorNoteView& view, Graphic& g);
    void LinkIconAction(Graphic& g);
    bool CanJoinSelection(Graphic& g) const;

    // The drag and the hover of a move; Hover is false when the move ends there.
    bool Hover(CQuorNoteView& view, Canvas& page, paint::PointF p, POINT screen);
    enum class ScanResult { NotFound, Found, HoverEnded, MoveEnded };
    // The hover over the selected graphics; the move ends at a covered icon.
    ScanResult ScanSelection(CQuorNoteView& view, Canvas& page, paint::PointF p, QString& hint);
    void PlaceHint(const QString& hint, POINT screen);
    void Drag(CQuorNoteView& view, Canvas& page, paint::PointF p);
    void DragMove(Canvas& page, paint::PointF p);
    void MakeInfiniteClone(Canvas& page);
    void DragResize(Canvas& page, paint::PointF p);
    void DragRotate(paint::PointF p);
    void DragMarquee(CQuorNoteView& view, Canvas& page, paint::PointF p);
    bool DragOutAllowed() const;
    void DragOut(CQuorNoteView& view, int x, int y);

    // The release's undo step: one per completed move, resize or rotation.
    void RecordGesture(CQuorNoteView& view, Canvas& page);
    void RecordMoveWithClone(UndoContext& undo, Canvas& page, Graphic& moved);
    void FinishTextResize(Canvas& page);
    void FollowVideoItems(CQuorNoteView& view, int x, int y);
    paint::PointF OriginBeforeDrag(Graphic& g) const;
    void NoteDragOrigins();

    struct SavedAngleOf {
        Graphic* graphic;
        float angle;
    };
    std::vector<SavedAngleOf> savedAngles_;
    struct OriginOf {
        Graphic* graphic;
        paint::PointF origin;
    };
    std::vector<OriginOf> dragOrigins_;
};

class CSelectExTool : public CSelectTool {
public:
    using CSelectTool::CSelectTool;
    // Takes the press only on a resize handle of the one selected graphic or on the rotate
    // handle of any selected graphic.
    int OnLButtonDown(CQuorNoteView* view, uint32_t flags, int x, int y) override;
};

class CMultiInputSelectTool : public CSelectTool {
public:
    CMultiInputSelectTool(ToolHost& tools, SelectHost& select);
};

class CMultiInputSelectExTool : public CSelectExTool {
public:
    CMultiInputSelectExTool(ToolHost& tools, SelectHost& select);
};
