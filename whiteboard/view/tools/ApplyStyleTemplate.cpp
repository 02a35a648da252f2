#include "whiteboard/view/tools/ApplyStyleTemplate.h"

#include "canvas/graphics/Graphic.h"
#include "canvas/shapes/ShapeGraphic.h"
#include "canvas/text/CRicheditDialog.h"
#include "whiteboard/shell/controls/drawing/GraphicTemplate.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/tools/ToolHost.h"

#include <algorithm>
#include <iterator>

namespace {

// The template's font as the editor's format of the whole text and of what is typed, with the
// placeholder in it and the caret before it.
void FormatEditor(Graphic& text, const GraphicTemplate& t)
{
    CHARFORMAT2 format;
    format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE | CFM_FACE | CFM_COLOR;
    format.dwEffects
        = (t.bold ? CFE_BOLD : 0) | (t.italic ? CFE_ITALIC : 0) | (t.underline ? CFE_UNDERLINE : 0);
    format.crTextColor = RGB(BYTE(t.textColor >> 16), BYTE(t.textColor >> 8), BYTE(t.textColor));
    format.yHeight = LONG(float(t.fontSize) * 20 * text.editorZoom);
    const QString face = t.fontName.left(LF_FACESIZE - 1);
    std::fill(std::begin(format.szFaceName), std::end(format.szFaceName), WCHAR(0));
    std::copy(face.utf16(), face.utf16() + face.size(), format.szFaceName);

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
        data.fontBold = t->bold;
        data.fontItalic = t->italic;
        data.fontUnderline = t->underline;
        data.fontFace = t->fontName;
        data.fontSize = t->fontSize;
        data.fontColor = t->textColor;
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
    data.strokeColor = t->penColor;
    data.lineStyle = t->dashStyle;
    data.fillColor = t->fillColor;
    data.strokeWidth = t->penWidth;
    data.lineEndStyles = t->caps;
    data.drawsStroke = t->outline;
    data.drawsFill = t->fill;
}
