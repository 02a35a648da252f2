/*
 * Paints one sheet from a layout, a style and its content, in a fixed order: the white face if
 * wanted, the texts at the margins, then each page in its cell, so that a page covers any text it
 * meets. Positions come from SheetLayout and the shortening of long texts from SheetRules; the
 * style carries the rest. The settings pointer is used without a test, so it must be set, and
 * drawing a page writes its scale back into those settings.
 */
#include "whiteboard/view/print/SheetPainter.h"

#include "canvas/document/Canvas.h"
#include "platform/base/CriticalSection.h"
#include "platform/paint/Font.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/Pen.h"
#include "platform/paint/SolidBrush.h"
#include "whiteboard/view/print/SheetRules.h"

#include <cmath>
#include <optional>

namespace {

// Built on the first call and kept until the program ends, so the returned reference stays valid;
// Black below works the same way.
const QString& SheetFamily()
{
    static const QString family = QStringLiteral("Times New Roman");
    return family;
}

const paint::SolidBrush& Black()
{
    static const paint::SolidBrush black(paint::Color(255, 0, 0, 0));
    return black;
}

float TextWidth(paint::Graphics& graphics, const QString& text, const paint::Font& font)
{
    return graphics.MeasureString(text, font, paint::RectF(0, 0, 1000, 100)).Width;
}

void DrawText(paint::Graphics& graphics, const QString& text, const paint::Font& font, float x, float y)
{
    graphics.DrawString(text, font, paint::PointF(x, y), nullptr, Black());
}

void PaintTexts(paint::Graphics& graphics, const SheetLayout& layout, const SheetStyle& style,
    const SheetContent& content)
{
    const PrintSettings& settings = *content.settings;
    const paint::Font font(SheetFamily(), style.textPoints, style.textFontStyle, paint::UnitPoint);
    const float m = layout.margin, L = layout.left, T = layout.top;
    // Texts start at the left margin, so this room reaches to the sheet's right edge and not to
    // its right margin.
    const float room = layout.width - m;
    const auto fitted = [&](const QString& text, sheets::KeepEnd keep) {
        return style.cutTexts ? sheets::CutToWidth(text, TextWidth(graphics, text, font), room, keep) : text;
    };
    // The top of the footer line: on a PDF sheet 800 high with margin 12 and raise 10 it is 778.
    const float bottom = T + layout.height - m - style.footerRaise;
    if (settings.showHeader)
        DrawText(graphics, fitted(settings.headerText, sheets::KeepEnd::Start), font, L + m, T + m / 2);
    if (settings.showFooter)
        DrawText(graphics, fitted(settings.footerText, sheets::KeepEnd::Start), font, L + m, bottom);
    if (settings.showDate) {
        // A date that fits ends at the right margin: 90 wide on a sheet of 600 with margin 12, it
        // starts at 498. One too wide for the room starts at the left margin instead and keeps its
        // last characters.
        const float width = TextWidth(graphics, settings.dateText, font);
        if (!style.cutTexts || width < room)
            DrawText(graphics, settings.dateText, font, L + layout.width - m - width, T + m / 2);
        else
            DrawText(graphics, fitted(settings.dateText, sheets::KeepEnd::End), font, L + m, T + m / 2);
    }
    if (settings.showPageNumbers)
        DrawText(graphics, QString::number(content.sheetNumber), font,
            L + layout.width - m - style.numberShift, bottom);
}

// Centring and cutting go by the measuring font, not by the font drawn with. PdfPage measures at 8
// points and draws at 9, so changing one size without the other shifts where a title seems
// centred.
void PaintTitle(paint::Graphics& graphics, const SheetLayout& layout, const SheetStyle& style, int cell,
    const PagePlace& place, const QString& title)
{
    const paint::Font measureFont(
        SheetFamily(), style.titleMeasurePoints, style.textFontStyle, paint::UnitPoint);
    const paint::Font font(SheetFamily(), style.titlePoints, paint::FontStyleRegular, paint::UnitPoint);
    const float width = TextWidth(graphics, title, measureFont);
    const float x = std::max(layout.left, layout.TitleCentreX(cell) - width / 2);
    const float right = layout.left + layout.width;
    // A 500 wide title centred at 444 on a sheet of 600 would run from 194 to 694, so it moves to
    // the left edge. It is still drawn whole there, because CutToWidth shortens only what measures
    // more than the sheet's width.
    if (style.cutTitles && x + width > right) {
        DrawText(graphics, sheets::CutToWidth(title, width, layout.width, sheets::KeepEnd::Start), font,
            layout.left, place.titleTop);
        return;
    }
    DrawText(graphics, title, font, x, place.titleTop);
}

// The page's scroll position is the board's; the sheet draws the page from its corner.
class ScrollPositionAtCorner {
public:
    explicit ScrollPositionAtCorner(Canvas& page)
        : page_(page)
        , x_(page.originX)
        , y_(page.originY)
    {
        page_.originX = page_.originY = 0;
    }
    // Runs on every way out of PaintPage, the early return included.
    ~ScrollPositionAtCorner()
    {
        page_.originX = x_;
        page_.originY = y_;
    }
    // A copy would put the position back a second time, perhaps over a newer one.
    ScrollPositionAtCorner(const ScrollPositionAtCorner&) = delete;
    ScrollPositionAtCorner& operator=(const ScrollPositionAtCorner&) = delete;

private:
    Canvas& page_;
    float x_;
    float y_;
};

void PaintPage(paint::Graphics& graphics, const SheetLayout& layout, const SheetStyle& style,
    const SheetContent& content, int cell, Canvas& page)
{
    // Declared before the scroll guard, so it is destroyed after it: the page has its scroll
    // position back before the lock is released.
    std::optional<CriticalSectionGuard> locked;
    if (content.pageLock)
        locked.emplace(*content.pageLock);
    const ScrollPositionAtCorner corner(page);
    const PagePlace place = layout.PlacePage(cell, page.size.Width, page.size.Height);
    // The scale is 0 for a page without a size, and 0 or less when the margins use up the cell.
    // Such a page gets no border or title, and printScale keeps its earlier value.
    if (place.scale <= 0)
        return;
    content.settings->printScale = place.scale;
    // The clip below is in sheet coordinates, so a transform left by an earlier page must go
    // first.
    graphics.ResetTransform();
    // The clip starts on a whole pixel just inside the page's corner: a y of 298.6 gives 299.
    graphics.SetClip(paint::RectF(
        std::trunc(place.x + 1), std::trunc(place.y + 1), std::trunc(place.width), std::trunc(place.height)));
    // The background goes first, so the second pass draws on top of it.
    if (style.backgroundAndGraphicsOnly) {
        page.UpdateDrawForPrintBackground(graphics, place.scale, place.x, place.y);
        page.UpdateDrawForPrintAnno(graphics, place.scale, place.x, place.y);
    } else {
        page.UpdateDrawForPrint(graphics, place.scale, place.x, place.y);
    }
    // The page's drawing may leave its own transform behind; border and title are placed in sheet
    // coordinates and partly fall outside the clip.
    graphics.ResetClip();
    graphics.ResetTransform();
    if (content.settings->showBorders)
        graphics.DrawRectangle(
            paint::Pen(paint::Color(255, 0, 0, 0), 1), place.x, place.y, place.width, place.height);
    if (content.settings->showTitles)
        PaintTitle(graphics, layout, style, cell, place, page.title);
}

} // namespace

SheetStyle SheetStyle::Printer()
{
    SheetStyle style;
    style.footerRaise = 50;
    style.backgroundAndGraphicsOnly = true;
    return style;
}

// Text sizes follow the preview's scale: a sheet 2400 wide shown at 330 has scale 0.1375, which
// gives 8.25 points.
SheetStyle SheetStyle::PrintPreview(float scale)
{
    SheetStyle style;
    style.textPoints = style.titleMeasurePoints = style.titlePoints = 60 * scale;
    style.fillSheet = style.cutTexts = style.cutTitles = true;
    return style;
}

// cutTexts stays false here, so a long header or footer is drawn whole, while a long title is
// still cut.
SheetStyle SheetStyle::PdfPage()
{
    SheetStyle style;
    style.textPoints = style.titleMeasurePoints = 8;
    style.titlePoints = 9;
    style.footerRaise = style.numberShift = 10;
    style.fillSheet = style.cutTitles = true;
    return style;
}

SheetStyle SheetStyle::PdfPreview(float scale)
{
    SheetStyle style;
    style.textPoints = style.titleMeasurePoints = 8 * scale;
    style.textFontStyle = paint::FontStyleBold;
    style.titlePoints = 9 * scale;
    style.fillSheet = style.cutTexts = style.cutTitles = true;
    return style;
}

void PaintSheet(paint::Graphics& graphics, const SheetLayout& layout, const SheetStyle& style,
    const SheetContent& content)
{
    // Layout coordinates are absolute, so whatever transform or clip the caller left is dropped,
    // not combined.
    graphics.ResetTransform();
    graphics.ResetClip();
    if (style.fillSheet)
        graphics.FillRectangle(paint::SolidBrush(paint::Color(255, 255, 255, 255)), layout.left, layout.top,
            layout.width, layout.height);
    PaintTexts(graphics, layout, style, content);
    // A null entry leaves its cell blank, and the pages after it keep their cells.
    for (size_t cell = 0; cell < content.pages.size(); ++cell)
        if (content.pages[cell])
            PaintPage(graphics, layout, style, content, int(cell), *content.pages[cell]);
}
