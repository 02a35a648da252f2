#pragma once
// A pane's view until the whiteboard view takes its place: a white page that remembers
// which page it shows.

#include "platform/ui/CWnd.h"
#include "whiteboard/shell/frame/PaneView.h"

class StubPaneView : public CWnd, public IPaneView {
public:
    explicit StubPaneView(IPaneDocument* document);

    bool CreatePane(CWnd& parent, const RECT& rect) override;
    CWnd& GetWindow() override { return *this; }
    IPaneDocument* GetDocument() const override { return document_; }
    int GetPageIndex() const override { return pageIndex_; }
    void SetCurrentCanvas(int pageIndex) override { pageIndex_ = pageIndex; }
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
};
