/*
 * Manages a caller's tooltip with a single tool, whose id must be the same when adding and
 * updating. Set creates and arms it; Relay creates it but never arms it, so a control that was
 * given no tip stays quiet.
 */
#include "whiteboard/shell/controls/text/ControlTooltip.h"

namespace {

constexpr UINT kTool = 1;

} // namespace

void ControlTooltip::CreateOnce(CToolTipCtrl& tooltip, CWnd& control)
{
    if (tooltip.IsCreated())
        return;
    tooltip.Create(&control);
    tooltip.Activate(false);
}

void ControlTooltip::Set(CToolTipCtrl& tooltip, CWnd& control, const QString& text)
{
    CreateOnce(tooltip, control);
    // The client rectangle is taken only here, when the tool is first added; later calls change
    // just the text.
    if (tooltip.GetToolCount() == 0)
        tooltip.AddTool(&control, text, control.GetClientRect(), kTool);
    tooltip.UpdateTipText(text, &control, kTool);
    tooltip.Activate(true);
}

void ControlTooltip::Relay(CToolTipCtrl& tooltip, CWnd& control, const QString& text, const MSG& msg)
{
    if (msg.message == WM_MOUSEMOVE && tooltip.IsCreated() && !tooltip.IsWindowVisible()) {
        if (CWnd* parent = control.GetParent())
            parent->BringWindowToTop();
        tooltip.UpdateTipText(text, &control, kTool);
    } else if (msg.message != WM_MOUSEMOVE && tooltip.IsWindowVisible()) {
        tooltip.Hide();
    }
    // Comes after the checks above, so the first message finds no created tooltip to refresh.
    CreateOnce(tooltip, control);
    tooltip.RelayEvent(&msg);
}
