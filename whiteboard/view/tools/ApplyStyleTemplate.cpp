#include "whiteboard/view/tools/ApplyStyleTemplate.h"

#include "canvas/graphics/Graphic.h"
#include "canvas/shapes/ShapeGraphic.h"
#include "canvas/text/CRicheditDialog.h"
#include "whiteboard/shell/controls/drawing/GraphicTemplate.h"
#include "whiteboard/view/tools/GraphicTemplates.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/tools/ToolHost.h"

namespace {

// The template's font as the editor's format of the whole text and of what is typed, with the
// placeholder in it and the caret before it.
void FormatEditor(Graphic& text, const GraphicTemplate& t)
{
    CHARFORMAT2 format = TemplateCharFormat(t, text.editorZoom);
    CAutoRichEditCtrl& rich = text.editor->richEdit;
    rich.SetSel(0, -1);
    rich.SetSelectionCharFormat(format);
    rich.SetDefaultCharFormat(format);
    rich.SetWindowText(QStringLiteral("Insert Text"));
    rich.SetSel(0, 0);
}

} // namespace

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
        ApplyTemplateFont(*t, data);
        opacitySource = t->textColor;
        if (graphic->editor)
            FormatEditor(*graphic, *t);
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
    ApplyTemplateLook(*t, data);
}
