/*
 * Gives every tool slot of the set a placeholder that carries a class name, so no slot is null
 * after construction.
 */
#include "whiteboard/view/document/CDelegate.h"

#include "whiteboard/view/tools/PendingTool.h"

CDelegate::CDelegate()
    : zoomTool(std::make_unique<PendingTool>("CSelectedZoomTool"))
    , selectTool(std::make_unique<PendingTool>("CSelectTool"))
    , selectExTool(std::make_unique<PendingTool>("CSelectExTool"))
    , penTool(std::make_unique<PendingTool>("CPenTool"))
    , shapeTool(std::make_unique<PendingTool>("CShapeTool"))
    , lineTool(std::make_unique<PendingTool>("CLineTool"))
    , textTool(std::make_unique<PendingTool>("CTextTool"))
    , eraserTool(std::make_unique<PendingTool>("CEraserTool"))
    , eraserShapeTool(std::make_unique<PendingTool>("CEraserShapeTool"))
    , webLinkTool(std::make_unique<PendingTool>("CWebLinkTool"))
{
}

// Defined here because the header only declares CTool, and unique_ptr needs the complete type to
// delete it.
CDelegate::~CDelegate() = default;
