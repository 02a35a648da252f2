#pragma once
// The split view in the frame's layout column: the window named by its layout's view class
// (CRightPane1Vert_HorizSplitterView and the sixteen fixed arrangements), which nests up to
// three splitters, creates a view in every pane, shows consecutive pages from the first one on
// and keeps the panes in the layout's proportions when it is resized. The single view
// (layout 5) is one view filling the window.

#include "platform/ui/CSplitterWnd.h"
#include "platform/ui/CWnd.h"
#include "whiteboard/shell/frame/SplitLayouts.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class IPaneView;

class SplitLayoutWnd : public CWnd {
public:
    // Makes a view not yet created; the split view creates it in its cell.
    using ViewFactory = std::function<std::unique_ptr<IPaneView>()>;

    SplitLayoutWnd(int layout, ViewFactory factory);
    ~SplitLayoutWnd() override;

    // Created in the frame's splitter cell (id) at rect; pane k shows page firstPage + k.
    // False when the window itself cannot be made; a splitter that cannot be made leaves the
    // view with fewer panes.
    bool Create(CWnd& parent, const RECT& rect, UINT id, int firstPage);
    int GetLayout() const { return layout_; }
    IPaneView* GetPane(const PaneAddress& address) const;
    // Panes in pane order.
    size_t GetPaneCount() const { return panes_.size(); }
    IPaneView* GetPaneAt(size_t index) const { return panes_[index].view.get(); }
    CSplitterWnd* GetSplitter(int splitter) const;
    // The ideal sizes for the client size, then the splitters laid out again.
    void RecalcLayout();

private:
    struct Pane {
        PanePlacement placement;
        std::unique_ptr<IPaneView> view;
    };

    bool CreateSplitters();

    int layout_;
    ViewFactory factory_;
    std::array<std::unique_ptr<CSplitterWnd>, 3> splitters_;
    std::vector<Pane> panes_;
};
