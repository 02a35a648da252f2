#pragma once
// The floating panels that the application's group operations treat apart from the rest: the
// tool sub-panels, the camera status and video control panels, the vote panels, desktop mode's
// transparent dialog and layer windows, and the six student pens' panels and cursor windows.
// Each part puts its panel in place once it is built; a null panel is skipped everywhere.

#include <array>

class CMainFrame;
class CWnd;

struct ShellPanels {
    // The tool numbers that have a sub-panel.
    enum Tool : int {
        SelectTool = 0,
        CameraTool = 15,
        CaptureTool = 102,
        EraserTool = 200,
        OcrTool = 300,
    };

    CWnd* selectPanel = nullptr;
    CWnd* templateList = nullptr;
    CWnd* ocrAttributePanel = nullptr;
    CWnd* ocrLanguagePanel = nullptr;
    CWnd* cameraPanel = nullptr;
    CWnd* cameraControlPanel = nullptr;
    CWnd* snapshotPanel = nullptr;
    CWnd* cameraStatusPanel = nullptr;
    CWnd* capturePanel = nullptr;
    CWnd* eraserPanel = nullptr;
    CWnd* videoControlPanel = nullptr;
    CWnd* votePanel = nullptr;
    CWnd* voteStatusPanel = nullptr;
    CWnd* voteResultPanel = nullptr;
    CWnd* transparentDialog = nullptr;
    CWnd* floatingToolBar = nullptr;
    CWnd* propertyPanel = nullptr;
    CWnd* pageBrowser = nullptr;
    // The layout chooser (tool 103) and the special tool dialog (tool 104).
    CWnd* displayDialog = nullptr;
    CWnd* specialToolDialog = nullptr;
    std::array<CWnd*, 3> layerDialogs{};
    // Per student pen: its panel, its cursor window, the frame the panel serves and the pen's
    // slot (-1 while no student pen is on it).
    std::array<CWnd*, 6> penPanels{};
    std::array<CWnd*, 6> penCursors{};
    std::array<CMainFrame*, 6> penFrames{};
    std::array<int, 6> penSlots{-1, -1, -1, -1, -1, -1};

    // The sub-panel of the tool: tools 1 to 4 the style templates (the OCR attributes for
    // tool 4 in OCR mode); null for a tool without one.
    CWnd* SubPanelOf(int tool, bool ocrMode) const;
    // The panels a tool change hides first (the OCR language panel only when the tool is not OCR).
    std::array<CWnd*, 10> SubPanelsToHide(int tool) const;
    // A pen panel or cursor window whose pen has no slot: it stays hidden when the group shows.
    bool IsIdlePenWindow(const CWnd* panel) const;

    // Made and shown; a null panel is not.
    static bool Visible(const CWnd* panel);
    static void HideWhenVisible(CWnd* panel);
    // The video panel goes back to an ordinary window before it hides.
    static void HideVideoPanel(CWnd* panel);
    // The eraser panel's clear-background button, refused while a vote runs or in desktop mode.
    void EnableEraserClear(bool enable) const;
};
