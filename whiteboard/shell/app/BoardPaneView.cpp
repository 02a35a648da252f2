/*
 * Lets one CQuorNoteView serve both as a pane of the main frame and as a view of the document. The
 * pane owns the view, while the page, slot and logical place are kept in the view's own fields, so
 * both interfaces read and change the same state.
 */
#include "whiteboard/shell/app/BoardPaneView.h"

#include "canvas/document/Canvas.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/view/CQuorNoteView.h"

BoardPaneView::BoardPaneView(CQuorNoteDoc& document, ViewHost& host, IPaneDocument* paneDocument)
    : view_(std::make_unique<CQuorNoteView>(&document, host))
    , paneDocument_(paneDocument)
{
}

BoardPaneView::~BoardPaneView() = default;

bool BoardPaneView::CreatePane(CWnd& parent, const RECT& rect, UINT id)
{
    if (!view_->Create(&parent, rect, id))
        return false;
    // A new pane starts on the first page; when the window cannot be created no page is set.
    view_->SetCurrentCanvas(0);
    return true;
}

CWnd& BoardPaneView::GetWindow()
{
    return *view_;
}

int BoardPaneView::GetPageIndex() const
{
    // Differs from PageIndex, which gives the stored number even without a page: with no page and
    // a stored 3, this gives -1 and PageIndex gives 3.
    return view_->page ? view_->pageIndex : -1;
}

void BoardPaneView::SetCurrentCanvas(int pageIndex)
{
    view_->SetCurrentCanvas(pageIndex);
}

void BoardPaneView::SetLogicalPlace(int row, int column)
{
    view_->logicalRow = row;
    view_->logicalColumn = column;
}

int BoardPaneView::GetLogicalRow() const
{
    return view_->logicalRow;
}

int BoardPaneView::GetLogicalColumn() const
{
    return view_->logicalColumn;
}

void BoardPaneView::SetSlotNumber(int slot)
{
    view_->viewNumber = slot;
}

int BoardPaneView::GetSlotNumber() const
{
    return view_->viewNumber;
}

void BoardPaneView::DetachFromPage()
{
    // The page must forget this view before the pointer to it is cleared; pageIndex keeps its old
    // number.
    if (view_->page)
        view_->page->Detach(view_.get());
    view_->page = nullptr;
}

bool BoardPaneView::PageHasBackgroundPicture() const
{
    return view_->page && view_->page->backgroundImage;
}

void BoardPaneView::ClearPageBackground()
{
    if (!view_->page)
        return;
    view_->page->SetBackgroundColor(0xFFFFFFFF);
    view_->redrawAll = 1;
    view_->InvalidateView();
}

void BoardPaneView::RedrawAll()
{
    // Leaves the redrawAll flag as it is, unlike ClearPageBackground and ShowPage, which set it
    // before invalidating.
    view_->InvalidateView();
}

ZoomView* BoardPaneView::GetZoomView()
{
    return view_.get();
}

CQuorNoteDoc* BoardPaneView::ViewedDocument() const
{
    return view_->GetDocument();
}

int BoardPaneView::PageIndex() const
{
    return view_->pageIndex;
}

void BoardPaneView::SetPageIndex(int index)
{
    // Changes the number only; ShowPage is the call that also switches the page and repaints.
    view_->pageIndex = index;
}

bool BoardPaneView::PingMode() const
{
    return view_->pingMode != 0;
}

void BoardPaneView::ShowPage(int index)
{
    view_->SetCurrentCanvas(index);
    view_->redrawAll = 1;
    view_->InvalidateView();
}
