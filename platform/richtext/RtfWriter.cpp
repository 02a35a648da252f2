/*
 * Turns a rich text document into RTF bytes. One pass over the document registers fonts and
 * colours in two tables; a second builds the paragraphs in a separate buffer, looking formats up
 * in those same tables, and the header is then put in front. Character formatting is written as
 * differences from the last state, which carries over from run to run and paragraph to paragraph.
 */
#include "platform/richtext/RichTextFormats.h"
#include "platform/richtext/Rtf.h"

#include <QTextBlock>
#include <QTextDocument>
#include <optional>
#include <vector>

namespace richtext {
namespace {

// What the writer states about a run of text; runs with equal states are written as one.
struct RunState {
    int font = 0; // index in the font table
    int halfPoints = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool protect = false;
    int color = 0; // index in the colour table, 0 automatic
    int offsetHalfPoints = 0;
    friend bool operator==(const RunState&, const RunState&) = default;
};

struct Font {
    QString face;
    int charSet = 0;
    friend bool operator==(const Font&, const Font&) = default;
};

// Good for one Run: the tables and the last written state are not reset between calls, and the
// document is held by reference.
class Writer {
public:
    explicit Writer(const QTextDocument& document)
        : document_(document)
    {
    }

    QByteArray Run()
    {
        CollectTables();
        QByteArray body;
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
            // Every paragraph ends with \par, the last one too: the reader takes a final \par as
            // the end of the document's last paragraph.
            WriteParagraph(block, body);
            body += "\\par\n";
        }
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1";
        WriteFontTable(out);
        WriteColorTable(out);
        out += body;
        out += "}\n";
        return out;
    }

private:
    // Finds the value or appends it. Entries are not moved or removed, so an index handed out
    // earlier stays good.
    template <typename T> static int indexOf(std::vector<T>& table, const T& value)
    {
        for (size_t i = 0; i < table.size(); ++i) {
            if (table[i] == value)
                return int(i);
        }
        table.push_back(value);
        return int(table.size() - 1);
    }

    RunState StateOf(const QTextCharFormat& format)
    {
        RunState state;
        state.font = indexOf(fonts_, Font{FaceOf(format), format.intProperty(CharSetProperty)});
        // Ten twips make a half point, rounded to the nearest: 165 twips give 17, 164 give 16. The
        // minimum of 1 keeps a zero height from being stated as \fs0.
        state.halfPoints = std::max(1, (HeightTwipsOf(format) + 5) / 10);
        state.bold = IsBold(format);
        state.italic = format.fontItalic();
        state.underline = format.fontUnderline();
        state.strike = format.fontStrikeOut();
        state.protect = format.boolProperty(ProtectedProperty);
        state.offsetHalfPoints = format.intProperty(OffsetProperty) / 10;
        if (!HasAutoColor(format))
            state.color = 1 + indexOf(colors_, ColorOf(format));
        return state;
    }

    void CollectTables()
    {
        // In the order the body states them: an empty paragraph by its own format, any other by its runs.
        for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
            if (block.begin().atEnd())
                StateOf(block.charFormat());
            for (auto it = block.begin(); !it.atEnd(); ++it)
                StateOf(it.fragment().charFormat());
        }
    }

    // Where the text goes: in the font table a ';' would end the entry, so it is escaped there.
    enum class TextPlace { Body, FontTable };

    // The space after \tab and \line ends the control word and is swallowed by the reader. Control
    // characters below 0x20 other than the tab match no branch and are dropped.
    static void WriteText(const QString& text, QByteArray& out, TextPlace place = TextPlace::Body)
    {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (place == TextPlace::FontTable && u == ';') {
                out += "\\'3b";
            } else if (u == '\\' || u == '{' || u == '}') {
                out += '\\';
                out += char(u);
            } else if (u == '\t') {
                out += "\\tab ";
            } else if (u == QChar::LineSeparator) {
                out += "\\line ";
            } else if (u >= 0x20 && u < 0x80) {
                out += char(u);
            } else if (u >= 0x80) {
                out += "\\u" + QByteArray::number(int(int16_t(u))) + '?';
            }
        }
    }

    void WriteFontTable(QByteArray& out) const
    {
        out += "{\\fonttbl";
        for (size_t i = 0; i < fonts_.size(); ++i) {
            out += "{\\f" + QByteArray::number(qsizetype(i)) + "\\fnil\\fcharset"
                + QByteArray::number(fonts_[i].charSet) + ' ';
            WriteText(fonts_[i].face, out, TextPlace::FontTable);
            out += ";}";
        }
        out += "}\n";
    }

    // The lone ';' at the start is the empty entry 0, the automatic colour, so the first collected
    // colour is stated as \cf1. With no colours the table is left out, and no run then states a
    // \cf.
    void WriteColorTable(QByteArray& out) const
    {
        if (colors_.empty())
            return;
        out += "{\\colortbl ;";
        for (const COLORREF color : colors_) {
            out += "\\red" + QByteArray::number(GetRValue(color)) + "\\green"
                + QByteArray::number(GetGValue(color)) + "\\blue" + QByteArray::number(GetBValue(color))
                + ';';
        }
        out += "}\n";
    }

    static void WriteParagraphFormat(const QTextBlockFormat& format, QByteArray& out)
    {
        PARAFORMAT pf;
        FillParaFormat(format, pf);
        // \pard clears the previous paragraph's settings, so the measures below need stating only
        // when they are not zero.
        out += "\\pard";
        if (pf.wNumbering == PFN_BULLET)
            out += "{\\pntext\\bullet\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\bullet}}";
        // The source measures the later lines from the first, RTF the first from the later ones,
        // so the sign turns. A start indent of 360 with an offset of 360 gives \fi-360 and \li720.
        const int first = -pf.dxOffset;
        const int left = pf.dxStartIndent + pf.dxOffset;
        if (first != 0)
            out += "\\fi" + QByteArray::number(first);
        if (left != 0)
            out += "\\li" + QByteArray::number(left);
        if (pf.dxRightIndent != 0)
            out += "\\ri" + QByteArray::number(pf.dxRightIndent);
        for (int i = 0; i < pf.cTabCount; ++i)
            out += "\\tx" + QByteArray::number(pf.rgxTabs[i]);
        switch (pf.wAlignment) {
        case PFA_CENTER:
            out += "\\qc";
            break;
        case PFA_RIGHT:
            out += "\\qr";
            break;
        case 4:
            out += "\\qj";
            break;
        default:
            out += "\\ql";
        }
        // Ends the last control word. WriteRunState writes nothing when the state is unchanged,
        // and the text would then run into the alignment word.
        out += ' ';
    }

    // The control words from the state written last to the new one (all of them at first).
    void WriteRunState(const RunState& state, QByteArray& out)
    {
        // \pard leaves character formatting alone, so a new paragraph continues from the state
        // written last, and only the first call starts from nothing.
        const bool all = !written_;
        const RunState before = written_.value_or(RunState{});
        // At first only what differs from the reader's initial state is stated.
        auto flag = [&](bool now, bool was, const char* on, const char* off) {
            if (all ? now : now != was)
                out += now ? on : off;
        };
        auto number = [&](int now, int was, const char* word) {
            if (all || now != was)
                out += word + QByteArray::number(now);
        };
        const qsizetype start = out.size();
        number(state.font, before.font, "\\f");
        number(state.halfPoints, before.halfPoints, "\\fs");
        flag(state.bold, before.bold, "\\b", "\\b0");
        flag(state.italic, before.italic, "\\i", "\\i0");
        flag(state.underline, before.underline, "\\ul", "\\ulnone");
        flag(state.strike, before.strike, "\\strike", "\\strike0");
        flag(state.protect, before.protect, "\\protect", "\\protect0");
        if (all ? state.color != 0 : state.color != before.color)
            out += "\\cf" + QByteArray::number(state.color);
        if (all ? state.offsetHalfPoints != 0 : state.offsetHalfPoints != before.offsetHalfPoints) {
            out += state.offsetHalfPoints >= 0 ? "\\up" + QByteArray::number(state.offsetHalfPoints)
                                               : "\\dn" + QByteArray::number(-state.offsetHalfPoints);
        }
        // The delimiter is added only after a control word; without one the space would count as
        // text.
        if (out.size() != start)
            out += ' ';
        written_ = state;
    }

    void WriteParagraph(const QTextBlock& block, QByteArray& out)
    {
        WriteParagraphFormat(block.blockFormat(), out);
        std::optional<RunState> run;
        QString text;
        auto flush = [&] {
            if (!run)
                return;
            WriteRunState(*run, out);
            WriteText(text, out);
            text.clear();
        };
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const RunState state = StateOf(fragment.charFormat());
            // Fragments that differ only in properties RunState does not hold are joined. The
            // flush must come before run is replaced, since it writes the pending text under the
            // old state.
            if (run && !(*run == state))
                flush();
            run = state;
            text += fragment.text();
        }
        if (!run) {
            // An empty paragraph keeps the format of what is typed into it.
            WriteRunState(StateOf(block.charFormat()), out);
            return;
        }
        flush();
    }

    const QTextDocument& document_;
    std::vector<Font> fonts_;
    std::vector<COLORREF> colors_;
    // Empty until the first WriteRunState, then the state the reader is in after what has been
    // written so far.
    std::optional<RunState> written_;
};

} // namespace

QByteArray WriteRtf(const QTextDocument& document)
{
    return Writer(document).Run();
}

} // namespace richtext
