/*
 * Checks how the whiteboard loads and stores its settings, by planting files or stored values,
 * calling the real reader or writer and comparing the resulting fields, files or return values.
 * The file tests point an app object at the fixture's documents and install folders, where bytes
 * from the test data are written first. The language, install location and profile tests go
 * through stored values instead. Several tests read repeatedly into one object or overwrite one
 * value, so their steps depend on the order they stand in. Number parsing and the shot count are
 * plain tables of inputs and results.
 */
#include "camera/sdk/ZynDocCamController.h"
#include "platform/base/AtomicFile.h"
#include "platform/settings/AppProfile.h"
#include "platform/settings/Registry.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/recorder/service/TimedCapture.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/common/GeneralKey.h"
#include "whiteboard/shell/common/NumberString.h"

#include <gtest/gtest.h>

namespace {

using Flags = std::array<bool, AskConfig::kFlagCount>;

// A failed read is recorded as a test failure but does not stop the caller, because gtest's ASSERT
// macros cannot be used in a function that returns a value.
std::string fixture(const char* name)
{
    std::string bytes;
    EXPECT_EQ(readWholeFile(std::filesystem::path(BOARDAPP_FIXTURES) / name, bytes), FileRead::Read) << name;
    return bytes;
}

// Copies the flags by index, so one comparison covers the whole set and a failure prints both
// arrays. Expected arrays must follow the numbering of AskConfig::Flag.
Flags flagsOf(const AskConfig& config)
{
    Flags flags{};
    for (int i = 0; i < AskConfig::kFlagCount; ++i)
        flags[i] = config.Get(AskConfig::Flag(i));
    return flags;
}

class SettingsFilesTest : public AppFixture { };

// Flags in file order: capture background, cradle, auto-select, welcome, OCR tips, page
// browser, property panel, resource library.
TEST_F(SettingsFilesTest, AskConfigReadsOnlyExactTrueAndKeepsStartValuesForMissingLines)
{
    struct Case {
        const char* file; // null: no file at all
        Flags expected;
    };
    // A missing file and an empty one differ: without a file flags 0, 1, 3 and 4 are true, while
    // an empty file leaves only flag 4 true.
    const Case cases[] = {
        {nullptr, {true, true, false, true, true, false, false, false}},
        {"AskConfig-empty.ini", {false, false, false, false, true, false, false, false}},
        {"AskConfig-first-start.ini", {true, true, false, true, true, false, false, false}},
        {"AskConfig-lower-case-welcome.ini", {true, false, true, false, false, true, true, true}},
        {"AskConfig-damaged.ini", {false, false, false, false, true, true, false, true}},
    };
    for (const Case& c : cases) {
        // A new app for each case, so no flag carries over from the case before.
        CQuorNoteApp app;
        app.m_strDocumentsFolder = Documents();
        app.m_strInstallFolder = Install();
        // Clears the previous case's file, which the null case relies on; removing a file that is
        // not there is no error.
        std::filesystem::remove(Documents() / "AskConfig.ini");
        if (c.file) {
            ASSERT_TRUE(writeFileAtomically(Documents() / "AskConfig.ini", fixture(c.file)));
        }
        app.ReadAskConfig();
        EXPECT_EQ(flagsOf(app.m_askConfig), c.expected) << (c.file ? c.file : "no file");
    }
}

TEST_F(SettingsFilesTest, WritingAskConfigGivesEightLinesInOrderAndForgetsTheDatabasePath)
{
    CQuorNoteApp app;
    app.m_strDocumentsFolder = Documents();
    // Planted so that its absence at the end proves a removal.
    ASSERT_TRUE(writeFileAtomically(Documents() / "CurDBPath.ini", "/somewhere/QuorDevicemanager.db"));
    ASSERT_TRUE(
        writeFileAtomically(Documents() / "AskConfig.ini", fixture("AskConfig-lower-case-welcome.ini")));
    app.ReadAskConfig();
    // Replaces the flags just read, so the text written must come from memory and not from the
    // file still on disk.
    app.m_askConfig = AskConfig();
    app.m_askConfig.SetMissingFileDefaults();
    app.WriteAskConfig();
    std::string written;
    ASSERT_EQ(readWholeFile(Documents() / "AskConfig.ini", written), FileRead::Read);
    EXPECT_EQ(written, fixture("AskConfig-first-start.ini"));
    EXPECT_FALSE(std::filesystem::exists(Documents() / "CurDBPath.ini"));
}

TEST_F(SettingsFilesTest, WebInfoGivesTwoLinesOrTheBuiltInValues)
{
    CQuorNoteApp app;
    app.m_strDocumentsFolder = Documents();
    app.m_strInstallFolder = Install();
    app.ReadAskConfig();
    EXPECT_EQ(app.m_strFeedbackMail, "feedback@boardapp.example");
    EXPECT_EQ(app.m_strHelpPage, "!Zel17.htm");
    const auto folder = Install() / "ToolBarDialogImage" / "ToolBarDialog";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(writeFileAtomically(folder / "WebInfo.ini", fixture("WebInfo.ini")));
    app.ReadAskConfig();
    EXPECT_EQ(app.m_strFeedbackMail, "feedback@school.example");
    EXPECT_EQ(app.m_strHelpPage, "Help.htm");
}

TEST_F(SettingsFilesTest, ImageEnhanceValuesAreReadOnlyWhenSwitchedOn)
{
    CQuorNoteApp app;
    app.m_strInstallFolder = Install();
    // Without a device the start fails, and the controller is there.
    app.Camera().StartCamera();
    // Stops the test here on null, since the next line dereferences the controller.
    ASSERT_TRUE(app.Camera().Controller());
    ZynDocCamController& camera = *app.Camera().Controller();
    const auto file = Install() / "SystemSetting.ini";

    ASSERT_TRUE(writeFileAtomically(file, fixture("SystemSetting-on.ini")));
    app.Camera().ReadImageEnhanceSettings();
    EXPECT_EQ(camera.m_enhanceEnabled, 1);
    EXPECT_FLOAT_EQ(camera.m_enhanceBrightness, 1.5f);
    EXPECT_FLOAT_EQ(camera.m_enhanceContrast, -0.25f);

    // The same controller is read into again, so the 1.5 expected below is left over from the
    // first file.
    ASSERT_TRUE(writeFileAtomically(file, fixture("SystemSetting-off.ini")));
    app.Camera().ReadImageEnhanceSettings();
    EXPECT_EQ(camera.m_enhanceEnabled, 0);
    EXPECT_FLOAT_EQ(camera.m_enhanceBrightness, 1.5f) << "kept while switched off";

    // The last read left the switch at 0; setting it to 1 by hand tells a kept value from a reset
    // one. Brightness and contrast, in contrast, fall to 0 without the file.
    camera.m_enhanceEnabled = 1;
    std::filesystem::remove(file);
    app.Camera().ReadImageEnhanceSettings();
    EXPECT_EQ(camera.m_enhanceEnabled, 1) << "the switch keeps its value without the file";
    EXPECT_FLOAT_EQ(camera.m_enhanceBrightness, 0.0f);
    EXPECT_FLOAT_EQ(camera.m_enhanceContrast, 0.0f);
}

TEST(NumberString, ReadsDecimalAndBothHexadecimalForms)
{
    // Decimal reading stops at the first character that does not fit, so "  -12x" gives -12. A
    // leading 0x or a closing h makes the number hexadecimal: "10H" is 16. Text without digits
    // gives 0, and eight F digits fill all 32 bits, which is -1 as an int.
    const std::pair<const char16_t*, int> cases[]
        = {{u"1", 1}, {u"  -12x", -12}, {u"+7", 7}, {u"", 0}, {u"abc", 0}, {u"0x1F", 31}, {u"0x", 0},
            {u"1Fh", 31}, {u"10H", 16}, {u"0xG1", 1}, {u"h", 0}, {u"0xFFFFFFFF", -1}};
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ParseNumberString(text), value) << QString::fromUtf16(text).toStdString();
    }
}

TEST(TimedCapture, ShotCountIsTotalOverIntervalPlusOne)
{
    // Each row holds the total-time index, the interval index and the expected shots. The first
    // two are positions in tables, not seconds; the comments show the seconds they stand for.
    const std::array<std::array<int, 3>, 6> cases{{
        {0, 0, 13}, // 60 / 5 + 1
        {19, 19, 13}, // 259200 / 21600 + 1
        {0, 19, 1}, // 60 / 21600 rounds down to 0
        {3, 4, 11}, // 300 / 30 + 1
        {-1, 25, 13}, // indices outside the tables count as 0
        {15, 7, 1441}, // 86400 / 60 + 1
    }};
    for (const auto& [total, interval, shots] : cases) {
        EXPECT_EQ(timedcapture::ShotCount(total, interval), shots) << total << " " << interval;
    }
}

TEST_F(SettingsFilesTest, ProfileValuesAreReadAtStartAndAllFourWrittenAtExit)
{
    // A second view of the profile the app uses; both names must match the app's own, or the test
    // and the app would not see each other's values.
    AppProfile profile(u"本機 AppWizard 所產生的應用程式", u"boardapp");
    {
        CQuorNoteApp app;
        app.ReadProfileSettings();
        EXPECT_EQ(app.Recording().Capture().shotCount, 13) << "defaults 0 and 0";
        profile.WriteProfileInt(u"Settings", u"Capture", 2);
        profile.WriteProfileInt(u"Settings", u"TotalTime", 3);
        profile.WriteProfileInt(u"Settings", u"IntervalTime", 4);
        // Planted as 1 so that the 0 found in the field, and later in the profile, cannot be this
        // value.
        profile.WriteProfileInt(u"Settings", u"ShowHint", 1);
        app.ReadProfileSettings();
        EXPECT_EQ(app.Recording().Capture().captureOption, 2);
        EXPECT_EQ(app.Recording().Capture().totalTimeIndex, 3);
        EXPECT_EQ(app.Recording().Capture().intervalIndex, 4);
        // Indices 3 and 4 mean 300 / 30 + 1 = 11, so reading the profile also recomputes the
        // count.
        EXPECT_EQ(app.Recording().Capture().shotCount, 11);
        EXPECT_EQ(app.Recording().Capture().showHint, 0) << "never read back";
        // Differs from the 4 stored above, so finding 7 afterwards proves the write.
        app.Recording().Capture().intervalIndex = 7;
        app.WriteProfileSettings();
    }
    // The default of -1 matches none of the expected values, so a missing entry cannot pass, not
    // even where 0 is expected.
    EXPECT_EQ(profile.GetProfileInt(u"Settings", u"Capture", -1), 2u);
    EXPECT_EQ(profile.GetProfileInt(u"Settings", u"IntervalTime", -1), 7u);
    EXPECT_EQ(profile.GetProfileInt(u"Settings", u"ShowHint", -1), 0u);
}

TEST_F(SettingsFilesTest, LanguageIsAQwordOrADwordAndAnythingElseIsNotSet)
{
    const uint64_t qword = 0x0407;
    const DWORD dword = 0x040C;
    // 1031 is 0x0407 in decimal, so the text is refused for its type and not for its number.
    const char16_t text[] = u"1031";
    // Must come before the first SetGeneralValue, while nothing is stored yet.
    EXPECT_EQ(ReadLanguageSetting(), kLanguageNotSet) << "no key";
    SetGeneralValue(u"Language2", REG_QWORD, &qword, 8);
    EXPECT_EQ(ReadLanguageSetting(), 0x0407u);
    SetGeneralValue(u"Language2", REG_DWORD, &dword, 4);
    EXPECT_EQ(ReadLanguageSetting(), 0x040Cu);
    SetGeneralValue(u"Language2", REG_SZ, text, sizeof text);
    EXPECT_EQ(ReadLanguageSetting(), kLanguageNotSet);
    // Only four bytes under the eight-byte type: the stored size has to fit as well as the type.
    SetGeneralValue(u"Language2", REG_QWORD, &dword, 4);
    EXPECT_EQ(ReadLanguageSetting(), kLanguageNotSet) << "a QWORD of the wrong size";
}

TEST_F(SettingsFilesTest, InstallLocationLosesOnlyAClosingSeparator)
{
    EXPECT_FALSE(ReadInstallLocation());
    // The lone "/" keeps its separator, as cutting it would leave an empty path. Backslashes come
    // back as forward slashes.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"/opt/board/", "/opt/board"},
        {u"/opt/board", "/opt/board"},
        {u"C:\\Apps\\Board\\", "C:/Apps/Board"},
        {u"/", "/"},
    };
    for (const auto& [stored, expected] : cases) {
        // The size is in bytes and includes the terminating null: "/" is (1 + 1) * 2 = 4.
        SetGeneralValue(u"Location", REG_SZ, stored.c_str(), DWORD((stored.size() + 1) * 2));
        ASSERT_TRUE(ReadInstallLocation());
        EXPECT_EQ(ReadInstallLocation()->string(), expected);
    }
    const DWORD number = 5;
    // Overwrites the valid string left by the last case, so the empty result comes from the wrong
    // type and not from a missing value.
    SetGeneralValue(u"Location", REG_DWORD, &number, 4);
    EXPECT_FALSE(ReadInstallLocation());
}

} // namespace
