/*
 * Keeps the style templates of the tools as comma-separated text and hands their values to new
 * graphics. Loading sets the folder, then fills each tool's row from its file or from built-in
 * defaults; saving writes a row back through the same line formatter. FormatTemplateLine and
 * ParseTemplateLine agree on fields by position alone, so a change to one needs the same change in
 * the other. The functions at the end copy a template into graphic data or an editor's character
 * format.
 */
#include "whiteboard/view/tools/GraphicTemplates.h"

#include "canvas/graphics/GraphicData.h"
#include "platform/base/AtomicFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <system_error>
#include <vector>

namespace {

// Fields before the font and after it.
constexpr size_t kLeadingFields = 17;
// Font size, bold, underline, italic, four colour parts and the current mark; with 17 leading
// fields and the font that makes 27.
constexpr size_t kTrailingFields = 9;

// The base for the built-in templates: Make overrides parts of it, and tool numbers without their
// own set get it as it is.
GraphicTemplate Plain()
{
    GraphicTemplate t;
    t.value1 = 0;
    t.penWidth = 10;
    t.dashStyle = 0;
    t.caps = 0;
    t.penColor = 0xFF000000;
    t.fillColor = 0xFFFFFFFF;
    t.outline = 1;
    t.fill = 0;
    t.value10 = 0;
    t.value11 = 0;
    t.fontName = QStringLiteral("Arial");
    t.fontSize = 18;
    t.bold = t.underline = t.italic = 0;
    t.textColor = 0xFF000000;
    t.current = 0;
    return t;
}

// The defaults table fills this mostly by position, so the order of the members matters: {1, 8, 4,
// 36, 0xFF00FF00} is kind 1, width 8, style 4, arrows 36 and opaque green.
struct Default {
    int kind;
    float width = 10;
    int style = 0;
    int arrows = 0;
    DWORD colour = 0xFF000000; // outline and text
    int fontSize = 18;
    int bold = 0, underline = 0, italic = 0;
    bool fillToo = false; // fill colour the same, and filled
};

// One colour serves outline and text. Unless fillToo is set, the fill stays white and switched
// off, as Plain left it.
GraphicTemplate Make(const Default& d)
{
    GraphicTemplate t = Plain();
    t.shapeKind = d.kind;
    t.penWidth = d.width;
    t.dashStyle = d.style;
    t.caps = d.arrows;
    t.penColor = t.textColor = d.colour;
    t.fontSize = d.fontSize;
    t.bold = d.bold;
    t.underline = d.underline;
    t.italic = d.italic;
    if (d.fillToo) {
        t.fillColor = d.colour;
        t.fill = 1;
    }
    return t;
}

// The fraction is written without regard to the locale, so its point can never become a comma and
// split the field.
std::string Number(double value)
{
    // Whole values as "%.0f" writes them; anything else keeps its digits.
    if (std::trunc(value) == value && std::fabs(value) < 1e15) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    char text[32];
    // Narrowed to float first, so that 0.1f gives "0.1" and not the longer digits of its double
    // value.
    const auto end = std::to_chars(text, text + sizeof text, float(value));
    return std::string(text, end.ptr);
}

// Writes alpha, red, green, blue, each with its comma: 0xC0FFFF00 becomes "192,255,255,0,".
// Callers therefore add the next field straight after it.
std::string Colour(DWORD argb)
{
    return std::to_string((argb >> 24) & 0xFF) + ',' + std::to_string((argb >> 16) & 0xFF) + ','
        + std::to_string((argb >> 8) & 0xFF) + ',' + std::to_string(argb & 0xFF) + ',';
}

// Reads without failing: characters that do not fit are skipped and an empty field is 0. A scale
// of 0 means no point has been met; after it each digit weighs a tenth of the one before. "-2.5"
// reaches 2, then scale 0.1 adds 5 * 0.1, and the sign makes it -2.5.
double ReadNumber(std::string_view field)
{
    bool negative = false;
    double value = 0, scale = 0;
    for (char c : field) {
        if (c == '-' && value == 0 && scale == 0)
            negative = true;
        else if (c == '.' && scale == 0)
            scale = 1;
        else if (c >= '0' && c <= '9') {
            if (scale == 0) {
                value = value * 10 + (c - '0');
            } else {
                scale /= 10;
                value += (c - '0') * scale;
            }
        }
    }
    return negative ? -value : value;
}

// Clamps before the cast, because converting a double outside the range of int is undefined.
// Inside the range the fraction is cut off, so "2.9" gives 2.
int ReadInt(std::string_view field)
{
    const double v = ReadNumber(field);
    if (v > 2147483647.0)
        return 2147483647;
    if (v < -2147483648.0)
        return -2147483647 - 1;
    return int(v);
}

} // namespace

namespace {

// Tool 4 mixes kinds, as each of its templates names a different figure; the other listed tools
// repeat their single kind. Designated members are used where fields in between keep their
// defaults.
TemplateRow DefaultsOf(int toolId)
{
    switch (toolId) {
    case 1:
        return {Make({1, 4}), Make({1, 4, 0, 4, 0xFF000080}), Make({1, 8, 0, 64, 0xFFFF0000}),
            Make({1, 8, 4, 36, 0xFF00FF00})};
    case 2:
        return {Make({2, 4}), Make({2, 4, 0, 0, 0xFF000080}), Make({2, 8, 1, 0, 0xFFFF0000}),
            Make({2, 20, 0, 0, 0xC0FFFF00})};
    case 3:
        return {Make({.kind = 3, .fontSize = 12}),
            Make({.kind = 3, .colour = 0xFF009600, .fontSize = 16, .italic = 1}),
            Make({.kind = 3, .colour = 0xFFFF0000, .fontSize = 24, .bold = 1}),
            Make({.kind = 3, .colour = 0xFF000080, .fontSize = 24, .underline = 1})};
    case 4:
        return {Make({7, 4}), Make({6, 4, 0, 0, 0xC0FFFF00}), Make({11, 4, 1, 0, 0xFFFF0000}),
            Make({.kind = 9, .width = 8, .colour = 0xFF000080, .fillToo = true})};
    case 5:
        return {Make({5}), Make({5}), Make({5}), Make({5})};
    default:
        return {Plain(), Plain(), Plain(), Plain()};
    }
}

} // namespace

// Marks template 0 as current; the other three keep the 0 set by Plain.
TemplateRow DefaultTemplates(int toolId)
{
    TemplateRow row = DefaultsOf(toolId);
    row[0].current = 1;
    return row;
}

// The first default of tool 2 gives
// "2,0,4,0,0,255,0,0,0,1,255,255,255,255,0,0,0,Arial,18,0,0,0,255,0,0,0,1," and CR LF. The font
// name is written without quoting, so a comma in it adds a field, which ParseTemplateLine allows
// for.
std::string FormatTemplateLine(const GraphicTemplate& t)
{
    std::string line = std::to_string(t.shapeKind) + ',' + Number(t.value1) + ',' + Number(t.penWidth) + ','
        + std::to_string(t.dashStyle) + ',' + std::to_string(t.caps) + ',';
    line += Colour(t.penColor) + std::to_string(t.outline) + ',';
    line += Colour(t.fillColor) + std::to_string(t.fill) + ',' + std::to_string(t.value10) + ','
        + std::to_string(t.value11) + ',';
    line += t.fontName.toStdString();
    line += ',' + std::to_string(t.fontSize) + ',' + std::to_string(t.bold) + ','
        + std::to_string(t.underline) + ',' + std::to_string(t.italic) + ',' + Colour(t.textColor)
        + std::to_string(t.current) + ",\r\n";
    return line;
}

// Splits the line, sets the font apart and reads the rest by index. A blank line is no error: it
// gives a template of zeros with an empty font name.
GraphicTemplate ParseTemplateLine(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    std::vector<std::string_view> fields;
    size_t start = 0;
    // Runs one step past the last character so that the final piece is stored too.
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ',') {
            fields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    // The line ends with a comma: the empty piece after it is no field.
    if (!line.empty() && line.back() == ',')
        fields.pop_back();

    // A font name with commas in it takes every field between the leading and trailing ones.
    std::string_view font;
    std::vector<std::string_view> numbers(
        fields.begin(), fields.begin() + std::min(fields.size(), kLeadingFields));
    if (fields.size() > kLeadingFields) {
        // 27 fields or fewer leave the font one field. With 28, as for a font "A,B", fontEnd is 28
        // - 9 = 19, and fields 17 and 18 form the name.
        size_t fontEnd = kLeadingFields + 1;
        if (fields.size() > kLeadingFields + 1 + kTrailingFields)
            fontEnd = fields.size() - kTrailingFields;
        // The pieces all point into the same line, so the stretch from the first to the last
        // includes the commas between them.
        const char* first = fields[kLeadingFields].data();
        const char* last = fields[fontEnd - 1].data() + fields[fontEnd - 1].size();
        font = std::string_view(first, size_t(last - first));
        // With the font left out, the trailing fields start at index 17 here, however many commas
        // the name had.
        numbers.insert(numbers.end(), fields.begin() + long(fontEnd), fields.end());
    }
    // An index past the end gives an empty field, which reads as 0.
    auto n = [&](size_t i) { return i < numbers.size() ? numbers[i] : std::string_view(); };
    auto colour = [&](size_t i) {
        // Each part is cut to its low 8 bits, so 300 would become 44 and cannot spill into its
        // neighbour.
        return DWORD((ReadInt(n(i)) & 0xFF) << 24 | (ReadInt(n(i + 1)) & 0xFF) << 16
            | (ReadInt(n(i + 2)) & 0xFF) << 8 | (ReadInt(n(i + 3)) & 0xFF));
    };

    GraphicTemplate t;
    t.shapeKind = ReadInt(n(0));
    t.value1 = float(ReadNumber(n(1)));
    t.penWidth = float(ReadNumber(n(2)));
    t.dashStyle = ReadInt(n(3));
    t.caps = ReadInt(n(4));
    t.penColor = colour(5);
    t.outline = ReadInt(n(9));
    t.fillColor = colour(10);
    t.fill = ReadInt(n(14));
    t.value10 = ReadInt(n(15));
    t.value11 = ReadInt(n(16));
    t.fontName = QString::fromUtf8(font.data(), qsizetype(font.size()));
    t.fontSize = ReadInt(n(17));
    t.bold = ReadInt(n(18));
    t.underline = ReadInt(n(19));
    t.italic = ReadInt(n(20));
    t.textColor = colour(21);
    t.current = ReadInt(n(25));
    return t;
}

std::filesystem::path GraphicTemplateFiles::FileOf(int toolId) const
{
    return templateFolder / (std::to_string(toolId) + ".txt");
}

// The folder must be set before the loop, as FileOf builds on it. Errors are not reported: a tool
// whose file cannot be read or made still gets its defaults.
void GraphicTemplateFiles::LoadGraphicTemplates(
    GraphicTemplateTable& table, const std::filesystem::path& dataFolder)
{
    templateFolder = dataFolder / "Template";
    std::error_code ignored;
    std::filesystem::create_directories(templateFolder, ignored);
    for (int tool : {1, 2, 4, 3, 5})
        ReadTemplateFile(table, FileOf(tool), tool);
}

// Writes straight into the table's row. An existing file counts as read whatever its length: lines
// after the fourth are ignored, and templates it does not reach keep what the table held.
bool GraphicTemplateFiles::ReadTemplateFile(
    GraphicTemplateTable& table, const std::filesystem::path& file, int toolId)
{
    TemplateRow& row = table.rows[toolId];
    std::string bytes;
    const FileRead read = readWholeFile(file, bytes);
    if (read == FileRead::Read) {
        size_t index = 0, start = 0;
        while (index < row.size() && start < bytes.size()) {
            size_t end = bytes.find('\n', start);
            if (end == std::string::npos)
                end = bytes.size();
            row[index++] = ParseTemplateLine(std::string_view(bytes).substr(start, end - start));
            // Without a final line feed this passes the end of the text, which the loop condition
            // catches.
            start = end + 1;
        }
        return true;
    }
    // Set before the kind of failure is looked at, so the row is usable even when false is
    // returned.
    row = DefaultTemplates(toolId);
    // An unreadable file is left alone: only a missing one is made anew.
    if (read != FileRead::Missing)
        return false;
    std::string text;
    for (const GraphicTemplate& t : row)
        text += FormatTemplateLine(t);
    return writeFileAtomically(file, text);
}

bool GraphicTemplateFiles::SaveGraphicTemplates(int toolId, GraphicTemplateTable& table) const
{
    // An empty folder means loading has not set it; without this check the file would land in the
    // working directory.
    if (templateFolder.empty())
        return false;
    std::string text;
    for (const GraphicTemplate& t : table.rows[toolId])
        text += FormatTemplateLine(t);
    return writeFileAtomically(FileOf(toolId), text);
}

// Leaves the font members of the data alone; ApplyTemplateFont sets those.
void ApplyTemplateLook(const GraphicTemplate& t, GraphicData& data)
{
    data.strokeColor = t.penColor;
    data.lineStyle = t.dashStyle;
    data.fillColor = t.fillColor;
    data.strokeWidth = t.penWidth;
    data.lineEndStyles = t.caps;
    data.drawsStroke = t.outline;
    data.drawsFill = t.fill;
}

void ApplyTemplateFont(const GraphicTemplate& t, GraphicData& data)
{
    data.fontBold = t.bold;
    data.fontItalic = t.italic;
    data.fontUnderline = t.underline;
    data.fontFace = t.fontName;
    data.fontSize = t.fontSize;
    data.fontColor = t.textColor;
}

// The mask names the attributes being set, so an effect whose bit is missing from dwEffects is
// turned off and not left as it was.
CHARFORMAT2 TemplateCharFormat(const GraphicTemplate& t, float zoom)
{
    CHARFORMAT2 format;
    format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_FACE | CFM_COLOR;
    format.dwEffects = (t.bold ? CFE_BOLD : 0) | (t.italic ? CFE_ITALIC : 0)
        | (t.underline ? CFE_UNDERLINE : 0) | (t.strikeOut ? CFE_STRIKEOUT : 0);
    // The template holds ARGB and RGB() puts red in the low byte: 0xFFFF0000 becomes 0x000000FF,
    // and the alpha is dropped.
    format.crTextColor = RGB(BYTE(t.textColor >> 16), BYTE(t.textColor >> 8), BYTE(t.textColor));
    // The height is in twips, 20 to the point: size 18 at zoom 1.5 gives 18 * 20 * 1.5 = 540.
    format.yHeight = LONG(float(t.fontSize) * 20 * zoom);
    const QString face = t.fontName.left(LF_FACESIZE - 1);
    // Zeroing the whole array first gives the copied name its terminator, for which the cut above
    // leaves room.
    std::fill(std::begin(format.szFaceName), std::end(format.szFaceName), WCHAR(0));
    std::copy(face.utf16(), face.utf16() + face.size(), format.szFaceName);
    return format;
}
