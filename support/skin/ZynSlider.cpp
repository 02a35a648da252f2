/*
 * Draws a value as a split between a filled and an empty track picture and, unless it is a meter,
 * lets the mouse set it. Painting turns m_nPos into pixels and SetPosByMouse turns pixels back
 * into m_nPos, so the two formulas must stay inverse to each other. The setters keep m_nMin below
 * m_nMax and the position between them, which the divisions by the range rely on. The mouse
 * handlers meet in FollowMouse, which stores the position, notifies the owner and repaints.
 */
#include "support/skin/ZynSlider.h"

#include "support/skin/SkinFace.h"
#include "support/skin/SkinResources.h"
#include "support/skin/SkinWidget.h"

#include <QPainter>
#include <algorithm>

SKINKIT_BEGIN

namespace {

// Resource ids of the pictures to use when the caller gives none, one set for each direction.
struct Defaults {
    UINT disabled, track, filled, thumb;
};
constexpr Defaults kHorizontal{1033, 1034, 1035, 1036};
constexpr Defaults kVertical{1043, 1045, 1046, 1047};

} // namespace

ZynSlider::ZynSlider() = default;

ZynSlider::~ZynSlider()
{
    DestroyWindow();
}

BOOL ZynSlider::CreateWithMargins(int x, int y, CWnd* parent, CWnd* owner, UINT commandId, BOOL vertical,
    BOOL meter, int leftMargin, int rightMargin, const QString& regionFile, const QImage& track,
    const QImage& filled, const QImage& thumb, const QImage& disabled, COLORREF key, BOOL makeRegion)
{
    m_owner = owner;
    m_commandId = commandId;
    m_bVertical = vertical ? 1 : 0;
    m_bMeter = meter ? 1 : 0;
    m_nLeftMargin = leftMargin;
    m_nRightMargin = rightMargin;
    const Defaults& ids = m_bVertical ? kVertical : kHorizontal;

    RECT size;
    LoadSkinFace(&m_region, &size, &m_face, regionFile, track, ids.track, key, makeRegion);
    if (!CreateFacedControl(*this, x, y, size, parent, commandId, m_region, makeRegion, &m_bRegion))
        return FALSE;

    // These pictures are loaded after the window exists, so a failed creation leaves them
    // untouched. A caller who passes a track but no filled picture gets the track in both roles.
    m_images[0] = CopyIntoSkinImage(FirstOf(FirstOf(filled, track), LoadSkinResource(ids.filled)));
    m_images[1] = CopyIntoSkinImage(FirstOf(FirstOf(disabled, track), LoadSkinResource(ids.disabled)));
    if (!m_bMeter)
        m_images[2] = CopyIntoSkinImage(FirstOf(thumb, LoadSkinResource(ids.thumb)));
    return TRUE;
}

void ZynSlider::SetRange(int min, int max)
{
    // Equal bounds are refused as well, because painting and mouse mapping divide by max - min.
    if (min >= max)
        return;
    m_nMin = min;
    m_nMax = max;
    // The position may change here without a message to the owner.
    m_nPos = std::clamp(m_nPos, m_nMin, m_nMax);
    Invalidate();
}

void ZynSlider::SetPos(int pos)
{
    if (pos < m_nMin || pos > m_nMax)
        return;
    m_nPos = pos;
    Invalidate();
}

void ZynSlider::SetSep(int mark)
{
    if (mark < m_nMin || mark > m_nMax)
        return;
    m_nSep = mark;
    Invalidate();
}

int ZynSlider::TravelStart() const
{
    return m_nLeftMargin;
}

int ZynSlider::TravelEnd() const
{
    // The last left edge at which the thumb still fits: a 200 pixel track with a 20 pixel thumb
    // and a right margin of 5 gives 175.
    return GetClientRect().Width() - m_images[2].Width() - m_nRightMargin;
}

void ZynSlider::DrawFace(QPainter& dc, const QRect& part)
{
    // Source and target are the same rectangle, so the pieces of track line up wherever the split
    // falls.
    if (!part.isEmpty())
        dc.drawImage(part, m_face, part);
}

void ZynSlider::DrawFilled(QPainter& dc, const QRect& part)
{
    DrawSkinImage(dc, part, m_images[0], part.x(), part.y());
}

void ZynSlider::DrawMark(QPainter& dc)
{
    // A negative mark means none. The line sits at half the width whatever the mark's value, since
    // MeterFill stretches the horizontal scale to put the mark there.
    if (m_nSep < 0)
        return;
    const RECT client = GetClientRect();
    dc.setPen(QPen(QColor(255, 0, 0), 1));
    dc.drawLine(client.Width() / 2, 1, client.Width() / 2, client.Height() - 1);
}

// How far a meter is filled: pixels from the bottom (vertical) or from the left.
int ZynSlider::MeterFill() const
{
    const RECT client = GetClientRect();
    const int range = m_nMax - m_nMin;
    if (m_bVertical)
        return client.Height() * (m_nPos - m_nMin) / range;
    const int width = client.Width();
    if (m_nSep < 0)
        return (m_nPos - m_nMin) * width / range;
    // With a mark, each side of it gets half the width and its own scale. For a width of 200,
    // range 0 to 100 and mark 20, position 10 fills 50 pixels, 20 fills 100 and 60 fills 150.
    if (m_nPos < m_nSep)
        return int(0.5 * ((m_nPos - m_nMin) * width / (m_nSep - m_nMin)));
    return int((double(m_nPos - m_nSep) / (m_nMax - m_nSep) + 1) * 0.5 * width);
}

void ZynSlider::OnPaint(QPainter& dc)
{
    const RECT client = GetClientRect();
    const int w = client.Width();
    const int h = client.Height();
    const QRect whole(0, 0, w, h);
    const int tw = m_images[2].Width();
    const int th = m_images[2].Height();
    const int range = m_nMax - m_nMin;

    // The disabled picture stands for the whole control; no thumb, fill or mark is drawn over it.
    if (!IsWindowEnabled()) {
        DrawSkinImage(dc, whole, m_images[1]);
        return;
    }
    // At either end one picture covers the whole control, margins included, so no split is
    // computed.
    if (m_nPos == m_nMax || m_nPos == m_nMin) {
        const bool atMax = m_nPos == m_nMax;
        if (atMax)
            DrawFilled(dc, whole);
        else
            DrawFace(dc, whole);
        if (!m_bMeter) {
            const QRect thumb = m_bVertical ? QRect(0, atMax ? 0 : h - th, tw, th)
                                            : QRect(atMax ? TravelEnd() : TravelStart(), 0, tw, th);
            DrawSkinImage(dc, thumb, m_images[2]);
        }
        DrawMark(dc);
        return;
    }
    if (!m_bMeter && !m_bVertical) {
        // With a width of 200, a 20 pixel thumb, no margins and range 0 to 100, position 50 gives
        // x = 90: filled up to 90, thumb to 110, empty track beyond.
        const int x = TravelStart() + (m_nPos - m_nMin) * (TravelEnd() - TravelStart()) / range;
        DrawFilled(dc, QRect(0, 0, x, h));
        DrawFace(dc, QRect(x + tw, 0, w - x - tw, h));
        DrawSkinImage(dc, QRect(x, 0, tw, th), m_images[2]);
    } else if (!m_bMeter) {
        // Counted from the maximum because y grows downwards: height 120, thumb 20 and position 75
        // of 0 to 100 give y = 25. The margins play no part here.
        const int y = (m_nMax - m_nPos) * (h - th) / range;
        DrawFace(dc, QRect(0, 0, w, y));
        DrawFilled(dc, QRect(0, y + th, w, h - y - th));
        DrawSkinImage(dc, QRect(0, y, tw, th), m_images[2]);
    } else if (m_bVertical) {
        const int fill = MeterFill();
        DrawFace(dc, QRect(0, 0, w, h - fill));
        DrawFilled(dc, QRect(0, h - fill, w, fill));
    } else {
        const int x = MeterFill();
        DrawFilled(dc, QRect(0, 0, x, h));
        DrawFace(dc, QRect(x, 0, w - x, h));
        DrawMark(dc);
    }
}

BOOL ZynSlider::OnEraseBkgnd(QPainter&)
{
    return TRUE;
}

void ZynSlider::SetPosByMouse(POINT point)
{
    const RECT client = GetClientRect();
    const int range = m_nMax - m_nMin;
    // A thumb as long as the track leaves no travel: only the two ends remain.
    if (!m_bVertical) {
        // The pointer holds the thumb by its middle. With a width of 200, a 20 pixel thumb and
        // range 0 to 100, x = 100 gives 90 * 100 / 180 = 50, up to 10 gives the minimum and from
        // 190 the maximum.
        const int half = m_images[2].Width() / 2;
        const int start = TravelStart();
        const int travel = TravelEnd() - start;
        if (point.x <= start + half)
            m_nPos = m_nMin;
        else if (point.x < TravelEnd() + m_images[2].Width() - half && travel > 0)
            m_nPos = m_nMin + (point.x - start - half) * range / travel;
        else
            m_nPos = m_nMax;
        return;
    }
    const int th = m_images[2].Height();
    const int half = th / 2;
    if (point.y <= half)
        m_nPos = m_nMax;
    else if (point.y < client.Height() - half && client.Height() > th)
        m_nPos = m_nMax - (point.y - half) * range / (client.Height() - th);
    else
        m_nPos = m_nMin;
}

void ZynSlider::FollowMouse(POINT point)
{
    // The position is stored before the message is posted, so the owner finds it in GetPos. A
    // message goes out even when the value has not changed.
    SetPosByMouse(point);
    if (m_owner)
        m_owner->PostMessage(WM_COMMAND, MAKEWPARAM(WORD(m_commandId), 0), 0);
    Invalidate();
    UpdateWindow();
}

void ZynSlider::OnLButtonDown(UINT, POINT point)
{
    if (m_bMeter)
        return;
    SetCapture(*this);
    m_bThumbDown = 1;
    FollowMouse(point);
}

void ZynSlider::OnMouseMove(UINT flags, POINT point)
{
    if (m_bMeter || !(flags & MK_LBUTTON))
        return;
    FollowMouse(point);
}

void ZynSlider::OnLButtonUp(UINT, POINT point)
{
    if (m_bMeter)
        return;
    ReleaseCapture(*this);
    // Cleared before the last message is posted, so an owner that asks GetThumbState on receiving
    // it can tell that the drag is over.
    m_bThumbDown = 0;
    FollowMouse(point);
}

SKINKIT_END
