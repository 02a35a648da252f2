#pragma once
// The welcome page's layout rules: which control-position file a language reads, the help
// line's place from its "ViewHelpPos" value, and the smaller fonts of Japanese.

#include "platform/base/WinTypes.h"

#include <QRect>
#include <QString>
#include <cstdint>
#include <filesystem>

// Config/ControlItemPos_<code>.ini in the install folder; "enUS" for languages without a file.
std::filesystem::path ControlPositionFile(const std::filesystem::path& installFolder, uint64_t languageId);

// "left, top, right, bottom": each piece up to the next comma read as a decimal integer (0
// where it holds none), so a missing value reads as four zeros.
RECT ParseViewHelpPos(const QString& text);
// The value of key in section of a control-position file, or four zeros without one.
RECT ReadControlPosition(
    const std::filesystem::path& controlPositionFile, const char16_t* section, const char16_t* key);
// The welcome page's "ViewHelpPos".
RECT ReadViewHelpPos(const std::filesystem::path& controlPositionFile);

// The help line's rectangle: x = left, y = top - 20, width = right - left, height twice the
// height of the value.
QRect HelpLineRect(const RECT& viewHelpPos);

struct WelcomeFonts {
    int caption = 12; // the dialog's font, also the Click button's caption
    int helpLine = 13;
    int checkBoxText = 8;
    int introduction = 9;
};
// In points.
WelcomeFonts WelcomeFontSizes(uint64_t languageId);
