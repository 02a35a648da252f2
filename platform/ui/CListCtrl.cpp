/*
 * Keeps a list as two vectors, columns and rows, and redraws itself from them with Qt in a report
 * or an icon view. The rectangles from GetSubItemRect and GetItemRect serve painting, hit testing
 * and the label editor alike, so a layout change made there reaches all three. Mouse presses are
 * turned into an item and column, stored as press, divider or pending edit state, and passed to
 * the parent as WM_NOTIFY. A label edit runs from EditLabel through a child edit box to
 * EndLabelEdit, which reports the result later from the event loop.
 */
#include "platform/ui/CListCtrl.h"

#include "platform/ui/CImageList.h"
#include "platform/ui/ColorRef.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

constexpr int kCellPadding = 4;
constexpr int kDividerGrip = 3;
constexpr int kDragDistance = 4;
constexpr int kIconTop = 4;
constexpr int kLabelGap = 2;

// Goes through width and height because a RECT's right and bottom lie just outside it, whereas
// QRect counts its own right() and bottom() as inside.
QRect listRect(const RECT& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

} // namespace

// The edit box over an item's title: Enter and leaving it commit, Esc cancels; it tells the
// list once.
class CListCtrl::LabelBox : public QLineEdit {
public:
    LabelBox(CListCtrl& owner, const QString& text, QWidget* parent)
        : QLineEdit(text, parent)
        , owner_(owner)
    {
        // Qt emits editingFinished on Enter and again when focus is lost, so EndLabelEdit can be
        // called more than once for one edit; it ignores the calls that come after the first.
        QObject::connect(this, &QLineEdit::editingFinished, this, [this] { owner_.EndLabelEdit(true); });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Esc is handled before QLineEdit sees it, and nothing of the box is touched after
        // EndLabelEdit has given it up for deletion.
        if (event->key() == Qt::Key_Escape) {
            owner_.EndLabelEdit(false);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    CListCtrl& owner_;
};

bool CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, QStringLiteral("SysListView32"), QString(), style | WS_CHILD, rect, parent, id);
}

int CListCtrl::InsertColumn(int column, const QString& title, int format, int width)
{
    // An index out of range is clamped, so a large one appends. Every existing row gets an empty
    // text at the same place, which keeps the texts to the right under their own columns.
    column = std::clamp(column, 0, GetColumnCount());
    columns_.insert(columns_.begin() + column, Column{title, format, std::max(0, width)});
    for (Row& row : rows_)
        row.texts.insert(row.texts.begin() + std::min(column, int(row.texts.size())), QString());
    Invalidate(false);
    return column;
}

// Sums the widths before the column. Passing GetColumnCount() gives the width of all columns
// together, and a larger index gives the same; a negative one gives 0.
int CListCtrl::ColumnLeft(int column) const
{
    int left = 0;
    for (int i = 0; i < column && i < GetColumnCount(); ++i)
        left += columns_[i].width;
    return left;
}

// Indexes columns_ without a check, so the column must exist. That holds for CellText and the
// default DrawSubItem too, which come through here.
int CListCtrl::TextFlags(int column) const
{
    const int horizontal = columns_[column].format == LVCFMT_CENTER ? Qt::AlignHCenter
        : columns_[column].format == LVCFMT_RIGHT                   ? Qt::AlignRight
                                                                    : Qt::AlignLeft;
    return horizontal | Qt::AlignVCenter;
}

// With columns 100 and 50 wide and the default heights, item 2, sub-item 1 gives left 100, top 20
// + 2 * 20 = 60, right 150, bottom 80. A sub-item that does not exist gives a rectangle of no
// width; the item is not checked.
RECT CListCtrl::GetSubItemRect(int item, int subItem) const
{
    const int left = ColumnLeft(subItem);
    const int top = kHeaderHeight + item * rowHeight_;
    const int width = subItem >= 0 && subItem < GetColumnCount() ? columns_[subItem].width : 0;
    return {left, top, left + width, top + rowHeight_};
}

int CListCtrl::InsertItem(int item, const QString& text, int image)
{
    item = std::clamp(item, 0, GetItemCount());
    // The sorted place replaces the index passed in. The binary search relies on the rows already
    // being in case-insensitive title order, and upper_bound puts a title equal to existing ones
    // after them, so equals stay in order of insertion.
    if (GetStyle() & LVS_SORTASCENDING) {
        const auto place
            = std::upper_bound(rows_.begin(), rows_.end(), text, [](const QString& t, const Row& r) {
                  return QString::compare(t, r.texts[0], Qt::CaseInsensitive) < 0;
              });
        item = int(place - rows_.begin());
    }
    Row row;
    // At least one text even without columns, since the icon view and the sort above read texts[0]
    // unconditionally or as the title.
    row.texts.resize(std::max<size_t>(1, columns_.size()));
    row.texts[0] = text;
    row.image = image;
    rows_.insert(rows_.begin() + item, std::move(row));
    // Keeps the selection on the same row, not the same index: with item 2 selected, inserting at
    // 2 moves the selection to 3. With nothing selected, -1 is below any place and stays.
    if (selected_ >= item)
        ++selected_;
    Invalidate(false);
    return item;
}

bool CListCtrl::DeleteItem(int item)
{
    if (item < 0 || item >= GetItemCount())
        return false;
    rows_.erase(rows_.begin() + item);
    // Deleting the selected row leaves nothing selected; deleting one above it shifts the index,
    // so selected 3 becomes 2 when row 1 goes.
    if (selected_ == item)
        selected_ = -1;
    else if (selected_ > item)
        --selected_;
    // The pressed index may now mean another row, so a drag that has not been announced yet is
    // dropped.
    pressedItem_ = -1;
    Invalidate(false);
    return true;
}

void CListCtrl::DeleteAllItems()
{
    rows_.clear();
    selected_ = -1;
    pressedItem_ = -1;
    Invalidate(false);
}

void CListCtrl::SetView(int view)
{
    // Any value other than LV_VIEW_ICON gives the report view, so the rest of the code has just
    // two cases to tell apart.
    view_ = view == LV_VIEW_ICON ? LV_VIEW_ICON : LV_VIEW_DETAILS;
    Invalidate(false);
}

void CListCtrl::SetIconSpacing(int cx, int cy)
{
    // At least 1 each way, because GetItemRect divides by the spacing's width.
    iconSpacing_ = QSize(std::max(1, cx), std::max(1, cy));
    Invalidate(false);
}

void CListCtrl::SetColumnTitle(int column, const QString& title)
{
    if (column >= 0 && column < GetColumnCount()) {
        columns_[column].title = title;
        Invalidate(false);
    }
}

void CListCtrl::SetColumnWidth(int column, int width)
{
    if (column >= 0 && column < GetColumnCount()) {
        // A width of 0 hides the column: OnPaint and ShownTexts skip it, while its index and texts
        // remain.
        columns_[column].width = std::max(0, width);
        Invalidate(false);
    }
}

int CListCtrl::GetColumnWidth(int column) const
{
    return column >= 0 && column < GetColumnCount() ? columns_[column].width : 0;
}

void CListCtrl::SetItemImage(int item, int image)
{
    if (item >= 0 && item < GetItemCount()) {
        rows_[item].image = image;
        RedrawItem(item);
    }
}

int CListCtrl::GetItemImage(int item) const
{
    return item >= 0 && item < GetItemCount() ? rows_[item].image : -1;
}

void CListCtrl::SetRowHeight(int height)
{
    // Must stay above zero, as SubItemHitTest divides by it; a negative height gives back the
    // default as well.
    rowHeight_ = height > 0 ? height : kRowHeight;
    Invalidate(false);
}

void CListCtrl::SetSelectedItem(int item)
{
    // An index that does not exist clears the selection. The parent is not notified, whether the
    // change comes from the program or from a click.
    selected_ = item >= 0 && item < GetItemCount() ? item : -1;
    Invalidate(false);
}

// In the report view the icon and label codes both give the first column's cell, and the other
// codes the row across all columns. An item that does not exist gives an empty rectangle.
RECT CListCtrl::GetItemRect(int item, int code) const
{
    if (item < 0 || item >= GetItemCount())
        return {};
    if (view_ == LV_VIEW_DETAILS) {
        RECT row{0, kHeaderHeight + item * rowHeight_, ColumnLeft(GetColumnCount()),
            kHeaderHeight + (item + 1) * rowHeight_};
        if (code == LVIR_LABEL || code == LVIR_ICON)
            row.right = row.left + (GetColumnCount() > 0 ? columns_[0].width : 0);
        return row;
    }
    // Items fill the grid left to right, then down. A client width of 400 at spacing 96 holds 4
    // per row, so item 5 is in column 1 of row 1, at left 96, top 96. The lower bound of 1 keeps
    // the divisions below valid in a window narrower than one cell.
    const int perRow = std::max(1, GetClientRect().Width() / iconSpacing_.width());
    const int left = item % perRow * iconSpacing_.width();
    const int top = item / perRow * iconSpacing_.height();
    const RECT cell{left, top, left + iconSpacing_.width(), top + iconSpacing_.height()};
    // Without a created image list the layout assumes 32 by 32. In the cell at 96, 96 that puts
    // the icon at left 96 + (96 - 32) / 2 = 128, top 100, and the label from 100 + 32 + 2 = 134
    // down to the cell's bottom at 192.
    const QSize icon = images_ && images_->IsCreated() ? images_->GetImageSize() : QSize(32, 32);
    const int iconLeft = left + (iconSpacing_.width() - icon.width()) / 2;
    const RECT iconRect{iconLeft, top + kIconTop, iconLeft + icon.width(), top + kIconTop + icon.height()};
    const RECT label{left, iconRect.bottom + kLabelGap, cell.right, cell.bottom};
    switch (code) {
    case LVIR_ICON:
        return iconRect;
    case LVIR_LABEL:
        return label;
    case LVIR_SELECTBOUNDS:
        return {std::min(iconRect.left, label.left), iconRect.top, std::max(iconRect.right, label.right),
            label.bottom};
    default:
        return cell;
    }
}

// Tests the items' bounds in turn, with right and bottom excluded so that neighbours never both
// match. In the report view a point to the right of the last column misses here, whereas
// SubItemHitTest still gives its row.
int CListCtrl::HitTest(POINT point) const
{
    for (int item = GetTopIndex(); item < GetItemCount(); ++item) {
        const RECT bounds = GetItemRect(item, LVIR_BOUNDS);
        if (point.x >= bounds.left && point.x < bounds.right && point.y >= bounds.top
            && point.y < bounds.bottom)
            return item;
    }
    return -1;
}

void CListCtrl::RedrawItem(int item)
{
    if (item >= 0 && item < GetItemCount())
        InvalidateRect(GetItemRect(item, LVIR_BOUNDS), false);
}

bool CListCtrl::SetItemText(int item, int subItem, const QString& text)
{
    // The title (sub-item 0) is there in the icon view too, which has no columns.
    const int texts = std::max(1, GetColumnCount());
    if (item < 0 || item >= GetItemCount() || subItem < 0 || subItem >= texts)
        return false;
    rows_[item].texts.resize(size_t(texts));
    rows_[item].texts[subItem] = text;
    // Sub-item rectangles describe the report layout and would mark the wrong area in the icon
    // view, so there the whole window is redrawn.
    if (view_ == LV_VIEW_ICON)
        Invalidate(false);
    else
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
    // Asks for no repaint because the painting here does not read the mark. A subclass that shows
    // it in DrawSubItem needs a RedrawItem after the change.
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
    if (view_ == LV_VIEW_ICON) {
        const int item = HitTest(point);
        return {item, item < 0 ? -1 : 0};
    }
    // Header points must go before the division: it rounds towards zero, so y = 10 would give (10
    // - 20) / 20 = 0 and count as row 0. With the default heights y = 45 gives 25 / 20 = 1.
    if (point.y < kHeaderHeight || point.x < 0)
        return {-1, -1};
    const int item = (point.y - kHeaderHeight) / rowHeight_;
    if (item >= GetItemCount())
        return {-1, -1};
    for (int column = 0; column < GetColumnCount(); ++column) {
        const RECT cell = GetSubItemRect(item, column);
        if (point.x >= cell.left && point.x < cell.right)
            return {item, column};
    }
    // Past the last column the row still counts, so a click there selects it and is reported with
    // column -1.
    return {item, -1};
}

// Both DrawSubItem and ShownTexts take the cell's fitted text from here, so what is reported
// matches what the default drawing paints. IconLabel plays the same part for the icon view.
ShownText CListCtrl::CellText(int item, int subItem) const
{
    const RECT cell = GetSubItemRect(item, subItem);
    const QFont font = GetWidget() ? GetWidget()->font() : QFont();
    return TextFit::Fit(GetItemText(item, subItem), font,
        listRect(cell).adjusted(kCellPadding, 0, -kCellPadding, 0), TextFlags(subItem), false);
}

ShownText CListCtrl::IconLabel(int item) const
{
    const QFont font = GetWidget() ? GetWidget()->font() : QFont();
    return TextFit::Fit(GetItemText(item, 0), font,
        listRect(GetItemRect(item, LVIR_LABEL)).adjusted(2, 0, -2, 0),
        Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, true);
}

// Lists titles first, then cells row by row, leaving out blank texts and columns of no width. It
// does not look at the client area, so texts of rows below the window's bottom edge are included.
std::vector<ShownText> CListCtrl::ShownTexts() const
{
    std::vector<ShownText> shown;
    if (view_ == LV_VIEW_ICON) {
        for (int item = 0; item < GetItemCount(); ++item)
            if (!GetItemText(item, 0).trimmed().isEmpty())
                shown.push_back(IconLabel(item));
        return shown;
    }
    const QFont font = GetWidget() ? GetWidget()->font() : QFont();
    for (int column = 0; column < GetColumnCount(); ++column) {
        if (columns_[column].width <= 0 || columns_[column].title.trimmed().isEmpty())
            continue;
        // The same box as OnPaint gives the column title; the two must change together or the
        // reported text no longer matches the painted one.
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

// OnPaint has already filled the cell's background, and draws the first column's small picture
// after this returns, so the picture lies on top of whatever an override paints. The unused
// rectangle is the cell, passed for overrides.
void CListCtrl::DrawSubItem(QPainter& dc, int item, int subItem, const RECT&)
{
    const ShownText text = CellText(item, subItem);
    dc.setFont(text.font);
    dc.setPen(Qt::black);
    dc.drawText(text.box, text.flags, text.text);
}

void CListCtrl::PaintIcons(QPainter& dc)
{
    for (int item = 0; item < GetItemCount(); ++item) {
        const RECT iconRect = GetItemRect(item, LVIR_ICON);
        if (const QImage* image = images_ ? images_->GetImage(rows_[item].image) : nullptr)
            dc.drawImage(listRect(iconRect), *image);
        const ShownText label = IconLabel(item);
        if (item == selected_) {
            dc.setPen(QColor(0x33, 0x99, 0xFF));
            // An outline drawn by QPainter reaches one pixel beyond the rectangle's width and
            // height, so moving just the top left corner out puts the frame one pixel outside the
            // picture on all four sides.
            dc.drawRect(listRect(iconRect).adjusted(-1, -1, 0, 0));
            // Measures the text as laid out, so the highlight covers the title's own extent and
            // not the whole label area.
            const QRect used = QFontMetrics(label.font).boundingRect(label.box, label.flags, label.text);
            dc.fillRect(used.adjusted(-1, 0, 1, 0), QColor(0x33, 0x99, 0xFF));
            dc.setPen(Qt::white);
        } else {
            dc.setPen(Qt::black);
        }
        dc.setFont(label.font);
        dc.drawText(label.box, label.flags, label.text);
    }
}

void CListCtrl::OnPaint(QPainter& dc)
{
    const RECT client = GetClientRect();
    dc.fillRect(listRect(client), Qt::white);
    if (view_ == LV_VIEW_ICON) {
        PaintIcons(dc);
        return;
    }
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
        // Cells are filled column by column, so the selection and text background colours end at
        // the last column and the space beyond stays white.
        for (int item = 0; item < GetItemCount(); ++item) {
            const RECT cell = GetSubItemRect(item, column);
            dc.fillRect(listRect(cell),
                item == selected_ ? QColor(0xCC, 0xE8, 0xFF) : ColorRefToQColor(textBackground_));
            DrawSubItem(dc, item, column, cell);
            // The report view's small picture sits at the start of the row's first cell.
            if (column == 0 && images_)
                if (const QImage* image = images_->GetImage(rows_[item].image)) {
                    const int top = cell.top + (cell.Height() - image->height()) / 2;
                    const int left = columns_[0].format == LVCFMT_CENTER
                        ? cell.left + (cell.Width() - image->width()) / 2
                        : cell.left + 2;
                    dc.drawImage(left, top, *image);
                }
        }
        // Drawn after this column's cells, whose fills would cover it. The line takes the column's
        // last pixel: a column at 100 that is 50 wide has it at 149.
        dc.setPen(QColor(0xD0, 0xD0, 0xD0));
        const int right = left + columns_[column].width - 1;
        dc.drawLine(right, 0, right, client.Height());
    }
    dc.setPen(QColor(0xD0, 0xD0, 0xD0));
    // The row lines wait until all columns are filled, for the same reason, and run across the
    // full client width. With the default heights row 0 has its line at 20 + 20 - 1 = 39.
    for (int item = 0; item < GetItemCount(); ++item) {
        const int bottom = kHeaderHeight + (item + 1) * rowHeight_ - 1;
        dc.drawLine(0, bottom, client.Width(), bottom);
    }
    dc.setPen(QColor(0x80, 0x80, 0x80));
    dc.drawRect(listRect(client).adjusted(0, 0, -1, -1));
}

void CListCtrl::Notify(UINT code, int item, int subItem, POINT point)
{
    // The notice lives on the stack and the parent gets its address, so a handler must copy what
    // it wants to keep beyond the call.
    NMITEMACTIVATE notice;
    notice.hdr = NMHDR{this, GetDlgCtrlID(), code};
    notice.iItem = item;
    notice.iSubItem = subItem;
    notice.ptAction = point;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), LPARAM(&notice));
}

int CListCtrl::DividerAt(POINT point) const
{
    if (view_ != LV_VIEW_DETAILS || point.y < 0 || point.y >= kHeaderHeight)
        return -1;
    // The grip reaches 3 pixels to either side: with columns 100 and 50 wide, x from 147 to 153
    // takes hold of column 1. Where two dividers are close enough for both to match, the lower
    // column wins.
    for (int column = 0; column < GetColumnCount(); ++column)
        if (std::abs(point.x - ColumnLeft(column + 1)) <= kDividerGrip)
            return column;
    return -1;
}

bool CListCtrl::OnBeginTrack(int)
{
    return true;
}

void CListCtrl::OnColumnClick(int column)
{
    NMITEMACTIVATE notice;
    notice.hdr = NMHDR{this, GetDlgCtrlID(), LVN_COLUMNCLICK};
    notice.iSubItem = column;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), LPARAM(&notice));
}

bool CListCtrl::EditLabel(int item)
{
    QWidget* widget = GetWidget();
    // A second edit is refused while a box is open, since editor_ and editedItem_ describe a
    // single edit.
    if (!(GetStyle() & LVS_EDITLABELS) || !widget || editor_ || item < 0 || item >= GetItemCount())
        return false;
    // A local copy, so the text the notice points to stays put even if the parent changes the row
    // while answering.
    const QString title = GetItemText(item, 0);
    NMLVDISPINFO notice;
    notice.hdr = NMHDR{this, GetDlgCtrlID(), LVN_BEGINLABELEDIT};
    notice.iItem = item;
    notice.pszText = &title;
    // Without a parent there is nobody to refuse, and the edit goes ahead.
    if (CWnd* parent = GetParent(); parent && parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), LPARAM(&notice)))
        return false;
    SetSelectedItem(item);
    const RECT label = view_ == LV_VIEW_DETAILS ? GetSubItemRect(item, 0) : GetItemRect(item, LVIR_LABEL);
    editor_ = new LabelBox(*this, title, widget);
    // One line of text at the title's top, at least wide enough to type in.
    editor_->setGeometry(
        QRect(label.left, label.top, std::max(label.Width(), 60), editor_->sizeHint().height()));
    editor_->selectAll();
    editor_->show();
    editor_->setFocus();
    editedItem_ = item;
    return true;
}

QWidget* CListCtrl::LabelEditor() const
{
    return editor_;
}

void CListCtrl::EndLabelEdit(bool commit)
{
    if (!editor_)
        return;
    // The members are cleared before the box is hidden, because hiding it takes the focus away and
    // can emit editingFinished, which calls back in here; the check above then ends that second
    // call. The typed text is read first for the same reason.
    LabelBox* editor = editor_;
    const std::optional<QString> typed = commit ? std::optional<QString>(editor->text()) : std::nullopt;
    const int item = editedItem_;
    editor_ = nullptr;
    editedItem_ = -1;
    editor->hide();
    // This may be running inside the box's own key handler or signal, so it cannot be destroyed at
    // once.
    editor->deleteLater();
    // The parent hears of it after the box is gone, so that it may rebuild the list.
    QMetaObject::invokeMethod(
        GetWidget(),
        [this, item, typed] {
            NMLVDISPINFO notice;
            notice.hdr = NMHDR{this, GetDlgCtrlID(), LVN_ENDLABELEDIT};
            notice.iItem = item;
            notice.pszText = typed ? &*typed : nullptr;
            CWnd* parent = GetParent();
            // The count is checked after SendMessage because the parent may have removed rows
            // while handling it. A cancelled edit has no text to store, whatever the parent
            // answers.
            if (parent && parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), LPARAM(&notice)) && typed
                && item < GetItemCount())
                SetItemText(item, 0, *typed);
        },
        Qt::QueuedConnection);
}

LRESULT CListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // While the box is open the control claims all keys, so that a dialog asking for its key needs
    // leaves Enter and Esc to the edit.
    if (message == WM_GETDLGCODE && editor_)
        return DLGC_WANTALLKEYS;
    return CWnd::WindowProc(message, wParam, lParam);
}

void CListCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // F2 on a selected item stops here even when EditLabel refuses; with no selection it goes on
    // to the base class.
    if (key == VK_F2 && selected_ >= 0) {
        EditLabel(selected_);
        return;
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

void CListCtrl::OnLButtonDown(UINT, POINT point)
{
    if (GetStyle() & LVS_EDITLABELS) {
        const int hit = HitTest(point);
        // Compares with the selection as it was before this press, so this has to run ahead of
        // SetSelectedItem below. A first click on an item thus only selects it, and a later one
        // starts the wait.
        if (hit >= 0 && hit == selected_ && !editor_) {
            if (!pendingEdit_) {
                pendingEdit_ = new QTimer(GetWidget());
                pendingEdit_->setSingleShot(true);
                QObject::connect(
                    pendingEdit_, &QTimer::timeout, GetWidget(), [this] { EditLabel(pendingItem_); });
            }
            pendingItem_ = hit;
            // Waits for the system's double click time, so that OnLButtonDblClk can still stop the
            // timer. Starting it again restarts the wait.
            pendingEdit_->start(QApplication::doubleClickInterval());
        }
    }
    const int divider = DividerAt(point);
    // OnBeginTrack is asked just for a press on a divider; if it refuses, the following moves
    // leave the width alone.
    trackedColumn_ = divider >= 0 && OnBeginTrack(divider) ? divider : -1;
    const auto [item, subItem] = SubItemHitTest(point);
    if (view_ == LV_VIEW_DETAILS && point.y >= 0 && point.y < kHeaderHeight && divider < 0) {
        // SubItemHitTest turns header points away, so the lookup borrows the y of row 0's top edge
        // to match x to a column.
        const auto [none, column] = SubItemHitTest(POINT{point.x, kHeaderHeight});
        if (column >= 0)
            OnColumnClick(column);
    }
    if (item >= 0)
        SetSelectedItem(item);
    pressedItem_ = item;
    pressPoint_ = point;
    dragNotified_ = false;
    // Sent last, when the press state is complete: if the parent deletes the item in its handler,
    // DeleteItem resets pressedItem_ and nothing here sets it again.
    Notify(NM_CLICK, item, subItem, point);
}

void CListCtrl::OnLButtonUp(UINT, POINT)
{
    pressedItem_ = -1;
    trackedColumn_ = -1;
}

void CListCtrl::OnLButtonDblClk(UINT, POINT point)
{
    if (pendingEdit_)
        pendingEdit_->stop();
    const auto [item, subItem] = SubItemHitTest(point);
    if (item >= 0)
        SetSelectedItem(item);
    Notify(NM_DBLCLK, item, subItem, point);
}

void CListCtrl::OnMouseMove(UINT flags, POINT point)
{
    // The button may have been released where no OnLButtonUp arrived, so a move without it ends
    // both the press and the column drag.
    if (!(flags & MK_LBUTTON)) {
        pressedItem_ = -1;
        trackedColumn_ = -1;
        return;
    }
    if (trackedColumn_ >= 0) {
        // The width follows the pointer from the column's left edge: for a column starting at 100,
        // x = 180 gives 80, and anything left of 100 gives 0. Columns to the right move along, as
        // their positions are sums of widths.
        columns_[trackedColumn_].width = std::max(0, point.x - ColumnLeft(trackedColumn_));
        Invalidate(false);
        return;
    }
    // The distance is the sum of both axes, so a move of 2 across and 2 down reaches the 4 pixels
    // while 3 across alone does not.
    if (pressedItem_ >= 0 && !dragNotified_
        && std::abs(point.x - pressPoint_.x) + std::abs(point.y - pressPoint_.y) >= kDragDistance) {
        // Set before the parent is told, so moves that arrive while it handles the drag do not
        // announce it again. The point reported is where the press began, not where the pointer is
        // now.
        dragNotified_ = true;
        Notify(LVN_BEGINDRAG, pressedItem_, 0, pressPoint_);
    }
}
