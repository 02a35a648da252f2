#include "whiteboard/shell/frame/SplitLayoutWnd.h"

#include "whiteboard/shell/frame/PaneView.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

// One pixel between panes, as the splitter bars of the client area.
constexpr int kBar = 1;

class ResizeWatcher : public QObject {
public:
    ResizeWatcher(SplitLayoutWnd& owner, QObject* parent)
        : QObject(parent)
        , owner_(owner)
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            owner_.RecalcLayout();
        return false;
    }

private:
    SplitLayoutWnd& owner_;
};

} // namespace

SplitLayoutWnd::SplitLayoutWnd(int layout, ViewFactory factory)
    : layout_(layout)
    , factory_(std::move(factory))
{
}

SplitLayoutWnd::~SplitLayoutWnd()
{
    for (Pane& pane : panes_)
        pane.view->GetWindow().DestroyWindow();
    DestroyWindow();
}

bool SplitLayoutWnd::Create(CWnd& parent, const RECT& rect)
{
    if (!CreateEx(0, QString(), QString(), WS_CHILD | WS_VISIBLE, rect, &parent, 0))
        return false;
    for (const PanePlacement& placement : PanePlacements(layout_)) {
        std::unique_ptr<IPaneView> view = factory_();
        if (!view->CreatePane(*this, PaneRect(placement)))
            return false;
        panes_.push_back({placement, std::move(view)});
    }
    GetWidget()->installEventFilter(new ResizeWatcher(*this, GetWidget()));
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

RECT SplitLayoutWnd::PaneRect(const PanePlacement& p) const
{
    const RECT client = GetClientRect();
    const int width = client.Width();
    const int height = client.Height();
    const int left = p.left * width / 60;
    const int top = p.top * height / 60;
    const int right = (p.left + p.width) * width / 60 - (p.left + p.width < 60 ? kBar : 0);
    const int bottom = (p.top + p.height) * height / 60 - (p.top + p.height < 60 ? kBar : 0);
    return {left, top, right, bottom};
}

void SplitLayoutWnd::RecalcLayout()
{
    for (const Pane& pane : panes_)
        pane.view->GetWindow().MoveWindow(PaneRect(pane.placement));
}
