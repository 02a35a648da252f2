#pragma once
// The annotation tools on the live image: the pen (clamped to the picture), the line, the
// rectangle or ellipse, the text box typed in place, and the eraser. Each turns the left
// button's press, moves and release in the live view into graphics of the annotation page,
// which the frame path draws over every camera frame. LiveAnnotations holds what the tools
// and their sub-panels share: the current tool, the style templates, the list of annotations
// made here, the open text box and the page's undo history.
//
// Everything runs on the UI thread; the camera's thread draws the same page under the canvas
// library's own locks.

#include "platform/base/WinTypes.h"
#include "viewer/annotation/PointMapping.h"
#include "whiteboard/shell/controls/drawing/GraphicTemplate.h"

#include <QString>
#include <memory>
#include <vector>

class QObject;
class CUndoData;
class CUndoList;
class CWnd;
class Canvas;
class CriticalSection;
class Graphic;
class TextGraphic;

namespace viewer {

enum AnnotationToolId : int {
    kNoTool = -1,
    kLineTool = 1,
    kPenTool = 2,
    kTextTool = 3,
    kShapeTool = 4,
    kRegionCaptureTool = 9,
    kEraserTool = 200,
};

// The cursors of the application's list (CCamviewerApp::m_cursors).
enum AnnotationCursor : int {
    kArrowCursor = 0,
    kPenCursor = 1,
    kEraserSmall = 2,
    kErasingSmall = 3,
    kEraserMedium = 4,
    kErasingMedium = 5,
    kEraserLarge = 6,
    kErasingLarge = 7,
};
int EraserCursor(int size, bool erasing);

// What the tools read of the rest of the viewer.
class AnnotationHost {
public:
    virtual ~AnnotationHost() = default;
    // The picture's values for the pointer mapping; the view's size is filled in by the tools.
    virtual PointMappingInputs Picture() = 0;
    // The lock the frame path publishes a composed picture under.
    virtual CriticalSection& ShownPictureLock() = 0;
    // The live image may take an annotation now (the camera runs, a frame came, not frozen).
    virtual bool CanAnnotate() = 0;
    // The current cursor of the live view (AnnotationCursor); shown at once when now is set.
    virtual void SetCurrentCursor(int cursor, bool now) = 0;
    // The current cursor on the view under the pointer.
    virtual void ShowCurrentCursor(CWnd& view) = 0;
};

class LiveAnnotations;

class CTool {
public:
    explicit CTool(LiveAnnotations& shared)
        : shared_(shared)
    {
    }
    virtual ~CTool() = default;
    // Answers 1: the press was taken (also when the tool was busy and ignored it).
    virtual int OnLButtonDown(CWnd* owner, UINT flags, int x, int y) = 0;
    virtual void OnMouseMove(CWnd* owner, int x, int y) = 0;
    virtual void OnLButtonUp(CWnd* owner, UINT flags, int x, int y) = 0;

    int startX = -1, startY = 0;
    int lastX = 0, lastY = 0;
    int state = -1; // -1 idle, 1 creating, 5 erasing
    CWnd* owner = nullptr;

protected:
    // The start of a press: owner, mapped point, start and last point one pixel up and left.
    POINT BeginPress(CWnd* window, int x, int y);
    // A move from a window other than the owner's is not this gesture's.
    bool ForeignMove(CWnd* window) const { return owner && owner != window; }
    void ToIdle();
    LiveAnnotations& shared_;
};

// Pen, line and shape: a graphic grows from the press to the pointer and, on the release,
// becomes one undo step and an entry of the annotation list.
class CDrawingTool : public CTool {
public:
    using CTool::CTool;
    int OnLButtonDown(CWnd* owner, UINT flags, int x, int y) override;
    void OnMouseMove(CWnd* owner, int x, int y) override;
    void OnLButtonUp(CWnd* owner, UINT flags, int x, int y) override;
    Graphic* graphic = nullptr;

protected:
    virtual Graphic* NewGraphic(int x, int y) = 0;
    virtual QString StepName() const = 0;
    // The pen keeps to the picture; lines and shapes may reach past it.
    virtual bool ClampsToPicture() const = 0;
};

class CPenTool : public CDrawingTool {
public:
    using CDrawingTool::CDrawingTool;

protected:
    Graphic* NewGraphic(int x, int y) override;
    QString StepName() const override;
    bool ClampsToPicture() const override { return true; }
};

class CLineTool : public CDrawingTool {
public:
    using CDrawingTool::CDrawingTool;

protected:
    Graphic* NewGraphic(int x, int y) override;
    QString StepName() const override;
    bool ClampsToPicture() const override { return false; }
};

class CShapeTool : public CDrawingTool {
public:
    using CDrawingTool::CDrawingTool;

protected:
    Graphic* NewGraphic(int x, int y) override;
    QString StepName() const override;
    bool ClampsToPicture() const override { return false; }
};

class CTextTool : public CTool {
public:
    using CTool::CTool;
    // Closes the open box, or opens a new one at the point.
    int OnLButtonDown(CWnd* owner, UINT flags, int x, int y) override;
    void OnMouseMove(CWnd*, int, int) override { }
    void OnLButtonUp(CWnd*, UINT, int, int) override { }
    TextGraphic* graphic = nullptr;

private:
    void Commit();
    void Open(CWnd& view, POINT client, POINT page);
};

class CEraserTool : public CTool {
public:
    using CTool::CTool;
    int OnLButtonDown(CWnd* owner, UINT flags, int x, int y) override;
    void OnMouseMove(CWnd* owner, int x, int y) override;
    void OnLButtonUp(CWnd* owner, UINT flags, int x, int y) override;

    int lastErasedX = -9999, lastErasedY = -9999;
    int size = 30;
    const CUndoData* undoMark = nullptr;

private:
    void OpenStep();
    void Erase(POINT from, POINT to);
};

class LiveAnnotations {
public:
    LiveAnnotations(AnnotationHost& host, Canvas& page);
    ~LiveAnnotations();
    LiveAnnotations(const LiveAnnotations&) = delete;
    LiveAnnotations& operator=(const LiveAnnotations&) = delete;

    // The tool of the current tool id; null for the others.
    CTool* CurrentTool();
    // Template 0 of the current tool id; null when that tool has none.
    GraphicTemplate* CurrentTemplate();
    // A view point on the page, which also takes the picture's size as its reference size.
    POINT MapViewPointToPage(CWnd& view, int x, int y);
    // The style of the current template on a new graphic (for a text box also its editor's
    // format and the text "Text", all selected).
    void ApplyTemplateStyle(Graphic& graphic);
    // A new graphic on the page's root, and a finished one into the list and the history.
    void AddToPage(Graphic& graphic);
    void Finished(Graphic& graphic, const QString& stepName);

    // Held while the tools change the page: the camera's thread draws it under this lock. The
    // pointer mapping, which reads the camera under its own lock, comes before it.
    CriticalSection& PageLock();

    // The live view's mouse.
    void OnViewPress(CWnd& view, UINT flags, POINT point);
    void OnViewRelease(CWnd& view, UINT flags, POINT point);
    void OnViewMove(CWnd& view, POINT point);
    // An open text box is closed as a press elsewhere closes it, unless the text tool is current.
    void CloseTextBox(CWnd& view);
    // Takes the last step back (a stroke, a shape, a kept text box, a rub of the eraser);
    // false when there is none or a text box is being typed.
    bool Undo();

    // The sub-panels' delete-all commands. The removed graphics are freed; the page's history
    // goes with them, as its steps may name them.
    void DeleteAllAnnotations();
    void DeleteAllOfLineKind();
    void DeleteAllOfShapeKind();

    AnnotationHost& host;
    Canvas& page;
    std::unique_ptr<CUndoList> history;
    int currentToolId = kNoTool;
    GraphicTemplateTable templates;
    std::vector<Graphic*> annotations; // made here, in creation order; owned by the page
    TextGraphic* openText = nullptr;
    CWnd* view = nullptr; // the live view of the last press

    CPenTool pen{*this};
    CLineTool line{*this};
    CShapeTool shape{*this};
    CTextTool text{*this};
    CEraserTool eraser{*this};

private:
    // Takes the children out of the root, frees them, keeps in the list only what stayed on
    // the page and clears the history.
    void RemoveAndFree(const std::vector<Graphic*>& removed, std::vector<Graphic*> kept);
};

// Ctrl+Z on any of the viewer's windows takes the last step back; the filter stops with the
// object answered.
std::unique_ptr<QObject> ListenForUndoKey(LiveAnnotations& annotations);

} // namespace viewer
