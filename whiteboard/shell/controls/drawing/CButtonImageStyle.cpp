/*
 * Loads a picture file and draws it scaled to a button that stands for the current page.
 * SetImageFile replaces the picture and asks for a repaint; DrawItem takes the page size from
 * BoardState and the target rectangles from PicturePlacementRects. Mouse moves request hover
 * tracking, and the hover is what feeds the tooltip.
 */
#include "whiteboard/shell/controls/drawing/CButtonImageStyle.h"

#include "whiteboard/shell/controls/drawing/BoardState.h"

#include <QPainter>

namespace {

constexpr UINT kToolId = 1;

} // namespace

CButtonImageStyle::CButtonImageStyle(PicturePlacementStyle style)
    : style_(style)
{
}

CButtonImageStyle::~CButtonImageStyle() = default;

void CButtonImageStyle::LoadPicture()
{
    // An unreadable file still gives a picture, one that draws nothing.
    picture = std::make_unique<QImage>(picturePath);
}

BOOL CButtonImageStyle::AttachPicture()
{
    if (!GetWidget())
        return FALSE;
    LoadPicture();
    return TRUE;
}

void CButtonImageStyle::SetImageFile(const QString& path)
{
    // Longer paths are cut, not refused, so the load then tries the shortened path.
    picturePath = path.left(kMaxPathLength);
    picture.reset();
    LoadPicture();
    if (GetWidget())
        Invalidate(true);
}

void CButtonImageStyle::SetTooltip(const QString* text)
{
    if (!text)
        return;
    if (!tooltip.IsCreated()) {
        tooltip.Create(this);
        tooltip.Activate(false);
    }
    // The tool is registered once, with the client area of that moment; later calls change only
    // its text.
    if (tooltip.GetToolCount() == 0)
        tooltip.AddTool(this, *text, GetClientRect(), kToolId);
    tooltip.UpdateTipText(*text, this, kToolId);
    tooltip.Activate(true);
}

void CButtonImageStyle::DrawItem(DRAWITEMSTRUCT* item)
{
    if (!picture || !item->hDC)
        return;
    const std::optional<SIZE> page = BoardState::CurrentPageSize();
    // Leaves before the white fill, so the button's area stays untouched without a page.
    if (!page)
        return;
    QPainter& dc = *item->hDC;
    const RECT client = GetClientRect();
    const QSize button(client.right - client.left, client.bottom - client.top);
    dc.fillRect(QRect(QPoint(0, 0), button), Qt::white);
    for (const QRect& target :
        PicturePlacementRects(style_, button, QSize(page->cx, page->cy), picture->size()))
        dc.drawImage(target, *picture);
}

void CButtonImageStyle::OnMouseMove(UINT flags, POINT point)
{
    // Windows ends the tracking once it has reported a hover or leave, so each move asks again.
    TrackMouseEvent(TME_HOVER | TME_LEAVE, 1);
    CButton::OnMouseMove(flags, point);
}

void CButtonImageStyle::OnMouseHover(UINT flags, POINT point)
{
    if (!tooltip.IsCreated())
        return;
    // The hover is passed on as a mouse move, the kind of message a tooltip control acts on, with
    // each coordinate packed into 16 bits.
    const MSG relay{this, WM_MOUSEMOVE, flags, MAKELPARAM(int16_t(point.x), int16_t(point.y)), 0, point};
    tooltip.RelayEvent(&relay);
}
