/*
 * Draws a preview of one style template over the button's state picture. The record comes from the
 * shared template table through a pointer, so the shape kind set here for tools 1 to 3 stays in
 * the table after drawing. With no table or no matching record, only the state picture shows.
 */
#include "whiteboard/shell/controls/drawing/CTemplateButton.h"

#include "platform/paint/Graphics.h"
#include "whiteboard/shell/controls/drawing/BoardState.h"
#include "whiteboard/shell/controls/drawing/GraphicTemplate.h"
#include "whiteboard/shell/controls/drawing/StatePicture.h"
#include "whiteboard/shell/controls/drawing/TemplatePreview.h"

#include <QImage>
#include <QPainter>

void CTemplateButton::DrawItem(DRAWITEMSTRUCT* item)
{
    QPainter& dc = *item->hDC;
    DrawStatePicture(dc, *this, *item);
    GraphicTemplateTable* table = BoardState::Templates();
    GraphicTemplate* record = table ? table->Find(m_nToolId, m_nTemplateIndex) : nullptr;
    if (!record)
        return;
    // The line, pen and text tools show their own kind whatever the template was saved with.
    if (m_nToolId >= 1 && m_nToolId <= 3)
        record->shapeKind = m_nToolId;
    QImage layer(std::max(1, m_nWidth), std::max(1, m_nHeight), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        paint::Graphics graphics(&layer);
        DrawTemplatePreview(graphics, *record, m_rcPreview);
    }
    dc.drawImage(0, 0, layer);
}
