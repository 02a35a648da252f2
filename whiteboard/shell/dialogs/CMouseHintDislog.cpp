#include "whiteboard/shell/dialogs/CMouseHintDislog.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

DialogTemplate hintTemplate()
{
    DialogTemplate t;
    t.rect = RECT{50, 40, 400, 70};
    t.style = WS_POPUP;
    return t;
}

} // namespace

CMouseHintDislog::CMouseHintDislog()
    : CDialog(hintTemplate())
    , hintText(QStringLiteral("Click here again to go back to virtual transparency."))
{
}

void CMouseHintDislog::DoDataExchange()
{
    MoveWindow(50, 40, 350, 30, true);
    // Toggled: off at creation, so it ends up on.
    const DWORD layered = GetExStyle() & WS_EX_LAYERED;
    ModifyStyleEx(layered, layered ^ WS_EX_LAYERED);
    // The colour key is not applied; only the alpha is.
    SetLayeredWindowAttributes(0xFFFFFF, 192, LWA_ALPHA);
}

BOOL CMouseHintDislog::OnEraseBkgnd(QPainter&)
{
    return TRUE;
}

void CMouseHintDislog::OnPaint(QPainter& dc)
{
    dc.fillRect(QRect(0, 0, 2000, 1600), QColor::fromRgba(0x80000000));
    dc.setPen(QColor::fromRgba(0xFFE6E6E6));
    for (const ShownText& shown : ShownTexts()) {
        dc.setFont(shown.font);
        dc.drawText(shown.box, shown.flags, shown.text);
    }
}

std::vector<ShownText> CMouseHintDislog::ShownTexts() const
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(16);
    // From (3, 3) to the window's edge less the same margin; a longer text is made smaller.
    const RECT client = GetClientRect();
    const QRect box(3, 3, std::max(0, client.Width() - 6), std::max(0, client.Height() - 6));
    return {TextFit::Fit(hintText, font, box, Qt::AlignLeft | Qt::AlignTop, false)};
}
