/*
 * Picks the selected or normal picture from the button's state and draws it stretched over the
 * button's area; a missing or null picture draws nothing, leaving what is beneath.
 */
#include "whiteboard/shell/controls/drawing/StatePicture.h"

#include "whiteboard/shell/controls/CHoverPNGButton.h"

#include <QImage>
#include <QPainter>

void DrawStatePicture(QPainter& dc, const CHoverPNGButton& button, const DRAWITEMSTRUCT& item)
{
    const bool selected
        = (item.itemState & ODS_SELECTED) || (button.m_bCheckMode && button.m_bChecked) || button.m_bHover;
    const QImage* picture = selected ? button.m_pImageSelected.get() : button.m_pImageNormal.get();
    if (picture && !picture->isNull())
        dc.drawImage(QRect(0, 0, button.m_nWidth, button.m_nHeight), *picture);
}
