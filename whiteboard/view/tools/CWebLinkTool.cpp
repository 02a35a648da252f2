/*
 * Makes the text tool place an empty WebLinkGraphic instead of a TextGraphic.
 */
#include "whiteboard/view/tools/CWebLinkTool.h"

#include "canvas/text/WebLinkGraphic.h"

TextGraphic* CWebLinkTool::NewBox(float x, float y)
{
    auto* box = new WebLinkGraphic;
    box->frame = paint::RectF(x, y, 0, 0);
    box->renderedWidth = 0;
    return box;
}
