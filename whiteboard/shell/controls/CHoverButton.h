#pragma once
// The picture button of the floating tool bar over plain bitmaps the owner supplies
// (normal, hover, selected) with the size it gives; hooks, check mode, drag and the click
// lock as the PNG button has them, without a right-press hook or a pressed flag.

#include "platform/ui/CButton.h"
#include "platform/ui/CToolTipCtrl.h"

#include <QImage>
#include <QString>
#include <functional>

class CHoverButton : public CButton {
public:
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::function<void()> m_pfnOnPress;
    std::function<void(int)> m_pfnOnDrag;
    std::function<void()> m_pfnOnRelease;
    std::function<void()> m_pfnOnLeave;
    BOOL m_bHover = FALSE;
    QImage m_bmpNormal;
    QImage m_bmpHover;
    QImage m_bmpSelected;
    QString m_strTooltip;
    BOOL m_bTracking = FALSE;
    BOOL m_bCheckMode = FALSE;
    BOOL m_bChecked = FALSE;
    int m_nUserData = 0;
    BOOL m_bDragEnabled = FALSE;
    BOOL m_bClickLock = TRUE;
    CToolTipCtrl m_tooltip;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void DrawItem(DRAWITEMSTRUCT* item) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnMouseHover(UINT flags, POINT point) override;
    void OnMouseLeave() override;

private:
    bool FilterByMessage(const MSG& msg);
};
