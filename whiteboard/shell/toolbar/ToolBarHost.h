#pragma once
// What the floating tool bar's tools ask of the rest of the whiteboard. The bar marks its
// buttons and decides which tool runs; the host carries the tool out. Every call runs on the
// UI thread.

#include "platform/base/WinTypes.h"

class CWnd;

class ToolBarHost {
public:
    virtual ~ToolBarHost() = default;

    // The current tool number becomes toolNumber and its sub-panel is shown (the open text
    // edit is committed first).
    virtual void SwitchToolPanel(int toolNumber) = 0;
    // A button's tool command, through the program's command registry (which runs the tool
    // through RunTool).
    virtual void RunCommand(UINT id) = 0;
    virtual void FlushChangedGraphics() = 0;
    // The live camera picture on the current page, when it has none yet.
    virtual void InsertLiveCameraPicture() = 0;
    virtual void OpenSpecialTools() = 0;
    virtual void OpenRecordPanel() = 0;
    // Voting and several student pens; true when their panel was brought up (the bar then
    // marks the button).
    virtual bool StartGrs() = 0;
    virtual bool StartMultipleInputs() = 0;
    // The OCR attribute panel at the screen's right edge, and its range mode chosen.
    virtual void ShowOcrPanel() = 0;
    virtual void ChooseOcrRangeMode() = 0;
    // The shape tool leaves the OCR range mode; every tool but OCR removes the range selectors.
    virtual void EndOcrRangeMode() = 0;
    virtual void RemoveOcrRangeSelectors() = 0;
    // The GRS and Multiple Inputs buttons are usable with the receiver open or "AskCradleFlag" on.
    virtual bool ReceiverButtonsUsable() = 0;

    // The trash-can panel, when it exists and is docked to the bar; null otherwise.
    virtual CWnd* DockedTrashCan() = 0;
};
