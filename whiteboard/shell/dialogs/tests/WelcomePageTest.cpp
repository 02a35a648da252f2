// The welcome page's layout rules: the control-position file of each language, the help
// line's place and the Japanese fonts.
#include "whiteboard/shell/dialogs/WelcomePage.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace {

TEST(WelcomePage, EachLanguageReadsItsControlPositionFile)
{
    // 2052 has no file of its own and falls back to the enUS one. The last id has bit 32 set above
    // 1041: cut to 32 bits it would pick the Japanese file, so the whole 64-bit value must be
    // compared.
    const std::pair<uint64_t, const char*> cases[] = {{1041, "ControlItemPos_jap.ini"},
        {2058, "ControlItemPos_mespa.ini"}, {3082, "ControlItemPos_spa.ini"},
        {2057, "ControlItemPos_enUK.ini"}, {1033, "ControlItemPos_enUS.ini"},
        {2052, "ControlItemPos_enUS.ini"}, {(uint64_t(1) << 32) | 1041, "ControlItemPos_enUS.ini"}};
    for (const auto& [language, name] : cases)
        EXPECT_EQ(
            ControlPositionFile("/opt/board", language), std::filesystem::path("/opt/board/Config") / name)
            << language;
}

TEST(WelcomePage, TheHelpLineComesFromItsFourNumbers)
{
    struct Case {
        const char* value;
        RECT pos;
        QRect line;
    };
    // The line starts 20 above the given top, is right - left wide and twice bottom - top high:
    // 120, 200, 300, 230 gives y 180, width 180 and height 2 * 30 = 60. Missing or blank numbers
    // read as 0, and text after the digits is ignored, so sizes can come out negative.
    const Case cases[] = {
        {"120, 200, 300, 230", {120, 200, 300, 230}, {120, 180, 180, 60}},
        {"Error", {0, 0, 0, 0}, {0, -20, 0, 0}}, // the default of a missing value
        {"10,20", {10, 20, 0, 0}, {10, 0, -10, -40}},
        {" -5 ,  7x, ,9", {-5, 7, 0, 9}, {-5, -13, 5, 4}},
        {"", {0, 0, 0, 0}, {0, -20, 0, 0}},
    };
    for (const Case& c : cases) {
        const RECT pos = ParseViewHelpPos(QString::fromUtf8(c.value));
        EXPECT_EQ(pos, c.pos) << c.value;
        EXPECT_EQ(HelpLineRect(pos), c.line) << c.value;
    }
}

TEST(WelcomePage, AFileWithoutTheValueReadsAsZeros)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path file = folder.filePath("ControlItemPos_enUS.ini").toStdString();
    // Only the path exists so far, not the file.
    EXPECT_EQ(ReadViewHelpPos(file), (RECT{0, 0, 0, 0}));
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read; opening it again below replaces the content.
    std::ofstream(file) << "[SplashDlg]\r\nOther=1\r\n";
    EXPECT_EQ(ReadViewHelpPos(file), (RECT{0, 0, 0, 0}));
    std::ofstream(file) << "[SplashDlg]\r\nViewHelpPos=54, 300, 220, 318\r\n";
    EXPECT_EQ(ReadViewHelpPos(file), (RECT{54, 300, 220, 318}));
}

TEST(WelcomePage, JapaneseTakesSmallerFonts)
{
    const WelcomeFonts japanese = WelcomeFontSizes(1041), english = WelcomeFontSizes(1033);
    EXPECT_EQ(
        (std::array{japanese.caption, japanese.helpLine, japanese.checkBoxText}), (std::array{10, 11, 6}));
    EXPECT_EQ((std::array{english.caption, english.helpLine, english.checkBoxText}), (std::array{12, 13, 8}));
    // Again the upper half counts: this id is not Japanese and gets the normal caption size.
    EXPECT_EQ(WelcomeFontSizes((uint64_t(1) << 32) | 1041).caption, 12);
}

} // namespace
