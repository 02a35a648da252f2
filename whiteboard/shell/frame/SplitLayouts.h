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

// Where a pane lies inside the main column, in 60ths of its width and height.
struct PanePlacement {
    int column = 0; // the frame coordinates that reach it
    int row = 0;
    PaneAddress address;
    int left = 0;
    int top = 0;
    int width = 60;
    int height = 60;
};
std::vector<PanePlacement> PanePlacements(int layout);
