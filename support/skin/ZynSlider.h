#pragma once
// A skinned slider or level meter, horizontal or vertical (the maximum at the top), drawn
// from an empty track, a filled track and a thumb, with an optional red centre mark. It
// posts WM_COMMAND (its id, code 0) to its owner on every drag step; the owner then reads
// GetPos.

#include "platform/ui/CWnd.h"
#include "support/skin/SkinImage.h"
#include "support/skin/SkinKitBuild.h"

#include <QImage>
#include <QRegion>

SKINKIT_BEGIN

class ZynSlider : public CWnd {
public:
    ZynSlider();
    ~ZynSlider() override;

    // Null bitmaps fall back to the track and then to the kit's own; a meter has no thumb.
    // The second build's margins shorten the thumb's travel in the horizontal form.
    BOOL CreateSlider(int x, int y, CWnd* parent, CWnd* owner, UINT commandId, BOOL vertical, BOOL meter,
#ifdef SKINKIT_W
        int leftMargin, int rightMargin,
#endif
        const QString& regionFile, const QImage& track, const QImage& filled, const QImage& thumb,
        const QImage& disabled, COLORREF key, BOOL makeRegion);

    // A minimum not below the maximum is ignored; the position is pulled into the range.
    void SetRange(int min, int max);
    // Values outside the range are ignored. A mark counts when it is 0 or more.
    void SetPos(int pos);
    void SetSep(int mark);
    int GetRangeMin() const
    {
        return m_nMin;
    }
    int GetRangeMax() const
    {
        return m_nMax;
    }
    int GetPos() const
    {
        return m_nPos;
    }
    BOOL GetThumbState() const
    {
        return m_bThumbDown;
    }

protected:
    void OnPaint(QPainter& dc) override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void SetPosByMouse(POINT point);

private:
    // The thumb's travel along the horizontal track: its first and last left edge.
    int TravelStart() const;
    int TravelEnd() const;
    void DrawFace(QPainter& dc, const QRect& part);
    void DrawFilled(QPainter& dc, const QRect& part);
    void DrawMark(QPainter& dc);
    int MeterFill() const;
    void FollowMouse(POINT point);
    // CreateSlider of either build (BuildSkinkit.cpp, BuildSkinkitw.cpp); the first build's
    // margins are 0.
    BOOL CreateWithMargins(int x, int y, CWnd* parent, CWnd* owner, UINT commandId, BOOL vertical, BOOL meter,
        int leftMargin, int rightMargin, const QString& regionFile, const QImage& track, const QImage& filled,
        const QImage& thumb, const QImage& disabled, COLORREF key, BOOL makeRegion);

    QRegion m_region;
    int m_bRegion = 0;
    QImage m_face;
    SkinImage m_images[3];
    UINT m_commandId = 0;
    CWnd* m_owner = nullptr;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nPos = 0;
    int m_nSep = -1;
    int m_bVertical = 0;
    int m_bMeter = 0;
    int m_bThumbDown = 0;
    int m_nLeftMargin = 0;
    int m_nRightMargin = 0;
};

SKINKIT_END
