/*
 * Adds two behaviours to the standard controls by overriding one step of each: the edit hooks its
 * inner Qt field when the widget is made, and the radio button paints itself from its check state,
 * disabled state and window text.
 */
#include "platform/ui/PlainControls.h"

#include "platform/ui/TextFit.h"
#include "platform/ui/WindowWidget.h"

#include <QLineEdit>
#include <QPainter>

std::unique_ptr<WindowWidget> NotifyingEdit::MakeWidget(QWidget* parent)
{
    std::unique_ptr<WindowWidget> widget = CEdit::MakeWidget(parent);
    if (auto* field = widget->findChild<QLineEdit*>())
        QObject::connect(field, &QLineEdit::textChanged, field, [this] {
            // The parent is looked up at each change, not when the widget is made. The message is
            // sent, so the parent has handled it before the field goes on.
            if (CWnd* owner = GetParent())
                owner->SendMessage(
                    WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID()), WORD(EN_CHANGE)), LPARAM(GetSafeHwnd()));
        });
    return widget;
}

void RadioButton::DrawItem(DRAWITEMSTRUCT* item)
{
    QPainter& dc = *item->hDC;
    const QRect area(0, 0, item->rcItem.Width(), item->rcItem.Height());
    // A 12 pixel circle with its 1 pixel outline covers 13, hence the 13 in the centring: in a 20
    // pixel high item it starts at row 3.
    const QRect circle(0, (area.height() - 13) / 2, 12, 12);
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setBrush(Qt::white);
    dc.setPen(QColor(0x33, 0x33, 0x33));
    dc.drawEllipse(circle);
    if (GetCheck() == BST_CHECKED) {
        dc.setBrush(QColor(0x22, 0x22, 0x22));
        dc.drawEllipse(circle.adjusted(3, 3, -3, -3));
    }
    dc.restore();
    dc.setPen((item->itemState & ODS_DISABLED) ? QColor(0x83, 0x83, 0x83) : QColor(Qt::black));
    TextFit::Draw(dc, area.adjusted(17, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, GetWindowText());
}
