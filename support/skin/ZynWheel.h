#pragma once
// A skinned rotary control: a knob that moves along an arc of a ring about a centre, from
// the angle of the minimum to that of the maximum (degrees, 0 straight up, positive
// clockwise). It posts WM_COMMAND (its id, code 0) to its owner on every press, drag step and
// release; the owner then reads GetPos.

#include "platform/ui/CWnd.h"
#include "support/skin/SkinImage.h"
#include "support/skin/SkinKitBuild.h"

#include <QImage>
#include <QRegion>

SKINKIT_BEGIN

class ZynWheel : public CWnd {
public:
    ZynWheel();
    ~ZynWheel() override;

    // Null bitmaps fall back to the kit's own; false also when no knob picture exists.
    BOOL CreateWheel(int x, int y, CWnd* parent, CWnd* owner, UINT commandId, const QString& regionFile,
        const QImage& face, const QImage& knob, const QImage& disabled, COLORREF key, BOOL makeRegion);

    // The larger radius is the outer one. Does not redraw.
    void SetWheelArea(int centreX, int centreY, int radius1, int radius2, int angleMin, int angleMax);
    void SetRange(int min, int max);
    void SetPos(int pos);
    int GetRangeMin() const { return m_nMin; }
    int GetRangeMax() const { return m_nMax; }
    int GetPos() const { return m_nPos; }
    BOOL GetThumbState() const { return m_bDragging; }
    // On the ring, between the two angles, edges included.
    BOOL PtInWheel(POINT point) const;
    // Where the knob's centre is drawn now.
    POINT KnobCentre() const;

protected:
    // The distance from the centre, rounded.
    int GetDistance(POINT point) const;
    int GetAngleLite(POINT point, double distance) const;
    int GetAngle(POINT point) const;
    void SetPosByMouse(POINT point);

    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnPaint(QPainter& dc) override;

private:
    void FollowMouse(POINT point);

    QRegion m_region;
    QImage m_face;
    QImage m_knob;
    COLORREF m_crKey = RGB(255, 0, 255);
    int m_bRegion = 0;
    SkinImage m_disabled;
    UINT m_commandId = 0;
    CWnd* m_owner = nullptr;
    POINT m_ptCentre{68, 68};
    int m_nOuterRadius = 64;
    int m_nInnerRadius = 44;
    int m_nAngleMin = -158;
    int m_nAngleMax = 158;
    int m_nMin = -50;
    int m_nMax = 50;
    int m_nPos = 0;
    int m_bDragging = 0;
};

SKINKIT_END
