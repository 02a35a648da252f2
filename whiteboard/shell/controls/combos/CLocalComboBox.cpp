/*
 * Handles Tab, Enter, Esc and the arrow keys before the combo box sees them. PreTranslateMessage
 * moves the focus or sends notices two levels up through NotifyOwner, and returns TRUE for keys it
 * has used up.
 */
#include "whiteboard/shell/controls/combos/CLocalComboBox.h"

#include "platform/ui/KeyState.h"

#include <QFontDatabase>
#include <QWidget>

CLocalComboBox::~CLocalComboBox() = default;

int CLocalComboBox::OnCreate()
{
    const int created = CComboBox::OnCreate();
    SetFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    return created;
}

CWnd* CLocalComboBox::NoticeTarget() const
{
    CWnd* panel = GetParent();
    return panel ? panel->GetParent() : nullptr;
}

// The header names the panel, not this box, as the sender. Without a panel or target, nothing is
// sent and the record stays unfilled.
void CLocalComboBox::NotifyOwner(UINT code, NMHDR* record)
{
    CWnd* panel = GetParent();
    CWnd* target = NoticeTarget();
    if (!panel || !target)
        return;
    *record = NMHDR{panel, panel->GetDlgCtrlID(), code};
    target->SendMessage(WM_NOTIFY, panel->GetDlgCtrlID(), LPARAM(record));
}

void CLocalComboBox::MoveToNextTabStop()
{
    CWnd* panel = GetParent();
    if (!panel || !panel->GetWidget() || !GetWidget())
        return;
    QWidget* from = GetWidget()->focusProxy() ? GetWidget()->focusProxy() : GetWidget();
    // The focus chain is a ring, so the walk ends on returning to its start; if no widget
    // qualifies, the focus stays put.
    for (QWidget* next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
        const bool inPanel = panel->GetWidget()->isAncestorOf(next);
        // The box's own child widgets are skipped, or Tab could land inside it again.
        const bool ours = GetWidget()->isAncestorOf(next);
        if (inPanel && !ours && next->isVisible() && next->isEnabled()
            && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

BOOL CLocalComboBox::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN)
        return CComboBox::PreTranslateMessage(msg);
    switch (msg->wParam) {
    case VK_TAB:
        MoveToNextTabStop();
        return TRUE;
    case VK_RETURN: {
        NMHDR notice;
        NotifyOwner(NM_RETURN, &notice);
        return TRUE;
    }
    case VK_ESCAPE: {
        CharFormatNotice format;
        // The header is the record's first member, so its address is also that of the whole
        // notice.
        NotifyOwner(kCharFormatNotice, &format.hdr);
        NMHDR notice;
        NotifyOwner(NM_RETURN, &notice);
        return TRUE;
    }
    case VK_UP:
    case VK_DOWN: {
        const bool modified
            = (KeyState::GetKeyState(VK_MENU) & 0x8000) || (KeyState::GetKeyState(VK_CONTROL) & 0x8000);
        // With Alt or Ctrl held, or the list already open, the base class handles the arrow.
        // Otherwise the press only opens the list and leaves the selection alone.
        if (modified || GetDroppedState())
            break;
        ShowDropDown(TRUE);
        return TRUE;
    }
    default:
        break;
    }
    return CComboBox::PreTranslateMessage(msg);
}
