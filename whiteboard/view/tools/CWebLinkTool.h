#pragma once
// The web-link tool: the text tool under its own tool number, whose template gives no font and
// no placeholder, making web-link boxes: their editor marks the addresses typed, and a right
// click on one opens it when it is a web address.

#include "whiteboard/view/tools/CTextTool.h"

class CWebLinkTool : public CTextTool {
public:
    using CTextTool::CTextTool;

protected:
    TextGraphic* NewBox(float x, float y) override;
};
