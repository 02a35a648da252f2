/*
 * Makes graphics with fixed, known attributes, so that a test can state the value before a change
 * and expect it back after undo. None of them is on a page yet: the caller adds it there or puts
 * it into a group. Defaults differ on purpose where checks rely on it, such as line style 1 for a
 * stroke and 2 for a shape.
 */
#pragma once
// Small graphics for the property panel's tests: a pen stroke, a line, a changing shape, a
// text with a known format and a picture, each with the values a test reads back.

#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GroupGraphic.h"
#include "canvas/graphics/ImageGraphic.h"
#include "canvas/graphics/PenGraphic.h"
#include "canvas/shapes/ChangingShapeGraphic.h"
#include "canvas/shapes/LineGraphic.h"
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/TextGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/richtext/RichTextFormats.h"

namespace propertytest {

// In arrows the start style is the high four bits and the end style the low four.
inline PenGraphic* Stroke(float width = 7, int style = 1, int arrows = 0x12)
{
    auto* g = new PenGraphic(10, 10, 100, 40);
    g->graphicData.strokeWidth = width;
    g->graphicData.lineStyle = style;
    g->graphicData.lineEndStyles = arrows;
    return g;
}

inline LineGraphic* Line(int arrows = 0x12)
{
    auto* g = new LineGraphic(10, 80, 100, 20);
    g->graphicData.lineEndStyles = arrows;
    g->graphicData.strokeWidth = 7;
    return g;
}

// kind: 0 rectangle to 6 right triangle.
inline ChangingShapeGraphic* Shape(int kind = 0, float width = 7, int style = 2)
{
    auto* g = new ChangingShapeGraphic(150, 10, 80, 60);
    g->SetShapeType(kind);
    g->graphicData.strokeWidth = width;
    g->graphicData.lineStyle = style;
    g->graphicData.drawsFill = 1;
    g->graphicData.fillColor = 0xFF00FF00u;
    g->graphicData.strokeColor = 0xFF0000FFu;
    return g;
}

// Formats the whole text through the selection.
inline void SetTextFormat(TextGraphic& text, const QString& face, int points, DWORD effects)
{
    CAutoRichEditCtrl& rich = text.editor->richEdit;
    rich.SetSel(0, -1);
    CHARFORMAT cf;
    // The mask names what is set, so with effects 0 bold, italic and underline are switched off,
    // not left as they were.
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    cf.dwEffects = effects;
    // Heights are in twentieths of a point: 24 points are 480.
    cf.yHeight = points * 20;
    richtext::SetFaceName(cf, face);
    rich.SetSelectionCharFormat(cf);
    // Leaves nothing selected, so that a later format call does not hit the whole text by
    // accident.
    rich.SetSel(0, 0);
}

inline TextGraphic* Text(
    const QString& face = QStringLiteral("DejaVu Sans"), int points = 24, DWORD effects = CFE_BOLD)
{
    auto* g = new TextGraphic(10, 150, 200, 60);
    g->editor->richEdit.SetWindowText(QStringLiteral("Hello"));
    SetTextFormat(*g, face, points, effects);
    // Taken after the format is set; earlier, the stored text would lack it and differ from the
    // editor's.
    g->rtfText = g->editor->richEdit.GetRTF();
    // Sets the attribute only; the characters in the rich text get no colour here.
    g->graphicData.fontColor = 0xFF112233u;
    return g;
}

inline ImageGraphic* Picture()
{
    return new ImageGraphic(250, 150, 40, 30, new paint::Bitmap(8, 8));
}

// The members belong under the group, so they should not be given to the page as well.
inline GroupGraphic* Group(std::initializer_list<Graphic*> members)
{
    auto* group = new GroupGraphic(0, 0, 300, 200);
    for (Graphic* g : members)
        group->AddSubgraphic(g);
    return group;
}

} // namespace propertytest
