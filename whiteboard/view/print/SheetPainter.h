#pragma once
// Draws one sheet onto a drawing context: the sheet's white face, the header and footer at the
// top and bottom margins, the date right-aligned at the top, the sheet number at the bottom
// right, and each page of the sheet in its cell with its border and title. Every renderer of
// sheets (the printer, the print dialog's preview, the PDF export and its preview) draws with
// it; the style holds what differs between them. A page's scroll position is set to 0 for the
// drawing and put back afterwards, so the board shows the page where it was.

#include "platform/paint/PaintEnums.h"
#include "whiteboard/view/print/SheetLayout.h"
#include "whiteboard/view/view/PrintSettings.h"

#include <vector>

class Canvas;
class CriticalSection;
namespace paint {
class Graphics;
}

struct SheetStyle {
    float textPoints = 12; // header, footer, date and sheet number
    int textFontStyle = paint::FontStyleRegular;
    float titleMeasurePoints = 12;
    float titlePoints = 12;
    float footerRaise = 0; // the footer and the sheet number stand this far above the bottom margin
    float numberShift = 0; // the sheet number stands this far left of the right margin
    bool fillSheet = false; // a white face first
    bool cutTexts = false; // a header or date wider than the sheet is cut
    bool cutTitles = false; // a title past the sheet's right edge starts at its left and is cut
    // The page's background and graphics only, as a printer takes them; else the whole page
    // with its visor and spotlight.
    bool backgroundAndGraphicsOnly = false;

    // The printer's sheet (12-point texts).
    static SheetStyle Printer();
    // The print dialog's preview at its scale.
    static SheetStyle PrintPreview(float scale);
    // A PDF page drawn at one pixel per point.
    static SheetStyle PdfPage();
    // The PDF dialog's preview at its scale.
    static SheetStyle PdfPreview(float scale);
};

struct SheetContent {
    PrintSettings* settings = nullptr; // printScale is kept of the page drawn last
    int sheetNumber = 1;
    std::vector<Canvas*> pages; // in cell order
    CriticalSection* pageLock = nullptr; // taken while a page is drawn, when given
};

void PaintSheet(paint::Graphics& graphics, const SheetLayout& layout, const SheetStyle& style,
    const SheetContent& content);
