/*
 * Divides the client area into rows and columns, places the child windows in the cells and paints
 * the bars between them. A resize or a bar drag leads to RecalcLayout, where Lay gives each track
 * its current size and Offset turns sizes into coordinates. Painting and hit testing use the same
 * sizes and offsets, so a bar is grabbed where it was drawn. SetRowInfo and SetColumnInfo only
 * record wishes, which take effect at the next RecalcLayout.
 */
#include "platform/ui/CSplitterWnd.h"

#include "platform/ui/ResizeWatch.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace {

QRect toQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

} // namespace

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd()
{
    // Destroyed in the destructor's body, while the tracks still exist and this class's overrides
    // still apply.
    DestroyWindow();
}

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int columns, DWORD style, UINT id)
{
    // Ids advance by 16 per row, so a column 16 in row 0 would share 0xE910 with row 1, column 0.
    // The limits keep every cell's id distinct, from 0xE900 to 0xE9FF.
    if (!parent || rows < 1 || columns < 1 || rows > 16 || columns > 16)
        return FALSE;
    rows_.assign(size_t(rows), Track{});
    columns_.assign(size_t(columns), Track{});
    const RECT area = parent->GetClientRect();
    return CreateEx(0, QStringLiteral("CSplitterWnd"), QString(), style | WS_CHILD, area, parent, id);
}

int CSplitterWnd::OnCreate()
{
    // A resized splitter lays out its panes again.
    WatchResize(GetWidget(), [this] { RecalcLayout(); });
    // Without tracking Qt sends moves only while a button is down, and the sizing cursor would not
    // appear on hovering.
    GetWidget()->setMouseTracking(true);
    return 0;
}

CWnd* CSplitterWnd::GetPane(int row, int column) const
{
    // The range check also stops an outside column from reaching another row's pane through its
    // id.
    if (row < 0 || column < 0 || row >= GetRowCount() || column >= GetColumnCount())
        return nullptr;
    return GetDlgItem(IdFromRowCol(row, column));
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum)
{
    if (row < 0 || row >= GetRowCount())
        return;
    rows_[size_t(row)].ideal = std::max(ideal, 0);
    rows_[size_t(row)].minimum = std::max(minimum, 0);
}

void CSplitterWnd::SetColumnInfo(int column, int ideal, int minimum)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    columns_[size_t(column)].ideal = std::max(ideal, 0);
    columns_[size_t(column)].minimum = std::max(minimum, 0);
}

void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const
{
    // An index out of range answers zeros for both values.
    current = minimum = 0;
    if (row >= 0 && row < GetRowCount()) {
        current = rows_[size_t(row)].current;
        minimum = rows_[size_t(row)].minimum;
    }
}

void CSplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const
{
    current = minimum = 0;
    if (column >= 0 && column < GetColumnCount()) {
        current = columns_[size_t(column)].current;
        minimum = columns_[size_t(column)].minimum;
    }
}

RECT CSplitterWnd::Inside() const
{
    RECT r = GetClientRect();
    r.left += m_cxBorder;
    r.top += m_cyBorder;
    // A client smaller than its borders gives an empty rectangle, not one of negative size.
    r.right = std::max(r.left, r.right - m_cxBorder);
    r.bottom = std::max(r.top, r.bottom - m_cyBorder);
    return r;
}

// Hands out space from first to last. With 300 pixels, bars of 7 and ideals of 100 and 120 before
// the last track, the sizes are 100, 120 and 300 - 107 - 127 = 66. The last track ignores its own
// ideal and minimum.
void CSplitterWnd::Lay(std::vector<Track>& tracks, int space, int bar)
{
    int left = space;
    for (size_t i = 0; i < tracks.size(); ++i) {
        Track& track = tracks[i];
        if (i + 1 == tracks.size()) {
            track.current = std::max(left, 0);
            break;
        }
        track.current = std::clamp(track.ideal, 0, std::max(left, 0));
        // A track squeezed below its minimum gives its room to the next.
        if (track.current < track.minimum)
            track.current = 0;
        // This can go below zero when the bars alone do not fit; the clamps above then give the
        // remaining tracks 0.
        left -= track.current + bar;
    }
}

int CSplitterWnd::Offset(const std::vector<Track>& tracks, int index, int start, int bar)
{
    int at = start;
    // Each earlier track counts with the bar after it: from a start of 2, sizes 100 and 120 with
    // bars of 7 put track 2 at 236.
    for (int i = 0; i < index; ++i)
        at += tracks[size_t(i)].current + bar;
    return at;
}

void CSplitterWnd::RecalcLayout()
{
    if (!GetWidget() || rows_.empty())
        return;
    const RECT inside = Inside();
    Lay(rows_, inside.bottom - inside.top, m_cySplitter);
    Lay(columns_, inside.right - inside.left, m_cxSplitter);
    for (int r = 0; r < GetRowCount(); ++r) {
        for (int c = 0; c < GetColumnCount(); ++c) {
            CWnd* pane = GetPane(r, c);
            if (!pane)
                continue;
            const int x = Offset(columns_, c, inside.left, m_cxSplitter);
            const int y = Offset(rows_, r, inside.top, m_cySplitter);
            pane->MoveWindow(x, y, columns_[size_t(c)].current, rows_[size_t(r)].current, true);
        }
    }
    // The bars belong to this window and not to the panes, so moving the panes does not redraw
    // them.
    Invalidate();
}

void CSplitterWnd::OnDrawSplitter(QPainter* dc, ESplitType type, const RECT& rect)
{
    if (!dc)
        return;
    const QRect r = toQRect(rect);
    if (type == splitBorder) {
        dc->fillRect(r, QColor(0xF0, 0xF0, 0xF0));
        return;
    }
    // A raised bar: face, a light edge before it and a shadow after it.
    dc->fillRect(r, QColor(0xF0, 0xF0, 0xF0));
    dc->setPen(QColor(0xFF, 0xFF, 0xFF));
    // The longer side decides the direction: a wide bar is lit along its top and shaded along its
    // bottom, a tall one along its left and right.
    dc->drawLine(r.topLeft(), r.width() >= r.height() ? r.topRight() : r.bottomLeft());
    dc->setPen(QColor(0xA0, 0xA0, 0xA0));
    dc->drawLine(r.width() >= r.height() ? r.bottomLeft() : r.topRight(), r.bottomRight());
}

BOOL CSplitterWnd::OnEraseBkgnd(QPainter&)
{
    // OnPaint begins by filling the whole client area, so no separate erase is needed.
    return TRUE;
}

void CSplitterWnd::OnPaint(QPainter& dc)
{
    OnDrawSplitter(&dc, splitBorder, GetClientRect());
    const RECT inside = Inside();
    for (int r = 0; r + 1 < GetRowCount(); ++r) {
        // Bar r starts where track r ends, so the last row has none. The column bars come
        // afterwards and cover the row bars where they cross.
        const int y = Offset(rows_, r, inside.top, m_cySplitter) + rows_[size_t(r)].current;
        OnDrawSplitter(&dc, splitBar, RECT{inside.left, y, inside.right, y + m_cySplitter});
    }
    for (int c = 0; c + 1 < GetColumnCount(); ++c) {
        const int x = Offset(columns_, c, inside.left, m_cxSplitter) + columns_[size_t(c)].current;
        OnDrawSplitter(&dc, splitBar, RECT{x, inside.top, x + m_cxSplitter, inside.bottom});
    }
}

int CSplitterWnd::RowBarAt(POINT point) const
{
    const RECT inside = Inside();
    for (int r = 0; r + 1 < GetRowCount(); ++r) {
        const int y = Offset(rows_, r, inside.top, m_cySplitter) + rows_[size_t(r)].current;
        // The far edge is excluded: a bar of 7 at y = 100 answers for 100 to 106.
        if (point.y >= y && point.y < y + m_cySplitter)
            return r;
    }
    return -1;
}

int CSplitterWnd::ColumnBarAt(POINT point) const
{
    const RECT inside = Inside();
    for (int c = 0; c + 1 < GetColumnCount(); ++c) {
        const int x = Offset(columns_, c, inside.left, m_cxSplitter) + columns_[size_t(c)].current;
        if (point.x >= x && point.x < x + m_cxSplitter)
            return c;
    }
    return -1;
}

void CSplitterWnd::OnLButtonDown(UINT, POINT point)
{
    draggingRow_ = RowBarAt(point);
    // Rows are tested first, so pressing where two bars cross drags the row bar only.
    draggingColumn_ = draggingRow_ < 0 ? ColumnBarAt(point) : -1;
}

void CSplitterWnd::OnMouseMove(UINT, POINT point)
{
    const RECT inside = Inside();
    if (draggingRow_ >= 0) {
        const int start = Offset(rows_, draggingRow_, inside.top, m_cySplitter);
        // The new ideal is the distance from the row's start to the pointer: a start of 2 and a
        // pointer at 150 give 148. A pointer before the start gives 0, through SetRowInfo. The
        // minimum is passed back unchanged.
        SetRowInfo(draggingRow_, point.y - start, rows_[size_t(draggingRow_)].minimum);
        RecalcLayout();
    } else if (draggingColumn_ >= 0) {
        const int start = Offset(columns_, draggingColumn_, inside.left, m_cxSplitter);
        SetColumnInfo(draggingColumn_, point.x - start, columns_[size_t(draggingColumn_)].minimum);
        RecalcLayout();
    }
    // Checked after the drag is handled, so turning the cursor off does not stop the bars from
    // being dragged.
    if (!m_bSizingCursor)
        return;
    // A running drag keeps its cursor even when the pointer has left the bar.
    if (draggingRow_ >= 0 || RowBarAt(point) >= 0)
        GetWidget()->setCursor(Qt::SizeVerCursor);
    else if (draggingColumn_ >= 0 || ColumnBarAt(point) >= 0)
        GetWidget()->setCursor(Qt::SizeHorCursor);
    else
        GetWidget()->unsetCursor();
}

void CSplitterWnd::OnLButtonUp(UINT, POINT)
{
    draggingRow_ = draggingColumn_ = -1;
}
