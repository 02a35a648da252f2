/*
 * Exercises the registry calls, the profile class built on them and the suite_regset tool against
 * a store in a temporary folder. SUITE_SETTINGS_ROOT names that folder; child processes inherit
 * it, so forked writers and the tool work on the same hive files as the test. Tests set values
 * through key handles, then check them through a fresh handle, in the text of the hive file, or
 * both. Handles carry the access they were opened with, and a test closes one before reusing its
 * variable. Other tests damage the file, take away write access or write from two processes at
 * once.
 */
#include "platform/settings/Registry.h"

#include "platform/base/ModulePath.h"
#include "platform/base/TextCodec.h"
#include "platform/settings/AppProfile.h"
#include "platform/settings/tests/ProcessTools.h"
#include "platform/testing/ReadOnlyFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lays text out as registry data, two bytes per unit with the low one first: "12" becomes 31 00 32
// 00, then 00 00 when terminated. For REG_MULTI_SZ the text brings a zero after each string, and
// the one added here closes the list.
std::vector<BYTE> bytesOf(std::u16string_view text, bool terminated = true)
{
    std::vector<BYTE> out;
    for (char16_t c : text) {
        out.push_back(BYTE(c & 0xFF));
        out.push_back(BYTE(c >> 8));
    }
    if (terminated)
        out.insert(out.end(), {0, 0});
    return out;
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path()
            / ("registry-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder is cleared but not made again, so the first write has to create it. Tests
        // that plant a hive file themselves must create it first.
        fs::remove_all(root);
        setenv("SUITE_SETTINGS_ROOT", root.c_str(), 1);
    }
    void TearDown() override
    {
        std::error_code error;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(root, error);
    }

    // Opens the key with full access, creating it when absent. The caller owns the handle and must
    // close it.
    static HKEY create(HKEY hive, const char16_t* path)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(hive, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        return key;
    }
    static void set(HKEY key, const char16_t* name, DWORD type, const std::vector<BYTE>& data)
    {
        EXPECT_EQ(RegSetValueExW(key, name, 0, type, data.data(), DWORD(data.size())), ERROR_SUCCESS);
    }
    // Gives the exact bytes of a hive file, or an empty string when there is none, in which case a
    // search for expected text fails.
    std::string hiveText(const char* file) const
    {
        std::ifstream in(root / file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path root;
};

TEST_F(RegistryTest, ValuesRoundTripThroughTheFile)
{
    // Data must come back byte for byte whatever its type: text without a terminator gains none, a
    // lone surrogate survives, empty data stays a value, and the empty name is a value like the
    // others. The REG_QWORD bytes read as 0x100000409, which needs more than 32 bits.
    struct Case {
        const char16_t* name;
        DWORD type;
        std::vector<BYTE> data;
    } cases[] = {
        {u"Location", REG_SZ, bytesOf(u"/opt/suite/image")},
        {u"Odd text", REG_SZ, bytesOf(u"quote\" back\\slash\nline \u00e9\u4e2d \U0001F600 \xD800 lone")},
        {u"Unterminated", REG_SZ, bytesOf(u"abc", false)},
        {u"Expand", REG_EXPAND_SZ, bytesOf(u"%HOME%/x")},
        {u"Language2", REG_DWORD, {0x11, 0x04, 0, 0}},
        {u"Wide", REG_QWORD, {0x09, 0x04, 0, 0, 1, 0, 0, 0}},
        {u"Blob", REG_BINARY, {0, 0xFF, 0x10}},
        {u"Empty", REG_BINARY, {}},
        {u"List", REG_MULTI_SZ, bytesOf(std::u16string(u"a\0b\0", 4))},
        {u"", REG_SZ, bytesOf(u"default value")},
    };
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General");
    for (const auto& c : cases)
        set(key, c.name, c.type, c.data);
    RegCloseKey(key);

    ASSERT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General", 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const auto& c : cases) {
        DWORD type = 0;
        BYTE data[256];
        // Goes in as the room in data and comes out as the size of the value, so it must be set
        // anew for each query.
        DWORD size = sizeof data;
        ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, data, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(std::vector<BYTE>(data, data + size), c.data);
    }
    RegCloseKey(key);
    // Checks the stored form too: the key in brackets, its values in the order they were set, and
    // quote, backslash and line break escaped so that each value stays on one line.
    EXPECT_NE(hiveText("machine.registry")
                  .find("[Software\\boardapp\\General]\n\"Location\"=sz:\"/opt/suite/image\"\n"
                        "\"Odd text\"=sz:\"quote\\\" back\\\\slash\\nline"),
        std::string::npos);
}

TEST_F(RegistryTest, NamesIgnoreCaseAndHivesAreApart)
{
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General");
    set(key, u"Language2", REG_DWORD, {1, 0, 0, 0});
    set(key, u"LANGUAGE2", REG_DWORD, {2, 0, 0, 0});
    RegCloseKey(key);

    HKEY software = nullptr, general = nullptr;
    // Only the full path was created, yet its parent opens as a key of its own, and a relative
    // path goes on from that handle.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_READ, &software), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExW(software, u"BoardApp\\general", 0, KEY_READ, &general), ERROR_SUCCESS);
    DWORD value = 0, size = sizeof value;
    EXPECT_EQ(
        RegQueryValueExW(general, u"language2", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(value, 2u);
    RegCloseKey(general);
    RegCloseKey(software);

    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\boardapp\\General", 0, KEY_READ, &key),
        ERROR_FILE_NOT_FOUND);
    // key still held the handle closed above; a failed open has to reset it to null.
    EXPECT_EQ(key, nullptr);
    // The second write changed the value from 1 to 2 but kept the first spelling of the name.
    EXPECT_NE(hiveText("machine.registry").find("\"Language2\"=dword:00000002"), std::string::npos);
}

TEST_F(RegistryTest, QueriesFollowTheWin32Sizes)
{
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General");
    set(key, u"Language2", REG_DWORD, {0x11, 0x04, 0, 0});

    // room is the size passed in, size the one expected back. A value that is found reports its 4
    // bytes even when only 2 fit or no buffer is given, so a caller can ask first and allocate
    // later. A missing value leaves the 8 untouched.
    struct Case {
        const char* name;
        const char16_t* value;
        bool withData;
        DWORD room;
        LONG result;
        DWORD size;
    } cases[] = {
        {"room to spare", u"Language2", true, 8, ERROR_SUCCESS, 4},
        {"too small", u"Language2", true, 2, ERROR_MORE_DATA, 4},
        {"size only", u"Language2", false, 0, ERROR_SUCCESS, 4},
        {"missing value", u"Location", true, 8, ERROR_FILE_NOT_FOUND, 8},
    };
    for (const auto& c : cases) {
        BYTE data[8] = {};
        DWORD size = c.room, type = 0;
        EXPECT_EQ(
            RegQueryValueExW(key, c.value, nullptr, &type, c.withData ? data : nullptr, &size), c.result)
            << c.name;
        EXPECT_EQ(size, c.size) << c.name;
    }
    RegCloseKey(key);
}

TEST_F(RegistryTest, WritesNeedWriteAccessAndAWritableStore)
{
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General");
    RegCloseKey(key);

    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General", 0, KEY_READ, &readOnly),
        ERROR_SUCCESS);
    BYTE one[4] = {1, 0, 0, 0};
    // The store is writable here, so the refusal comes from the access the handle was opened with.
    EXPECT_EQ(RegSetValueExW(readOnly, u"bCheck", 0, REG_DWORD, one, 4), ERROR_ACCESS_DENIED);
    RegCloseKey(readOnly);

    // A settings root that cannot be created (a file stands in its way).
    std::ofstream(root / "blocker") << "x";
    // The root changes in the middle of the process, so the calls below pass only if the variable
    // is looked up again and not remembered from the first key.
    setenv("SUITE_SETTINGS_ROOT", (root / "blocker" / "settings").c_str(), 1);
    HKEY opened = nullptr;
    // A hive that has no file still opens for reading, as an empty one. Asking for write access is
    // refused at the open, before a value is set.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"", 0, KEY_READ, &opened), ERROR_SUCCESS);
    RegCloseKey(opened);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"", 0, KEY_WRITE, &opened), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyExW(
                  HKEY_CURRENT_USER, u"Software\\x", 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr),
        ERROR_ACCESS_DENIED);
    EXPECT_FALSE(AppProfile(u"", u"boardapp").WriteProfileInt(u"Settings", u"Capture", 1));

    // A folder that cannot be written: the stored values still read.
    setenv("SUITE_SETTINGS_ROOT", root.c_str(), 1);
    // Opened while the folder can still be written, so that the failure of the set below comes
    // from the store and not from the handle.
    HKEY writable = create(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General");
    ReadOnlyFolder lockedRoot(root);
    // Root may write in spite of the folder's mode, and then the refusals below cannot happen.
    if (!lockedRoot.active())
        GTEST_SKIP() << "this file system lets root write any folder";
    EXPECT_EQ(RegSetValueExW(writable, u"bCheck", 0, REG_DWORD, one, 4), ERROR_ACCESS_DENIED);
    RegCloseKey(writable);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General", 0, KEY_WRITE, &opened),
        ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General", 0, KEY_READ, &opened),
        ERROR_SUCCESS);
    RegCloseKey(opened);
}

TEST_F(RegistryTest, DamagedFileKeepsWhatItHad)
{
    fs::create_directories(root);
    // Three lines cannot be read: a dword with two digits where the written form has eight, a line
    // with no value form at all, and text that stops without closing quote or line end.
    const std::string damaged = "[Software\\boardapp\\General]\n"
                                "\"Location\"=sz:\"/opt/suite\"\n"
                                "\"Broken\"=dword:12\n"
                                "garbage line\n"
                                "\"Cut\"=sz:\"/ho";
    std::ofstream(root / "machine.registry", std::ios::binary) << damaged;

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General", 0, KEY_ALL_ACCESS, &key),
        ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"Location", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    // An unreadable line counts as no value; it is not guessed to be 12.
    EXPECT_EQ(RegQueryValueExW(key, u"Broken", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    set(key, u"bCheck", REG_DWORD, {1, 0, 0, 0});
    RegCloseKey(key);

    const std::string text = hiveText("machine.registry");
    // Setting bCheck rewrites the file, and the unreadable lines must come through unchanged. The
    // cut line gains a line end, or the next line written would run into it.
    for (const char* kept : {"\"Location\"=sz:\"/opt/suite\"\n", "\"Broken\"=dword:12\n", "garbage line\n",
             "\"Cut\"=sz:\"/ho\n", "\"bCheck\"=dword:00000001\n"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
}

TEST_F(RegistryTest, DeletesValuesAndTrees)
{
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\A\\B\\C");
    set(key, u"v", REG_DWORD, {1, 0, 0, 0});
    EXPECT_EQ(RegDeleteValueW(key, u"V"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, u"v"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);

    HKEY software = create(HKEY_CURRENT_USER, u"Software");
    // Takes away B with everything below it, C included, but leaves the parent A, which the two
    // opens below tell apart.
    EXPECT_EQ(RegDeleteTreeW(software, u"a\\b"), ERROR_SUCCESS);
    EXPECT_EQ(
        RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\A\\B\\C", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\A", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    RegCloseKey(software);
}

TEST_F(RegistryTest, ProcessesWritingAtOnceLoseNoValue)
{
    // Made before the fork, because writeValues only opens the key and would fail if it were not
    // there yet.
    RegCloseKey(create(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General"));
    auto writeValues = [](char16_t prefix) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General", 0, KEY_WRITE, &key)
            != ERROR_SUCCESS)
            return false;
        bool all = true;
        for (char16_t i = 0; i < 25; ++i) {
            // A prefix and a letter from a to y make 25 names for each process, such as "ca" and
            // "py". The two sets never meet, so a missing name means that one process overwrote
            // the other's work.
            const char16_t name[] = {prefix, char16_t(u'a' + i), 0};
            DWORD value = i;
            all = all
                && RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4)
                    == ERROR_SUCCESS;
        }
        RegCloseKey(key);
        return all;
    };
    const pid_t child = startChild([&] { return writeValues(u'c'); });
    EXPECT_TRUE(writeValues(u'p'));
    ASSERT_TRUE(childSucceeded(child));

    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General", 0, KEY_READ, &key), ERROR_SUCCESS);
    for (char16_t prefix : {u'c', u'p'}) {
        for (char16_t i = 0; i < 25; ++i) {
            const char16_t name[] = {prefix, char16_t(u'a' + i), 0};
            // With no buffer, type or size the query only tells whether the value exists.
            EXPECT_EQ(RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
        }
    }
    RegCloseKey(key);
}

TEST_F(RegistryTest, RegsetToolStoresTheInstallFolder)
{
    // Relies on the build layout: the tools folder stands beside the folder that holds this test
    // program.
    const auto tool = executablePath().parent_path().parent_path() / "tools" / "suite_regset";
    ASSERT_TRUE(fs::exists(tool)) << tool;
    // The single quotes keep the shell from eating the backslashes and from splitting the value at
    // its blank.
    const std::string command
        = tool.string() + " HKLM 'Software\\boardapp\\General' Location '/opt/suite image'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The argument count is right here, so the hive name alone causes the refusal.
    EXPECT_NE(std::system((tool.string() + " HKXX key name text 2>/dev/null").c_str()), 0);

    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\boardapp\\General", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0;
    BYTE data[256];
    DWORD size = sizeof data;
    ASSERT_EQ(RegQueryValueExW(key, u"Location", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::vector<BYTE>(data, data + size), bytesOf(u"/opt/suite image"));
    RegCloseKey(key);
}

TEST_F(RegistryTest, RegsetToolStoresNumbersAndRefusesWhatIsNoNumber)
{
    const auto tool = executablePath().parent_path().parent_path() / "tools" / "suite_regset";
    ASSERT_TRUE(fs::exists(tool)) << tool;
    // Refused input must exit with 2, and its type and bytes are then not looked at. 4294967295 is
    // the largest value that fits 32 bits, one more is refused, and 0x01020304 is stored low byte
    // first as 4, 3, 2, 1.
    struct Case {
        const char* arguments;
        int exitCode;
        DWORD type;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"bIsBonjourIst REG_DWORD 1", 0, REG_DWORD, {1, 0, 0, 0}},
        {"Big REG_DWORD 4294967295", 0, REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"Hex REG_DWORD 0x01020304", 0, REG_DWORD, {4, 3, 2, 1}},
        {"Typed REG_SZ 12", 0, REG_SZ, bytesOf(u"12")},
        {"TooBig REG_DWORD 4294967296", 2, 0, {}},
        {"Negative REG_DWORD -1", 2, 0, {}},
        {"Word REG_DWORD one", 2, 0, {}},
        {"Empty REG_DWORD ''", 2, 0, {}},
        {"Kind REG_QWORD 1", 2, 0, {}},
    };
    for (const Case& c : cases) {
        const std::string command
            = tool.string() + " HKLM 'Software\\boardapp\\General' " + c.arguments + " 2>/dev/null";
        const int status = std::system(command.c_str());
        // A tool that died from a signal has no exit code to compare.
        ASSERT_TRUE(WIFEXITED(status)) << c.arguments;
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.arguments;
    }
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\boardapp\\General", 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const Case& c : cases) {
        const std::string arguments = c.arguments;
        // The value name is the first word of the arguments, so "Big REG_DWORD 4294967295" looks
        // up "Big".
        const std::u16string name = utf8ToUtf16(arguments.substr(0, arguments.find(' ')).c_str());
        DWORD type = 0;
        BYTE data[64];
        DWORD size = sizeof data;
        const LONG found = RegQueryValueExW(key, name.c_str(), nullptr, &type, data, &size);
        if (c.exitCode != 0) {
            // Refusing is not enough: nothing may have been stored under that name.
            EXPECT_NE(found, ERROR_SUCCESS) << c.arguments;
            continue;
        }
        ASSERT_EQ(found, ERROR_SUCCESS) << c.arguments;
        EXPECT_EQ(type, c.type) << c.arguments;
        EXPECT_EQ(std::vector<BYTE>(data, data + size), c.bytes) << c.arguments;
    }
    RegCloseKey(key);
}

TEST_F(RegistryTest, ProfileValuesLiveUnderTheApplicationKey)
{
    const AppProfile profile(u"Maker", u"boardapp");
    EXPECT_EQ(profile.GetProfileInt(u"Settings", u"Capture", 7), 7u);
    EXPECT_EQ(profile.GetProfileString(u"Settings", u"Hint", u"none"), u"none");

    ASSERT_TRUE(profile.WriteProfileInt(u"Settings", u"Capture", -2));
    ASSERT_TRUE(profile.WriteProfileString(u"Settings", u"Hint", u"caf\u00e9"));
    // The number is stored as 32 bits, so -2 comes back in its unsigned form, and neither section
    // nor name minds case.
    EXPECT_EQ(profile.GetProfileInt(u"settings", u"CAPTURE", 7), UINT(-2));
    EXPECT_EQ(profile.GetProfileString(u"Settings", u"hint"), u"caf\u00e9");
    // Read as the other type, a value gives the default.
    EXPECT_EQ(profile.GetProfileInt(u"Settings", u"Hint", 5), 5u);
    EXPECT_EQ(profile.GetProfileString(u"Settings", u"Capture", u"d"), u"d");

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Maker\\boardapp\\Settings", 0, KEY_READ, &key),
        ERROR_SUCCESS);
    RegCloseKey(key);

    // Null text deletes the one value; a null name, further down, deletes the whole section,
    // Capture with it.
    ASSERT_TRUE(profile.WriteProfileString(u"Settings", u"Hint", nullptr));
    EXPECT_EQ(profile.GetProfileString(u"Settings", u"Hint", u"gone"), u"gone");
    ASSERT_TRUE(profile.WriteProfileString(u"Settings", nullptr, nullptr));
    EXPECT_EQ(profile.GetProfileInt(u"Settings", u"Capture", 9), 9u);
}

TEST_F(RegistryTest, LargeHiveIsReadOncePerChange)
{
    constexpr int kKeys = 5000;
    std::string text;
    for (int i = 0; i < kKeys; ++i)
        text += "[Software\\boardapp\\Key" + std::to_string(i) + "]\n\"Number\"=dword:00000001\n";
    fs::create_directories(root);
    std::ofstream(root / "machine.registry", std::ios::binary) << text;
    // A file just written might be read again on purpose; an hour-old one lets the cache keep its
    // copy.
    settleFile(root / "machine.registry");

    // A key that does not open gives the largest DWORD and a missing value gives 0, so neither can
    // pass for the 1 or 2 expected.
    auto numberOf = [](const char16_t* path) {
        HKEY key = nullptr;
        DWORD value = 0, size = sizeof value;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return DWORD(-1);
        RegQueryValueExW(key, u"number", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        return value;
    };
    EXPECT_EQ(numberOf(u"Software\\boardapp\\Key4999"), 1u);
    const uint64_t before = bytesReadByProcess();
    EXPECT_EQ(numberOf(u"SOFTWARE\\boardapp\\key4998"), 1u);
    // The text is 258890 bytes, so the limit of 129445 excludes another full read but allows for
    // reading the counter. Asking for another key shows that the whole hive was kept, not just one
    // answer.
    EXPECT_LT(bytesReadByProcess() - before, text.size() / 2) << "the unchanged hive was read again";

    // The child's write reaches this process only through the file, so a copy that was not renewed
    // would still say 1.
    ASSERT_TRUE(childSucceeded(startChild([] {
        HKEY key = nullptr;
        DWORD two = 2;
        return RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\Key0", 0, KEY_WRITE, &key)
            == ERROR_SUCCESS
            && RegSetValueExW(key, u"Number", 0, REG_DWORD, reinterpret_cast<BYTE*>(&two), 4)
            == ERROR_SUCCESS;
    })));
    EXPECT_EQ(numberOf(u"Software\\boardapp\\Key0"), 2u);
}

} // namespace
