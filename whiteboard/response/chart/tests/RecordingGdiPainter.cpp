/*
 * The drawing overrides paint nothing: each passes an operation name and its flattened coordinates
 * to Record, which adds the current pen, brush, font and text colour and appends the entry to
 * calls_. CallsOf and Texts filter that list afterwards, and Describe turns one entry into a line
 * of text to compare. Text sizes come from plain arithmetic, not from glyphs, so layouts measured
 * here don't depend on installed fonts.
 */
#include "whiteboard/response/chart/tests/RecordingGdiPainter.h"

#include <cstdio>

RecordingGdiPainter::RecordingGdiPainter()
    : GdiPainter(CreateFont(16, 700, 0, 0, QStringLiteral("System")))
{
}

GdiTextMetrics RecordingGdiPainter::GetTextMetrics()
{
    // The average width is an integer half: size 16 gives 16, 8, 16, while size 15 gives an
    // average of 7.
    const int size = CurrentFont().pixelSize();
    return {size, size / 2, size};
}

void RecordingGdiPainter::Record(const std::string& op, std::vector<int> args, const QString& text)
{
    const QFont& font = CurrentFont();
    // The braces fill GdiCall by position, so this order must match its fields. The state is read
    // now, so a later pen or font change leaves earlier entries alone.
    calls_.push_back({op, std::move(args), text, CurrentPen(), CurrentBrush(), font.family(),
        font.pixelSize(), font.weight(), TextColor()});
}

void RecordingGdiPainter::DrawLine(GdiPoint from, GdiPoint to)
{
    Record("LineTo", {from.x, from.y, to.x, to.y});
}

void RecordingGdiPainter::Rectangle(int left, int top, int right, int bottom)
{
    Record("Rectangle", {left, top, right, bottom});
}

void RecordingGdiPainter::Ellipse(int left, int top, int right, int bottom)
{
    Record("Ellipse", {left, top, right, bottom});
}

void RecordingGdiPainter::Polygon(const std::vector<GdiPoint>& points)
{
    // Points become x,y pairs in order: (1,2),(3,4) is kept as 1,2,3,4.
    std::vector<int> args;
    for (const GdiPoint& p : points) {
        args.push_back(p.x);
        args.push_back(p.y);
    }
    Record("Polygon", std::move(args));
}

void RecordingGdiPainter::Pie(int left, int top, int right, int bottom, GdiPoint start, GdiPoint end)
{
    Record("Pie", {left, top, right, bottom, start.x, start.y, end.x, end.y});
}

void RecordingGdiPainter::TextOut(int x, int y, const QString& text)
{
    Record("TextOut", {x, y}, text);
}

GdiTextSize RecordingGdiPainter::MeasureString(const QString& text, const QString&, double)
{
    // Face and point size are ignored: "10" measures 12 by 12 in any font.
    return {6.0 * double(text.size()), 12.0};
}

std::vector<GdiCall> RecordingGdiPainter::CallsOf(const std::string& op) const
{
    std::vector<GdiCall> found;
    for (const GdiCall& call : calls_)
        if (call.op == op)
            found.push_back(call);
    return found;
}

std::vector<QString> RecordingGdiPainter::Texts() const
{
    std::vector<QString> texts;
    for (const GdiCall& call : calls_)
        if (call.op == "TextOut")
            texts.push_back(call.text);
    return texts;
}

namespace {

std::string Hex(COLORREF c)
{
    // Exactly enough room for '#', six hex digits and the closing zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

} // namespace

std::string Describe(const GdiCall& call)
{
    std::string text = call.op + "(";
    for (size_t i = 0; i < call.args.size(); ++i)
        text += (i ? "," : "") + std::to_string(call.args[i]);
    if (call.op == "TextOut")
        return text + ",\"" + call.text.toStdString() + "\") font " + call.fontFace.toStdString() + " "
            + std::to_string(call.fontHeight) + " " + std::to_string(call.fontWeight) + " "
            + Hex(call.textColor);
    const std::string pen = call.pen.style == GdiPenStyle::Null
        ? std::string("pen null")
        : "pen " + std::to_string(call.pen.width) + " " + Hex(call.pen.color);
    if (call.op == "LineTo")
        return text + ") " + pen;
    return text + ") " + pen + " brush " + Hex(call.brush.color);
}
