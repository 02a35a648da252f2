#pragma once
// What the frame needs of a whiteboard view in one of its panes.

#include "platform/base/WinTypes.h"

class CQuorNoteView;
class CWnd;
class IPaneDocument;
class ZoomView;

class IPaneView {
public:
    virtual ~IPaneView() = default;
    // Creates the view's window as a child of its splitter, with the id of its cell.
    virtual bool CreatePane(CWnd& parent, const RECT& rect, UINT id) = 0;
    virtual CWnd& GetWindow() = 0;
    virtual IPaneDocument* GetDocument() const = 0;
    // -1 while the view shows no page.
    virtual int GetPageIndex() const = 0;
    virtual void SetCurrentCanvas(int pageIndex) = 0;
    // Where the pane lies in the frame's current-pane coordinates, and the slot under which
    // student-pen panels dock to it (its pane index).
    virtual void SetLogicalPlace(int row, int column) = 0;
    virtual int GetLogicalRow() const = 0;
    virtual int GetLogicalColumn() const = 0;
    virtual void SetSlotNumber(int slot) = 0;
    virtual int GetSlotNumber() const = 0;
    // Off its page's observer list, before the view goes away.
    virtual void DetachFromPage() = 0;
    // The page shown has a background picture, which desktop mode cannot keep.
    virtual bool PageHasBackgroundPicture() const = 0;
    // White, see-through background: deletes the background picture.
    virtual void ClearPageBackground() = 0;
    // Desktop mode has no scrolling: the scroll range goes, the view redraws in full.
    virtual void DropScrollRange() = 0;
    virtual void RedrawAll() = 0;
    // What the menu panel's zoom controls act on; null for a view without zoom.
    virtual ZoomView* GetZoomView() = 0;
    // The whiteboard view behind the pane, for what the menus read of its page and document.
    virtual CQuorNoteView* GetBoardView() = 0;
};
