/*
 * Keeps a position inside a range and leaves the drawing to the application's current Qt style.
 */
#include "platform/ui/CProgressCtrl.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QWidget>
#include <algorithm>

bool CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, QStringLiteral("msctls_progress32"), QString(), style | WS_CHILD, rect, parent, id);
}

void CProgressCtrl::SetRange(int min, int max)
{
    // A max below min collapses the range: SetRange(10, 5) gives 10 to 10, and the position
    // becomes 10. This keeps min_ <= max_, which std::clamp requires here and in SetPos.
    min_ = min;
    max_ = std::max(min, max);
    pos_ = std::clamp(pos_, min_, max_);
    Invalidate(false);
}

int CProgressCtrl::SetPos(int pos)
{
    const int previous = pos_;
    pos_ = std::clamp(pos, min_, max_);
    // Setting the same position again costs no repaint.
    if (pos_ != previous)
        Invalidate(false);
    return previous;
}

void CProgressCtrl::OnPaint(QPainter& dc)
{
    const RECT client = GetClientRect();
    QStyleOptionProgressBar option;
    option.rect = QRect(0, 0, client.Width(), client.Height());
    option.minimum = min_;
    option.maximum = max_;
    option.progress = pos_;
    option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    option.textVisible = false;
    if (GetWidget())
        option.palette = GetWidget()->palette();
    QApplication::style()->drawControl(QStyle::CE_ProgressBar, &option, &dc, GetWidget());
}
