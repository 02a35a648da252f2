/*
 * Keeps a QTabBar inside the control's WindowWidget and turns its selection changes into notices
 * to the parent. The bar exists only once MakeWidget has run, so before that the queries give
 * empty answers and the changes do nothing. InsertItem and SetCurSel raise a shared flag around
 * their calls to the bar, by which the signal handler tells the program's changes from the user's.
 */
#include "platform/ui/CTabCtrl.h"

#include "platform/ui/WindowWidget.h"

#include <QTabBar>

bool CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, QStringLiteral("SysTabControl32"), QString(), style | WS_CHILD, rect, parent, id);
}

std::unique_ptr<WindowWidget> CTabCtrl::MakeWidget(QWidget* parent)
{
    auto widget = std::make_unique<WindowWidget>(*this, parent);
    bar_ = new QTabBar(widget.get());
    bar_->setDrawBase(true);
    bar_->setExpanding(false);
    // The tabs take the control's whole height, whatever the bar measured before it had tabs.
    bar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QObject::connect(bar_, &QTabBar::currentChanged, bar_, [this](int) {
        if (choosing_)
            return;
        NMHDR notice{this, GetDlgCtrlID(), TCN_SELCHANGE};
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), LPARAM(&notice));
    });
    widget->FillWith(bar_);
    return widget;
}

int CTabCtrl::InsertItem(int item, const QString& text)
{
    if (!bar_)
        return -1;
    // Qt selects the first tab put into an empty bar and signals it, so inserting needs the flag
    // too.
    choosing_ = true;
    const int index = bar_->insertTab(item, text);
    choosing_ = false;
    return index;
}

int CTabCtrl::GetItemCount() const
{
    return bar_ ? bar_->count() : 0;
}

QString CTabCtrl::GetItemText(int item) const
{
    return bar_ ? bar_->tabText(item) : QString();
}

int CTabCtrl::GetCurSel() const
{
    return bar_ ? bar_->currentIndex() : -1;
}

int CTabCtrl::SetCurSel(int item)
{
    if (!bar_)
        return -1;
    const int previous = bar_->currentIndex();
    choosing_ = true;
    bar_->setCurrentIndex(item);
    choosing_ = false;
    return previous;
}
