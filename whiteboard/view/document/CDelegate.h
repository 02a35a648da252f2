#pragma once
// The document's tool set: one instance of every single-input drawing tool. A tool that is not
// built yet is a PendingTool under its future class name.

#include <memory>

class CTool;

class CDelegate {
public:
    CDelegate();
    virtual ~CDelegate();
    CDelegate(const CDelegate&) = delete;
    CDelegate& operator=(const CDelegate&) = delete;

    // The tool that handles a press in a view.
    virtual CTool* GetCurrentTool() = 0;
    // The tool of student pen n (0..5).
    virtual CTool* GetMultiInputPenTool(int pen) = 0;

    std::unique_ptr<CTool> zoomTool; // CSelectedZoomTool
    std::unique_ptr<CTool> selectTool; // CSelectTool
    std::unique_ptr<CTool> selectExTool; // CSelectExTool: the view asks it first itself
    std::unique_ptr<CTool> penTool; // CPenTool
    std::unique_ptr<CTool> shapeTool; // CShapeTool
    std::unique_ptr<CTool> lineTool; // CLineTool
    std::unique_ptr<CTool> textTool; // CTextTool
    std::unique_ptr<CTool> eraserTool; // CEraserTool
    std::unique_ptr<CTool> eraserShapeTool; // CEraserShapeTool
    std::unique_ptr<CTool> webLinkTool; // CWebLinkTool
};
