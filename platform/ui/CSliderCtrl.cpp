/*
 * A track bar that computes its geometry and draws itself. Mouse, arrow keys and wheel all end in
 * MoveTo, which stores the position, repaints and tells the parent, while SetPos and SetRange
 * change the position without telling it. Painting builds the whole bar in an off-screen image,
 * asking OnCustomDraw before each item. GetThumbRect turns a position into pixels and PositionAt
 * turns pixels back, both measured along the channel.
 */
#include "platform/ui/CSliderCtrl.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kThumbWidth = 10;
// More than half the thumb's width, so on a bar at least 16 pixels long the thumb stays 3 pixels
// inside the client area at either end.
constexpr int kChannelInset = 8;

QRect rectOf(const RECT& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

} // namespace

bool CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // Geometry and notifications read this flag, not the window style, so the orientation is fixed
    // here.
    vertical_ = style & TBS_VERT;
    return CreateEx(0, QStringLiteral("msctls_trackbar32"), QString(), style | WS_CHILD, rect, parent, id);
}

void CSliderCtrl::SetRange(int min, int max, bool redraw)
{
    min_ = min;
    max_ = std::max(min, max);
    pos_ = std::clamp(pos_, min_, max_);
    if (redraw)
        Invalidate(false);
}

void CSliderCtrl::SetPos(int pos)
{
    pos_ = std::clamp(pos, min_, max_);
    Invalidate(false);
}

void CSliderCtrl::SetTicFreq(int freq)
{
    ticFreq_ = std::max(0, freq);
    Invalidate(false);
}

RECT CSliderCtrl::Turned(const RECT& r) const
{
    // Swapping the axes is its own inverse, so the same call takes a client rectangle into
    // horizontal terms and a result back out. A client 30 wide and 200 high becomes 200 wide and
    // 30 high.
    return vertical_ ? RECT{r.top, r.left, r.bottom, r.right} : r;
}

// The geometry is worked out for a horizontal bar, along x; a vertical one turns it.
RECT CSliderCtrl::GetChannelRect() const
{
    const RECT client = Turned(GetClientRect());
    // For a client of 200 by 30 the middle is 13 and the channel is left 8, top 11, right 192,
    // bottom 15.
    const int middle = client.Height() / 2 - 2;
    return Turned(
        {kChannelInset, middle - 2, std::max(kChannelInset, client.Width() - kChannelInset), middle + 2});
}

RECT CSliderCtrl::GetThumbRect() const
{
    const RECT channel = Turned(GetChannelRect());
    const int span = max_ - min_;
    // With a range of 0 to 100 and that 184 pixel channel, position 25 centres the thumb at 8 + 46
    // = 54. The product is taken in 64 bits so that a wide range cannot overflow it, and an empty
    // range puts the thumb at the channel's start.
    const int centre = channel.left + (span > 0 ? int(int64_t(pos_ - min_) * channel.Width() / span) : 0);
    const RECT client = Turned(GetClientRect());
    return Turned({centre - kThumbWidth / 2, 2, centre + kThumbWidth / 2, std::max(2, client.Height() - 6)});
}

LRESULT CSliderCtrl::OnCustomDraw(NMCUSTOMDRAW&)
{
    return CDRF_DODEFAULT;
}

void CSliderCtrl::OnPaint(QPainter& screen)
{
    // The stages draw into a picture of the bar, so that a stage can read what the ones
    // before it drew.
    const RECT client = GetClientRect();
    // At least one pixel each way, because a QPainter cannot open on an empty image.
    QImage picture(
        std::max(1, client.Width()), std::max(1, client.Height()), QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter dc(&picture);
    NMCUSTOMDRAW draw;
    draw.hdr = NMHDR{this, GetDlgCtrlID(), 0};
    draw.hdc = &dc;
    draw.dwDrawStage = CDDS_PREPAINT;
    draw.rc = GetClientRect();
    // Without CDRF_NOTIFYITEMDRAW in this first answer the item stages are not offered, and all
    // three items get their default drawing.
    const bool perItem = OnCustomDraw(draw) & CDRF_NOTIFYITEMDRAW;
    const std::pair<ULONG_PTR, RECT> items[]
        = {{TBCD_TICS, GetClientRect()}, {TBCD_CHANNEL, GetChannelRect()}, {TBCD_THUMB, GetThumbRect()}};
    for (const auto& [item, rect] : items) {
        draw.dwDrawStage = CDDS_ITEMPREPAINT;
        draw.dwItemSpec = item;
        draw.rc = rect;
        // The default gets draw.rc and not rect, so a handler that changes the rectangle moves or
        // resizes the default channel or thumb.
        if (!perItem || !(OnCustomDraw(draw) & CDRF_SKIPDEFAULT))
            DrawDefault(dc, item, draw.rc);
    }
    // Painting on the image has to finish before the image is drawn to the screen.
    dc.end();
    screen.drawImage(0, 0, picture);
}

void CSliderCtrl::DrawDefault(QPainter& dc, ULONG_PTR item, const RECT& rect) const
{
    switch (item) {
    case TBCD_TICS: {
        const RECT channel = Turned(GetChannelRect());
        const RECT client = Turned(GetClientRect());
        dc.setPen(Qt::black);
        const auto tick = [&](int x, int from) {
            const RECT r = Turned({x, from, x, client.Height() - 1});
            dc.drawLine(r.left, r.top, r.right, r.bottom);
        };
        for (const int x : {channel.left, channel.right})
            tick(x, client.Height() - 4);
        const int span = max_ - min_;
        // Inner ticks stop short of the maximum, which already has its end tick: a frequency of 25
        // over 0 to 100 adds ticks at 25, 50 and 75.
        for (int step = ticFreq_; ticFreq_ > 0 && step < span; step += ticFreq_)
            tick(channel.left + int(int64_t(step) * channel.Width() / span), client.Height() - 3);
        break;
    }
    case TBCD_CHANNEL:
        dc.fillRect(rectOf(rect), QColor(0xE7, 0xEA, 0xEA));
        dc.setPen(QColor(0xA0, 0xA0, 0xA0));
        // drawRect's outline reaches one pixel past the given width and height, hence the smaller
        // rectangle.
        dc.drawRect(rectOf(rect).adjusted(0, 0, -1, -1));
        break;
    case TBCD_THUMB:
        dc.fillRect(rectOf(rect), IsWindowEnabled() ? QColor(0x00, 0x7A, 0xD9) : QColor(0xCC, 0xCC, 0xCC));
        break;
    default:
        break;
    }
}

int CSliderCtrl::PositionAt(POINT point) const
{
    const int x = vertical_ ? point.y : point.x;
    const RECT channel = Turned(GetChannelRect());
    if (channel.Width() <= 0)
        return min_;
    const int64_t offset = int64_t(x - channel.left) * (max_ - min_);
    // Adding half the width rounds to the nearest position. With the channel from 8 to 192 and a
    // range of 0 to 100, x = 54 gives (4600 + 92) / 184 = 25. Points beyond the ends are clamped.
    return std::clamp(min_ + int((offset + channel.Width() / 2) / channel.Width()), min_, max_);
}

void CSliderCtrl::MoveTo(int pos, UINT code)
{
    pos = std::clamp(pos, min_, max_);
    // An unchanged position is not reported, so an arrow key at the end of the range is silent.
    // TB_THUMBPOSITION still goes out, because the last drag step has usually stored the final
    // position already.
    if (pos == pos_ && code != TB_THUMBPOSITION)
        return;
    // Stored before the message is sent, so a parent that calls GetPos in its handler reads the
    // new value.
    pos_ = pos;
    Invalidate(false);
    if (CWnd* parent = GetParent())
        parent->SendMessage(
            vertical_ ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(WORD(code), WORD(pos)), LPARAM(GetSafeHwnd()));
}

void CSliderCtrl::OnLButtonDown(UINT, POINT point)
{
    SetFocus();
    tracking_ = true;
    MoveTo(PositionAt(point), TB_THUMBTRACK);
}

void CSliderCtrl::OnMouseMove(UINT, POINT point)
{
    if (tracking_)
        MoveTo(PositionAt(point), TB_THUMBTRACK);
}

void CSliderCtrl::OnLButtonUp(UINT, POINT point)
{
    if (!tracking_)
        return;
    // Cleared before the parent is told, so its handlers run with the drag already over. The
    // parent gets TB_THUMBPOSITION, then TB_ENDTRACK, then the notification.
    tracking_ = false;
    MoveTo(PositionAt(point), TB_THUMBPOSITION);
    CWnd* parent = GetParent();
    if (!parent)
        return;
    parent->SendMessage(
        vertical_ ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(WORD(TB_ENDTRACK), 0), LPARAM(GetSafeHwnd()));
    NMHDR released{this, UINT_PTR(GetDlgCtrlID()), NM_RELEASEDCAPTURE};
    parent->SendMessage(WM_NOTIFY, WPARAM(GetDlgCtrlID()), LPARAM(&released));
}

void CSliderCtrl::OnKeyDown(UINT key, UINT, UINT)
{
    if (key == VK_LEFT || key == VK_UP)
        MoveTo(pos_ - 1, TB_LINEUP);
    else if (key == VK_RIGHT || key == VK_DOWN)
        MoveTo(pos_ + 1, TB_LINEDOWN);
}

LRESULT CSliderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_MOUSEWHEEL)
        return CWnd::DefWindowProc(message, wParam, lParam);
    // The high word is signed: 0xFF88 has to read as -120. Only the sign counts, so a delta of 240
    // moves one position just as 120 does.
    const auto delta = int16_t(HIWORD(DWORD(wParam)));
    MoveTo(pos_ + (delta > 0 ? -1 : 1), delta > 0 ? TB_LINEUP : TB_LINEDOWN);
    return 1;
}
