/*
 * Turns the text of a skin list into SkinItem values, or into one message about the first line
 * that fails. Parse cuts the text into lines and each line into words, has kindOf and sizeOf read
 * the fixed words, and passes what follows to applyOption. The helpers report a problem through an
 * empty optional or a non-empty reason; Parse alone adds the line number. A single bad line makes
 * the whole list fail, so callers do not get a partial list.
 */
#include "assets/skin/SkinList.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

std::optional<SkinItem::Kind> kindOf(const QString& word)
{
    if (word == "background")
        return SkinItem::Kind::Background;
    if (word == "button")
        return SkinItem::Kind::Button;
    if (word == "region")
        return SkinItem::Kind::Region;
    if (word == "picture")
        return SkinItem::Kind::Picture;
    return std::nullopt;
}

std::optional<QSize> sizeOf(const QString& word)
{
    // One to four digits a side keep each side at 9999 or less. "0x10" still matches here and is
    // turned away by the zero test below.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,4})x(\\d{1,4})$"));
    const auto match = pattern.match(word);
    if (!match.hasMatch())
        return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    if (size.width() == 0 || size.height() == 0)
        return std::nullopt;
    return size;
}

// Applies one key=value option; the reason when it is not one.
QString applyOption(SkinItem& item, const QString& option)
{
    // Only the first '=' divides key from value, so a value may hold more of them. A result of -1
    // (no '=') and of 0 (empty key) are refused together.
    const int equals = option.indexOf('=');
    if (equals <= 0)
        return QStringLiteral("expected key=value, got \"%1\"").arg(option);
    const QString key = option.left(equals);
    const QString value = option.mid(equals + 1);
    if (key == "colour") {
        // The field is set before it is checked, here and in the branches below. That does no harm
        // because Parse drops the item as soon as a reason comes back.
        item.colour = QColor::fromString(value);
        return item.colour.isValid() ? QString() : QStringLiteral("bad colour \"%1\"").arg(value);
    }
    if (key == "glyph") {
        item.glyph = value;
        return value.isEmpty() ? QStringLiteral("empty glyph") : QString();
    }
    if (key == "artwork") {
        item.artwork = value;
        return value.isEmpty() ? QStringLiteral("empty artwork") : QString();
    }
    if (key == "shape") {
        item.shape = value;
        return value == "roundrect" || value == "ellipse" ? QString()
                                                          : QStringLiteral("unknown shape \"%1\"").arg(value);
    }
    if (key == "states") {
        // The given states replace the default pair. Empty parts are skipped, so "Normal,,Select"
        // gives two states, while "states=" gives none and is refused below.
        item.states = value.split(',', Qt::SkipEmptyParts);
        for (const QString& state : item.states) {
            if (!SkinList::IsKnownState(state))
                return QStringLiteral("unknown state \"%1\"").arg(state);
        }
        return item.states.isEmpty() ? QStringLiteral("no states") : QString();
    }
    if (key == "joiner") {
        item.joiner = value;
        return value == "-" || value == "_" ? QString() : QStringLiteral("unknown joiner \"%1\"").arg(value);
    }
    return QStringLiteral("unknown option \"%1\"").arg(key);
}

} // namespace

bool SkinList::IsKnownState(const QString& state)
{
    // The match is exact and case-sensitive, and the accepted spelling goes unchanged into the
    // file name SkinPainter writes. A state added here gets the plain look unless lookOf handles
    // it too.
    static const QStringList known{"Normal", "Nomal", "Select", "Disable", "Over", "Focus", "Up", "Down",
        "Closer", "Open", "NORMAL", "SELECT"};
    return known.contains(state);
}

// Text without any item lines gives an empty vector, which is a success and differs from the empty
// optional of a failure.
std::optional<std::vector<SkinItem>> SkinList::Parse(const QString& text, QString* error)
{
    std::vector<SkinItem> items;
    const QStringList lines = text.split('\n');
    for (int number = 1; number <= lines.size(); ++number) {
        // Trimming also removes the '\r' of CR LF files, which would otherwise stick to the last
        // word.
        const QString line = lines[number - 1].trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Returns the empty optional so that each check can end Parse in one statement. A caller
        // that passes null for error only loses the message.
        const auto fail = [&](const QString& reason) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(number).arg(reason);
            return std::nullopt;
        };
        QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")));
        // A name with blanks stands in double quotes.
        if (words.size() > 1 && words[1].startsWith('"')) {
            // The blank split has cut the quoted name apart, so the words are rebuilt from the
            // line: the kind before the quote, the name between the quotes, and the rest split
            // again.
            const int open = int(line.indexOf('"')), close = int(line.indexOf('"', open + 1));
            if (close < 0)
                return fail(QStringLiteral("unclosed quote"));
            const QString name = line.mid(open + 1, close - open - 1);
            words = line.mid(close + 1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            words.prepend(name);
            words.prepend(line.left(open).trimmed());
        }
        if (words.size() < 3)
            return fail(QStringLiteral("expected kind, name and size"));
        const auto kind = kindOf(words[0]);
        if (!kind)
            return fail(QStringLiteral("unknown kind \"%1\"").arg(words[0]));
        const auto size = sizeOf(words[2]);
        if (!size)
            return fail(QStringLiteral("bad size \"%1\"").arg(words[2]));
        // A name may lead into a sub-folder of the panel's ("Default_Thumbnail/Audio.png"), never out.
        const QStringList parts = words[1].split('/');
        // An empty part catches a leading, doubled or trailing slash, and a leading dot catches
        // "..", as in "Sub/../R.bmp".
        if (words[1].contains('\\') || std::any_of(parts.begin(), parts.end(), [](const QString& p) {
                return p.isEmpty() || p.startsWith('.');
            }))
            return fail(QStringLiteral("a name may not leave its panel's folder"));
        SkinItem item;
        item.kind = *kind;
        item.name = words[1];
        item.size = *size;
        // Options start at the fourth word and apply in order, so a repeated key keeps its last
        // value.
        for (int i = 3; i < words.size(); ++i) {
            const QString reason = applyOption(item, words[i]);
            if (!reason.isEmpty())
                return fail(reason);
        }
        // This has to wait until all options are read, since the glyph may stand anywhere among
        // them.
        if (item.kind == SkinItem::Kind::Picture && item.glyph.isEmpty())
            return fail(QStringLiteral("a picture needs a glyph"));
        items.push_back(item);
    }
    return items;
}
