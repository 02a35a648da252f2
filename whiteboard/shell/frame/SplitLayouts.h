#pragma once
// The split layouts of the main frame: which view class fills the main column, how many
// panes it has, and where each pane lies. A pane is addressed by the splitter that holds it
// (1, 2 or 3, nested inside the layout's view) and its row and column there; callers name
// panes by the frame's own column and row, which LookUpPane turns into that address.

#include <optional>
#include <span>
#include <vector>

inline constexpr int kSingleLayout = 5;

struct SplitLayoutInfo {
    int layout = 0;
    int commandId = 0; // 0 for layouts reached only by direct call
    int panes = 0;
    const char* viewClass = "";
    // Grid of the generic class, 0 x 0 for the fixed arrangements.
    int gridRows = 0;
    int gridColumns = 0;
};

// Every layout, 0..30 without 6, in layout order.
std::span<const SplitLayoutInfo> SplitLayouts();
const SplitLayoutInfo* FindSplitLayout(int layout);
// The layout a frame command switches to (586 and 587 both give the single view).
std::optional<int> LayoutOfCommand(int commandId);

struct PaneAddress {
    int splitter = 1;
    int row = 0;
    int column = 0;
    bool operator==(const PaneAddress&) const = default;
};

// The pane of frame coordinates (column, row) in the layout; the rule's branch is chosen by
// the frame's current pane (currentColumn, currentRow), which callers pass as the same values.
// The single view has no splitter: its one pane is splitter 0.
PaneAddress LookUpPane(int layout, int currentColumn, int currentRow, int column, int row);

// The panes of a layout in pane order: pane k shows page first + k and has slot number k. Each
// carries the frame coordinates (logical column and row) that reach it and its splitter cell.
struct PanePlacement {
    int column = 0;
    int row = 0;
    PaneAddress address;
};
std::vector<PanePlacement> PanePlacements(int layout);

// The splitters of a layout's view: splitter 1 fills the view, 2 and 3 fill a cell of 1.
struct SplitterPlacement {
    int splitter = 1;
    int rows = 1;
    int columns = 1;
    int inRow = -1; // the cell of splitter 1 it fills; -1 for splitter 1 itself
    int inColumn = -1;
};
std::vector<SplitterPlacement> SplitterPlacements(int layout);
// The pane indices in the order their views are created.
std::vector<int> CreationOrder(int layout);

// An ideal row height or column width of one splitter, for a view of the given client size.
// The last row and column of each splitter are not listed: they take what is left.
struct IdealSize {
    int splitter = 1;
    bool row = true;
    int index = 0;
    int size = 0;
    bool operator==(const IdealSize&) const = default;
};
std::vector<IdealSize> IdealSizes(int layout, int width, int height);

// The pane count of a layout, 0 for one that does not exist.
int PaneCount(int layout);
// Which pane (in pane order) the layout-record lookup takes for index: out of range gives the
// last pane; layout 23 counts down the columns where the pane order goes along the rows.
// -1 in the single view, which has no split panes.
int LayoutPaneOrder(int layout, int index);
// The same for the student pens' lookup, which follows the pane order in every layout.
int SplitPaneOrder(int layout, int index);
// The layout record's entry of pane k in a layout of n panes.
constexpr int PaneRecordIndex(int panes, int pane)
{
    return panes * (panes - 1) / 2 + pane;
}
// The first page of a new split view: the page browser's current page, 0 from 65535 on.
constexpr int FirstSplitPage(int currentPageIndex)
{
    return currentPageIndex >= 65535 ? 0 : currentPageIndex;
}
