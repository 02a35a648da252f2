/*
 * Turns mouse messages into a pressed look and a BN_CLICKED command, and paints the push button,
 * check box or radio button. DefWindowProc keeps down_ and over_, which together make IsPushed;
 * OnPaint packs the state into a DRAWITEMSTRUCT for DrawItem, so the standard look and an override
 * get the same record. Caption repeats DrawItem's text layout for ShownTexts, so a change to one
 * needs the same change in the other.
 */
#include "platform/ui/CButton.h"

#include <QPainter>
#include <QWidget>

bool CButton::Create(const QString& text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, QStringLiteral("Button"), text, style | WS_CHILD, rect, parent, id);
}

bool CButton::IsCheckBox() const
{
    // The low four bits hold one kind as a number, not separate flags: BS_AUTOCHECKBOX (3)
    // contains the bit of BS_CHECKBOX (2), so the kinds are compared whole.
    const DWORD kind = GetStyle() & 0xF;
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON;
}

bool CButton::IsRadioButton() const
{
    return (GetStyle() & 0xF) == BS_RADIOBUTTON;
}

void CButton::SetCheck(int check)
{
    // Stores and repaints without a command to the parent, so a click handler can call it without
    // setting off another click.
    check_ = check;
    Invalidate(false);
}

namespace {

constexpr int kCheckBoxTextLeft = 17;

} // namespace

ShownText CButton::Caption() const
{
    const RECT client = GetClientRect();
    const QRect area(0, 0, client.Width(), client.Height());
    const QFont font = GetWidget() ? GetWidget()->font() : QFont();
    if (IsCheckBox())
        return TextFit::Fit(GetWindowText(), font, area.adjusted(kCheckBoxTextLeft, 0, 0, 0),
            Qt::AlignLeft | Qt::AlignVCenter);
    return TextFit::Fit(GetWindowText(), font, area, Qt::AlignCenter);
}

std::vector<ShownText> CButton::ShownTexts() const
{
    // What an owner-drawn button shows is up to its DrawItem, so no text is reported for it.
    if ((GetStyle() & 0xF) == BS_OWNERDRAW || GetWindowText().isEmpty())
        return {};
    return {Caption()};
}

void CButton::DrawItem(DRAWITEMSTRUCT* item)
{
    QPainter& dc = *item->hDC;
    const QRect area(0, 0, item->rcItem.Width(), item->rcItem.Height());
    if (IsCheckBox()) {
        // The one-pixel outline of a 12 by 12 QRect covers 13 by 13 pixels, hence the 13: in a
        // height of 21 the top is 4, with four rows free above and four below.
        const QRect box(0, (area.height() - 13) / 2, 12, 12);
        if (IsRadioButton()) {
            dc.save();
            dc.setRenderHint(QPainter::Antialiasing);
            dc.setPen(QColor(0x33, 0x33, 0x33));
            dc.setBrush(Qt::white);
            dc.drawEllipse(box);
            if (check_ == BST_CHECKED) {
                dc.setPen(Qt::NoPen);
                dc.setBrush(QColor(0x33, 0x33, 0x33));
                dc.drawEllipse(box.adjusted(3, 3, -3, -3));
            }
            dc.restore();
        } else {
            dc.fillRect(box, Qt::white);
            dc.setPen(QColor(0x33, 0x33, 0x33));
            dc.drawRect(box);
        }
        if (check_ == BST_CHECKED && !IsRadioButton()) {
            dc.drawLine(box.left() + 3, box.center().y(), box.center().x(), box.bottom() - 3);
            dc.drawLine(box.center().x(), box.bottom() - 3, box.right() - 2, box.top() + 3);
        }
        dc.setPen((item->itemState & ODS_DISABLED) ? QColor(0x83, 0x83, 0x83) : QColor(Qt::black));
        TextFit::Draw(
            dc, area.adjusted(kCheckBoxTextLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, GetWindowText());
        return;
    }
    dc.fillRect(area, (item->itemState & ODS_SELECTED) ? QColor(0xCC, 0xE4, 0xF7) : QColor(0xE1, 0xE1, 0xE1));
    dc.setPen(QColor(0xAD, 0xAD, 0xAD));
    // drawRect's outline reaches one pixel past the width and height, so without the -1 the right
    // and bottom edges would fall outside the button.
    dc.drawRect(area.adjusted(0, 0, -1, -1));
    dc.setPen((item->itemState & ODS_DISABLED) ? QColor(0x83, 0x83, 0x83) : QColor(Qt::black));
    TextFit::Draw(dc, area, Qt::AlignCenter, GetWindowText());
}

void CButton::OnPaint(QPainter& dc)
{
    DRAWITEMSTRUCT item;
    item.CtlID = GetDlgCtrlID();
    item.rcItem = GetClientRect();
    item.hDC = &dc;
    item.hwndItem = this;
    if (IsPushed())
        item.itemState |= ODS_SELECTED;
    if (!IsWindowEnabled())
        item.itemState |= ODS_DISABLED;
    if (GetWidget() && GetWidget()->hasFocus())
        item.itemState |= ODS_FOCUS;
    DrawItem(&item);
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        down_ = over_ = true;
        Invalidate(false);
        return 0;
    case WM_MOUSEMOVE:
        if (down_) {
            const bool over = GetClientRect().PtInRect({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            // Repaints only when the cursor crosses the edge. Dragging out lifts the button and
            // dragging back presses it again, as down_ stays set.
            if (over != over_) {
                over_ = over;
                Invalidate(false);
            }
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!down_)
            return 0;
        const bool clicked = GetClientRect().PtInRect({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        down_ = over_ = false;
        Invalidate(false);
        // Flipped before the command goes out, so the parent's handler reads the new state from
        // GetCheck. The other kinds keep their state until SetCheck is called.
        if (clicked && (GetStyle() & 0xF) == BS_AUTOCHECKBOX)
            check_ = check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        if (clicked && GetParent())
            GetParent()->SendMessage(
                WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID()), WORD(BN_CLICKED)), LPARAM(GetSafeHwnd()));
        return 0;
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
