/*
 * Turns a language id into a position file name and font sizes, and a text value from such a file
 * into a rectangle. ReadViewHelpPos reads the value through ReadControlPosition, which hands the
 * string to ParseViewHelpPos; HelpLineRect then turns the result into the drawing rectangle.
 * Malformed or absent values end as zeros, not as errors.
 */
#include "whiteboard/shell/dialogs/WelcomePage.h"

#include "platform/settings/Profile.h"

#include <utility>

namespace {

constexpr uint64_t kJapanese = 1041;
constexpr DWORD kValueCapacity = 512;
constexpr int kPieceCapacity = 255;

constexpr std::pair<uint64_t, const char*> kPositionCodes[] = {{1025, "ar"}, {1028, "tc"}, {1029, "cz"},
    {1033, "enUS"}, {2057, "enUK"}, {3081, "en"}, {1035, "fi"}, {1036, "fre"}, {1031, "ger"}, {1040, "ita"},
    {1041, "jap"}, {1045, "po"}, {2070, "por"}, {1049, "rus"}, {3082, "spa"}, {2058, "mespa"}, {1054, "tha"}};

// As _wtoi reads a number: leading blanks, a sign, then digits up to the first other character.
int leadingInteger(const QString& text)
{
    // " -12px" gives -12, and a text without leading digits gives 0.
    int i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long value = 0;
    // The limit is applied after each digit, so a long number stops at 0x7FFFFFFF and cannot
    // overflow. The test against 128 is needed because isDigit also accepts digits of other
    // scripts.
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i)
        value = std::min<long long>(value * 10 + (text[i].unicode() - u'0'), 0x7FFFFFFF);
    return int(negative ? -value : value);
}

} // namespace

std::filesystem::path ControlPositionFile(const std::filesystem::path& installFolder, uint64_t languageId)
{
    // Stays in place when no id matches. 1036 gives ControlItemPos_fre.ini.
    const char* code = "enUS";
    for (const auto& [id, name] : kPositionCodes)
        if (id == languageId)
            code = name;
    return installFolder / "Config" / (std::string("ControlItemPos_") + code + ".ini");
}

RECT ParseViewHelpPos(const QString& text)
{
    LONG values[4] = {};
    QString rest = text.left(int(kValueCapacity));
    // "10, 20, 110" gives 10, 20, 110 and 0: after the last comma the rest is empty and reads as
    // 0. Pieces after the fourth are ignored.
    for (LONG& value : values) {
        const int comma = rest.indexOf(u',');
        value = leadingInteger(rest.left(comma < 0 ? rest.size() : comma).left(kPieceCapacity));
        rest = comma < 0 ? QString() : rest.mid(comma + 1).trimmed();
    }
    return RECT{values[0], values[1], values[2], values[3]};
}

RECT ReadControlPosition(
    const std::filesystem::path& controlPositionFile, const char16_t* section, const char16_t* key)
{
    // The default "Error" has no leading digits, so a missing key parses to four zeros.
    char16_t value[kValueCapacity];
    GetPrivateProfileStringW(
        section, key, u"Error", value, kValueCapacity, controlPositionFile.u16string().c_str());
    return ParseViewHelpPos(QString::fromUtf16(value));
}

RECT ReadViewHelpPos(const std::filesystem::path& controlPositionFile)
{
    return ReadControlPosition(controlPositionFile, u"SplashDlg", u"ViewHelpPos");
}

QRect HelpLineRect(const RECT& pos)
{
    // A value of 20, 300, 220, 320 gives x = 20, y = 280, width 200 and height 40.
    return QRect(
        int(pos.left), int(pos.top - 20), int(pos.right - pos.left), int(2 * (pos.bottom - pos.top)));
}

WelcomeFonts WelcomeFontSizes(uint64_t languageId)
{
    // The values follow the declaration order of WelcomeFonts: caption, helpLine, checkBoxText,
    // introduction. Reordering the members would silently swap sizes here.
    if (languageId == kJapanese)
        return {10, 11, 6, 9};
    return {};
}
