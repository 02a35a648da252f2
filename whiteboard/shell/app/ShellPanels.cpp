/*
 * Tells which floating panels belong to a tool, which hide at a tool change and which stay hidden,
 * and does the hiding. The pointers are borrowed: nothing here creates or frees a panel, and a
 * null or windowless one is passed over.
 */
#include "whiteboard/shell/app/ShellPanels.h"

#include "platform/ui/CWnd.h"
#include "whiteboard/view/toolpanels/CEraserPanel.h"

#include <cstddef>

CWnd* ShellPanels::SubPanelOf(int tool, bool ocrMode) const
{
    switch (tool) {
    case SelectTool:
        return selectPanel;
    case 1:
    case 2:
    case 3:
        return templateList;
    case 4:
        return ocrMode ? ocrAttributePanel : templateList;
    case CameraTool:
        return cameraPanel;
    case CaptureTool:
        return capturePanel;
    case EraserTool:
        return eraserPanel;
    case OcrTool:
        return ocrAttributePanel;
    default:
        return nullptr;
    }
}

std::array<CWnd*, 10> ShellPanels::SubPanelsToHide(int tool) const
{
    // The array has ten entries in both cases: for the OCR tool the last is null, which
    // HideWhenVisible skips.
    return {selectPanel, eraserPanel, cameraPanel, cameraControlPanel, snapshotPanel, cameraStatusPanel,
        capturePanel, templateList, ocrAttributePanel, tool == OcrTool ? nullptr : ocrLanguagePanel};
}

bool ShellPanels::IsIdlePenWindow(const CWnd* panel) const
{
    // Without this test a null panel would match an empty penPanels or penCursors entry, whose
    // slot starts at -1, and count as an idle pen window.
    if (!panel)
        return false;
    for (std::size_t i = 0; i < penSlots.size(); ++i)
        if ((penPanels[i] == panel || penCursors[i] == panel) && penSlots[i] == -1)
            return true;
    return false;
}

bool ShellPanels::Visible(const CWnd* panel)
{
    return panel && panel->GetSafeHwnd() && panel->IsWindowVisible();
}

void ShellPanels::HideWhenVisible(CWnd* panel)
{
    if (Visible(panel))
        panel->ShowWindow(SW_HIDE);
}

void ShellPanels::HideVideoPanel(CWnd* panel)
{
    if (!Visible(panel))
        return;
    panel->ModifyStyleEx(WS_EX_LAYERED, 0);
    panel->ShowWindow(SW_HIDE);
}

void ShellPanels::EnableEraserClear(bool enable) const
{
    if (!eraserPanel || !eraserPanel->GetSafeHwnd())
        return;
    if (CWnd* clear = eraserPanel->GetDlgItem(CEraserPanel::IDC_CLEAR_BACKGROUND))
        clear->EnableWindow(enable);
}
