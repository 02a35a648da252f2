/*
 * Tests the string tables against real files: choosing a string file by language, looking up
 * texts, message boxes, language names, resource choice and module folders. The fixture gives each
 * test a folder of its own and points the settings store and the system language at it through
 * environment variables. The current string file and the message box handler are state shared by
 * the whole process, so SetUp clears both before each test. Tests that need a stored language
 * write it with storeLanguage and then compare the picked path with fileOfRow.
 */
#include "support/strings/Langtable.h"

#include "platform/base/ModulePath.h"
#include "platform/settings/Registry.h"
#include "platform/testing/ReadOnlyFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The row starts zeroed, so the copied path is terminated by the zeros behind it; the path must
// therefore be shorter than filePath.
STRING_FILE_TABLE row(WORD id, std::u16string_view path)
{
    STRING_FILE_TABLE r{};
    r.langId = id;
    std::copy(path.begin(), path.end(), r.filePath);
    return r;
}

// Row 0 is the fallback when no row matches. 0x0411 stands twice to show that the first match
// wins, and 0x0804 shares row 0's file, so only the result value tells that match from a fallback.
const STRING_FILE_TABLE kTable[] = {
    row(0x0000, u"Language\\ZOdovedo_en.ini"),
    row(0x0409, u"Language\\ZOdovedo_enUS.ini"),
    row(0x0407, u"Language\\ZOdovedo_ger.ini"),
    row(0x0804, u"Language\\ZOdovedo_en.ini"),
    row(0x0411, u"Language\\ZOdovedo_jap5.ini"),
    row(0x0411, u"Language\\ZOdovedo_jap9.ini"),
};

// Writes the byte order mark FF FE and then each unit low byte first: U+00D6 becomes D6 00.
// Shifting by hand keeps the bytes the same on a host of either byte order.
std::string utf16le(std::u16string_view text)
{
    std::string out = "\xFF\xFE";
    for (char16_t c : text) {
        out += char(c & 0xFF);
        out += char(c >> 8);
    }
    return out;
}

class LangtableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep test processes that run at the same time out of each
        // other's folders.
        folder = fs::temp_directory_path()
            / ("langtable-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        setenv("SUITE_SETTINGS_ROOT", (folder / "settings").c_str(), 1);
        setenv("SUITE_LANGID", "0x0407", 1);
        zynSetiniFileName(u"");
        zynSetMessageBoxHandler(nullptr);
    }
    void TearDown() override
    {
        // With an error code argument remove_all reports a failure instead of throwing, so a
        // failed clean-up does not fail the test.
        std::error_code error;
        fs::remove_all(folder, error);
    }

    // Creates the key and, unless the type is REG_NONE, the value in it. A failed ASSERT leaves
    // only this helper, not the test that called it.
    static void storeLanguage(const char16_t* key, const char16_t* name, DWORD type, std::vector<BYTE> data)
    {
        HKEY opened = nullptr;
        ASSERT_EQ(RegCreateKeyExW(
                      HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr),
            ERROR_SUCCESS);
        if (type != REG_NONE) {
            ASSERT_EQ(RegSetValueExW(opened, name, 0, type, data.data(), DWORD(data.size())), ERROR_SUCCESS);
        }
        RegCloseKey(opened);
    }
    // The rows hold relative paths with backslashes; the picked file is expected below the
    // executable's folder with forward slashes.
    static std::u16string fileOfRow(const char* name)
    {
        return executablePath().parent_path().u16string() + u"/Language/" + fs::path(name).u16string();
    }

    fs::path folder;
};

// The stored language comes first, then the system language, then row 0. The result is 1 when a
// row matched and 0 when row 0 was only the fallback. Bytes 11 04 00 00 read as 0x0411 and give
// the first Japanese row with 1. The QWORD 0x100000409 must not be cut to 0x0409: it matches no
// row and gives row 0's file with 0. A missing value, a text value or 0xFFFF counts as not set, so
// the system language 0x0407 decides.
TEST_F(LangtableTest, PicksTheStringFileByLanguage)
{
    struct Case {
        const char* name;
        bool tarvex;
        DWORD type; // REG_NONE: key without the value; ~0: no key at all
        std::vector<BYTE> data;
        const char* systemLanguage;
        int count;
        const char* expectedFile;
        int expectedResult;
    } cases[] = {
        {"DWORD, first of two rows", false, REG_DWORD, {0x11, 0x04, 0, 0}, "0x0407", 6, "ZOdovedo_jap5.ini",
            1},
        {"QWORD", false, REG_QWORD, {0x09, 0x04, 0, 0, 0, 0, 0, 0}, "0x0407", 6, "ZOdovedo_enUS.ini", 1},
        {"QWORD with bit 32 set", false, REG_QWORD, {0x09, 0x04, 0, 0, 1, 0, 0, 0}, "0x0407", 6,
            "ZOdovedo_en.ini", 0},
        {"value missing", false, REG_NONE, {}, "0x0407", 6, "ZOdovedo_ger.ini", 1},
        {"no key", false, DWORD(~0u), {}, "0x0407", 6, "ZOdovedo_ger.ini", 1},
        {"text value", false, REG_SZ, {'1', 0, 0, 0}, "0x0407", 6, "ZOdovedo_ger.ini", 1},
        {"not-set mark", false, REG_DWORD, {0xFF, 0xFF, 0, 0}, "0x0407", 6, "ZOdovedo_ger.ini", 1},
        {"neutral id matches row 0", false, REG_DWORD, {0, 0, 0, 0}, "0x0407", 6, "ZOdovedo_en.ini", 1},
        {"system language without a row", false, REG_NONE, {}, "0x0C1B", 6, "ZOdovedo_en.ini", 0},
        {"Simplified Chinese maps to English", false, REG_DWORD, {0x04, 0x08, 0, 0}, "0x0407", 6,
            "ZOdovedo_en.ini", 1},
        {"empty table count", false, REG_DWORD, {0x11, 0x04, 0, 0}, "0x0407", 0, "ZOdovedo_en.ini", 0},
        {"second product's key", true, REG_DWORD, {0x09, 0x04, 0, 0}, "0x0407", 6, "ZOdovedo_enUS.ini", 1},
    };
    // Each case starts from an empty store and a cleared file name, so nothing left by the case
    // before can make it pass.
    for (const auto& c : cases) {
        fs::remove_all(folder / "settings");
        setenv("SUITE_LANGID", c.systemLanguage, 1);
        const char16_t* key = c.tarvex ? u"SOFTWARE\\TARVEX2" : u"SOFTWARE\\boardapp\\General";
        if (c.type != DWORD(~0u))
            storeLanguage(key, c.tarvex ? u"Language" : u"Language2", c.type, c.data);
        zynSetiniFileName(u"");
        int result = c.tarvex ? zynPickStringFileTarvex(kTable, c.count) : zynPickStringFile(kTable, c.count);
        EXPECT_EQ(result, c.expectedResult) << c.name;
        EXPECT_EQ(std::u16string(zynGetiniFileName()), fileOfRow(c.expectedFile)) << c.name;
    }
}

// Picking a language must need no write access. The system language is 0x0407 here, so getting the
// Japanese file proves that the stored value was read and not skipped.
TEST_F(LangtableTest, LanguageReadsFromAStoreThatCannotBeWritten)
{
    storeLanguage(u"SOFTWARE\\boardapp\\General", u"Language2", REG_DWORD, {0x11, 0x04, 0, 0});
    ReadOnlyFolder readOnly(folder / "settings");
    if (!readOnly.active())
        GTEST_SKIP() << "this file system lets root write any folder";
    HKEY key = nullptr;
    // Makes sure the store really refuses writers; otherwise the checks below would prove nothing.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\boardapp\\General", 0, KEY_ALL_ACCESS, &key),
        ERROR_ACCESS_DENIED);
    EXPECT_EQ(zynPickStringFile(kTable, 6), 1);
    EXPECT_EQ(std::u16string(zynGetiniFileName()), fileOfRow("ZOdovedo_jap5.ini"));
}

TEST_F(LangtableTest, LooksUpTextsWithDefaults)
{
    const fs::path file = folder / "ZOdovedo_ger.ini";
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the first lookup.
    std::ofstream(file, std::ios::binary)
        << utf16le(u"[CMenuDialog]\r\nOpen=\u00d6ffnen\r\nClose=Schlie\u00dfen\r\nLong="
               + std::u16string(600, u'x') + u"\r\n");

    EXPECT_EQ(std::u16string(zynGetString(u"CMenuDialog", u"Open", u"Open")), u"Open")
        << "no string file yet";

    zynSetiniFileName(file.u16string().c_str());
    // Section and key match without regard to case, a null default gives an empty text, and a
    // value of 600 characters comes back cut to 511.
    struct Case {
        const char16_t* section;
        const char16_t* key;
        const char16_t* defaultText;
        std::u16string expected;
    } cases[] = {
        {u"CMenuDialog", u"Open", u"Open", u"\u00d6ffnen"},
        {u"cmenudialog", u"CLOSE", nullptr, u"Schlie\u00dfen"},
        {u"CMenuDialog", u"Missing", u"Default text", u"Default text"},
        {u"CMenuDialog", u"Missing", nullptr, u""},
        {u"Messages", u"Open", u"Other section", u"Other section"},
        {u"CMenuDialog", u"Long", nullptr, std::u16string(511, u'x')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::u16string(zynGetString(c.section, c.key, c.defaultText)), c.expected);

    // Both lookups return the same address, so the first pointer now reads the second text.
    // Callers have to copy a text before they look up the next.
    const char16_t* first = zynGetString(u"CMenuDialog", u"Open", nullptr);
    const char16_t* second = zynGetString(u"CMenuDialog", u"Close", nullptr);
    EXPECT_EQ(first, second) << "one shared buffer";
    EXPECT_EQ(std::u16string(first), u"Schlie\u00dfen");

    zynSetiniFileName((folder / "ZOdovedo_none.ini").u16string().c_str());
    EXPECT_EQ(std::u16string(zynGetString(u"CMenuDialog", u"Open", u"Open")), u"Open")
        << "no file for the language";
}

// 255 characters are accepted, while 256 are refused and leave the earlier path in place. Setting
// by one name and reading by the other also shows that both pairs share one path.
TEST_F(LangtableTest, RefusesPathsPastTheBuffer)
{
    const std::u16string fits(255, u'a'), tooLong(256, u'b');
    zynSetiniFileName(fits.c_str());
    EXPECT_EQ(std::u16string(zynGetCurrentStringFile()), fits);
    zynSetCurrentStringFile(tooLong.c_str());
    EXPECT_EQ(std::u16string(zynGetiniFileName()), fits);
}

// Holds copies of the strings, so the checks can read them after the box call has returned.
struct ShownBox {
    uint64_t owner = 0;
    std::u16string text, caption;
    unsigned int flags = 0;
};
std::optional<ShownBox> shown;

// Answers 6, unlike the 1 that comes back without a handler, so the test can tell that the
// handler's answer is passed through.
int recordBox(uint64_t owner, const char16_t* text, const char16_t* caption, unsigned int flags)
{
    shown = ShownBox{owner, text, caption, flags};
    return 6;
}

// A missing text or caption key gives "Caution!", but a null caption key gives an empty caption.
// Flags of 0 become 0x10; others, such as 0x24, pass unchanged.
TEST_F(LangtableTest, MessageBoxesTakeTheirTextsFromTheStringFile)
{
    const fs::path file = folder / "strings.ini";
    std::ofstream(file, std::ios::binary)
        << utf16le(u"[Messages]\r\nSaved=Gespeichert\r\nTitle=boardapp\r\n");
    zynSetiniFileName(file.u16string().c_str());

    EXPECT_EQ(zynMessageBox(0, u"Messages", u"Saved", nullptr, 0), 1) << "no window layer: IDOK";

    zynSetMessageBoxHandler(recordBox);
    struct Case {
        const char16_t* textKey;
        const char16_t* captionKey;
        unsigned int flags;
        std::u16string text, caption;
        unsigned int shownFlags;
    } cases[] = {
        {u"Saved", nullptr, 0, u"Gespeichert", u"", 0x10},
        {u"Missing", u"Title", 0x24, u"Caution!", u"boardapp", 0x24},
        {u"Saved", u"NoCaption", 1, u"Gespeichert", u"Caution!", 1},
    };
    for (const auto& c : cases) {
        // Emptied each time, so a box that is not shown fails the assertion below instead of
        // passing on the last case's record.
        shown.reset();
        EXPECT_EQ(zynMessageBox(42, u"Messages", c.textKey, c.captionKey, c.flags), 6);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->owner, 42u);
        EXPECT_EQ(shown->text, c.text);
        EXPECT_EQ(shown->caption, c.caption);
        EXPECT_EQ(shown->flags, c.shownFlags);
    }
}

TEST_F(LangtableTest, NamesLanguagesAndPicksResources)
{
    struct Name {
        unsigned short id;
        std::u16string expected;
    } names[] = {
        {0x0000, u"Language Neutral"},
        {0x0C1B, u"Language Neutral"},
        {0x0400, u"Process Default Language"},
        {0x0804, u"Chinese (PRC)"},
        {0x0C04, u"Chinese (Hong Kong SAR, PRC)"},
        {0x0438, u"Faeroese"},
    };
    for (const auto& n : names)
        EXPECT_EQ(std::u16string(zynGetLanguageName(n.id)), n.expected) << n.id;

    // The variable changes twice within the tests' process and each lookup must follow it, so the
    // language may not be remembered from an earlier call.
    setenv("SUITE_LANGID", "0x0411", 1);
    EXPECT_EQ(std::u16string(zynGetCurrentLanguageName()), u"Japanese");

    // For 0x0411 the first of two rows wins and gives 200. Without a match the answer is row 0's
    // 100, even with a count of 0, so the table needs at least one row.
    const RESOURCE_TABLE resources[] = {{0x0409, 100}, {0x0411, 200}, {0x0411, 300}};
    EXPECT_EQ(zynPickResource(resources, 3), 200);
    EXPECT_EQ(zynPickResource(resources, 0), 100);
    setenv("SUITE_LANGID", "0x0407", 1);
    EXPECT_EQ(zynPickResource(resources, 3), 100);
}

// Null asks for the executable's folder; an address inside a library asks for the folder of that
// library.
TEST_F(LangtableTest, ModuleFolders)
{
    EXPECT_EQ(std::u16string(zynGetModulePath(nullptr)), executablePath().parent_path().u16string());
    const fs::path library = fs::path(zynGetModulePath(reinterpret_cast<const void*>(&zynGetString)));
    EXPECT_TRUE(fs::exists(library / "liblangtable.so")) << library;
}

} // namespace
