#include "whiteboard/view/tools/ApplyStyleTemplate.h"

#include "canvas/graphics/Graphic.h"
#include "canvas/shapes/ShapeGraphic.h"
#include "whiteboard/shell/controls/drawing/GraphicTemplate.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/tools/ToolHost.h"

void ApplyStyleTemplate(ToolHost& host, Graphic* graphic)
{
    if (ToolId == 0 || !graphic)
        return;
    GraphicTemplateTable* table = host.Templates();
    const GraphicTemplate* t = table ? table->Find(ToolId, host.CurrentTemplateIndex()) : nullptr;
    if (!t)
        return;
    GraphicData& data = graphic->graphicData;
    DWORD opacitySource = t->penColor;
    if (ToolId == 3) {
        data.fontBold = t->bold;
        data.fontItalic = t->italic;
        data.fontUnderline = t->underline;
        data.fontFace = t->fontName;
        data.fontSize = t->fontSize;
        data.fontColor = t->textColor;
        opacitySource = t->textColor;
    } else if (ToolId == 4) {
        graphic->type = GRAPHIC_CHANGING_SHAPE;
        opacitySource = t->fillColor;
    }
    data.opacity = float(opacitySource >> 24) / 255.0f;

    if (graphic->type == GRAPHIC_CHANGING_SHAPE && host.OcrRangeSelect()) {
        data.strokeWidth = 2;
        graphic->type = GRAPHIC_PATH;
        data.strokeColor = data.fontColor = 0xFFFF0000;
        data.drawsFill = 0;
        graphic->lockItem = LockItem{0, 1, 1, 1, 1, 1, 1};
        if (auto* shape = dynamic_cast<ShapeGraphic*>(graphic))
            shape->SetIsForOcrRangeSelect(true);
        return;
    }
    data.strokeColor = t->penColor;
    data.lineStyle = t->dashStyle;
    data.fillColor = t->fillColor;
    data.strokeWidth = t->penWidth;
    data.lineEndStyles = t->caps;
    data.drawsStroke = t->outline;
    data.drawsFill = t->fill;
}
