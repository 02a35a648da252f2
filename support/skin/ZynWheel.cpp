/*
 * Maps the pointer's angle around a centre to a value, and the value back to the place where the
 * knob is drawn. A press on the ring starts a drag; FollowMouse then takes each point through
 * PtInWheel and GetAngle to m_nPos, repaints, and posts to the owner. KnobCentre runs the same
 * linear mapping the other way for OnPaint. The range must never be empty, as KnobCentre divides
 * by it.
 */
#include "support/skin/ZynWheel.h"

#include "support/skin/SkinFace.h"
#include "support/skin/SkinResources.h"
#include "support/skin/SkinWidget.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

SKINKIT_BEGIN

namespace {

constexpr UINT kWheelDefaultFace = 1049;
constexpr UINT kDefaultDisabled = 1050;
constexpr UINT kDefaultKnob = 1051;

constexpr double kDegree = std::numbers::pi / 180;

// The knob with its key-colour pixels see-through, as a transparent blit draws it.
QImage keyedOut(const QImage& picture, COLORREF key)
{
    // ARGB32 gives each pixel 32 bits with an alpha channel, so a row can be edited as QRgb. The
    // conversion yields a separate image and leaves the knob itself unchanged.
    QImage keyed = picture.convertToFormat(QImage::Format_ARGB32);
    // COLORREF and QRgb order red and blue differently, so the key is rebuilt channel by channel.
    // Alpha is masked off on both sides of the comparison.
    const QRgb keyRgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key)) & 0xFFFFFF;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if ((row[x] & 0xFFFFFF) == keyRgb)
                row[x] = 0;
        }
    }
    return keyed;
}

} // namespace

ZynWheel::ZynWheel() = default;

ZynWheel::~ZynWheel()
{
    DestroyWindow();
}

BOOL ZynWheel::CreateWheel(int x, int y, CWnd* parent, CWnd* owner, UINT commandId, const QString& regionFile,
    const QImage& face, const QImage& knob, const QImage& disabled, COLORREF key, BOOL makeRegion)
{
    m_owner = owner;
    m_crKey = key;
    m_commandId = commandId;
    RECT size;
    LoadSkinFace(&m_region, &size, &m_face, regionFile, face, kWheelDefaultFace, key, makeRegion);
    if (!CreateFacedControl(*this, x, y, size, parent, commandId, m_region, makeRegion, &m_bRegion))
        return FALSE;
    if (!QGuiApplication::primaryScreen())
        return FALSE;
    m_knob = knob.isNull() ? LoadSkinResource(kDefaultKnob) : knob;
    if (m_knob.isNull())
        return FALSE;
    m_disabled = CopyIntoSkinImage(disabled.isNull() ? LoadSkinResource(kDefaultDisabled) : disabled);
    return TRUE;
}

void ZynWheel::SetWheelArea(int centreX, int centreY, int radius1, int radius2, int angleMin, int angleMax)
{
    // The radii may come in either order, but the angles are kept as given: a first angle above
    // the second makes the value grow anticlockwise.
    m_ptCentre = {centreX, centreY};
    m_nOuterRadius = std::max(radius1, radius2);
    m_nInnerRadius = std::min(radius1, radius2);
    m_nAngleMin = angleMin;
    m_nAngleMax = angleMax;
}

void ZynWheel::SetRange(int min, int max)
{
    // Equal bounds are refused too, since KnobCentre divides by max - min.
    if (min >= max)
        return;
    m_nMin = min;
    m_nMax = max;
    m_nPos = std::clamp(m_nPos, m_nMin, m_nMax);
    Invalidate(false);
}

void ZynWheel::SetPos(int pos)
{
    if (pos < m_nMin || pos > m_nMax)
        return;
    m_nPos = pos;
    Invalidate(false);
}

int ZynWheel::GetDistance(POINT point) const
{
    const double dx = point.x - m_ptCentre.x;
    const double dy = point.y - m_ptCentre.y;
    return int(std::sqrt(dx * dx + dy * dy) + 0.5);
}

int ZynWheel::GetAngleLite(POINT point, double distance) const
{
    // Points straight above or below are settled first. This also catches the centre itself, where
    // the distance is 0 and the division below would fail.
    if (point.x == m_ptCentre.x)
        return point.y > m_ptCentre.y ? 180 : 0;
    if (point.y == m_ptCentre.y)
        return point.x > m_ptCentre.x ? 90 : -90;
    // A rounded distance can fall below the offset: the cosine is kept within its range.
    const double cosine = std::clamp((m_ptCentre.y - point.y) / distance, -1.0, 1.0);
    // Measured from straight up and cut to whole degrees, with the sign telling the side. A point
    // 30 right and 40 up has distance 50 and cosine 0.8, so it gives 36; its mirror image on the
    // left gives -36.
    const int angle = int(std::acos(cosine) / kDegree);
    return point.x > m_ptCentre.x ? angle : -angle;
}

int ZynWheel::GetAngle(POINT point) const
{
    const double dx = point.x - m_ptCentre.x;
    const double dy = point.y - m_ptCentre.y;
    return GetAngleLite(point, std::sqrt(dx * dx + dy * dy));
}

BOOL ZynWheel::PtInWheel(POINT point) const
{
    const int distance = GetDistance(point);
    if (distance < m_nInnerRadius || distance > m_nOuterRadius)
        return FALSE;
    const int angle = GetAngleLite(point, distance);
    // Straight down is 180, so the default span of -158 to 158 leaves a dead gap at the bottom.
    return angle >= std::min(m_nAngleMin, m_nAngleMax) && angle <= std::max(m_nAngleMin, m_nAngleMax);
}

void ZynWheel::SetPosByMouse(POINT point)
{
    // Off the ring the position stays as it was. Equal angles would make the divisor below zero.
    if (!PtInWheel(point) || m_nAngleMin == m_nAngleMax)
        return;
    const int angle = GetAngle(point);
    // A weighted mean of the two bounds. With the defaults, angle 79 gives (237 * 50 + 79 * -50) /
    // 316 = 25.
    m_nPos = ((angle - m_nAngleMin) * m_nMax + (m_nAngleMax - angle) * m_nMin) / (m_nAngleMax - m_nAngleMin);
}

POINT ZynWheel::KnobCentre() const
{
    // With the defaults, position 25 gives (75 * 158 - 25 * 158) / 100 = 79 degrees. The knob runs
    // midway between the radii, at 54, so its centre lands at (121, 58).
    const int angle = ((m_nPos - m_nMin) * m_nAngleMax + (m_nMax - m_nPos) * m_nAngleMin) / (m_nMax - m_nMin);
    const int radius = (m_nInnerRadius + m_nOuterRadius) / 2;
    return {m_ptCentre.x + int(radius * std::sin(angle * kDegree)),
        m_ptCentre.y - int(radius * std::cos(angle * kDegree))};
}

void ZynWheel::FollowMouse(POINT point)
{
    SetPosByMouse(point);
    Invalidate(false);
    UpdateWindow();
    // Posted even when the point was off the ring and the position did not change.
    if (m_owner)
        m_owner->PostMessage(WM_COMMAND, MAKEWPARAM(WORD(m_commandId), 0), 0);
}

void ZynWheel::OnLButtonDown(UINT, POINT point)
{
    if (!PtInWheel(point))
        return;
    SetCapture(*this);
    m_bDragging = 1;
    FollowMouse(point);
}

void ZynWheel::OnMouseMove(UINT, POINT point)
{
    // A drag goes on while the pointer strays off the ring, and the knob follows again once it is
    // back.
    if (m_bDragging)
        FollowMouse(point);
}

void ZynWheel::OnLButtonUp(UINT, POINT point)
{
    ReleaseCapture(*this);
    m_bDragging = 0;
    FollowMouse(point);
}

BOOL ZynWheel::OnEraseBkgnd(QPainter&)
{
    return TRUE;
}

void ZynWheel::OnPaint(QPainter& dc)
{
    const RECT client = GetClientRect();
    const QRect whole(0, 0, client.Width(), client.Height());
    if (!IsWindowEnabled()) {
        DrawSkinImage(dc, whole, m_disabled);
        return;
    }
    dc.drawImage(whole, m_face, whole);
    const POINT centre = KnobCentre();
    // The keyed copy is made anew at each paint, so m_knob and m_crKey can stay as the caller gave
    // them.
    dc.drawImage(centre.x - m_knob.width() / 2, centre.y - m_knob.height() / 2, keyedOut(m_knob, m_crKey));
}

SKINKIT_END
