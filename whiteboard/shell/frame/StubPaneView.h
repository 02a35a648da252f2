#pragma once
// A pane's view until the whiteboard view takes its place: a white page that remembers
// which page it shows.

#include "platform/ui/CWnd.h"
#include "whiteboard/shell/frame/PaneView.h"

class StubPaneView : public CWnd, public IPaneView {
public:
    explicit StubPaneView(IPaneDocument* document);

    bool CreatePane(CWnd& parent, const RECT& rect, UINT id) override;
    CWnd& GetWindow() override { return *this; }
    IPaneDocument* GetDocument() const override { return document_; }
    int GetPageIndex() const override { return pageIndex_; }
    void SetCurrentCanvas(int pageIndex) override { pageIndex_ = pageIndex; }
    void SetLogicalPlace(int row, int column) override
    {
        row_ = row;
        column_ = column;
    }
    int GetLogicalRow() const override { return row_; }
    int GetLogicalColumn() const override { return column_; }
    void SetSlotNumber(int slot) override { slot_ = slot; }
    int GetSlotNumber() const override { return slot_; }
    void DetachFromPage() override { }
    bool PageHasBackgroundPicture() const override { return false; }
    void ClearPageBackground() override { }
    void DropScrollRange() override { }
    void RedrawAll() override { Invalidate(); }
    // A blank page has no zoom and no whiteboard view behind it.
    ZoomView* GetZoomView() override { return nullptr; }
    CQuorNoteView* GetBoardView() override { return nullptr; }

protected:
    BOOL OnEraseBkgnd(QPainter& dc) override;

private:
    IPaneDocument* document_;
    int pageIndex_ = 0;
    int row_ = 0;
    int column_ = 0;
    int slot_ = 0;
};
