#include "whiteboard/shell/app/ShellPanels.h"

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
    return {selectPanel, eraserPanel, cameraPanel, cameraControlPanel, snapshotPanel, cameraStatusPanel,
        capturePanel, templateList, ocrAttributePanel, tool == OcrTool ? nullptr : ocrLanguagePanel};
}

bool ShellPanels::IsIdlePenWindow(const CWnd* panel) const
{
    if (!panel)
        return false;
    for (std::size_t i = 0; i < penSlots.size(); ++i)
        if ((penPanels[i] == panel || penCursors[i] == panel) && penSlots[i] == -1)
            return true;
    return false;
}
