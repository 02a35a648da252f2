#pragma once
// A static text that opens its target address when clicked, drawn in the link colours
// (normal, visited, hovered) with the hand cursor over it. Only http and https addresses are
// opened (shell/LinkOpener.h); any other target only marks the link visited.

#include "platform/ui/CStatic.h"
#include "support/skin/SkinKitBuild.h"

#include <Qt>

SKINKIT_BEGIN

class ZynHyperlink : public CStatic {
public:
    ZynHyperlink();
    ~ZynHyperlink() override;

    QString m_strURL;
    COLORREF m_crNormal = RGB(0, 0, 255);
    COLORREF m_crVisited = RGB(128, 0, 128);
    COLORREF m_crHover = RGB(208, 192, 255);
    Qt::CursorShape m_hCursor = Qt::PointingHandCursor;
    int m_bHover = 0;
    int m_bVisited = 0;

    // The colour the text is drawn in now.
    COLORREF TextColour() const;

protected:
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnPaint(QPainter& dc) override;
    BOOL OnEraseBkgnd(QPainter& dc) override;

private:
    void SetCursorForHover();
};

SKINKIT_END
