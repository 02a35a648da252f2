#pragma once
// The window in the frame's main column: the views of one layout, placed as the layout's
// pane table says and kept in place when the column changes size.

#include "platform/ui/CWnd.h"
#include "whiteboard/shell/frame/SplitLayouts.h"

#include <functional>
#include <memory>
#include <vector>

class IPaneView;

class SplitLayoutWnd : public CWnd {
public:
    // Makes a view not yet created; the layout window creates it as its child.
    using ViewFactory = std::function<std::unique_ptr<IPaneView>()>;

    SplitLayoutWnd(int layout, ViewFactory factory);
    ~SplitLayoutWnd() override;

    bool Create(CWnd& parent, const RECT& rect);
    int GetLayout() const { return layout_; }
    IPaneView* GetPane(const PaneAddress& address) const;
    size_t GetPaneCount() const { return panes_.size(); }
    IPaneView* GetPaneAt(size_t index) const { return panes_[index].view.get(); }
    // The views follow the window's new size.
    void RecalcLayout();

private:
    struct Pane {
        PanePlacement placement;
        std::unique_ptr<IPaneView> view;
    };

    RECT PaneRect(const PanePlacement& placement) const;

    int layout_;
    ViewFactory factory_;
    std::vector<Pane> panes_;
};
