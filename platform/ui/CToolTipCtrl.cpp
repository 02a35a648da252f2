/*
 * Keeps rectangles and texts by tool id and matches relayed mouse messages of the owner against
 * them. Create must come first, since AddTool and RelayEvent do nothing useful without an owner;
 * tips also stay off until Activate.
 */
#include "platform/ui/CToolTipCtrl.h"

#include <QToolTip>

bool CToolTipCtrl::Create(CWnd* owner)
{
    owner_ = owner;
    return owner_ != nullptr;
}

void CToolTipCtrl::Activate(bool active)
{
    active_ = active;
    if (!active_)
        Hide();
}

bool CToolTipCtrl::AddTool(CWnd* window, const QString& text, const RECT& rect, UINT toolId)
{
    if (!owner_ || window != owner_)
        return false;
    // An id already in use gets the new text and rectangle in place of the old ones.
    tools_[toolId] = Tool{text, rect};
    return true;
}

void CToolTipCtrl::UpdateTipText(const QString& text, CWnd* window, UINT toolId)
{
    const auto tool = tools_.find(toolId);
    if (tool != tools_.end() && window == owner_)
        tool->second.text = text;
}

QString CToolTipCtrl::GetToolText(UINT toolId) const
{
    const auto tool = tools_.find(toolId);
    return tool == tools_.end() ? QString() : tool->second.text;
}

void CToolTipCtrl::RelayEvent(const MSG* msg)
{
    if (!owner_ || !msg)
        return;
    if (msg->message == WM_LBUTTONDOWN || msg->message == WM_RBUTTONDOWN || msg->message == WM_MOUSELEAVE) {
        Hide();
        return;
    }
    if (msg->message != WM_MOUSEMOVE || !active_ || msg->hwnd != owner_)
        return;
    const POINT point{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
    // The map runs in id order, so where rectangles overlap the lowest id with a text wins.
    for (const auto& [id, tool] : tools_) {
        if (tool.rect.PtInRect(point) && !tool.text.isEmpty()) {
            const POINT screen = owner_->ClientToScreen(point);
            QToolTip::showText(QPoint(screen.x, screen.y + 20), tool.text, owner_->GetWidget());
            shown_ = true;
            return;
        }
    }
}

bool CToolTipCtrl::IsWindowVisible() const
{
    return shown_ && QToolTip::isVisible();
}

void CToolTipCtrl::Hide()
{
    // Qt shows one tip for the whole application; the flag keeps this from closing a tip shown
    // elsewhere.
    if (shown_)
        QToolTip::hideText();
    shown_ = false;
}
