#pragma once
// A view as the document's page commands see it (the program's panes do the same), for tests
// whose document host names a current view.

#include "canvas/document/Canvas.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/view/CQuorNoteView.h"

class ViewAsDocumentView : public DocumentView {
public:
    explicit ViewAsDocumentView(CQuorNoteView& view)
        : view_(view)
    {
    }
    CQuorNoteDoc* ViewedDocument() const override { return view_.GetDocument(); }
    int PageIndex() const override { return view_.pageIndex; }
    void SetPageIndex(int index) override { view_.pageIndex = index; }
    bool PingMode() const override { return view_.pingMode != 0; }
    void ShowPage(int index) override { view_.SetCurrentCanvas(index); }
    void DetachFromPage() override
    {
        if (view_.page)
            view_.page->Detach(&view_);
        view_.page = nullptr;
    }
    void RedrawAll() override { view_.InvalidateView(); }

private:
    CQuorNoteView& view_;
};
