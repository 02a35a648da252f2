#pragma once
// What the OCR panel needs of the running whiteboard.

#include <filesystem>

class CQuorNoteView;
class CWnd;
class Canvas;

class OcrPanelHost {
public:
    virtual ~OcrPanelHost() = default;

    // The page of the current view, the current view, and the view of the main frame's
    // current pane (which captures the ranges).
    virtual Canvas* CurrentCanvas() = 0;
    virtual CQuorNoteView* CurrentView() = 0;
    virtual CQuorNoteView* PaneView() = 0;
    virtual CWnd* MainWindow() = 0;
    virtual CWnd* MenuPanel() = 0;
    // The current tool number, and whether the shape tool draws range selectors.
    virtual void SetTool(int toolId, bool rangeSelection) = 0;
    // While a run is busy the program cannot be closed: the menu panel's exit button and the
    // Close of both windows are off.
    virtual void SetClosable(bool closable) = 0;
    // The "AskDisplayOcrTips" flag of AskConfig.ini.
    virtual bool AskDisplayOcrTips() = 0;
    virtual void ClearAskDisplayOcrTips() = 0;
    // The user's boardapp folder in Documents.
    virtual std::filesystem::path DocumentsFolder() = 0;
    // Opens the text file with the desktop's editor.
    virtual bool OpenTextFile(const std::filesystem::path& file) = 0;
};
