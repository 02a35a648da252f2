/*
 * Draws one page button by layering, from bottom to top, the state picture, the scaled page, a
 * frame and the numbered badge. The shared state from BoardState supplies the document, the first
 * page shown, an optional lock and the title labels; the button adds its own offset to choose the
 * page. The page is rendered into a transparent layer under a clip, with some overlays recoloured
 * for just that time, and the layer is then copied to the button. Without a document the button is
 * plain white, and without a usable page only the state picture shows.
 */
#include "whiteboard/shell/controls/drawing/CCanvasButton.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "platform/base/CriticalSection.h"
#include "platform/paint/Graphics.h"
#include "whiteboard/shell/controls/drawing/BoardState.h"
#include "whiteboard/shell/controls/drawing/StatePicture.h"
#include "whiteboard/shell/controls/drawing/ThumbnailPlacement.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <vector>

namespace {

constexpr uint32_t kGreyedOverlay = 0x7F808080;

// Greys the page's visor and spotlight that are switched on and not shown as they are in the
// page browser, and gives their colours back when it goes.
class GreyedOverlays {
public:
    GreyedOverlays(Canvas& page, const PageBrowserState& state)
    {
        Grey(page.GetVisorGraphic(), page.IsVisorVisible(), state);
        Grey(page.GetSpotlightGraphic(), page.IsSpotlightVisible(), state);
    }
    // Runs at the end of the rendering scope, so the page carries its own colours again before the
    // layer reaches the button.
    ~GreyedOverlays()
    {
        for (const auto& [overlay, colour] : saved_)
            overlay->graphicData.fillColor = colour;
    }
    GreyedOverlays(const GreyedOverlays&) = delete;
    GreyedOverlays& operator=(const GreyedOverlays&) = delete;

private:
    void Grey(Graphic* overlay, int visible, const PageBrowserState& state)
    {
        // An overlay for which overlayOption returns true keeps its colour; with no such callback
        // set, a visible overlay is greyed.
        if (!overlay || !visible || (state.overlayOption && state.overlayOption(*overlay)))
            return;
        saved_.emplace_back(overlay, overlay->graphicData.fillColor);
        overlay->graphicData.fillColor = kGreyedOverlay;
    }

    std::vector<std::pair<Graphic*, uint32_t>> saved_;
};

} // namespace

CCanvasButton::CCanvasButton() = default;

CCanvasButton::~CCanvasButton() = default;

void CCanvasButton::DrawItem(DRAWITEMSTRUCT* item)
{
    QPainter& dc = *item->hDC;
    const PageBrowserState state = BoardState::PageBrowser();
    if (!state.document) {
        dc.fillRect(QRect(0, 0, m_nWidth, m_nHeight), Qt::white);
        return;
    }
    DrawStatePicture(dc, *this, *item);
    const int pageIndex = state.firstPage + m_nPageOffset;
    Canvas* page = state.document->GetCanvas(pageIndex);
    if (!page)
        return;
    const auto placement = ThumbnailPlacement::Of(page->size.Width, page->size.Height);
    if (!placement)
        return;
    const QRect thumbnail(placement->x, placement->y, placement->width, placement->height);

    // A QImage with a zero side would be null and could not be painted on, hence at least 1 by 1.
    QImage layer(std::max(1, m_nWidth), std::max(1, m_nHeight), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        paint::Graphics graphics(&layer);
        graphics.SetClip(paint::RectF(
            float(thumbnail.x()), float(thumbnail.y()), float(thumbnail.width()), float(thumbnail.height())));
        const GreyedOverlays greyed(*page, state);
        if (state.drawingLock) {
            CriticalSectionGuard guard(*state.drawingLock);
            page->UpdateDrawForPrint(graphics, placement->scale, float(placement->x), float(placement->y));
        } else {
            page->UpdateDrawForPrint(graphics, placement->scale, float(placement->x), float(placement->y));
        }
        graphics.ResetTransform();
        graphics.ResetClip();
    }
    dc.drawImage(0, 0, layer);

    // With a thumbnail of 75 by 51 at (7, 5), the frame lines run along x = 6 and 82 and y = 4 and
    // 56, just outside its pixels 7 to 81 and 5 to 55.
    const QRect frame = thumbnail.adjusted(-1, -1, 0, 0);
    dc.setPen(QColor(0xF0, 0xF0, 0xF0));
    dc.drawLine(frame.left(), frame.top(), frame.left() + frame.width(), frame.top());
    dc.drawLine(frame.left(), frame.top(), frame.left(), frame.top() + frame.height());
    dc.setPen(Qt::black);
    dc.drawLine(frame.left() + frame.width(), frame.top(), frame.left() + frame.width(),
        frame.top() + frame.height());
    dc.drawLine(frame.left(), frame.top() + frame.height(), frame.left() + frame.width(),
        frame.top() + frame.height());

    DrawBadge(dc, pageIndex);
    if (m_bShowTitle == 1 && m_nPageOffset >= 0 && m_nPageOffset < int(state.titleLabels.size())) {
        if (CWnd* label = state.titleLabels[size_t(m_nPageOffset)])
            label->SetWindowText(page->title);
    }
}

void CCanvasButton::DrawBadge(QPainter& dc, int pageIndex) const
{
    if (!m_pBadge)
        return;
    dc.drawImage(0, 0, *m_pBadge);
    const QString number = QString::number(pageIndex + 1);
    const QFont font(QStringLiteral("Times New Roman"), 8);
    const QSizeF measured = QFontMetricsF(font)
                                .boundingRect(QRectF(0, 0, 1000, 100), Qt::AlignLeft | Qt::AlignTop, number)
                                .size();
    // A badge 20 wide and a number 9 wide give x = 5; a number wider than the badge starts at 0
    // rather than at a negative offset.
    const int x = m_pBadge->width() > measured.width() ? int((m_pBadge->width() - measured.width()) / 2) : 0;
    const int y
        = m_pBadge->height() > measured.height() ? int((m_pBadge->height() - measured.height()) / 2) : 0;
    dc.setFont(font);
    dc.setPen(Qt::black);
    dc.drawText(QRectF(x, y, 1000, 100), Qt::AlignLeft | Qt::AlignTop, number);
}
