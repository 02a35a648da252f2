#pragma once
// Lines, positions and drawing of a laid-out QTextDocument in RichEdit's terms, shared by the
// control and the windowless text services. Coordinates are document pixels (the formatting
// rectangle's top-left is 0, 0); positions are character indexes with one per paragraph break.

#include "platform/richtext/RichEditTypes.h"

#include <QPointF>
#include <QSizeF>
#include <QTextBlock>
#include <vector>

class MetafileRecorder;
class QTextDocument;

namespace richtext {

class TextLayout {
public:
    // Lays the document out completely at its current text width.
    explicit TextLayout(QTextDocument& document);

    int LineCount() const { return int(lines_.size()); }
    // First character of a line, -1 when there is no such line.
    int LineIndex(int line) const;
    // The line holding a character; positions past the end belong to the last line.
    int LineFromChar(int position) const;
    // Characters of the line holding a position, without its paragraph break.
    int LineLength(int position) const;
    QPointF PosFromChar(int position) const;
    int CharFromPos(QPointF point) const;
    // The size the text takes: the widest line's right edge and the bottom of the last line.
    QSizeF ContentSize() const;

    // Records the lines of range that fit in a page of the given height, shifted by origin,
    // and returns the first character that did not fit (the range's end when all did).
    int Record(CHARRANGE range, QPointF origin, float pageHeight, MetafileRecorder& recorder) const;

private:
    struct Line {
        QTextBlock block;
        int index = 0; // line number in its block
        int start = 0; // document position
        int length = 0; // without the paragraph break or line separator
        float top = 0;
        float height = 0;
    };
    void RecordLine(const Line& line, int from, int to, QPointF origin, MetafileRecorder& recorder) const;

    QTextDocument& document_;
    std::vector<Line> lines_;
};

} // namespace richtext
