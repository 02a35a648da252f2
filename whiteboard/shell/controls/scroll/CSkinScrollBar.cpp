/*
 * Paints a scroll bar from skin cells and turns mouse input into scroll messages for the parent.
 * Painting and hit testing both build a fresh ScrollBarGeometry from m_si, so they follow the
 * latest scroll information. Presses and drags do not change m_si.nPos: the parent gets WM_VSCROLL
 * or WM_HSCROLL and moves the bar by setting its scroll information, for instance through Scroll.
 * A drag moves only m_si.nTrackPos, while a press on an arrow or the track is repeated by two
 * timers, first the delay and then the repeat. Until a skin is set the cell is 0 and nothing is
 * painted.
 */
#include "whiteboard/shell/controls/scroll/CSkinScrollBar.h"

#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/WindowWidget.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

namespace {

bool isArrow(int part)
{
    return part == ScrollBarGeometry::FirstArrow || part == ScrollBarGeometry::LastArrow;
}

QRect rectOf(const RECT& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

} // namespace

CSkinScrollBar::CSkinScrollBar()
{
    // -1 stands for no drag in progress; OnLButtonUp puts it back after each drag.
    m_si.nTrackPos = -1;
}

void CSkinScrollBar::SetSkinBitmap(const QImage* skin)
{
    m_hSkin = skin;
    // The cell size comes from the width alone: a skin 144 pixels wide gives cells of 16, and the
    // bar becomes 16 thick. A null skin gives 0 and so a bar without thickness.
    m_nCell = skin ? skin->width() / 9 : 0;
    m_nCellHeight = skin ? skin->height() / 3 : 0;
    const RECT client = GetClientRect();
    if (IsVertical())
        SetWindowPos(nullptr, 0, 0, m_nCell, client.Height(), SWP_NOMOVE | SWP_NOZORDER);
    else
        SetWindowPos(nullptr, 0, 0, client.Width(), m_nCell, SWP_NOMOVE | SWP_NOZORDER);
}

ScrollBarGeometry CSkinScrollBar::Geometry()
{
    const RECT client = GetClientRect();
    m_nLength = IsVertical() ? client.Height() : client.Width();
    // During a drag the layout follows the tracked position, so the thumb moves with the mouse
    // even if the parent has not changed nPos.
    const int p = m_si.nTrackPos != -1 && m_bDragging ? m_si.nTrackPos : m_si.nPos;
    return ScrollBarGeometry(m_nLength, m_nCell, m_si.nMin, m_si.nMax, m_si.nPage, p);
}

RECT CSkinScrollBar::GetPartRect(int part)
{
    const ScrollBarGeometry::Span span = Geometry().PartSpan(ScrollBarGeometry::Part(part));
    if (IsVertical())
        return {0, span.start, m_nCell, span.end};
    return {span.start, 0, span.end, m_nCell};
}

int CSkinScrollBar::HitTestPart(POINT point)
{
    return Geometry().HitTest(IsVertical() ? point.y : point.x);
}

QRect CSkinScrollBar::GetSkinCell(int part, int look) const
{
    int column = part == ScrollBarGeometry::LastArrow                                     ? 1
        : part == ScrollBarGeometry::Thumb                                                ? 2
        : part == ScrollBarGeometry::TrackBefore || part == ScrollBarGeometry::TrackAfter ? 3
                                                                                          : 0;
    // With cells of 16, the hot thumb of a horizontal bar is column 2 + 4 = 6 in row 1, which
    // starts at (96, 16).
    if (!IsVertical())
        column += 4;
    return QRect(column * m_nCell, look * m_nCell, m_nCell, m_nCell);
}

// The order of the tests matters: a dragged thumb stays pressed wherever the pointer is, a pressed
// arrow looks pressed only while the pointer is on it, and nothing turns hot while a part is held.
// Track pieces keep the normal look.
int CSkinScrollBar::LookOf(int part) const
{
    if (part == ScrollBarGeometry::Thumb && m_bDragging)
        return 2;
    if (isArrow(part) && part == m_nPressedPart)
        return m_bOutside ? 0 : 2;
    if (part == m_nHotPart && m_nPressedPart == -1 && (isArrow(part) || part == ScrollBarGeometry::Thumb))
        return 1;
    return 0;
}

void CSkinScrollBar::DrawThumb(QPainter& dc, const QRect& source, const QRect& target) const
{
    if (target.isEmpty())
        return;
    // The two ends are copied at 3 pixels each and only the middle is tiled, so the end shapes are
    // not stretched. With a cell of 16, a thumb 40 long has a middle of 34, filled by strips of
    // 10, 10, 10 and 4. The shortest drawn thumb, 6, is just the two ends.
    constexpr int kEnd = 3;
    if (IsVertical()) {
        dc.drawImage(QRect(target.left(), target.top(), target.width(), kEnd), *m_hSkin,
            QRect(source.left(), source.top(), source.width(), kEnd));
        dc.drawImage(QRect(target.left(), target.bottom() - kEnd + 1, target.width(), kEnd), *m_hSkin,
            QRect(source.left(), source.bottom() - kEnd + 1, source.width(), kEnd));
        DrawTiled(dc, source.adjusted(0, kEnd, 0, -kEnd), target.adjusted(0, kEnd, 0, -kEnd));
        return;
    }
    dc.drawImage(QRect(target.left(), target.top(), kEnd, target.height()), *m_hSkin,
        QRect(source.left(), source.top(), kEnd, source.height()));
    dc.drawImage(QRect(target.right() - kEnd + 1, target.top(), kEnd, target.height()), *m_hSkin,
        QRect(source.right() - kEnd + 1, source.top(), kEnd, source.height()));
    DrawTiled(dc, source.adjusted(kEnd, 0, -kEnd, 0), target.adjusted(kEnd, 0, -kEnd, 0));
}

void CSkinScrollBar::DrawTiled(QPainter& dc, const QRect& source, const QRect& target) const
{
    // An empty source must stop here, since its width or height would not move the loops forward.
    if (source.isEmpty() || target.isEmpty())
        return;
    for (int y = target.top(); y <= target.bottom(); y += source.height()) {
        for (int x = target.left(); x <= target.right(); x += source.width()) {
            // The last tile is cropped rather than squeezed. QRect's right and bottom are the last
            // pixels inside, hence the + 1.
            const int w = std::min(source.width(), target.right() - x + 1);
            const int h = std::min(source.height(), target.bottom() - y + 1);
            dc.drawImage(QRect(x, y, w, h), *m_hSkin, QRect(source.left(), source.top(), w, h));
        }
    }
}

void CSkinScrollBar::OnPaint(QPainter& dc)
{
    if (!m_hSkin || m_nCell <= 0)
        return;
    using G = ScrollBarGeometry;
    for (const int arrow : {G::FirstArrow, G::LastArrow})
        dc.drawImage(rectOf(GetPartRect(arrow)), *m_hSkin, GetSkinCell(arrow, LookOf(arrow)));
    DrawThumb(dc, GetSkinCell(G::Thumb, LookOf(G::Thumb)), rectOf(GetPartRect(G::Thumb)));
    for (const int track : {G::TrackBefore, G::TrackAfter})
        DrawTiled(dc, GetSkinCell(track, 0), rectOf(GetPartRect(track)));
}

void CSkinScrollBar::LoadSkinPicture(const QString& path)
{
    const QImage picture(path);
    if (picture.isNull())
        return;
    auto skin = std::make_unique<QImage>(picture.size(), QImage::Format_RGB32);
    skin->fill(Qt::black);
    // The painter is a temporary, so it has let go of the image before the pointer is moved on the
    // next line.
    QPainter(skin.get()).drawImage(0, 0, picture);
    // This frees the previous own skin, to which m_hSkin may still point, so SetSkinBitmap has to
    // follow at once.
    m_ownSkin = std::move(skin);
    SetSkinBitmap(m_ownSkin.get());
}

int CSkinScrollBar::NextPosition(
    UINT code, int position, int trackPosition, int minimum, int maximum, UINT page)
{
    switch (code) {
    case SB_LINEUP:
        position -= 1;
        break;
    case SB_LINEDOWN:
        position += 1;
        break;
    case SB_PAGEUP:
        position -= int(page);
        break;
    case SB_PAGEDOWN:
        position += int(page);
        break;
    case SB_THUMBTRACK:
        position = trackPosition;
        break;
    // SB_THUMBPOSITION ends up here: the drag has already reported each new landing as
    // SB_THUMBTRACK.
    default:
        break;
    }
    position = std::min(position, maximum - minimum - int(page) + 1);
    return std::max(position, minimum);
}

int CSkinScrollBar::Scroll(UINT code, int trackPosition)
{
    SCROLLINFO info;
    GetScrollInfo(&info);
    info.nPos = NextPosition(code, info.nPos, trackPosition, info.nMin, info.nMax, info.nPage);
    // Only the position is written back, which leaves range and page untouched.
    info.fMask = SIF_POS;
    SetScrollInfo(&info, true);
    return info.nPos;
}

BOOL CSkinScrollBar::OnEraseBkgnd(QPainter&)
{
    return TRUE;
}

void CSkinScrollBar::Notify(UINT code, int position)
{
    // The position travels in the high word, so only its low 16 bits arrive: 70000 reads as 4464.
    // During a drag the parent can get the full value by SBM_GETSCROLLINFO with SIF_TRACKPOS.
    if (CWnd* parent = GetParent())
        parent->SendMessage(IsVertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(WORD(code), WORD(position)),
            LPARAM(GetSafeHwnd()));
}

void CSkinScrollBar::OnLButtonDown(UINT, POINT point)
{
    const int part = HitTestPart(point);
    if (part == ScrollBarGeometry::Thumb) {
        m_bDragging = TRUE;
        m_ptPress = point;
        // Pressing the thumb sends nothing yet; the first notice comes when a move lands on
        // another position.
        m_si.nTrackPos = m_si.nPos;
        m_nPosAtPress = m_si.nPos;
        return;
    }
    if (part == ScrollBarGeometry::NoPart)
        return;
    m_nPressedPart = part;
    // The part codes equal the scroll codes, so the part is sent as it is. This first step is
    // immediate; the timer started next covers the repeats.
    Notify(UINT(part));
    SetTimer(kDelayTimer, 500);
    m_bOutside = FALSE;
    Invalidate(false);
}

void CSkinScrollBar::OnMouseMove(UINT, POINT point)
{
    // A leave request is used up when the leave arrives, so it is made again on the first move
    // after that.
    if (!m_bLeaveTracking) {
        TrackMouseEvent(TME_LEAVE, 0);
        m_bLeaveTracking = TRUE;
    }
    if (m_bDragging) {
        // Measured from the press and not from the last move, so rounding does not add up and
        // going back to the press point gives the starting position.
        const int delta = IsVertical() ? point.y - m_ptPress.y : point.x - m_ptPress.x;
        const int landed = Geometry().DragPosition(delta, m_nPosAtPress);
        if (landed == m_si.nTrackPos)
            return;
        // Stored before the notice, so a parent that asks for SIF_TRACKPOS while handling it gets
        // the new position.
        m_si.nTrackPos = landed;
        Invalidate(false);
        Notify(SB_THUMBTRACK, landed);
        return;
    }
    if (m_nPressedPart == -1) {
        HoverAt(point);
        return;
    }
    // Leaving the pressed part does not stop the timers; Repeat skips its turns until the pointer
    // is back.
    const BOOL outside = !GetPartRect(m_nPressedPart).PtInRect(point);
    if (outside != m_bOutside) {
        m_bOutside = outside;
        Invalidate(false);
    }
}

void CSkinScrollBar::HoverAt(POINT point)
{
    const int part = HitTestPart(point);
    if (part == m_nHotPart)
        return;
    m_nHotPart = part;
    Invalidate(false);
}

void CSkinScrollBar::OnMouseLeave()
{
    m_bLeaveTracking = FALSE;
    // The point (-1, -1) hits NoPart, which clears the hot part. A held part or a drag keeps its
    // state until the button is released.
    if (!m_bDragging && m_nPressedPart == -1)
        HoverAt({-1, -1});
}

void CSkinScrollBar::OnLButtonUp(UINT, POINT point)
{
    if (!m_bDragging) {
        if (m_nPressedPart == -1)
            return;
        // Only one of the two timers can be running, and m_bRepeating tells which.
        if (m_bRepeating) {
            KillTimer(kRepeatTimer);
            m_bRepeating = FALSE;
        } else {
            KillTimer(kDelayTimer);
        }
        m_nPressedPart = -1;
        Invalidate(false);
        return;
    }
    m_bDragging = FALSE;
    // Sent before nTrackPos is reset, so the parent can still read the final position from the
    // scroll information.
    Notify(SB_THUMBPOSITION, m_si.nTrackPos);
    m_si.nTrackPos = -1;
    m_nHotPart = HitTestPart(point) == ScrollBarGeometry::Thumb ? int(ScrollBarGeometry::Thumb) : -1;
    Invalidate(false);
}

void CSkinScrollBar::OnTimer(UINT_PTR id)
{
    if (id == kDelayTimer) {
        KillTimer(kDelayTimer);
        SetTimer(kRepeatTimer, 100);
        // Set before Repeat, which may already reach the end and clear it through StopRepeat.
        m_bRepeating = TRUE;
        Repeat();
        return;
    }
    if (id == kRepeatTimer)
        Repeat();
}

// The pressed part is kept, so an arrow at the end of the range still looks pressed until the
// button is released.
void CSkinScrollBar::StopRepeat()
{
    KillTimer(kRepeatTimer);
    m_bRepeating = FALSE;
}

void CSkinScrollBar::Repeat()
{
    if (m_bOutside || m_nPressedPart < 0 || m_nPressedPart > 3)
        return;
    const ScrollBarGeometry geometry = Geometry();
    switch (m_nPressedPart) {
    case SB_LINEUP:
        if (m_si.nPos <= geometry.FirstPosition())
            return StopRepeat();
        return Notify(SB_LINEUP);
    case SB_LINEDOWN:
        // The end is the last position the thumb can take, not max: a page > 1 never reaches max.
        if (m_si.nPos >= geometry.LastPosition())
            return StopRepeat();
        return Notify(SB_LINEDOWN);
    default:
        // Paging stops once the thumb has arrived under the pointer. A timer brings no point, so
        // the cursor is asked for.
        if (GetPartRect(ScrollBarGeometry::Thumb).PtInRect(ScreenToClient(GetCursorPos())))
            return StopRepeat();
        return Notify(UINT(m_nPressedPart));
    }
}

void CSkinScrollBar::SetScrollInfoFrom(const SCROLLINFO& info, bool redraw)
{
    // Only the fields named in the mask are taken. SIF_TRACKPOS is not among them, because the
    // tracked position belongs to the drag.
    if (info.fMask & SIF_PAGE)
        m_si.nPage = info.nPage;
    if (info.fMask & SIF_POS)
        m_si.nPos = info.nPos;
    if (info.fMask & SIF_RANGE) {
        m_si.nMin = info.nMin;
        m_si.nMax = info.nMax;
    }
    if (redraw)
        Invalidate(false);
}

void CSkinScrollBar::GetScrollInfoInto(SCROLLINFO& info) const
{
    if (info.fMask & SIF_PAGE)
        info.nPage = m_si.nPage;
    if (info.fMask & SIF_POS)
        info.nPos = m_si.nPos;
    if (info.fMask & SIF_TRACKPOS)
        info.nTrackPos = m_si.nTrackPos;
    if (info.fMask & SIF_RANGE) {
        info.nMin = m_si.nMin;
        info.nMax = m_si.nMax;
    }
}

std::unique_ptr<WindowWidget> CSkinScrollBar::MakeWidget(QWidget* parent)
{
    return CWnd::MakeWidget(parent);
}

LRESULT CSkinScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CONTEXTMENU:
        return 0;
    // Double clicks end here and start no press.
    case WM_LBUTTONDBLCLK:
        return 1;
    case SBM_SETSCROLLINFO:
        if (lParam)
            SetScrollInfoFrom(*reinterpret_cast<const SCROLLINFO*>(lParam), wParam != 0);
        return 1;
    case SBM_GETSCROLLINFO:
        if (lParam)
            GetScrollInfoInto(*reinterpret_cast<SCROLLINFO*>(lParam));
        return 1;
    default:
        return CScrollBar::WindowProc(message, wParam, lParam);
    }
}
