/*
 * Runs an owner-drawn list box whose items are pictures, each with a value of the owner's. An
 * item's data slot points to a heap ImageListItem with the image index and that value. Messages
 * from outside go through WindowProc, which gives callers the owner's value, while the class's own
 * code uses CListBox::DefWindowProc to reach the record itself. OnChildNotify likewise hands the
 * compare and delete handlers the value in place of the record. A record belongs to its item from
 * the moment it is stored until WM_DELETEITEM frees it.
 */
#include "whiteboard/shell/controls/lists/CImageListBox.h"

#include "platform/base/TickCount.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/SystemColors.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace {

// WindowProc answers these with LB_ERR, so code in the class that needs them must go through
// DefWindowProc.
bool isStringMessage(UINT message)
{
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_GETTEXT:
    case LB_SELECTSTRING:
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return true;
    default:
        return false;
    }
}

} // namespace

CImageListBox::~CImageListBox()
{
    // While the list is still whole, so that its records go with their items.
    DestroyWindow();
}

BOOL CImageListBox::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.lpszClass = QStringLiteral("LISTBOX");
    cs.style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT | LBS_HASSTRINGS
        | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED;
    return TRUE;
}

int CImageListBox::OnCreate()
{
    const int created = CListBox::OnCreate();
    if ((GetStyle() & LBS_OWNERDRAWFIXED) && (GetStyle() & LBS_HASSTRINGS))
        SetItemHeight(0, UINT(MinimumHeight()));
    return created;
}

// Sending the message through WindowProc would return the owner's value instead of the record.
ImageListItem* CImageListBox::RecordOf(int index)
{
    const LRESULT stored = CListBox::DefWindowProc(LB_GETITEMDATA, WPARAM(index), 0);
    return stored == LB_ERR || stored == 0 ? nullptr : reinterpret_cast<ImageListItem*>(stored);
}

int CImageListBox::AddItem(int image, ULONG_PTR data)
{
    const int count = m_pImageList ? int(m_pImageList->size()) : 0;
    if (image > count)
        return -1;
    const QString empty;
    const LRESULT index = CListBox::DefWindowProc(LB_ADDSTRING, 0, LPARAM(&empty));
    if (index < 0)
        return int(index);
    auto* record = new ImageListItem{image, data};
    // The list has not taken the record when this fails, so it must be freed here.
    if (CListBox::DefWindowProc(LB_SETITEMDATA, WPARAM(index), LPARAM(record)) == LB_ERR) {
        delete record;
        return -1;
    }
    return int(index);
}

LRESULT CImageListBox::SetOwnerData(int index, ULONG_PTR data)
{
    ImageListItem* record = RecordOf(index);
    const bool fresh = !record;
    // An item without a record gets one with image -1, which DrawPicture takes as no picture.
    if (fresh)
        record = new ImageListItem{-1, 0};
    record->data = data;
    const LRESULT stored = CListBox::DefWindowProc(LB_SETITEMDATA, WPARAM(index), LPARAM(record));
    // Only a fresh record is freed; an existing one is still attached to its item.
    if (stored == LB_ERR && fresh)
        delete record;
    return stored;
}

LRESULT CImageListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (isStringMessage(message))
        return LB_ERR;
    switch (message) {
    case LB_GETITEMDATA: {
        const LRESULT stored = CListBox::WindowProc(message, wParam, lParam);
        if (stored == LB_ERR || stored == 0)
            return stored;
        return LRESULT(reinterpret_cast<ImageListItem*>(stored)->data);
    }
    case LB_SETITEMDATA:
        return SetOwnerData(int(wParam), ULONG_PTR(lParam));
    case LB_SETITEMHEIGHT:
        return CListBox::WindowProc(message, wParam, std::max<LPARAM>(lParam, MinimumHeight()));
    // Mouse moves end here and do not reach the base class.
    case WM_MOUSEMOVE:
        return 0;
    default:
        return CListBox::WindowProc(message, wParam, lParam);
    }
}

QByteArray CImageListBox::GetItemTextBlock(int index)
{
    QString text;
    CListBox::DefWindowProc(LB_GETTEXT, WPARAM(index), LPARAM(&text));
    QByteArray block = text.toLocal8Bit();
    // The terminating zero is part of the block, so its size is one more than the text's bytes.
    block.append('\0');
    return block;
}

void CImageListBox::RemoveItem(int index)
{
    DeleteString(UINT(index));
    Sleep(100);
}

UINT CImageListBox::ItemFromPoint(POINT point, BOOL& outside)
{
    return CListBox::ItemFromPoint(point, outside);
}

void CImageListBox::ActivateParent()
{
    if (CWnd* parent = GetParent())
        parent->BringWindowToTop();
}

// Paints background and picture only for a full or selection redraw; a focus change alone repaints
// just the frame, if one is asked for.
void CImageListBox::DrawPicture(const DRAWITEMSTRUCT& item, bool framed)
{
    QPainter& dc = *item.hDC;
    const RECT& r = item.rcItem;
    const bool whole = item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT);
    if (item.itemID >= 0 && whole) {
        const bool highlighted = (item.itemState & ODS_SELECTED) && !(item.itemState & ODS_DISABLED);
        dc.fillRect(QRect(r.left, r.top, r.Width(), r.Height()),
            ColorRefToQColor(GetSysColor(highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW)));
        const ImageListItem* record = reinterpret_cast<const ImageListItem*>(item.itemData);
        if (record && m_pImageList && record->image >= 0 && record->image < int(m_pImageList->size())) {
            const int height = r.Height();
            // In a row from 0 to 100 a picture 60 wide starts at 20 + 1; a picture wider than the
            // row starts at 1 instead of left of it.
            const int x = r.left + std::max(0, (int(r.right) - m_nImageWidth) / 2) + 1;
            const int y = r.top + std::max(0, (height - m_nImageHeight) / 2) + 1;
            dc.drawImage(x, y, (*m_pImageList)[size_t(record->image)]);
        }
    }
    if (!framed)
        return;
    const bool current = (item.itemState & ODS_FOCUS) || item.itemID == GetCurSel();
    // White paints over the red frame of a row that is no longer current.
    dc.setPen(current ? QColor(255, 0, 0) : QColor(255, 255, 255));
    dc.setBrush(Qt::NoBrush);
    // QPainter draws one pixel beyond the given size, so the 1 less keeps the frame within the
    // row.
    dc.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
}

BOOL CImageListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_MEASUREITEM: {
        auto measure = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        measure.itemHeight = UINT(MinimumHeight());
        measure.itemWidth = UINT(-1);
        if (GetStyle() & LBS_OWNERDRAWVARIABLE) {
            const ImageListItem* record = reinterpret_cast<const ImageListItem*>(measure.itemData);
            measure.itemData = record ? record->data : 0;
        }
        MeasureItem(&measure);
        // Only the height goes back to the caller, and never below the minimum.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight
            = std::max<UINT>(measure.itemHeight, UINT(MinimumHeight()));
        return TRUE;
    }
    case WM_COMPAREITEM: {
        auto compare = *reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
        const auto* first = reinterpret_cast<const ImageListItem*>(compare.itemData1);
        const auto* second = reinterpret_cast<const ImageListItem*>(compare.itemData2);
        compare.itemData1 = first ? first->data : 0;
        compare.itemData2 = second ? second->data : 0;
        *result = CompareItem(&compare);
        return TRUE;
    }
    case WM_DELETEITEM: {
        auto deleted = *reinterpret_cast<DELETEITEMSTRUCT*>(lParam);
        const auto* record = reinterpret_cast<const ImageListItem*>(deleted.itemData);
        deleted.itemData = record ? record->data : 0;
        // The owner's value has been copied out by now, so DeleteItem can use it after the record
        // is gone.
        delete record;
        DeleteItem(&deleted);
        return TRUE;
    }
    case WM_DRAWITEM: {
        // Here the record stays in itemData, since DrawPicture reads the image index from it.
        const DRAWITEMSTRUCT item = *reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        DrawPicture(item, true);
        return TRUE;
    }
    default:
        return CListBox::OnChildNotify(message, wParam, lParam, result);
    }
}

// Handles only drawing itself, without the frame; the other messages take the base path, so
// records are freed there as well.
BOOL CImageListBox_Sidebar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM)
        return CImageListBox::OnChildNotify(message, wParam, lParam, result);
    const DRAWITEMSTRUCT item = *reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    DrawPicture(item, false);
    return TRUE;
}
