// The menu panel's zoom controls and the board's one zoom path.
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuPanelBoard.h"
#include "whiteboard/shell/menu/ZoomControl.h"
#include "whiteboard/shell/menu/ZoomView.h"

void CMenuDialog::SetZoomText(int percent)
{
    m_editZoom.SetWindowText(ZoomControl::PercentText(percent));
}

// A factor of 1.0 stands for 100 percent. The field is filled from the view after the zoom was
// applied, so it shows what the view reports; when ApplyZoom answers false, field, stored zoom and
// picture stay as they were.
void CMenuDialog::SetZoomScale(double factor)
{
    if (!m_pBoard->HasMainFrame() || m_pBoard->DesktopMode())
        return;
    ZoomView* view = m_pBoard->CurrentZoomView();
    if (!view || !ZoomControl::ApplyZoom(*view, factor))
        return;
    SetZoomText(view->ZoomPercent());
    view->StoreActivePaneZoom();
    view->InvalidateView();
}

void CMenuDialog::StepZoom(int (*stepIndex)(int percent))
{
    if (!m_pBoard->HasMainFrame() || m_pBoard->DesktopMode())
        return;
    const ZoomView* view = m_pBoard->CurrentZoomView();
    if (!view)
        return;
    // The index is used unchecked, so stepIndex must answer a valid position in kZoomSteps. An
    // entry of 150 becomes the factor 1.5.
    const int index = stepIndex(view->ZoomPercent());
    m_pBoard->StoreZoomStep(index);
    SetZoomScale(ZoomControl::kZoomSteps[size_t(index)] / 100.0);
}

void CMenuDialog::OnZoomOut()
{
    StepZoom(&ZoomControl::StepDownIndex);
}

void CMenuDialog::OnZoomIn()
{
    StepZoom(&ZoomControl::StepUpIndex);
}

void CMenuDialog::OnZoomTyped()
{
    if (!m_pBoard->HasMainFrame())
        return;
    ZoomView* view = m_pBoard->CurrentZoomView();
    // While a command's dialog is open the typed value gives way to the current zoom.
    if (m_pBoard->BusyDialog() && view)
        SetZoomText(int(view->PageZoom() * 100));
    if (m_pBoard->DesktopMode()) {
        SetZoomText(100);
        return;
    }
    if (!view)
        return;
    // The busy case above does not return, so the field read here then holds the current zoom just
    // written.
    const int percent = ZoomControl::TypedPercent(m_editZoom.GetWindowText(), view->PageZoom());
    SetZoomScale(percent / 100.0);
    // Written again because SetZoomScale leaves the field alone when it gives up early.
    SetZoomText(percent);
}

void CMenuDialog::OnZoomEditFocus()
{
    m_editZoom.SetSel(0, -1);
}
