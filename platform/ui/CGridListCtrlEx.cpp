/*
 * Adds cell editing and row check boxes to the list control. A left click closes any open field,
 * lets the base list handle the click, and then either toggles a check box or opens a field where
 * the column's trait allows it. The open field and its cell's row and column belong together:
 * EditCell sets them and EndEdit clears them. Enter, Esc and loss of focus all lead to EndEdit,
 * which stores the text if asked, tells the parent and keeps the closed field alive for a moment
 * longer.
 */
#include "platform/ui/CGridListCtrlEx.h"

#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowWidget.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>

// The in-place field: Enter takes its text, Esc drops it, and so does the list when the field
// loses the focus (taking the text).
class CGridListCtrlEx::Editor : public CEdit {
public:
    explicit Editor(CGridListCtrlEx& list)
        : list_(list)
    {
    }
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
            // EndEdit moves this object into retired_ rather than destroying it, so it is still
            // alive for the return below.
            list_.EndEdit(msg->wParam == VK_RETURN);
            return TRUE;
        }
        return CEdit::PreTranslateMessage(msg);
    }
    // Call this after Create, as it needs the widget. The filter goes on the focus proxy, the
    // widget that really receives the focus, and is that field's child, so both go together.
    void WatchFocus()
    {
        class FocusWatch : public QObject {
        public:
            FocusWatch(CGridListCtrlEx& list, Editor& editor, QObject* parent)
                : QObject(parent)
                , list_(list)
                , editor_(editor)
            {
            }

        protected:
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                // A field already closed ends nothing.
                if (event->type() == QEvent::FocusOut && list_.ActiveEditor() == &editor_)
                    list_.EndEdit(true);
                return QObject::eventFilter(watched, event);
            }

        private:
            CGridListCtrlEx& list_;
            Editor& editor_;
        };
        if (QWidget* field = GetWidget() ? GetWidget()->focusProxy() : nullptr)
            field->installEventFilter(new FocusWatch(list_, *this, field));
    }

private:
    CGridListCtrlEx& list_;
};

CGridListCtrlEx::CGridListCtrlEx() = default;

CGridListCtrlEx::~CGridListCtrlEx() = default;

CEdit* CGridListCtrlEx::ActiveEditor() const
{
    return editor_.get();
}

int CGridListCtrlEx::InsertColumnTrait(int column, const QString& heading, int format, int width, int subItem,
    std::unique_ptr<CGridColumnTrait> trait)
{
    const int index = InsertColumn(column, heading, format, width);
    if (index < 0)
        return index;
    // Traits are found by sub-item, not by insertion order. Sub-item 3 in an empty vector makes
    // four slots and leaves 0 to 2 null, which EditCell treats as not editable.
    const size_t at = size_t(subItem >= 0 ? subItem : index);
    if (traits_.size() <= at)
        traits_.resize(at + 1);
    traits_[at] = trait ? std::move(trait) : std::make_unique<CGridColumnTraitText>();
    return index;
}

RECT CGridListCtrlEx::CheckBoxRect(int item) const
{
    const RECT cell = GetSubItemRect(item, 0);
    // The box is centred in the row: in a cell 20 high it starts (20 - 13) / 2 = 3 below the top.
    const int top = int(cell.top + (cell.bottom - cell.top - kCheckBoxSize) / 2);
    return RECT{cell.left + 3, top, cell.left + 3 + kCheckBoxSize, top + kCheckBoxSize};
}

int CGridListCtrlEx::HitTest(POINT point, UINT* flags) const
{
    const auto [item, subItem] = SubItemHitTest(point);
    UINT where = item < 0 ? LVHT_NOWHERE : LVHT_ONITEMLABEL;
    if (item >= 0 && subItem == 0 && (extendedStyles_ & LVS_EX_CHECKBOXES)) {
        const RECT box = CheckBoxRect(item);
        if (point.x >= box.left && point.x < box.right && point.y >= box.top && point.y < box.bottom)
            where = LVHT_ONITEMSTATEICON;
    }
    if (flags)
        *flags = where;
    return item;
}

void CGridListCtrlEx::SetCheckNotified(int item, bool marked)
{
    // Setting the state a row already has sends nothing, so LVN_ITEMCHANGED stands for a real
    // change.
    if (GetCheck(item) == marked)
        return;
    SetCheck(item, marked);
    RedrawItem(item);
    if (CWnd* parent = GetParent()) {
        // The record lives on the stack, so the parent must not keep the pointer after its handler
        // returns.
        NMITEMACTIVATE notice;
        notice.hdr = NMHDR{this, GetDlgCtrlID(), LVN_ITEMCHANGED};
        notice.iItem = item;
        notice.iSubItem = 0;
        parent->SendMessage(WM_NOTIFY, WPARAM(GetDlgCtrlID()), LPARAM(&notice));
    }
}

void CGridListCtrlEx::OnLButtonDown(UINT flags, POINT point)
{
    // Done before the hit test, because the parent may change the rows when it hears
    // LVN_ENDLABELEDIT.
    EndEdit(true);
    UINT where = 0;
    const int item = HitTest(point, &where);
    const auto [row, subItem] = SubItemHitTest(point);
    // The parent hears of the click first.
    CListCtrl::OnLButtonDown(flags, point);
    // Checked after the base call, since the parent may have removed rows while handling the
    // click.
    if (item < 0 || item >= GetItemCount())
        return;
    if (where == LVHT_ONITEMSTATEICON) {
        // The tick is read only now, so the toggle starts from whatever state the parent left.
        SetCheckNotified(item, !GetCheck(item));
        return;
    }
    if (row == item)
        EditCell(item, subItem);
}

bool CGridListCtrlEx::EditCell(int item, int subItem)
{
    if (item < 0 || item >= GetItemCount() || subItem < 0 || size_t(subItem) >= traits_.size()
        || !traits_[size_t(subItem)] || !traits_[size_t(subItem)]->Editable())
        return false;
    // Another cell's open field is stored first; overwriting editor_ directly would lose its text.
    EndEdit(true);
    editor_ = std::make_unique<Editor>(*this);
    const RECT cell = GetSubItemRect(item, subItem);
    // The field sits one pixel inside the cell on each side: a cell 80 by 20 gets a field 78 by
    // 18.
    if (!editor_->Create(ES_AUTOHSCROLL | WS_VISIBLE,
            RECT{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1}, this, kEditorId)) {
        editor_.reset();
        return false;
    }
    editItem_ = item;
    editSubItem_ = subItem;
    editor_->SetWindowText(GetItemText(item, subItem));
    // Selecting everything lets the first typed key replace the old text.
    editor_->SetSel(0, -1);
    editor_->WatchFocus();
    editor_->SetFocus();
    return true;
}

void CGridListCtrlEx::EndEdit(bool commit)
{
    if (!editor_)
        return;
    // Taken out first: the field's focus loss while it goes must not end it twice.
    std::unique_ptr<Editor> editor = std::move(editor_);
    const QString text = editor->GetWindowText();
    // The row may have been deleted while the field was open; its text is then dropped without a
    // notice.
    if (commit && editItem_ >= 0 && editItem_ < GetItemCount()) {
        // Stored before the notice, so a parent that reads the cell in its handler gets the new
        // text.
        SetItemText(editItem_, editSubItem_, text);
        if (CWnd* parent = GetParent()) {
            NMITEMACTIVATE notice;
            notice.hdr = NMHDR{this, GetDlgCtrlID(), LVN_ENDLABELEDIT};
            notice.iItem = editItem_;
            notice.iSubItem = editSubItem_;
            parent->SendMessage(WM_NOTIFY, WPARAM(GetDlgCtrlID()), LPARAM(&notice));
        }
    }
    editItem_ = editSubItem_ = -1;
    editor->ShowWindow(SW_HIDE);
    // The field may be ending inside its own key or focus handling: it goes once that is over.
    retired_ = std::move(editor);
    // A zero timer fires once control is back in the event loop. With the widget as its context it
    // is cancelled if the widget dies first, so the lambda cannot reach a destroyed list that way.
    if (QWidget* widget = GetWidget())
        QTimer::singleShot(0, widget, [this] { retired_.reset(); });
}

void CGridListCtrlEx::DrawSubItem(QPainter& dc, int item, int subItem, const RECT& rect)
{
    if (subItem != 0 || !(extendedStyles_ & LVS_EX_CHECKBOXES)) {
        CListCtrl::DrawSubItem(dc, item, subItem, rect);
        return;
    }
    const RECT box = CheckBoxRect(item);
    // A one-pixel outline covers one pixel more than the rectangle's size, so 12 draws the full 13
    // that CheckBoxRect reports.
    const QRect square(int(box.left), int(box.top), kCheckBoxSize - 1, kCheckBoxSize - 1);
    dc.setPen(QColor(0x60, 0x60, 0x60));
    dc.setBrush(Qt::white);
    dc.drawRect(square);
    if (GetCheck(item)) {
        dc.setPen(QPen(Qt::black, 2));
        // The two strokes meet at the bottom: with the square at 0,0 they run (3,5) to (5,8) to
        // (9,3).
        dc.drawLine(square.left() + 3, square.center().y(), square.center().x(), square.bottom() - 3);
        dc.drawLine(square.center().x(), square.bottom() - 3, square.right() - 2, square.top() + 3);
    }
    // Clears the white brush, which would otherwise fill shapes drawn later with the same painter.
    dc.setBrush(Qt::NoBrush);
}
