/*
 * Answers questions about the lines of a laid out document and turns them into metafile records.
 * Construction forces the layout and takes a table of visual lines in document order; the lookups,
 * the content size and the page recording read that table and ask the live Qt layout for
 * horizontal positions. The table holds only as long as the document's text and layout stay
 * unchanged.
 */
#include "platform/richtext/TextLayout.h"

#include "platform/paint/PaintEnums.h"
#include "platform/richtext/RichTextFormats.h"
#include "platform/richtext/TextMetafile.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace richtext {
namespace {

QTextLine lineOf(const QTextBlock& block, int index)
{
    return block.layout()->lineAt(index);
}

paint::Color colorOf(const QTextCharFormat& format)
{
    const COLORREF color = ColorOf(format);
    return paint::Color(255, GetRValue(color), GetGValue(color), GetBValue(color));
}

LONG rounded(double value)
{
    return LONG(std::lround(value));
}

MetafileRecord filledRect(DWORD type, paint::RectF shape, paint::Color color)
{
    MetafileRecord record;
    record.type = type;
    record.shape = shape;
    record.color = color;
    record.bounds = RECT{LONG(std::floor(shape.X)), LONG(std::floor(shape.Y)),
        LONG(std::ceil(shape.GetRight())), LONG(std::ceil(shape.GetBottom()))};
    return record;
}

} // namespace

TextLayout::TextLayout(QTextDocument& document)
    : document_(document)
{
    LaidOut(document).documentSize(); // finishes the layout
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        const QPointF at = layout->position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            Line entry;
            entry.block = block;
            entry.index = i;
            // Starts are document positions and grow down the table; LineFromChar's binary search
            // depends on that.
            entry.start = block.position() + line.textStart();
            entry.length = line.textLength();
            // Asked of the document: the block's text would be copied for every line.
            if (entry.length > 0
                && document.characterAt(entry.start + entry.length - 1) == QChar::LineSeparator)
                --entry.length;
            entry.top = float(at.y() + line.y());
            entry.height = float(line.height());
            lines_.push_back(entry);
        }
    }
}

int TextLayout::LineIndex(int line) const
{
    if (line < 0 || line >= LineCount())
        return -1;
    return lines_[line].start;
}

int TextLayout::LineFromChar(int position) const
{
    if (lines_.empty())
        return 0;
    const auto after = std::upper_bound(
        lines_.begin(), lines_.end(), position, [](int p, const Line& line) { return p < line.start; });
    return std::max(0, int(after - lines_.begin()) - 1);
}

int TextLayout::LineLength(int position) const
{
    if (lines_.empty())
        return 0;
    return lines_[LineFromChar(position)].length;
}

QPointF TextLayout::PosFromChar(int position) const
{
    if (lines_.empty())
        return {};
    const Line& line = lines_[LineFromChar(position)];
    const QTextLine text = lineOf(line.block, line.index);
    // A block's length counts its closing separator, so length - 1 is the position after its last
    // character.
    const int inBlock = std::clamp(position - line.block.position(), 0, line.block.length() - 1);
    const QPointF at = line.block.layout()->position();
    return {at.x() + text.cursorToX(inBlock), line.top};
}

int TextLayout::CharFromPos(QPointF point) const
{
    if (lines_.empty())
        return 0;
    // Takes the first line whose bottom lies below the point. A point above the text or in a gap
    // between paragraphs gets the line beneath it, and one below the text gets the last line.
    auto found = std::find_if(
        lines_.begin(), lines_.end(), [&](const Line& line) { return point.y() < line.top + line.height; });
    if (found == lines_.end())
        found = lines_.end() - 1;
    const QTextLine text = lineOf(found->block, found->index);
    const QPointF at = found->block.layout()->position();
    const int inBlock = text.xToCursor(point.x() - at.x());
    // The end of a wrapped line is the start of the next; it belongs to this one's last character.
    const int lineEnd = found->start + found->length;
    return std::min(found->block.position() + inBlock, std::max(found->start, lineEnd));
}

// Width is the furthest right edge measured from the document's left, so indents and alignment
// count; height is the bottom of the last line in the table.
QSizeF TextLayout::ContentSize() const
{
    float width = 0;
    for (const Line& line : lines_) {
        const QTextLine text = lineOf(line.block, line.index);
        width = std::max(
            width, float(line.block.layout()->position().x() + text.x() + text.naturalTextWidth()));
    }
    const float height = lines_.empty() ? 0 : lines_.back().top + lines_.back().height;
    return {std::ceil(width), std::ceil(height)};
}

int TextLayout::Record(CHARRANGE range, QPointF origin, float pageHeight, MetafileRecorder& recorder) const
{
    const int length = document_.characterCount() - 1;
    const int from = std::clamp<int>(range.cpMin, 0, length);
    // A negative end means up to the end of the text; an end before the start gives an empty
    // range.
    const int to = range.cpMax < 0 ? length : std::clamp<int>(range.cpMax, from, length);
    const int first = LineFromChar(from);
    if (lines_.empty())
        return to;
    const float top = lines_[first].top;
    for (int i = first; i < LineCount(); ++i) {
        const Line& line = lines_[i];
        // The first line is exempt from both stops. One taller than the page is still recorded, so
        // a caller that continues from the result moves on, and an empty paragraph can still get
        // its bullet.
        if (i > first && line.start >= to)
            return to;
        if (line.top + line.height - top > pageHeight && i > first)
            return line.start;
        RecordLine(line, from, to, {origin.x(), origin.y() - top}, recorder);
    }
    return to;
}

void TextLayout::RecordLine(
    const Line& line, int from, int to, QPointF origin, MetafileRecorder& recorder) const
{
    const QTextLine text = lineOf(line.block, line.index);
    const QPointF at = line.block.layout()->position() + origin;
    const float baseline = float(at.y() + text.y() + text.ascent());
    // Whole pixels that still lie inside the line, so that the record's top finds it again.
    const float top = std::ceil(line.top + float(origin.y()) - 1e-3f);
    // Rounded like the top, so a line's bottom meets the top of a line that follows directly. The
    // 1e-3 keeps float noise from adding a pixel: 40.0004 becomes 40, while 40.4 becomes 41.
    const float bottom = std::ceil(line.top + line.height + float(origin.y()) - 1e-3f);

    // The bullet belongs to the paragraph's first line, and a range that starts inside that line
    // leaves it out.
    if (line.index == 0 && int(line.block.blockFormat().intProperty(NumberingProperty)) == PFN_BULLET
        && line.start >= from) {
        const BulletGeometry bullet = BulletOf(line.block);
        QTextCharFormat first = line.block.charFormat();
        if (const auto it = line.block.begin(); !it.atEnd())
            first = it.fragment().charFormat();
        const float em = PixelsOfTwips(HeightTwipsOf(first));
        // The centre sits 0.3 em above the baseline: a baseline of 100 and an em of 20 give 94.
        const float centre = baseline - em * 0.3f;
        recorder.Append(filledRect(EMR_ELLIPSE,
            paint::RectF(float(origin.x()) + bullet.bulletLeft, centre - bullet.bulletSize / 2,
                bullet.bulletSize, bullet.bulletSize),
            colorOf(first)));
    }

    // Underlines and strikeouts are held back and appended after all the line's text.
    std::vector<MetafileRecord> lines;
    const int lineStart = std::max(line.start, from);
    const int lineEnd = std::min(line.start + line.length, to);
    const QString blockText = line.block.text();
    for (auto it = line.block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Start and end are the overlap of line, range and fragment in document positions; without
        // an overlap the loop below does nothing.
        int start = std::max(lineStart, fragment.position());
        const int end = std::min(lineEnd, fragment.position() + fragment.length());
        const QTextCharFormat format = fragment.charFormat();
        // A tab ends a run: the text after it starts at the tab stop.
        while (start < end) {
            int stop = start;
            while (stop < end && blockText.at(stop - line.block.position()) != u'\t')
                ++stop;
            if (stop > start) {
                const int relStart = start - line.block.position();
                const int relStop = stop - line.block.position();
                const float left = float(at.x() + text.cursorToX(relStart));
                const float right = float(at.x() + text.cursorToX(relStop));
                MetafileRecord run;
                run.type = EMR_EXTTEXTOUTW;
                run.charCount = stop - start;
                run.bounds = RECT{rounded(left), rounded(top), rounded(right), rounded(bottom)};
                run.text = blockText.mid(relStart, relStop - relStart);
                run.faceName = FaceOf(format);
                run.pixelSize = PixelsOfTwips(HeightTwipsOf(format));
                run.fontStyle = (IsBold(format) ? paint::FontStyleBold : 0)
                    | (format.fontItalic() ? paint::FontStyleItalic : 0);
                run.originX = left;
                run.baselineY = baseline;
                run.color = colorOf(format);
                recorder.Append(run);

                // Both positions are distances from the baseline, underline downward and strikeout
                // upward, hence the opposite signs.
                const QFontMetricsF metrics(format.font(), LayoutDevice());
                const float thickness = std::max(1.0f, float(metrics.lineWidth()));
                if (format.fontUnderline()) {
                    lines.push_back(filledRect(EMR_RECTANGLE,
                        paint::RectF(left, baseline + float(metrics.underlinePos()), right - left, thickness),
                        run.color));
                }
                if (format.fontStrikeOut()) {
                    lines.push_back(filledRect(EMR_RECTANGLE,
                        paint::RectF(left, baseline - float(metrics.strikeOutPos()), right - left, thickness),
                        run.color));
                }
            }
            // Steps over the tab, or past end when no tab was found, which finishes the loop. Two
            // tabs in a row give no run between them.
            start = stop + 1;
        }
    }
    for (MetafileRecord& record : lines)
        recorder.Append(std::move(record));
}

} // namespace richtext
