#include "platform/ui/CListCtrl.h"

#include "platform/ui/ColorRef.h"

#include <QPainter>
#include <QWidget>

namespace {

constexpr int kCellPadding = 4;

QRect listRect(const RECT& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

} // namespace

bool CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, QStringLiteral("SysListView32"), QString(), style | WS_CHILD, rect, parent, id);
}

int CListCtrl::InsertColumn(int column, const QString& title, int format, int width)
{
    column = std::clamp(column, 0, GetColumnCount());
    columns_.insert(columns_.begin() + column, Column{title, format, std::max(0, width)});
    for (Row& row : rows_)
        row.texts.insert(row.texts.begin() + std::min(column, int(row.texts.size())), QString());
    Invalidate(false);
    return column;
}

int CListCtrl::ColumnLeft(int column) const
{
    int left = 0;
    for (int i = 0; i < column && i < GetColumnCount(); ++i)
        left += columns_[i].width;
    return left;
}

int CListCtrl::TextFlags(int column) const
{
    const int horizontal = columns_[column].format == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    return horizontal | Qt::AlignVCenter;
}

RECT CListCtrl::GetSubItemRect(int item, int subItem) const
{
    const int left = ColumnLeft(subItem);
    const int top = kHeaderHeight + item * kRowHeight;
    const int width = subItem >= 0 && subItem < GetColumnCount() ? columns_[subItem].width : 0;
    return {left, top, left + width, top + kRowHeight};
}

int CListCtrl::InsertItem(int item, const QString& text)
{
    item = std::clamp(item, 0, GetItemCount());
    Row row;
    row.texts.resize(std::max<size_t>(1, columns_.size()));
    row.texts[0] = text;
    rows_.insert(rows_.begin() + item, std::move(row));
    Invalidate(false);
    return item;
}

void CListCtrl::DeleteAllItems()
{
    rows_.clear();
    Invalidate(false);
}

bool CListCtrl::SetItemText(int item, int subItem, const QString& text)
{
    if (item < 0 || item >= GetItemCount() || subItem < 0 || subItem >= GetColumnCount())
        return false;
    rows_[item].texts.resize(columns_.size());
    rows_[item].texts[subItem] = text;
    InvalidateRect(GetSubItemRect(item, subItem), false);
    return true;
}

QString CListCtrl::GetItemText(int item, int subItem) const
{
    if (item < 0 || item >= GetItemCount() || subItem < 0 || subItem >= int(rows_[item].texts.size()))
        return {};
    return rows_[item].texts[subItem];
}

void CListCtrl::SetCheck(int item, bool marked)
{
    if (item >= 0 && item < GetItemCount())
        rows_[item].marked = marked;
}

bool CListCtrl::GetCheck(int item) const
{
    return item >= 0 && item < GetItemCount() && rows_[item].marked;
}

void CListCtrl::SetTextBkColor(COLORREF colour)
{
    textBackground_ = colour;
    Invalidate(false);
}

std::pair<int, int> CListCtrl::SubItemHitTest(POINT point) const
{
    if (point.y < kHeaderHeight || point.x < 0)
        return {-1, -1};
    const int item = (point.y - kHeaderHeight) / kRowHeight;
    if (item >= GetItemCount())
        return {-1, -1};
    for (int column = 0; column < GetColumnCount(); ++column) {
        const RECT cell = GetSubItemRect(item, column);
        if (point.x >= cell.left && point.x < cell.right)
            return {item, column};
    }
    return {item, -1};
}

ShownText CListCtrl::CellText(int item, int subItem) const
{
    const RECT cell = GetSubItemRect(item, subItem);
    const QFont font = GetWidget() ? GetWidget()->font() : QFont();
    return TextFit::Fit(GetItemText(item, subItem), font,
        listRect(cell).adjusted(kCellPadding, 0, -kCellPadding, 0), TextFlags(subItem), false);
}

std::vector<ShownText> CListCtrl::ShownTexts() const
{
    std::vector<ShownText> shown;
    const QFont font = GetWidget() ? GetWidget()->font() : QFont();
    for (int column = 0; column < GetColumnCount(); ++column) {
        if (columns_[column].width <= 0 || columns_[column].title.trimmed().isEmpty())
            continue;
        const QRect box(
            ColumnLeft(column) + kCellPadding, 0, columns_[column].width - 2 * kCellPadding, kHeaderHeight);
        shown.push_back(TextFit::Fit(columns_[column].title, font, box, TextFlags(column), false));
    }
    for (int item = 0; item < GetItemCount(); ++item)
        for (int column = 0; column < GetColumnCount(); ++column)
            if (columns_[column].width > 0 && !GetItemText(item, column).trimmed().isEmpty())
                shown.push_back(CellText(item, column));
    return shown;
}

void CListCtrl::DrawSubItem(QPainter& dc, int item, int subItem, const RECT&)
{
    const ShownText text = CellText(item, subItem);
    dc.setFont(text.font);
    dc.setPen(Qt::black);
    dc.drawText(text.box, text.flags, text.text);
}

void CListCtrl::OnPaint(QPainter& dc)
{
    const RECT client = GetClientRect();
    dc.fillRect(listRect(client), Qt::white);
    dc.fillRect(QRect(0, 0, client.Width(), kHeaderHeight), QColor(0xF0, 0xF0, 0xF0));
    dc.setPen(QColor(0xA0, 0xA0, 0xA0));
    dc.drawLine(0, kHeaderHeight - 1, client.Width(), kHeaderHeight - 1);
    for (int column = 0; column < GetColumnCount(); ++column) {
        if (columns_[column].width <= 0)
            continue;
        const int left = ColumnLeft(column);
        dc.setPen(Qt::black);
        const QRect box(left + kCellPadding, 0, columns_[column].width - 2 * kCellPadding, kHeaderHeight);
        TextFit::Draw(dc, box, TextFlags(column), columns_[column].title, false);
        for (int item = 0; item < GetItemCount(); ++item) {
            const RECT cell = GetSubItemRect(item, column);
            dc.fillRect(listRect(cell), ColorRefToQColor(textBackground_));
            DrawSubItem(dc, item, column, cell);
        }
        dc.setPen(QColor(0xD0, 0xD0, 0xD0));
        const int right = left + columns_[column].width - 1;
        dc.drawLine(right, 0, right, client.Height());
    }
    dc.setPen(QColor(0xD0, 0xD0, 0xD0));
    for (int item = 0; item < GetItemCount(); ++item) {
        const int bottom = kHeaderHeight + (item + 1) * kRowHeight - 1;
        dc.drawLine(0, bottom, client.Width(), bottom);
    }
    dc.setPen(QColor(0x80, 0x80, 0x80));
    dc.drawRect(listRect(client).adjusted(0, 0, -1, -1));
}

void CListCtrl::OnLButtonDown(UINT, POINT point)
{
    const auto [item, subItem] = SubItemHitTest(point);
    NMITEMACTIVATE click;
    click.hdr = NMHDR{this, GetDlgCtrlID(), NM_CLICK};
    click.iItem = item;
    click.iSubItem = subItem;
    click.ptAction = point;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), LPARAM(&click));
}
