/*
 * Translates between the rich-edit records CHARFORMAT and PARAFORMAT and the formats of a
 * QTextDocument, and sets up the documents that hold them. Reading goes through FillCharFormat and
 * FillParaFormat, which put a default where a property is absent. The two difference functions
 * compare records filled that way, so an absent property equals its default. Writing goes through
 * CharFormatFromRecord, MergeCharRecord and ApplyParaRecord, which act on what the mask names.
 * ApplyParaRecord stores indents in twips without moving text; ApplyParagraphLayout has to run
 * afterwards to turn them into Qt margins.
 */
#include "platform/richtext/RichTextFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace richtext {
namespace {

const QString kDefaultFace = QStringLiteral("Arial");
// 20 twips make a point, so 200 is 10 points.
constexpr int kDefaultHeightTwips = 200;
// 720 twips at 15 per pixel are 48 pixels.
constexpr double kDefaultTabPixels = 720.0 / kTwipsPerPixel;

} // namespace

// Layout always measures for a 96-dpi screen, so twips map to pixels the same on every machine.
QPaintDevice* LayoutDevice()
{
    // One static image for the whole process: LaidOut compares its address to tell whether a
    // layout already has the device.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(3780); // 96.01 dpi, which Qt rounds to 96
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}

namespace {

// Clamps while the value is still a LONG, before it is narrowed to int.
int boundedInt(LONG value, int low, int high)
{
    return std::clamp<LONG>(value, low, high);
}

// An absent property reads as 0, which stands for no indent, no offset and no numbering.
int intProperty(const QTextFormat& format, int property)
{
    return format.hasProperty(property) ? format.intProperty(property) : 0;
}

// Anything that is not centred, right or justified reads as left, including a format with no
// alignment set. The value 4 is the one ApplyParaRecord maps to justified.
WORD alignmentOf(const QTextBlockFormat& format)
{
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        return PFA_CENTER;
    if (horizontal & Qt::AlignRight)
        return PFA_RIGHT;
    if (horizontal & Qt::AlignJustify)
        return 4;
    return PFA_LEFT;
}

// Rounds rather than truncates, because pixel positions are fractions: 100 twips are stored as
// about 6.667 pixels and must come back as 100, not 99.
std::vector<LONG> tabsOf(const QTextBlockFormat& format)
{
    std::vector<LONG> tabs;
    for (const auto& tab : format.tabPositions())
        tabs.push_back(LONG(std::lround(tab.position * kTwipsPerPixel)));
    return tabs;
}

} // namespace

// No foreground is set on purpose: HasAutoColor takes the missing brush as the automatic colour.
QTextCharFormat DefaultCharFormat()
{
    QTextCharFormat format;
    format.setFontFamilies({kDefaultFace});
    format.setFontPointSize(kDefaultHeightTwips / 20.0);
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    format.setFontStrikeOut(false);
    return format;
}

namespace {

// Everything is set before the layout exists: each change after it lays the document out again.
void SetLayoutDefaults(QTextDocument& document)
{
    document.setUndoRedoEnabled(false);
    // Qt gives a document a margin by default; with 0, positions count from the text's own edge.
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(kDefaultTabPixels);
    document.setDefaultTextOption(option);
    QFont font(kDefaultFace);
    font.setPointSizeF(kDefaultHeightTwips / 20.0);
    document.setDefaultFont(font);
}

} // namespace

// The first call makes the layout, since documentLayout() creates one on demand. Later calls find
// the device in place and return at once.
QAbstractTextDocumentLayout& LaidOut(QTextDocument& document)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    if (layout->paintDevice() != LayoutDevice()) {
        layout->setPaintDevice(LayoutDevice());
        // What a new layout measured before it had the device is measured again.
        document.markContentsDirty(0, document.characterCount());
    }
    return *layout;
}

void SetUpLayout(QTextDocument& document)
{
    SetLayoutDefaults(document);
    LaidOut(document);
}

// Meant for an empty document: the cursor stands in the first block, so that is the one block
// whose character format is set.
void SetUpDocument(QTextDocument& document)
{
    SetLayoutDefaults(document);
    QTextCursor cursor(&document);
    cursor.setBlockCharFormat(DefaultCharFormat());
}

// "a\r\nb\rc\n" gives a, b and c, each followed by one paragraph separator. "\n\r" counts as two
// breaks, since a pair is recognised only with \r first.
QString DocumentTextOf(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r') {
            out += QChar::ParagraphSeparator;
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n' || c == QChar::ParagraphSeparator) {
            out += QChar::ParagraphSeparator;
        } else if (c == u'\v' || c == QChar::LineSeparator) {
            // Control characters other than tab fall through all branches and are dropped, as are
            // U+FDD0 to U+FDEF and the object placeholder.
            out += QChar::LineSeparator;
        } else if ((c >= 0x20 || c == u'\t') && !(c >= 0xFDD0 && c <= 0xFDEF)
            && c != QChar::ObjectReplacementCharacter) {
            out += QChar(c);
        }
    }
    return out;
}

// Both replacements are one unit for one unit, so length and positions match those of the document
// text.
QString CallerTextOf(QString text)
{
    text.replace(QChar::ParagraphSeparator, u'\r');
    text.replace(QChar::LineSeparator, u'\v');
    return text;
}

// The result can be empty, for example for a name of spaces; CharFormatFromRecord then leaves the
// face unchanged.
QString CleanFaceName(const QString& name)
{
    QString clean;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // A surrogate pair is kept whole; a lone half fails the isSurrogate test below and is
        // dropped.
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            clean += c;
            clean += name[++i];
        } else if (c.unicode() >= 0x20 && !(c.unicode() >= 0xFDD0 && c.unicode() <= 0xFDEF)
            && !c.isSurrogate()) {
            clean += c;
        }
    }
    return clean.trimmed();
}

QString FaceNameOf(const CHARFORMAT& cf)
{
    // Without a terminator std::find returns the end of the field, and the name is the whole
    // field.
    const auto* end = std::find(std::begin(cf.szFaceName), std::end(cf.szFaceName), u'\0');
    return QString::fromUtf16(cf.szFaceName, end - std::begin(cf.szFaceName));
}

void SetFaceName(CHARFORMAT& cf, const QString& name)
{
    const QString face = name.left(LF_FACESIZE - 1);
    // The rest of the field must be zero because CharFormatDifferences compares it in full;
    // leftovers behind the terminator would show up as a different face.
    std::fill(std::begin(cf.szFaceName), std::end(cf.szFaceName), u'\0');
    std::copy_n(reinterpret_cast<const WCHAR*>(face.utf16()), face.size(), cf.szFaceName);
}

QString FaceOf(const QTextCharFormat& format)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.front().isEmpty())
        return families.front();
    return kDefaultFace;
}

// 10.5 points give 210 twips. A format without a point size reports 0 and gets the default of 200.
int HeightTwipsOf(const QTextCharFormat& format)
{
    const double points = format.fontPointSize();
    return points > 0 ? int(std::lround(points * 20)) : kDefaultHeightTwips;
}

// The threshold is QFont::Bold, so a semi-bold weight counts as not bold.
bool IsBold(const QTextCharFormat& format)
{
    return format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= QFont::Bold;
}

bool HasAutoColor(const QTextCharFormat& format)
{
    return !format.hasProperty(QTextFormat::ForegroundBrush);
}

// Automatic colour returns 0, the same value as explicit black; callers that must tell them apart
// need HasAutoColor.
COLORREF ColorOf(const QTextCharFormat& format)
{
    if (HasAutoColor(format))
        return 0;
    const QColor color = format.foreground().color();
    return RGB(BYTE(color.red()), BYTE(color.green()), BYTE(color.blue()));
}

void FillCharFormat(const QTextCharFormat& format, CHARFORMAT& cf)
{
    cf.dwMask = CFM_ALL;
    cf.dwEffects = 0;
    if (IsBold(format))
        cf.dwEffects |= CFE_BOLD;
    if (format.fontItalic())
        cf.dwEffects |= CFE_ITALIC;
    if (format.fontUnderline())
        cf.dwEffects |= CFE_UNDERLINE;
    if (format.fontStrikeOut())
        cf.dwEffects |= CFE_STRIKEOUT;
    if (format.boolProperty(ProtectedProperty))
        cf.dwEffects |= CFE_PROTECTED;
    if (format.boolProperty(LinkProperty))
        cf.dwEffects |= CFE_LINK;
    if (HasAutoColor(format))
        cf.dwEffects |= CFE_AUTOCOLOR;
    cf.yHeight = HeightTwipsOf(format);
    cf.yOffset = intProperty(format, OffsetProperty);
    cf.crTextColor = ColorOf(format);
    cf.bCharSet = BYTE(intProperty(format, CharSetProperty));
    cf.bPitchAndFamily = BYTE(intProperty(format, PitchProperty));
    SetFaceName(cf, FaceOf(format));
}

// Compares filled records instead of the formats themselves: a format with no weight and one set
// to Normal are then equal.
DWORD CharFormatDifferences(const QTextCharFormat& a, const QTextCharFormat& b)
{
    CHARFORMAT x;
    CHARFORMAT y;
    FillCharFormat(a, x);
    FillCharFormat(b, y);
    const DWORD effects = x.dwEffects ^ y.dwEffects;
    // Each effect's mask bit is its effect bit.
    DWORD differ
        = effects & (CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK);
    // The effect bit has to be checked as well, since automatic and explicit black both have
    // colour 0.
    if ((effects & CFE_AUTOCOLOR) || x.crTextColor != y.crTextColor)
        differ |= CFM_COLOR;
    if (x.yHeight != y.yHeight)
        differ |= CFM_SIZE;
    if (x.yOffset != y.yOffset)
        differ |= CFM_OFFSET;
    if (x.bCharSet != y.bCharSet)
        differ |= CFM_CHARSET;
    if (!std::equal(std::begin(x.szFaceName), std::end(x.szFaceName), std::begin(y.szFaceName)))
        differ |= CFM_FACE;
    return differ;
}

// Properties outside the mask stay unset, so that a later merge leaves them as they are in the
// text. Automatic colour cannot be expressed here, as it is the absence of a property;
// MergeCharRecord handles it.
QTextCharFormat CharFormatFromRecord(const CHARFORMAT& cf)
{
    QTextCharFormat format;
    const DWORD mask = cf.dwMask;
    if (mask & CFM_BOLD)
        format.setFontWeight((cf.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (mask & CFM_ITALIC)
        format.setFontItalic(cf.dwEffects & CFE_ITALIC);
    if (mask & CFM_UNDERLINE)
        format.setFontUnderline(cf.dwEffects & CFE_UNDERLINE);
    if (mask & CFM_STRIKEOUT)
        format.setFontStrikeOut(cf.dwEffects & CFE_STRIKEOUT);
    if (mask & CFM_PROTECTED)
        format.setProperty(ProtectedProperty, bool(cf.dwEffects & CFE_PROTECTED));
    if (mask & CFM_LINK)
        format.setProperty(LinkProperty, bool(cf.dwEffects & CFE_LINK));
    // The bounds 1 and 32760 twips correspond to 0.05 and 1638 points; zero or a negative height
    // becomes 1 twip.
    if (mask & CFM_SIZE)
        format.setFontPointSize(boundedInt(cf.yHeight, 1, kMaxHeightTwips) / 20.0);
    if (mask & CFM_OFFSET)
        format.setProperty(OffsetProperty, boundedInt(cf.yOffset, -kMaxHeightTwips, kMaxHeightTwips));
    if (mask & CFM_CHARSET)
        format.setProperty(CharSetProperty, int(cf.bCharSet));
    if ((mask & CFM_COLOR) && !(cf.dwEffects & CFE_AUTOCOLOR))
        format.setForeground(
            QColor(GetRValue(cf.crTextColor), GetGValue(cf.crTextColor), GetBValue(cf.crTextColor)));
    if (mask & CFM_FACE) {
        const QString face = CleanFaceName(FaceNameOf(cf));
        // Pitch belongs to the face, so both change together or not at all.
        if (!face.isEmpty()) {
            format.setFontFamilies({face});
            format.setProperty(PitchProperty, int(cf.bPitchAndFamily));
        }
    }
    return format;
}

void MergeCharRecord(QTextCursor& cursor, const CHARFORMAT& cf)
{
    const QTextCharFormat format = CharFormatFromRecord(cf);
    const bool autoColor = (cf.dwMask & CFM_COLOR) && (cf.dwEffects & CFE_AUTOCOLOR);
    // With no selection the cursor's own format is replaced as a whole, which allows the colour to
    // be removed in the same step.
    if (!cursor.hasSelection()) {
        QTextCharFormat current = cursor.charFormat();
        current.merge(format);
        if (autoColor)
            current.clearForeground();
        cursor.setCharFormat(current);
        return;
    }
    cursor.mergeCharFormat(format);
    if (!autoColor)
        return;
    // A merge cannot remove a property, so the colour goes fragment by fragment, collected
    // first because each change splits fragments.
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    struct Piece {
        int from;
        int to;
        QTextCharFormat format;
    };
    std::vector<Piece> pieces;
    // Runs after the merge above, so the collected formats already contain the new properties and
    // setting them back loses nothing. Format changes move no text, so the stored positions stay
    // valid.
    for (QTextBlock block = cursor.document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Clips the fragment to the selection: for a selection from 5 to 12, a fragment at 8
            // with length 10 yields 8 to 12. Fragments outside come out empty and are skipped.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from < to)
                pieces.push_back({from, to, fragment.charFormat()});
        }
    }
    QTextCursor piece(cursor.document());
    for (auto& [from, to, cleared] : pieces) {
        cleared.clearForeground();
        piece.setPosition(from);
        piece.setPosition(to, QTextCursor::KeepAnchor);
        piece.setCharFormat(cleared);
    }
}

void FillParaFormat(const QTextBlockFormat& format, PARAFORMAT& pf)
{
    pf.dwMask = PFM_ALL;
    pf.wNumbering = WORD(intProperty(format, NumberingProperty));
    pf.dxStartIndent = intProperty(format, StartIndentProperty);
    pf.dxRightIndent = intProperty(format, RightIndentProperty);
    pf.dxOffset = intProperty(format, OffsetIndentProperty);
    pf.wAlignment = alignmentOf(format);
    const std::vector<LONG> tabs = tabsOf(format);
    // Tabs beyond MAX_TAB_STOPS are cut off, as the record has no room for them.
    pf.cTabCount = int16_t(std::min<size_t>(tabs.size(), MAX_TAB_STOPS));
    std::fill(std::begin(pf.rgxTabs), std::end(pf.rgxTabs), 0);
    std::copy_n(tabs.begin(), pf.cTabCount, pf.rgxTabs);
}

DWORD ParaFormatDifferences(const QTextBlockFormat& a, const QTextBlockFormat& b)
{
    PARAFORMAT x;
    PARAFORMAT y;
    FillParaFormat(a, x);
    FillParaFormat(b, y);
    DWORD differ = 0;
    if (x.wNumbering != y.wNumbering)
        differ |= PFM_NUMBERING;
    // Both mask bits describe dxStartIndent, one as an absolute value and one as a change, so a
    // difference sets both.
    if (x.dxStartIndent != y.dxStartIndent)
        differ |= PFM_STARTINDENT | PFM_OFFSETINDENT;
    if (x.dxRightIndent != y.dxRightIndent)
        differ |= PFM_RIGHTINDENT;
    if (x.dxOffset != y.dxOffset)
        differ |= PFM_OFFSET;
    if (x.wAlignment != y.wAlignment)
        differ |= PFM_ALIGNMENT;
    // The counts are compared first, so the entries are only compared when both records use
    // equally many.
    if (x.cTabCount != y.cTabCount || !std::equal(x.rgxTabs, x.rgxTabs + x.cTabCount, y.rgxTabs))
        differ |= PFM_TABSTOPS;
    return differ;
}

void ApplyParaRecord(const PARAFORMAT& pf, QTextBlockFormat& format)
{
    const DWORD mask = pf.dwMask;
    // Here the value is added to the existing indent: 360 in the format and 360 in the record give
    // 720. When both bits are set, this relative form wins.
    if (mask & PFM_OFFSETINDENT) {
        const int start = intProperty(format, StartIndentProperty)
            + boundedInt(pf.dxStartIndent, -kMaxIndentTwips, kMaxIndentTwips);
        format.setProperty(StartIndentProperty, std::clamp(start, -kMaxIndentTwips, kMaxIndentTwips));
    } else if (mask & PFM_STARTINDENT) {
        format.setProperty(
            StartIndentProperty, boundedInt(pf.dxStartIndent, -kMaxIndentTwips, kMaxIndentTwips));
    }
    if (mask & PFM_RIGHTINDENT)
        format.setProperty(
            RightIndentProperty, boundedInt(pf.dxRightIndent, -kMaxIndentTwips, kMaxIndentTwips));
    if (mask & PFM_OFFSET)
        format.setProperty(OffsetIndentProperty, boundedInt(pf.dxOffset, -kMaxIndentTwips, kMaxIndentTwips));
    // Other numbering kinds are ignored and leave the paragraph's numbering as it was.
    if ((mask & PFM_NUMBERING) && (pf.wNumbering == 0 || pf.wNumbering == PFN_BULLET))
        format.setProperty(NumberingProperty, int(pf.wNumbering));
    if (mask & PFM_ALIGNMENT) {
        switch (pf.wAlignment) {
        case PFA_LEFT:
            // Without AlignAbsolute Qt would swap left and right in right-to-left paragraphs.
            format.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
            break;
        case PFA_RIGHT:
            format.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
            break;
        case PFA_CENTER:
            format.setAlignment(Qt::AlignHCenter);
            break;
        case 4:
            format.setAlignment(Qt::AlignJustify);
            break;
        default:
            break; // unknown alignments leave it as it was
        }
    }
    // The record's list replaces the old one entirely; a count of 0 clears the paragraph's own tab
    // stops.
    if (mask & PFM_TABSTOPS) {
        QList<QTextOption::Tab> tabs;
        const int count = std::clamp<int>(pf.cTabCount, 0, MAX_TAB_STOPS);
        for (int i = 0; i < count; ++i) {
            // The low 24 bits are taken as the position, so bits set above them do not move the
            // stop.
            const LONG position = std::clamp<LONG>(pf.rgxTabs[i] & 0xFFFFFF, 0, kMaxIndentTwips);
            tabs.append(QTextOption::Tab(PixelsOfTwips(position), QTextOption::LeftTab));
        }
        format.setTabPositions(tabs);
    }
}

// With 10-point text, a start indent of 360 and an offset of 360, em is 13.3 pixels: the bullet is
// 4 wide at 24 and the text starts at 48. With offset 0 the gutter of 14 applies and the text
// starts at 38, so it cannot run into the bullet.
BulletGeometry BulletOf(const QTextBlock& block)
{
    const QTextBlockFormat format = block.blockFormat();
    QTextCharFormat first = block.charFormat();
    // The first run's size sets the bullet's size; an empty paragraph has no run and uses the
    // block's character format.
    if (const auto it = block.begin(); !it.atEnd())
        first = it.fragment().charFormat();
    const float em = PixelsOfTwips(HeightTwipsOf(first));
    BulletGeometry bullet;
    bullet.bulletLeft = PixelsOfTwips(std::max(0, intProperty(format, StartIndentProperty)));
    bullet.bulletSize = std::max(2.0f, std::round(em / 3));
    const float gutter = std::ceil(em);
    const float offset = PixelsOfTwips(intProperty(format, OffsetIndentProperty));
    bullet.textLeft = bullet.bulletLeft + std::max(offset, gutter);
    return bullet;
}

void ApplyParagraphLayout(QTextDocument& document)
{
    // One edit: the text is laid out once, not again after each paragraph.
    QTextCursor edit(&document);
    edit.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        const int start = intProperty(format, StartIndentProperty);
        const int offset = intProperty(format, OffsetIndentProperty);
        // Start 360 and offset 360 give a left margin of 48 pixels and a first line at 24, so the
        // text indent is -24. With a bullet the first line starts at textLeft instead, here 48 for
        // 10-point text, and the indent is 0.
        const float rest = PixelsOfTwips(std::max(0, start + offset));
        const float first = intProperty(format, NumberingProperty) == PFN_BULLET
            ? BulletOf(block).textLeft
            : PixelsOfTwips(std::max(0, start));
        const float right = PixelsOfTwips(std::max(0, intProperty(format, RightIndentProperty)));
        // Rewriting equal margins would still count as a change and dirty the layout, so such
        // paragraphs are passed over.
        if (format.leftMargin() == rest && format.textIndent() == first - rest
            && format.rightMargin() == right)
            continue;
        QTextBlockFormat margins;
        margins.setLeftMargin(rest);
        margins.setTextIndent(first - rest);
        margins.setRightMargin(right);
        QTextCursor(block).mergeBlockFormat(margins);
    }
    edit.endEditBlock();
}

} // namespace richtext
