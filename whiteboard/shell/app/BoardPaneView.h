#pragma once
// A pane of the main frame that shows its page through the whiteboard view; the view reaches
// the running program through the program's FrameViewHost.

#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/view/ViewHost.h"

#include <memory>

class CQuorNoteDoc;

class BoardPaneView : public IPaneView, public DocumentView {
public:
    // paneDocument: the frame's view of the same document, for the page count it reads.
    BoardPaneView(CQuorNoteDoc& document, ViewHost& host, IPaneDocument* paneDocument);
    ~BoardPaneView() override;

    bool CreatePane(CWnd& parent, const RECT& rect, UINT id) override;
    CWnd& GetWindow() override;
    IPaneDocument* GetDocument() const override { return paneDocument_; }
    int GetPageIndex() const override;
    void SetCurrentCanvas(int pageIndex) override;
    void SetLogicalPlace(int row, int column) override;
    int GetLogicalRow() const override;
    int GetLogicalColumn() const override;
    void SetSlotNumber(int slot) override;
    int GetSlotNumber() const override;
    void DetachFromPage() override;
    bool PageHasBackgroundPicture() const override;
    void ClearPageBackground() override;
    void DropScrollRange() override { }
    void RedrawAll() override;
    ZoomView* GetZoomView() override;
    CQuorNoteView* GetBoardView() override { return view_.get(); }

    CQuorNoteDoc* ViewedDocument() const override;
    int PageIndex() const override;
    void SetPageIndex(int index) override;
    bool PingMode() const override;
    void ShowPage(int index) override;

    CQuorNoteView& View() const { return *view_; }

private:
    std::unique_ptr<CQuorNoteView> view_;
    IPaneDocument* paneDocument_;
};
