/*
 * Puts a QScrollBar inside the window's widget and translates between it and SCROLLINFO messages.
 * SBM_SETSCROLLINFO merges the masked fields into info_, limits the position and hands the result
 * to the bar through Show. The user's actions go the other way, through Notify to the parent.
 * Notify leaves info_.nPos alone, so the parent has to set the new position itself if
 * GetScrollInfo is to report it.
 */
#include "platform/ui/CScrollBar.h"

#include "platform/ui/WindowWidget.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

bool CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, QStringLiteral("ScrollBar"), QString(), style | WS_CHILD, rect, parent, id);
}

bool CScrollBar::SetScrollInfo(SCROLLINFO* info, bool redraw)
{
    return SendMessage(SBM_SETSCROLLINFO, redraw, LPARAM(info)) != 0;
}

bool CScrollBar::GetScrollInfo(SCROLLINFO* info, UINT mask)
{
    info->fMask = mask;
    return SendMessage(SBM_GETSCROLLINFO, 0, LPARAM(info)) != 0;
}

int CScrollBar::SystemThickness()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

std::unique_ptr<WindowWidget> CScrollBar::MakeWidget(QWidget* parent)
{
    auto widget = std::make_unique<WindowWidget>(*this, parent);
    // The widget owns the bar as its Qt parent; bar_ only points to it.
    bar_ = new QScrollBar(IsVertical() ? Qt::Vertical : Qt::Horizontal, widget.get());
    bar_->setFocusPolicy(Qt::NoFocus);
    widget->FillWith(bar_);
    // Qt emits actionTriggered after moving the slider but before updating value(), so the thumb
    // code reads sliderPosition().
    QObject::connect(bar_, &QAbstractSlider::actionTriggered, bar_, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return Notify(SB_LINEUP, 0);
        case QAbstractSlider::SliderSingleStepAdd:
            return Notify(SB_LINEDOWN, 0);
        case QAbstractSlider::SliderPageStepSub:
            return Notify(SB_PAGEUP, 0);
        case QAbstractSlider::SliderPageStepAdd:
            return Notify(SB_PAGEDOWN, 0);
        case QAbstractSlider::SliderMove:
            return Notify(SB_THUMBTRACK, bar_->sliderPosition());
        default:
            return;
        }
    });
    QObject::connect(bar_, &QAbstractSlider::sliderReleased, bar_,
        [this] { Notify(SB_THUMBPOSITION, bar_->sliderPosition()); });
    // Applies whatever was set before the widget existed, when Show had no bar to update.
    Show(info_);
    return widget;
}

void CScrollBar::Notify(UINT code, int position)
{
    info_.nTrackPos = position;
    // The high word holds 16 bits, so position 70000 arrives as 4464; SIF_TRACKPOS reads the
    // slider's position in full.
    if (CWnd* parent = GetParent())
        parent->SendMessage(IsVertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(WORD(code), WORD(position)),
            LPARAM(GetSafeHwnd()));
}

void CScrollBar::Show(const SCROLLINFO& info)
{
    if (!bar_)
        return;
    const QSignalBlocker quiet(bar_);
    // The last position still shows a full page: 0 to 99 with a page of 10 ends at 90. A page of 0
    // counts as 1 and ends at 99, and a page larger than the range ends at nMin.
    const int last = std::max(info.nMin, info.nMax - std::max(int(info.nPage), 1) + 1);
    bar_->setRange(info.nMin, last);
    bar_->setPageStep(std::max(int(info.nPage), 1));
    bar_->setSingleStep(std::max(1, int(info.nPage) / 10));
    bar_->setValue(info.nPos);
}

LRESULT CScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == SBM_SETSCROLLINFO && lParam) {
        const auto& in = *reinterpret_cast<const SCROLLINFO*>(lParam);
        if (in.fMask & SIF_RANGE) {
            info_.nMin = in.nMin;
            info_.nMax = std::max(in.nMin, in.nMax);
        }
        if (in.fMask & SIF_PAGE)
            info_.nPage = in.nPage;
        if (in.fMask & SIF_POS)
            info_.nPos = in.nPos;
        // The limit is applied after every set, even one without SIF_POS: at position 90 with a
        // page of 10, shrinking the range to 0 to 49 pulls the position back to 40.
        const int last = std::max(info_.nMin, info_.nMax - std::max(int(info_.nPage), 1) + 1);
        info_.nPos = std::clamp(info_.nPos, info_.nMin, last);
        Show(info_);
        return 1;
    }
    if (message == SBM_GETSCROLLINFO && lParam) {
        auto& out = *reinterpret_cast<SCROLLINFO*>(lParam);
        const UINT mask = out.fMask;
        if (mask & SIF_RANGE) {
            out.nMin = info_.nMin;
            out.nMax = info_.nMax;
        }
        if (mask & SIF_PAGE)
            out.nPage = info_.nPage;
        if (mask & SIF_POS)
            out.nPos = info_.nPos;
        if (mask & SIF_TRACKPOS)
            out.nTrackPos = bar_ ? bar_->sliderPosition() : info_.nPos;
        return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
