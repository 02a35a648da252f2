/*
 * Keeps the horizontal extent equal to the widest measured text. Adding can only widen it, so one
 * comparison is enough; deleting may remove the widest item, so the remaining texts are measured
 * again from zero.
 */
#include "whiteboard/shell/controls/lists/CHListBox.h"

#include <QFontMetrics>
#include <QWidget>

namespace {

constexpr int kBorderWidth = 1; // the system's border width

} // namespace

int CHListBox::ExtentOf(const QString& text) const
{
    // Without a widget the default font stands in.
    const QFontMetrics metrics(GetWidget() ? GetWidget()->font() : QFont());
    return metrics.horizontalAdvance(text) + 3 * kBorderWidth;
}

void CHListBox::UpdateExtent(const QString& text)
{
    const int width = ExtentOf(text);
    if (width <= m_nMaxExtent)
        return;
    m_nMaxExtent = width;
    SetHorizontalExtent(width);
}

int CHListBox::DeleteString(UINT index)
{
    const int remaining = CListBox::DeleteString(index);
    if (remaining < 0)
        return remaining;
    m_nMaxExtent = 0;
    for (int i = 0; i < remaining; ++i)
        m_nMaxExtent = std::max(m_nMaxExtent, ExtentOf(GetText(i)));
    SetHorizontalExtent(m_nMaxExtent);
    return remaining;
}
