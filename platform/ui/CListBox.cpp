/*
 * Carries out the Windows list box messages on a vector of items. Members such as AddString only
 * send an LB_ message, and DefWindowProc does the work, so a direct message and a member call take
 * the same path. Owner-draw steps are packed into a record and handed to OnChildNotify, which
 * calls the virtual a subclass may override. The selection is -1 or an index into the items, and
 * inserting or deleting shifts it. Painting, GetItemRect and hit testing all add up item heights
 * starting from top_, so they must agree on that order.
 */
#include "platform/ui/CListBox.h"

#include "platform/ui/ColorRef.h"
#include "platform/ui/SystemColors.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

bool CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // A subclass may change the class or style here before the window exists, or return false to
    // cancel it.
    CREATESTRUCT cs{QStringLiteral("LISTBOX"), style | WS_CHILD};
    if (!PreCreateWindow(cs))
        return false;
    return CreateEx(0, cs.lpszClass, QString(), cs.style, rect, parent, id);
}

BOOL CListBox::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

bool CListBox::IsOwnerDrawn() const
{
    return GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
}

bool CListBox::HasStrings() const
{
    // An owner-drawn list without LBS_HASSTRINGS keeps no texts: Insert stores an empty one, and
    // the item is known by its data value alone.
    return !IsOwnerDrawn() || (GetStyle() & LBS_HASSTRINGS);
}

int CListBox::FixedHeight() const
{
    // A height that was set wins; otherwise it is the font's height plus 2, or 16 while there is
    // no widget to take a font from.
    if (itemHeight_ > 0)
        return itemHeight_;
    return GetWidget() ? QFontMetrics(GetWidget()->font()).height() + 2 : 16;
}

int CListBox::AddString(const QString& text)
{
    return int(SendMessage(LB_ADDSTRING, 0, LPARAM(&text)));
}
int CListBox::InsertString(int index, const QString& text)
{
    return int(SendMessage(LB_INSERTSTRING, WPARAM(index), LPARAM(&text)));
}
int CListBox::DeleteString(UINT index)
{
    return int(SendMessage(LB_DELETESTRING, index));
}
void CListBox::ResetContent()
{
    SendMessage(LB_RESETCONTENT);
}
int CListBox::GetCount()
{
    return int(SendMessage(LB_GETCOUNT));
}
int CListBox::GetCurSel()
{
    return int(SendMessage(LB_GETCURSEL));
}
int CListBox::SetCurSel(int index)
{
    return int(SendMessage(LB_SETCURSEL, WPARAM(index)));
}
QString CListBox::GetText(int index)
{
    QString text;
    // For a bad index the default handler writes nothing, so the caller gets an empty text.
    SendMessage(LB_GETTEXT, WPARAM(index), LPARAM(&text));
    return text;
}
ULONG_PTR CListBox::GetItemData(int index)
{
    // A bad index gives LB_ERR cast to unsigned, the largest value, which looks the same as stored
    // data of that value.
    return ULONG_PTR(SendMessage(LB_GETITEMDATA, WPARAM(index)));
}
int CListBox::SetItemData(int index, ULONG_PTR data)
{
    return int(SendMessage(LB_SETITEMDATA, WPARAM(index), LPARAM(data)));
}
int CListBox::SetItemHeight(int index, UINT height)
{
    return int(SendMessage(LB_SETITEMHEIGHT, WPARAM(index), LPARAM(height)));
}
int CListBox::GetItemHeight(int index)
{
    return int(SendMessage(LB_GETITEMHEIGHT, WPARAM(index)));
}
int CListBox::GetHorizontalExtent()
{
    return int(SendMessage(LB_GETHORIZONTALEXTENT));
}
void CListBox::SetHorizontalExtent(int extent)
{
    SendMessage(LB_SETHORIZONTALEXTENT, WPARAM(extent));
}

UINT CListBox::ItemFromPoint(POINT point, BOOL& outside)
{
    // The casts to 16 signed bits let negative coordinates survive the packing. In the answer the
    // low word is the index and the high word is nonzero outside the items.
    const LRESULT answer = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(int16_t(point.x), int16_t(point.y)));
    outside = HIWORD(DWORD(answer)) != 0;
    return LOWORD(DWORD(answer));
}

RECT CListBox::GetItemRect(int index) const
{
    const int width = GetClientRect().Width();
    int top = 0;
    // With top_ at 0 and heights 16, 16 and 20, item 2 spans 32 to 52. An item above top_ or past
    // the end gets an empty rectangle.
    for (int i = top_; i < int(items_.size()); ++i) {
        const int height = items_[size_t(i)].height;
        if (i == index)
            return {0, top, width, top + height};
        top += height;
    }
    return {};
}

// Finds the first item that sorts after the new one, so equals keep their order of arrival: "b"
// added to a, b, c lands at 2. This relies on the items being in order already.
int CListBox::SortedPosition(const QString& text)
{
    int position = 0;
    for (; position < int(items_.size()); ++position) {
        if (HasStrings()) {
            if (QString::compare(text, items_[size_t(position)].text, Qt::CaseInsensitive) < 0)
                break;
            continue;
        }
        // Without texts the subclass decides, a negative answer placing the new item before this
        // one. The first ID is -1 because the new item has no index yet.
        COMPAREITEMSTRUCT compare{IsOwnerDrawn() ? ODT_LISTBOX : 0, GetDlgCtrlID(), this, UINT(-1), 0,
            UINT(position), items_[size_t(position)].data};
        LRESULT order = 0;
        OnChildNotify(WM_COMPAREITEM, 0, LPARAM(&compare), &order);
        if (order < 0)
            break;
    }
    return position;
}

int CListBox::Measure(int index)
{
    if (!(GetStyle() & LBS_OWNERDRAWVARIABLE))
        return FixedHeight();
    // The record starts with the fixed height, so a MeasureItem that changes nothing still yields
    // a usable one.
    MEASUREITEMSTRUCT measure{ODT_LISTBOX, GetDlgCtrlID(), UINT(index), UINT(GetClientRect().Width()),
        UINT(FixedHeight()), items_[size_t(index)].data};
    LRESULT ignored = 0;
    OnChildNotify(WM_MEASUREITEM, 0, LPARAM(&measure), &ignored);
    return int(measure.itemHeight);
}

LRESULT CListBox::Insert(int index, const QString& text)
{
    // Any index out of range appends, which is how LB_ADDSTRING uses -1 for unsorted lists.
    if (index < 0 || index > int(items_.size()))
        index = int(items_.size());
    // The item goes in before it is measured, because Measure reads its record from the vector.
    // Its data is still 0 at that point, since LB_SETITEMDATA can only follow.
    items_.insert(items_.begin() + index, Item{HasStrings() ? text : QString(), 0, 0});
    items_[size_t(index)].height = Measure(index);
    // Keeps the same item selected: with 2 selected, inserting at 1 moves the selection to 3,
    // while inserting at 3 leaves it.
    if (current_ >= index)
        ++current_;
    Invalidate(false);
    return index;
}

// Call this while the item is still in the vector, since the notice carries its data, which the
// subclass may need to release what it refers to.
void CListBox::NotifyDelete(int index)
{
    if (!IsOwnerDrawn())
        return;
    DELETEITEMSTRUCT deleted{ODT_LISTBOX, GetDlgCtrlID(), UINT(index), this, items_[size_t(index)].data};
    LRESULT ignored = 0;
    OnChildNotify(WM_DELETEITEM, 0, LPARAM(&deleted), &ignored);
}

LRESULT CListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Read as an index for every message, but it has meaning only in the cases that use it. A -1
    // sent as WPARAM comes back as -1 here.
    const int index = int(wParam);
    const bool valid = index >= 0 && index < int(items_.size());
    switch (message) {
    case LB_ADDSTRING: {
        const QString text = lParam ? *reinterpret_cast<const QString*>(lParam) : QString();
        return Insert((GetStyle() & LBS_SORT) ? SortedPosition(text) : -1, text);
    }
    case LB_INSERTSTRING:
        return Insert(index, lParam ? *reinterpret_cast<const QString*>(lParam) : QString());
    case LB_DELETESTRING:
        if (!valid)
            return LB_ERR;
        NotifyDelete(index);
        items_.erase(items_.begin() + index);
        // Deleting the selected item leaves nothing selected; deleting one before it moves the
        // selection down, from 3 to 2 for example.
        if (current_ == index)
            current_ = -1;
        else if (current_ > index)
            --current_;
        Invalidate(false);
        return LRESULT(items_.size());
    case LB_RESETCONTENT:
        // All notices go out before the items are cleared, so each index and data value still
        // matches.
        for (int i = 0; i < int(items_.size()); ++i)
            NotifyDelete(i);
        items_.clear();
        current_ = -1;
        top_ = 0;
        Invalidate(false);
        return 0;
    case LB_GETCOUNT:
        return LRESULT(items_.size());
    case LB_GETCURSEL:
        return current_;
    case LB_SETCURSEL:
        // A bad index, -1 included, clears the selection and answers LB_ERR. No LBN_SELCHANGE is
        // sent from here; that comes from a click.
        current_ = valid ? index : -1;
        Invalidate(false);
        return valid ? index : LB_ERR;
    case LB_GETTEXT:
        if (!valid)
            return LB_ERR;
        if (lParam)
            *reinterpret_cast<QString*>(lParam) = items_[size_t(index)].text;
        return items_[size_t(index)].text.size();
    case LB_GETTEXTLEN:
        return valid ? LRESULT(items_[size_t(index)].text.size()) : LB_ERR;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
        const QString text = lParam ? *reinterpret_cast<const QString*>(lParam) : QString();
        const int count = int(items_.size());
        // With three items, a start of -1 tries 0, 1, 2 and a start of 1 tries 2, 0, 1, so the
        // start item comes last. An empty list skips the loop and with it the division by zero.
        for (int step = 1; step <= count; ++step) {
            const int i = (index + step + count) % count; // from the item after the start, wrapping
            const QString& item = items_[size_t(i)].text;
            const bool match = message == LB_FINDSTRINGEXACT ? item.compare(text, Qt::CaseInsensitive) == 0
                                                             : item.startsWith(text, Qt::CaseInsensitive);
            if (match) {
                if (message == LB_SELECTSTRING)
                    SetCurSel(i);
                return i;
            }
        }
        return LB_ERR;
    }
    case LB_GETITEMDATA:
        return valid ? LRESULT(items_[size_t(index)].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!valid)
            return LB_ERR;
        items_[size_t(index)].data = ULONG_PTR(lParam);
        return 1;
    case LB_SETITEMHEIGHT:
        // With variable heights one item changes. Otherwise the index is ignored and the height
        // goes to every item, and through FixedHeight to those added later.
        if (GetStyle() & LBS_OWNERDRAWVARIABLE) {
            if (!valid)
                return LB_ERR;
            items_[size_t(index)].height = int(lParam);
        } else {
            itemHeight_ = int(lParam);
            for (Item& item : items_)
                item.height = itemHeight_;
        }
        Invalidate(false);
        return 0;
    case LB_GETITEMHEIGHT:
        if (GetStyle() & LBS_OWNERDRAWVARIABLE)
            return valid ? items_[size_t(index)].height : LB_ERR;
        return FixedHeight();
    case LB_GETHORIZONTALEXTENT:
        return extent_;
    case LB_SETHORIZONTALEXTENT:
        extent_ = index;
        return 0;
    case LB_ITEMFROMPOINT: {
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        int top = 0;
        for (int i = top_; i < int(items_.size()); ++i) {
            // This is the item's bottom edge: with heights 16 and 16, y = 20 is past 16 but above
            // 32, so item 1 is hit. A negative y stops at the first item shown, marked as outside.
            top += items_[size_t(i)].height;
            if (point.y < top)
                return MAKELONG(WORD(i), point.x < 0 || point.y < 0 ? 1 : 0);
        }
        // Below the last item the answer is still the last index, or 0 for an empty list, with the
        // outside mark set.
        return MAKELONG(WORD(items_.empty() ? 0 : items_.size() - 1), 1);
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMPAREITEM:
        *result = CompareItem(reinterpret_cast<COMPAREITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DELETEITEM:
        DeleteItem(reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        return FALSE;
    }
}

void CListBox::DrawItem(DRAWITEMSTRUCT* item)
{
    QPainter& dc = *item->hDC;
    const QRect area(item->rcItem.left, item->rcItem.top, item->rcItem.Width(), item->rcItem.Height());
    const bool selected = item->itemState & ODS_SELECTED;
    dc.fillRect(area, ColorRefToQColor(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW)));
    dc.setPen(ColorRefToQColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT)));
    // An ID outside the list gets its background painted but no text.
    if (item->itemID >= 0 && item->itemID < int(items_.size()))
        dc.drawText(
            area.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, items_[size_t(item->itemID)].text);
}

// Leaves the height that Measure put into the record.
void CListBox::MeasureItem(MEASUREITEMSTRUCT*) { }

// Zero counts as equal, so without an override a sorted list without texts keeps the order of
// insertion.
int CListBox::CompareItem(COMPAREITEMSTRUCT*)
{
    return 0;
}

void CListBox::DeleteItem(DELETEITEMSTRUCT*) { }

void CListBox::OnPaint(QPainter& dc)
{
    const RECT client = GetClientRect();
    dc.fillRect(QRect(0, 0, client.Width(), client.Height()), ColorRefToQColor(GetSysColor(COLOR_WINDOW)));
    const bool focused = GetWidget() && GetWidget()->hasFocus();
    for (int i = top_; i < int(items_.size()); ++i) {
        DRAWITEMSTRUCT item;
        item.CtlID = GetDlgCtrlID();
        item.itemID = i;
        item.itemAction = ODA_DRAWENTIRE;
        item.rcItem = GetItemRect(i);
        // Stops at the first item that starts below the window; one that is only partly visible is
        // still drawn.
        if (item.rcItem.top >= client.bottom)
            break;
        item.hDC = &dc;
        item.hwndItem = this;
        item.itemData = items_[size_t(i)].data;
        if (i == current_)
            item.itemState |= ODS_SELECTED | (focused ? ODS_FOCUS : 0);
        if (!IsWindowEnabled())
            item.itemState |= ODS_DISABLED;
        // Whatever pen, brush or font DrawItem sets is undone before the next item.
        dc.save();
        if (IsOwnerDrawn()) {
            LRESULT ignored = 0;
            OnChildNotify(WM_DRAWITEM, 0, LPARAM(&item), &ignored);
        } else {
            DrawItem(&item);
        }
        dc.restore();
    }
}

void CListBox::OnLButtonDown(UINT, POINT point)
{
    if (GetWidget())
        GetWidget()->setFocus();
    BOOL outside = FALSE;
    const UINT index = ItemFromPoint(point, outside);
    // A click on the selected item or beyond the items changes nothing and sends nothing, so
    // LBN_SELCHANGE from here follows a click on a different item.
    if (outside || int(index) >= int(items_.size()) || int(index) == current_)
        return;
    // Selected before the notice, so a parent asking for the selection in its handler is given the
    // new one.
    SetCurSel(int(index));
    if ((GetStyle() & LBS_NOTIFY) && GetParent())
        GetParent()->SendMessage(
            WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID()), WORD(LBN_SELCHANGE)), LPARAM(GetSafeHwnd()));
}

void CListBox::OnDestroy()
{
    // The notices go out here because a base class destructor could no longer reach an overridden
    // DeleteItem. Clearing the items afterwards keeps a second call from reporting them again.
    for (int i = 0; i < int(items_.size()); ++i)
        NotifyDelete(i);
    items_.clear();
}
