/*
 * Parses RTF in one forward pass into a new QTextDocument. Text waits in two stages: bytes_ holds
 * undecoded bytes with their code page, pending_ holds decoded characters that share one
 * CharState. FlushBytes moves the first into the second and FlushText inserts the second into the
 * document, so text must be flushed before the state it depends on changes. Braces push and pop
 * copies of Group, which is how formatting is inherited and restored. Helpers without a result
 * report errors through error_, which the parse loop checks, and a failed parse hands back no
 * document.
 */
#include "platform/base/TextCodec.h"
#include "platform/richtext/RichTextFormats.h"
#include "platform/richtext/Rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace richtext {
namespace {

constexpr int kMaxControlWordLength = 32;
constexpr int kMaxTableEntries = 4096;
constexpr int kMaxFontNameLength = 256;
// Ten digits fit an int64_t easily, so the value can be built up without overflow and clamped to
// int afterwards.
constexpr int kMaxParameterDigits = 10;

enum class Destination {
    Text, // document text
    Skip, // a destination we do not read
    FontTable,
    ColorTable,
    Numbering, // \pn: only its bullet level is read
};

// The defaults are what \plain goes back to. Font and colour are kept as table numbers and looked
// up in FormatOf when the text is inserted, so \deff may come before the font table.
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool protect = false;
    int font = -1; // font number, -1 the default font
    // 24 half points are 12 points, the size of text before any \fs; this differs from
    // DefaultCharFormat's 10 points.
    int halfPoints = 24;
    int color = 0; // colour table index, 0 automatic
    int offsetTwips = 0;
};

// Indents as RTF words them: \li for the whole paragraph and \fi for the first line relative to
// it. BlockFormatOf converts them to the record's form.
struct ParaState {
    int leftIndent = 0; // \li
    int firstIndent = 0; // \fi
    int rightIndent = 0; // \ri
    WORD alignment = PFA_LEFT;
    bool bullet = false;
    std::vector<int> tabs;
};

// Everything a brace saves and restores. OpenGroup copies the enclosing group, so a group inside
// the font table or a skipped destination stays in that destination.
struct Group {
    Destination destination = Destination::Text;
    CharState chars;
    ParaState para;
    int unicodeSkip = 1;
};

struct FontEntry {
    QString name;
    int charSet = 0;
};

// Character sets without a page in this table, among them 0, 1 and 2, use the fallback, which is
// the document's \ansicpg page. Set 204, for example, decodes with 1251.
uint32_t codePageOfCharSet(int charSet, uint32_t fallback)
{
    switch (charSet) {
    case 0:
    case 1:
    case 2:
        return fallback;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return fallback;
    }
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // A negative result lets the caller reject the escape instead of decoding a wrong byte.
    return -1;
}

// Destinations that hold no document text; anything behind \* that we do not know is skipped too.
bool isSkippedDestination(std::string_view word)
{
    static constexpr std::array<std::string_view, 34> skipped{"info", "stylesheet", "pict", "header",
        "footer", "headerl", "headerr", "headerf", "footerl", "footerr", "footerf", "footnote", "object",
        "fldinst", "pntext", "listtext", "listtable", "listoverridetable", "rsidtbl", "generator",
        "themedata", "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "author", "operator",
        "title", "company", "filetbl", "revtbl", "bkmkstart", "bkmkend", "nonshppict"};
    return std::any_of(skipped.begin(), skipped.end(), [&](std::string_view name) { return word == name; });
}

// Reads a single RTF text: construct it, call Run once, then drop it, since Run moves the document
// out. It keeps a reference to the input, which has to outlive it.
class Reader {
public:
    explicit Reader(const QByteArray& data)
        : data_(data)
        , document_(std::make_unique<QTextDocument>())
        , cursor_(document_.get())
    {
        SetUpDocument(*document_);
    }

    // One edit block for the whole build: the document is laid out once when it is done, not
    // again after every run of text and every paragraph.
    RtfResult Run()
    {
        cursor_.beginEditBlock();
        const bool parsed = Parse();
        if (parsed)
            FinishDocument();
        cursor_.endEditBlock();
        if (!parsed)
            return {nullptr, error_};
        return {std::move(document_), {}};
    }

private:
    // Keeps the first reason, so a later failure caused by it does not hide it. Returns false so
    // that callers can write return Fail(...).
    bool Fail(const QString& reason)
    {
        if (error_.isEmpty())
            error_ = reason;
        return false;
    }

    // The check for the opening brace means that the first turn of the loop opens a group, and the
    // loop ends as soon as the last one closes. Current() therefore has a group to return whenever
    // a control word or text is handled.
    bool Parse()
    {
        while (pos_ < data_.size()
            && (data_[pos_] == ' ' || data_[pos_] == '\r' || data_[pos_] == '\n' || data_[pos_] == '\t'))
            ++pos_;
        if (!data_.mid(pos_, 5).startsWith("{\\rtf"))
            return Fail(QStringLiteral("not RTF text"));
        while (pos_ < data_.size()) {
            const char c = data_[pos_];
            if (c == '{') {
                ++pos_;
                if (!OpenGroup())
                    return false;
            } else if (c == '}') {
                ++pos_;
                CloseGroup();
                if (groups_.empty())
                    return true; // the rest after the document's group is not read
            } else if (c == '\\') {
                if (!ControlSequence())
                    return false;
            } else if (c == '\r' || c == '\n') {
                // Line ends in the source are layout of the RTF text, not content; paragraphs come
                // from \par.
                ++pos_;
            } else {
                ++pos_;
                TextByte(uint8_t(c));
            }
            // TextByte returns nothing, so an error such as text that is too long is noticed here.
            if (!error_.isEmpty())
                return false;
        }
        return Fail(QStringLiteral("the RTF text ends inside a group"));
    }

    Group& Current() { return groups_.back(); }

    bool OpenGroup()
    {
        if (int(groups_.size()) >= kMaxRtfDepth)
            return Fail(QStringLiteral("groups nested too deeply"));
        FlushBytes();
        skipFallback_ = 0;
        groups_.push_back(groups_.empty() ? Group{} : groups_.back());
        ignorable_ = false;
        return true;
    }

    // All flushing happens before pop_back, because bytes and text are interpreted with the
    // closing group's destination and formats.
    void CloseGroup()
    {
        FlushBytes();
        skipFallback_ = 0;
        // Covers a font entry that ends with its group and has no ';'. After a normal {\f0 Arial;}
        // the entry is already stored and the call does nothing.
        if (Current().destination == Destination::FontTable)
            EndFontEntry();
        FlushText(); // the character state may change with the group
        // FinishDocument runs when no group is left, so the outermost group's state is saved here.
        if (groups_.size() == 1) {
            lastPara_ = Current().para;
            lastChars_ = Current().chars;
        }
        groups_.pop_back();
    }

    // Reads one control word with its optional number, or passes on to ControlSymbol. In "\fs24
    // Text" the word is fs, the parameter 24, and the single space after it belongs to the word
    // and is not text.
    bool ControlSequence()
    {
        ++pos_; // backslash
        if (pos_ >= data_.size())
            return Fail(QStringLiteral("the RTF text ends inside a control word"));
        const char c = data_[pos_];
        if (!isLetter(c))
            return ControlSymbol(c);
        const qsizetype start = pos_;
        while (pos_ < data_.size() && isLetter(data_[pos_])) {
            if (pos_ - start >= kMaxControlWordLength)
                return Fail(QStringLiteral("control word too long"));
            ++pos_;
        }
        // Compared as a view: against each known word by its length first, with no copy.
        const std::string_view word(data_.constData() + start, std::size_t(pos_ - start));
        std::optional<int> parameter;
        if (pos_ < data_.size() && (data_[pos_] == '-' || isDigit(data_[pos_]))) {
            bool negative = data_[pos_] == '-';
            if (negative)
                ++pos_;
            int64_t value = 0;
            int digits = 0;
            while (pos_ < data_.size() && isDigit(data_[pos_])) {
                if (++digits > kMaxParameterDigits)
                    return Fail(QStringLiteral("control word parameter too long"));
                value = value * 10 + (data_[pos_] - '0');
                ++pos_;
            }
            // Ten digits can exceed an int: 9999999999 becomes 2147483647.
            value = std::clamp<int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX);
            parameter = int(value);
        }
        // Just one space is consumed; a second one is text.
        if (pos_ < data_.size() && data_[pos_] == ' ')
            ++pos_;
        ControlWord(word, parameter);
        // ControlWord returns nothing, so whether it failed is read from error_.
        return error_.isEmpty();
    }

    bool ControlSymbol(char c)
    {
        ++pos_;
        switch (c) {
        // Two hex digits make one byte: \'e9 is 0xE9. It goes through TextByte like any other, so
        // several escapes in a row can form one multi-byte character.
        case '\'': {
            if (pos_ + 2 > data_.size())
                return Fail(QStringLiteral("the RTF text ends inside a \\' escape"));
            const int high = hexValue(data_[pos_]);
            const int low = hexValue(data_[pos_ + 1]);
            if (high < 0 || low < 0)
                return Fail(QStringLiteral("bad \\' escape"));
            pos_ += 2;
            TextByte(uint8_t(high * 16 + low), ByteForm::Escaped);
            return true;
        }
        // Only noted here; the next control word takes the flag and is skipped with its group if
        // it is not a destination the reader knows.
        case '*':
            ignorable_ = true;
            return true;
        case '\\':
        case '{':
        case '}':
            TextByte(uint8_t(c), ByteForm::Escaped);
            return true;
        case '~':
            Symbol(u'\u00A0');
            return true;
        case '_':
            Symbol(u'\u2011');
            return true;
        case '-':
            CountFallback();
            return true;
        // A backslash before a line end means the same as \par. With \r\n the \n is left over and
        // Parse passes over it.
        case '\r':
        case '\n':
            ControlWord("par", std::nullopt);
            return true;
        default:
            CountFallback();
            return true;
        }
    }

    // A control word that ends a fallback character after \uN counts as that character.
    bool CountFallback()
    {
        if (skipFallback_ > 0) {
            --skipFallback_;
            return true;
        }
        return false;
    }

    // The order of the tests matters: \bin first, then destinations, then the word's meaning in
    // the current destination. Words that nothing recognises fall through to ParagraphWord and
    // have no effect.
    void ControlWord(std::string_view word, std::optional<int> parameter)
    {
        const bool ignorable = ignorable_;
        ignorable_ = false;
        // A word without a number counts as 1 here; words that treat a missing number differently
        // look at parameter itself.
        const int value = parameter.value_or(1);
        Group& group = Current();

        // Handled before the destination tests so that the binary data is jumped over in skipped
        // groups too; its bytes may contain braces that would upset the nesting. The length is cut
        // to what the input still holds.
        if (word == "bin") {
            FlushBytes();
            const qsizetype length = std::clamp<qsizetype>(value, 0, data_.size() - pos_);
            pos_ += length;
            return;
        }
        if (IsDestinationWord(word, ignorable)) {
            FlushText();
            return;
        }
        if (group.destination == Destination::Skip)
            return;
        skipFallback_ = 0; // a control word ends any fallback text of \u
        if (group.destination == Destination::Numbering) {
            if (word == "pnlvlblt")
                MarkBullet();
            return;
        }
        if (group.destination == Destination::FontTable) {
            FontTableWord(word, parameter);
            return;
        }
        if (group.destination == Destination::ColorTable) {
            ColorTableWord(word, value);
            return;
        }
        if (word == "u") {
            FlushBytes();
            AppendText(QChar(char16_t(uint16_t(int16_t(value)))));
            skipFallback_ = group.unicodeSkip;
            return;
        }
        if (DocumentWord(word, value))
            return;
        if (CharacterWord(word, parameter, value))
            return;
        ParagraphWord(word, value);
    }

    // Switches the current group to the destination the word names and returns true when the word
    // is used up. The destinations it reads are tested before ignorable, so {\*\pn ...} is read
    // although it carries \*.
    bool IsDestinationWord(std::string_view word, bool ignorable)
    {
        Group& group = Current();
        if (group.destination == Destination::Skip)
            return word != "bin";
        if (word == "fonttbl") {
            group.destination = Destination::FontTable;
            return true;
        }
        if (word == "colortbl") {
            group.destination = Destination::ColorTable;
            // A new table starts from nothing, so indices of an earlier one do not shift it.
            colors_.clear();
            pendingColor_ = {};
            return true;
        }
        if (word == "pn") {
            group.destination = Destination::Numbering;
            // Index of the group around the one holding \pn: with three groups open it is 1.
            // MarkBullet needs it because the bullet belongs to the paragraph outside.
            numberingOwner_ = int(groups_.size()) - 2;
            return true;
        }
        if (word == "fldrslt" || word == "field")
            return true; // the field's result is read as text
        if (isSkippedDestination(word) || ignorable) {
            group.destination = Destination::Skip;
            return true;
        }
        return false;
    }

    // Sets the flag from the enclosing group down to the current one. Marking just the current
    // group would lose it at the closing brace.
    void MarkBullet()
    {
        for (int i = std::max(0, numberingOwner_); i < int(groups_.size()); ++i)
            groups_[i].para.bullet = true;
    }

    // Handles words about the document and symbols with a fixed character. False means the word is
    // not one of them, and the caller tries the next kind.
    bool DocumentWord(std::string_view word, int value)
    {
        if (word == "ansicpg") {
            if (value > 0 && value < 65536)
                codePage_ = uint32_t(value);
        } else if (word == "deff") {
            defaultFont_ = value;
        } else if (word == "uc") {
            // Belongs to the group, so it returns to its old value when the group closes.
            Current().unicodeSkip = std::clamp(value, 0, 16);
        } else if (word == "par" || word == "page") {
            Paragraph();
        } else if (word == "line") {
            Symbol(QChar::LineSeparator);
        } else if (word == "tab") {
            Symbol(u'\t');
        } else if (word == "emdash") {
            Symbol(u'\u2014');
        } else if (word == "endash") {
            Symbol(u'\u2013');
        } else if (word == "bullet") {
            Symbol(u'\u2022');
        } else if (word == "lquote") {
            Symbol(u'\u2018');
        } else if (word == "rquote") {
            Symbol(u'\u2019');
        } else if (word == "ldblquote") {
            Symbol(u'\u201C');
        } else if (word == "rdblquote") {
            Symbol(u'\u201D');
        } else {
            return false;
        }
        return true;
    }

    // Works on a copy of the state and installs it after FlushText, so that text already read is
    // inserted with the format it was written under. Words that are not character formatting
    // return before anything is flushed.
    bool CharacterWord(std::string_view word, std::optional<int> parameter, int value)
    {
        CharState next = Current().chars;
        // \b and \b1 switch on, \b0 switches off.
        const bool on = !parameter || *parameter != 0;
        if (word == "plain") {
            next = CharState{};
        } else if (word == "b") {
            next.bold = on;
        } else if (word == "i") {
            next.italic = on;
        } else if (word == "ul" || word == "uld" || word == "uldb" || word == "uldash" || word == "ulw"
            || word == "ulth" || word == "ulwave") {
            next.underline = on;
        } else if (word == "ulnone") {
            next.underline = false;
        } else if (word == "strike") {
            next.strike = on;
        } else if (word == "protect") {
            next.protect = on;
        } else if (word == "f") {
            next.font = value;
        } else if (word == "fs") {
            // The upper bound is 3276 half points, the same 1638 points that CharFormatFromRecord
            // allows.
            next.halfPoints = std::clamp(value, 1, kMaxHeightTwips / 10);
        } else if (word == "cf") {
            next.color = std::max(0, value);
        } else if (word == "up") {
            next.offsetTwips = std::clamp(parameter.value_or(6) * 10, -kMaxHeightTwips, kMaxHeightTwips);
        } else if (word == "dn") {
            next.offsetTwips = std::clamp(-parameter.value_or(6) * 10, -kMaxHeightTwips, kMaxHeightTwips);
        } else {
            return false;
        }
        FlushText();
        Current().chars = next;
        return true;
    }

    // Needs no flush, unlike character formatting: the paragraph state is read when \par or the
    // end of the text closes the paragraph, so the last value before that counts for all of it.
    void ParagraphWord(std::string_view word, int value)
    {
        ParaState& para = Current().para;
        const int indent = std::clamp(value, -kMaxIndentTwips, kMaxIndentTwips);
        if (word == "pard")
            para = ParaState{};
        else if (word == "ql")
            para.alignment = PFA_LEFT;
        else if (word == "qc")
            para.alignment = PFA_CENTER;
        else if (word == "qr")
            para.alignment = PFA_RIGHT;
        else if (word == "qj")
            para.alignment = 4;
        else if (word == "li")
            para.leftIndent = indent;
        else if (word == "fi")
            para.firstIndent = indent;
        else if (word == "ri")
            para.rightIndent = indent;
        else if (word == "tx" && int(para.tabs.size()) < MAX_TAB_STOPS)
            para.tabs.push_back(std::clamp(value, 0, kMaxIndentTwips));
        else if (word == "ls")
            para.bullet = value > 0;
    }

    // \fN starts a new entry, after storing one that is still open; the character set and name
    // that follow are collected in fontEntry_.
    void FontTableWord(std::string_view word, std::optional<int> parameter)
    {
        if (word == "f" && parameter) {
            EndFontEntry();
            fontNumber_ = *parameter;
            fontEntry_ = FontEntry{};
        } else if (word == "fcharset" && parameter) {
            fontEntry_.charSet = std::clamp(*parameter, 0, 255);
        } else if (word == "u" && parameter) {
            if (fontEntry_.name.size() < kMaxFontNameLength)
                fontEntry_.name += QChar(char16_t(uint16_t(int16_t(*parameter))));
            skipFallback_ = Current().unicodeSkip;
        }
    }

    // Decodes waiting bytes first, while fontEntry_ still holds their character set. Clearing
    // fontNumber_ at the end makes a second call harmless, which the ';' and the closing brace of
    // one entry rely on.
    void EndFontEntry()
    {
        FlushBytes();
        if (!fontNumber_)
            return;
        QString name = fontEntry_.name.trimmed();
        if (name.endsWith(u';'))
            name.chop(1);
        // A full table takes no new numbers, but a number it already holds can still be redefined.
        if (int(fonts_.size()) < kMaxTableEntries || fonts_.count(*fontNumber_))
            fonts_[*fontNumber_] = FontEntry{CleanFaceName(name), fontEntry_.charSet};
        fontNumber_.reset();
    }

    void ColorTableWord(std::string_view word, int value)
    {
        const int component = std::clamp(value, 0, 255);
        if (word == "red")
            pendingColor_.setRed(component), colorSet_ = true;
        else if (word == "green")
            pendingColor_.setGreen(component), colorSet_ = true;
        else if (word == "blue")
            pendingColor_.setBlue(component), colorSet_ = true;
    }

    void Symbol(QChar c)
    {
        if (CountFallback())
            return;
        if (Current().destination != Destination::Text)
            return;
        FlushBytes();
        AppendText(c);
    }

    // How a text byte was written: as itself, or escaped (\' or a backslash before it), which
    // keeps a ';' in the font table from ending the entry.
    enum class ByteForm { Plain, Escaped };

    // Takes one byte of text and decides by destination: dropped, taken as a table separator,
    // appended directly, or held in bytes_ until its run can be decoded.
    void TextByte(uint8_t byte, ByteForm form = ByteForm::Plain)
    {
        Group& group = Current();
        if (group.destination == Destination::Skip || group.destination == Destination::Numbering)
            return;
        // An escaped byte counts as one fallback character, just like a plain one.
        if (skipFallback_ > 0) {
            --skipFallback_;
            return;
        }
        // In the colour table the ';' closes an entry and other bytes mean nothing.
        if (group.destination == Destination::ColorTable) {
            if (byte == ';')
                EndColorEntry();
            return;
        }
        if (group.destination == Destination::FontTable) {
            if (byte == ';' && form == ByteForm::Plain) {
                FlushBytes();
                // EndFontEntry removes one trailing ';'. Adding this one keeps an escaped ';' that
                // ends the name: "A\'3b;" is stored as "A;".
                fontEntry_.name += u';';
                EndFontEntry();
                return;
            }
        }
        // ASCII goes straight through only while nothing is waiting. After a lead byte it may be
        // the second half of a character: in code page 932, 0x83 0x41 is one katakana letter, not
        // a byte followed by "A".
        if (byte < 0x80 && bytes_.empty()) {
            AppendText(QChar(char16_t(byte)));
            return;
        }
        const uint32_t page = CurrentCodePage();
        // Bytes of one run must share a code page, so a change of font or character set decodes
        // the earlier ones first.
        if (!bytes_.empty() && bytesPage_ != page)
            FlushBytes();
        bytesPage_ = page;
        bytes_.push_back(char(byte));
    }

    void EndColorEntry()
    {
        // An entry without components is stored as empty and means automatic.
        // "{\colortbl;\red255;}" gives an empty entry 0 and red as entry 1, which \cf1 selects.
        if (int(colors_.size()) < kMaxTableEntries)
            colors_.push_back(colorSet_ ? std::optional<QColor>(pendingColor_) : std::nullopt);
        pendingColor_ = QColor(0, 0, 0);
        colorSet_ = false;
    }

    // In the font table the entry being read decides how its own name is decoded; elsewhere it is
    // the current font, or the default font when none was chosen.
    uint32_t CurrentCodePage() const
    {
        const Group& group = groups_.back();
        if (group.destination == Destination::FontTable)
            return codePageOfCharSet(fontEntry_.charSet, codePage_);
        const auto font = fonts_.find(group.chars.font < 0 ? defaultFont_ : group.chars.font);
        return codePageOfCharSet(font != fonts_.end() ? font->second.charSet : 0, codePage_);
    }

    void FlushBytes()
    {
        if (bytes_.empty())
            return;
        const std::u16string wide
            = multiByteToWide(std::string_view(bytes_.data(), bytes_.size()), bytesPage_);
        // Cleared before AppendText, which flushes waiting bytes itself and would otherwise call
        // back here without end.
        bytes_.clear();
        AppendText(QStringView(wide));
    }

    // One character at a time for most text: appended in place, never as a string of its own.
    void AppendText(QChar c) { AppendText(QStringView(&c, 1)); }

    void AppendText(QStringView text)
    {
        Group& group = Current();
        if (group.destination == Destination::FontTable) {
            // A piece that would make the name too long is dropped whole; the entry itself stays.
            if (fontEntry_.name.size() + text.size() <= kMaxFontNameLength)
                fontEntry_.name += text;
            return;
        }
        if (group.destination != Destination::Text)
            return;
        if (!bytes_.empty())
            FlushBytes();
        // The first characters of a run fix its format. CharacterWord and CloseGroup flush before
        // the state changes, so the rest of the run shares it.
        if (pending_.isEmpty())
            pendingChars_ = group.chars;
        pending_ += text;
        textLength_ += text.size();
        // Counts the text of the whole document, not of one run, so many short runs reach the
        // limit as well.
        if (textLength_ > kMaxTextLength)
            Fail(QStringLiteral("text too long"));
        endsWithParagraph_ = false;
    }

    // Resolves table numbers to a Qt format. A font number missing from the table gives the
    // default face and character set 0; a colour index outside the table leaves the colour
    // automatic.
    QTextCharFormat FormatOf(const CharState& chars) const
    {
        static const QString defaultFace = FaceOf(DefaultCharFormat());
        QTextCharFormat format;
        const auto font = fonts_.find(chars.font < 0 ? defaultFont_ : chars.font);
        const bool known = font != fonts_.end() && !font->second.name.isEmpty();
        format.setFontFamilies({known ? font->second.name : defaultFace});
        format.setProperty(CharSetProperty, font != fonts_.end() ? font->second.charSet : 0);
        format.setFontPointSize(chars.halfPoints / 2.0);
        format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(chars.italic);
        format.setFontUnderline(chars.underline);
        format.setFontStrikeOut(chars.strike);
        if (chars.protect)
            format.setProperty(ProtectedProperty, true);
        if (chars.offsetTwips != 0)
            format.setProperty(OffsetProperty, chars.offsetTwips);
        // \cf0 is the automatic colour whatever the table's first entry says.
        if (chars.color > 0 && chars.color < int(colors_.size()) && colors_[chars.color])
            format.setForeground(*colors_[chars.color]);
        return format;
    }

    // Control characters and the characters the document keeps for its own structure (paragraph
    // and frame marks, object placeholders) never come from the text.
    static bool isKeptCharacter(QChar c)
    {
        const char16_t u = c.unicode();
        if (u < 0x20)
            return u == u'\t';
        if (u == QChar::ParagraphSeparator || u == QChar::ObjectReplacementCharacter)
            return false;
        return !(u >= 0xFDD0 && u <= 0xFDEF);
    }

    static QString Sanitized(const QString& text)
    {
        QString clean;
        clean.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                clean += c;
                clean += text[++i];
            } else if (c.isSurrogate()) {
                clean += QChar::ReplacementCharacter;
            } else if (isKeptCharacter(c)) {
                clean += c;
            }
        }
        return clean;
    }

    void FlushText()
    {
        FlushBytes();
        if (pending_.isEmpty())
            return;
        cursor_.insertText(Sanitized(pending_), FormatOf(pendingChars_));
        pending_.clear();
    }

    // Goes through a PARAFORMAT so that RTF input meets the same bounds as a caller's record in
    // ApplyParaRecord.
    QTextBlockFormat BlockFormatOf(const ParaState& para) const
    {
        PARAFORMAT pf;
        pf.dwMask
            = PFM_STARTINDENT | PFM_OFFSET | PFM_RIGHTINDENT | PFM_ALIGNMENT | PFM_NUMBERING | PFM_TABSTOPS;
        // RTF measures the first line from the paragraph, the record measures the paragraph from
        // the first line: \li720\fi-360 gives a start of 360 and an offset of 360.
        pf.dxStartIndent = para.leftIndent + para.firstIndent;
        pf.dxOffset = -para.firstIndent;
        pf.dxRightIndent = para.rightIndent;
        pf.wAlignment = para.alignment;
        pf.wNumbering = para.bullet ? PFN_BULLET : 0;
        pf.cTabCount = int16_t(para.tabs.size());
        // ParagraphWord stops at MAX_TAB_STOPS, which keeps this copy within the record's array.
        std::copy(para.tabs.begin(), para.tabs.end(), pf.rgxTabs);
        QTextBlockFormat format;
        ApplyParaRecord(pf, format);
        return format;
    }

    // Closes the current paragraph with the formats in force at \par, then opens a plain block
    // after it. That block gets its own paragraph format when it is closed in turn.
    void Paragraph()
    {
        if (Current().destination != Destination::Text)
            return;
        FlushText();
        closedBlock_ = BlockFormatOf(Current().para);
        closedChars_ = FormatOf(Current().chars);
        cursor_.setBlockFormat(closedBlock_);
        cursor_.setBlockCharFormat(closedChars_);
        cursor_.insertBlock(QTextBlockFormat(), closedChars_);
        if (++paragraphs_ > kMaxTextLength)
            Fail(QStringLiteral("text too long"));
        // Set after FlushText, which can reach AppendText and clear the flag.
        endsWithParagraph_ = true;
    }

    // For "a\par" the document holds "a" and an empty block, which is removed again. For "a\par b"
    // the last block has not been closed yet and gets the saved state of the outermost group.
    void FinishDocument()
    {
        FlushText();
        if (endsWithParagraph_ && document_->blockCount() > 1) {
            // The last \par closes the document's final paragraph rather than opening a new one.
            // Merging the blocks may keep either block's format, so the closed one's is restated.
            cursor_.deletePreviousChar();
            cursor_.setBlockFormat(closedBlock_);
            cursor_.setBlockCharFormat(closedChars_);
        } else {
            cursor_.setBlockFormat(BlockFormatOf(lastPara_));
            cursor_.setBlockCharFormat(FormatOf(lastChars_));
        }
        // The blocks carry twips so far; this derives the margins, inside Run's edit block.
        ApplyParagraphLayout(*document_);
    }

    const QByteArray& data_;
    qsizetype pos_ = 0;
    // Must be declared before cursor_, which is constructed on this document.
    std::unique_ptr<QTextDocument> document_;
    QTextCursor cursor_;
    QString error_;
    std::vector<Group> groups_;
    bool ignorable_ = false;
    int skipFallback_ = 0;
    uint32_t codePage_ = 1252;
    int defaultFont_ = 0;
    std::map<int, FontEntry> fonts_;
    // Empty when no font entry is open.
    std::optional<int> fontNumber_;
    FontEntry fontEntry_;
    std::vector<std::optional<QColor>> colors_;
    QColor pendingColor_{0, 0, 0};
    bool colorSet_ = false;
    int numberingOwner_ = 0;
    std::vector<char> bytes_;
    uint32_t bytesPage_ = 1252;
    QString pending_;
    CharState pendingChars_;
    qsizetype textLength_ = 0;
    qsizetype paragraphs_ = 0;
    bool endsWithParagraph_ = false;
    QTextBlockFormat closedBlock_; // the formats of the paragraph the last \par closed
    QTextCharFormat closedChars_;
    // The state in force when the document's group closes, for its last paragraph.
    ParaState lastPara_;
    CharState lastChars_;
};

} // namespace

// The size is checked before a Reader exists, so oversized input costs no parsing and no document.
RtfResult ReadRtf(const QByteArray& rtf)
{
    if (rtf.size() > kMaxRtfBytes)
        return {nullptr, QStringLiteral("RTF text too large")};
    Reader reader(rtf);
    return reader.Run();
}

} // namespace richtext
