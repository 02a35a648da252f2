/*
 * Builds a window of nested splitters with one view per cell, following the layout tables. Create
 * makes the window, then the splitters, then the views, and fills panes_ only once every view
 * exists; in a split layout a failure after the window is made still returns true, with panes_
 * empty. Resizes go through RecalcLayout, which sizes rows and columns from the ideal sizes. The
 * destructor takes things down from the inside out: views, nested splitters, outer splitter,
 * window.
 */
#include "whiteboard/shell/frame/SplitLayoutWnd.h"

#include "platform/ui/ResizeWatch.h"
#include "whiteboard/shell/frame/PaneView.h"

namespace {

// The outer splitter's window id.
constexpr UINT kOuterSplitterId = 0xE908;

} // namespace

SplitLayoutWnd::SplitLayoutWnd(int layout, ViewFactory factory)
    : layout_(layout)
    , factory_(std::move(factory))
{
}

SplitLayoutWnd::~SplitLayoutWnd()
{
    // Every pane leaves its page's observers before the windows go.
    for (Pane& pane : panes_) {
        // GetPageIndex is -1 for a view that shows no page, which has nothing to leave.
        if (pane.view->GetPageIndex() >= 0)
            pane.view->DetachFromPage();
    }
    for (Pane& pane : panes_)
        pane.view->GetWindow().DestroyWindow();
    panes_.clear();
    // Splitter 1 holds the nested ones, so it must go last.
    for (auto it = splitters_.rbegin(); it != splitters_.rend(); ++it)
        it->reset();
    DestroyWindow();
}

CSplitterWnd* SplitLayoutWnd::GetSplitter(int splitter) const
{
    // Splitters are numbered from 1 as in the tables; a number out of range or one not made gives
    // null.
    return splitter >= 1 && splitter <= 3 ? splitters_[size_t(splitter - 1)].get() : nullptr;
}

bool SplitLayoutWnd::CreateSplitters()
{
    for (const SplitterPlacement& s : SplitterPlacements(layout_)) {
        auto splitter = std::make_unique<CSplitterWnd>();
        CWnd* parent = this;
        UINT id = kOuterSplitterId;
        if (s.inRow >= 0) {
            // The outer splitter must come first in the table: until it exists the parent is null
            // and creation stops.
            parent = splitters_[0].get();
            id = CSplitterWnd::IdFromRowCol(s.inRow, s.inColumn);
            // A nested splitter fills its cell; only its bars part the panes.
            splitter->m_cxBorder = splitter->m_cyBorder = 0;
        }
        if (!parent || !splitter->CreateStatic(parent, s.rows, s.columns, WS_CHILD | WS_VISIBLE, id))
            return false;
        splitters_[size_t(s.splitter - 1)] = std::move(splitter);
    }
    return true;
}

bool SplitLayoutWnd::Create(CWnd& parent, const RECT& rect, UINT id, int firstPage)
{
    const SplitLayoutInfo* info = FindSplitLayout(layout_);
    if (!info
        || !CreateEx(
            0, QString::fromLatin1(info->viewClass), QString(), WS_CHILD | WS_VISIBLE, rect, &parent, id))
        return false;
    // Should a resize arrive before the splitters of a split layout exist, RecalcLayout returns at
    // its null outer splitter.
    WatchResize(GetWidget(), [this] { RecalcLayout(); });
    const std::vector<PanePlacement> placements = PanePlacements(layout_);
    if (layout_ == kSingleLayout) {
        std::unique_ptr<IPaneView> view = factory_();
        if (!view->CreatePane(*this, GetClientRect(), 0))
            return false;
        panes_.push_back({placements.front(), std::move(view)});
        return true;
    }
    if (!CreateSplitters())
        return true;
    // Views are made at zero size, in the arrangement's creation order.
    std::vector<std::unique_ptr<IPaneView>> made(placements.size());
    // Each view is stored under its pane number k, whatever the creation order. CreationOrder must
    // name every pane, or the next loop would dereference null.
    for (int k : CreationOrder(layout_)) {
        const PaneAddress& cell = placements[size_t(k)].address;
        CSplitterWnd* splitter = GetSplitter(cell.splitter);
        std::unique_ptr<IPaneView> view = factory_();
        if (!splitter
            || !view->CreatePane(
                *splitter, RECT{0, 0, 0, 0}, CSplitterWnd::IdFromRowCol(cell.row, cell.column)))
            return true;
        made[size_t(k)] = std::move(view);
    }
    for (size_t k = 0; k < placements.size(); ++k) {
        IPaneView& view = *made[k];
        view.SetLogicalPlace(placements[k].row, placements[k].column);
        // With firstPage 3, pane 2 shows page 5.
        view.SetCurrentCanvas(firstPage + int(k));
        view.SetSlotNumber(int(k));
        panes_.push_back({placements[k], std::move(made[k])});
    }
    // Gives the zero-size views their real sizes.
    RecalcLayout();
    return true;
}

IPaneView* SplitLayoutWnd::GetPane(const PaneAddress& address) const
{
    for (const Pane& pane : panes_) {
        if (pane.placement.address == address)
            return pane.view.get();
    }
    return nullptr;
}

void SplitLayoutWnd::RecalcLayout()
{
    const RECT client = GetClientRect();
    if (layout_ == kSingleLayout) {
        for (const Pane& pane : panes_)
            pane.view->GetWindow().MoveWindow(client);
        return;
    }
    CSplitterWnd* outer = GetSplitter(1);
    if (!outer)
        return;
    const int width = client.Width();
    const int height = client.Height();
    // Ideal sizes are set afresh each time, so proportions altered by dragging a bar do not
    // outlast a resize.
    for (const IdealSize& ideal : IdealSizes(layout_, width, height)) {
        CSplitterWnd* splitter = GetSplitter(ideal.splitter);
        if (!splitter)
            continue;
        if (ideal.row)
            splitter->SetRowInfo(ideal.index, ideal.size, 0);
        else
            splitter->SetColumnInfo(ideal.index, ideal.size, 0);
    }
    // The outer border lies outside the view on the left and top.
    outer->MoveWindow(-2, -2, width + 2, height + 2, true);
    // Outer first, since its layout sets the cells that the nested splitters then divide.
    for (const auto& splitter : splitters_) {
        if (splitter)
            splitter->RecalcLayout();
    }
}
