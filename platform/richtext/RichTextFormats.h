#pragma once
// How the layer keeps rich-edit formats in a QTextDocument, shared by the control, the RTF
// reader and writer, the layout and the text services.
//
// Every value a RichEdit record names is kept exactly: font sizes as point sizes (twips / 20),
// indents in twips as block properties of our own, from which the Qt margins are derived
// (ApplyParagraphLayout). The document lays out for the 96-dpi screen whatever the real one.

#include "platform/richtext/RichEditTypes.h"

#include <QString>
#include <QTextCharFormat>

class QAbstractTextDocumentLayout;
class QTextBlock;
class QTextBlockFormat;
class QTextCursor;
class QPaintDevice;
class QTextDocument;

namespace richtext {

// Our own properties of a character or block format.
enum Property {
    LinkProperty = QTextFormat::UserProperty + 1, // bool: CFE_LINK
    ProtectedProperty, // bool: CFE_PROTECTED
    OffsetProperty, // int twips: yOffset
    CharSetProperty, // int: bCharSet
    PitchProperty, // int: bPitchAndFamily
    StartIndentProperty, // int twips: first-line indent
    OffsetIndentProperty, // int twips: following lines relative to the first
    RightIndentProperty, // int twips
    NumberingProperty, // int: wNumbering (PFN_BULLET)
};

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kScreenDpi = 96;
// Bounds that keep values from outside input sane.
inline constexpr int kMaxHeightTwips = 1638 * 20;
inline constexpr int kMaxIndentTwips = 31680; // 22 inches
inline constexpr int kMaxTextLength = 1 << 22; // characters

// The format of new text in an empty control: Arial, 10 points, automatic colour.
QTextCharFormat DefaultCharFormat();

// The 96-dpi device every document of the layer lays out for.
QPaintDevice* LayoutDevice();

// A document set up for the layer: 96-dpi layout, no margins, wrapping anywhere a word does
// not fit, tab stops every 720 twips; SetUpDocument also gives it the default format.
// SetUpLayout makes the layout at once; SetUpDocument leaves it to LaidOut, so a document that
// is only read, changed and written again is never laid out or shaped.
void SetUpLayout(QTextDocument& document);
void SetUpDocument(QTextDocument& document);
// The document's layout, measuring for LayoutDevice; made when first asked for. Everything
// that asks for geometry, and every widget the document is shown in, goes through it.
QAbstractTextDocumentLayout& LaidOut(QTextDocument& document);

// Text from callers: \r, \n and \r\n are paragraph breaks, \v a line break; characters the
// document keeps for its own structure are dropped.
QString DocumentTextOf(const QString& text);
// Document text for callers: one \r per paragraph break, \v per line break.
QString CallerTextOf(QString text);

// A face name as the layer keeps it: no control or structure characters, no surrounding spaces.
QString CleanFaceName(const QString& name);

// A record's face name up to its terminator, never past the field.
QString FaceNameOf(const CHARFORMAT& cf);
// Writes the name into the record's face field: at most LF_FACESIZE - 1 units, the rest zero.
void SetFaceName(CHARFORMAT& cf, const QString& name);

// Effective values of a character format (defaults filled in).
QString FaceOf(const QTextCharFormat& format);
int HeightTwipsOf(const QTextCharFormat& format);
bool IsBold(const QTextCharFormat& format);
bool HasAutoColor(const QTextCharFormat& format);
COLORREF ColorOf(const QTextCharFormat& format);

// Reads one character format into a record: every field filled, dwMask all of what cf can carry.
void FillCharFormat(const QTextCharFormat& format, CHARFORMAT& cf);
// The mask bits on which two formats differ.
DWORD CharFormatDifferences(const QTextCharFormat& a, const QTextCharFormat& b);
// A format that sets what cf.dwMask names (bounded).
QTextCharFormat CharFormatFromRecord(const CHARFORMAT& cf);

// Applies a record to the cursor's selection, or to the format of what is typed next.
void MergeCharRecord(QTextCursor& cursor, const CHARFORMAT& cf);

void FillParaFormat(const QTextBlockFormat& format, PARAFORMAT& pf);
DWORD ParaFormatDifferences(const QTextBlockFormat& a, const QTextBlockFormat& b);
// Applies what pf.dwMask names to format (bounded).
void ApplyParaRecord(const PARAFORMAT& pf, QTextBlockFormat& format);

// Pixel size of a height in twips.
inline float PixelsOfTwips(int twips)
{
    return float(twips) / float(kTwipsPerPixel);
}

// Where a bulleted paragraph draws its bullet and starts its text, in pixels from the left.
struct BulletGeometry {
    float bulletLeft = 0;
    float bulletSize = 0;
    float textLeft = 0;
};
BulletGeometry BulletOf(const QTextBlock& block);

// Brings the Qt margins of every paragraph in line with its indents and numbering; changes
// only what differs.
void ApplyParagraphLayout(QTextDocument& document);

} // namespace richtext
