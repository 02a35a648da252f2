/*
 * Exercises the private-profile calls on real ini files in a temporary folder of the test's own.
 * The usual path is that write puts raw bytes on disk, a profile call reads or changes them, and
 * the outcome is compared with the returned text and count or, through read, with the exact bytes
 * left behind. Expected results follow the Win32 rules for cutting, counting and deleting by null.
 * Two tests add a second process: one shows that concurrent writers keep each other's keys, the
 * other that an unchanged file is not read again while a change made elsewhere is still noticed.
 */
#include "platform/settings/Profile.h"

#include "platform/settings/tests/ProcessTools.h"
#include "platform/testing/ReadOnlyFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Puts each code unit down low byte first, the order the FF FE mark announces, so U+4E2D becomes
// the bytes 2D 4E whatever the machine's own order.
std::string utf16le(std::u16string_view text, bool withMark = true)
{
    std::string out = withMark ? "\xFF\xFE" : "";
    for (char16_t c : text) {
        out += char(c & 0xFF);
        out += char(c >> 8);
    }
    return out;
}

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Byte E9 in ansi.ini is é only under that code page, so this must be set before the first
        // profile call.
        setenv("SUITE_LANGID", "0x0409", 1); // the ANSI code page is then 1252
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("profile-" + std::to_string(::getpid()) + "-" + testName());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::string testName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

    std::u16string file(const char* name) const { return (folder / name).u16string(); }

    void write(const char* name, const std::string& bytes) const
    {
        // The stream is a temporary, so it is flushed and closed when the statement ends and the
        // next profile call finds the whole file.
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    std::string read(const char* name) const
    {
        // Binary mode and the unformatted iterator keep each CR, LF and blank, since the tests
        // compare exact bytes. A missing file reads as empty.
        std::ifstream in(folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path folder;
};

TEST_F(ProfileTest, ReadsStringsWithWindowsRules)
{
    write("ansi.ini",
        "[General]\r\nName = caf\xE9 \r\nbare line\r\nAfter=yes\r\nEmpty=\r\n"
        "Quoted=\"  padded  \"\r\nDup=first\r\nDup=second\r\n[Other]\r\nKey=other\r\n");
    write("wide.ini", utf16le(u"[Messages]\r\nHello=\u4f60\u597d\r\nLong=abcdef\n"));
    write("utf8.ini", "\xEF\xBB\xBF[S]\nK=\xC3\xA9t\xC3\xA9\n");
    // After "pa" comes one byte that is only half a code unit. It must not turn into a character,
    // nor spoil the line before it.
    write("truncated.ini", utf16le(u"[S]\r\nK=whole\r\nCut=pa") + "r"); // odd last byte

    // size counts char16_t units with the terminator, while the returned count leaves the
    // terminator out: "abcdef" with size 4 gives "abc" and 3, and size 1 gives "" and 0.
    struct Case {
        const char* name;
        const char* file;
        const char16_t* section;
        const char16_t* key;
        const char16_t* defaultText;
        DWORD size;
        std::u16string expected;
    } cases[] = {
        {"missing file", "absent.ini", u"General", u"Name", u"fallback", 64, u"fallback"},
        {"missing section", "ansi.ini", u"Nowhere", u"Name", u"fallback", 64, u"fallback"},
        {"missing key", "ansi.ini", u"General", u"Nobody", u"fallback", 64, u"fallback"},
        {"null default", "ansi.ini", u"General", u"Nobody", nullptr, 64, u""},
        {"default loses trailing blanks", "ansi.ini", u"General", u"Nobody", u"text  ", 64, u"text"},
        {"names without case, value trimmed", "ansi.ini", u"general", u"NAME", u"", 64, u"caf\u00e9"},
        {"line without = has no value", "ansi.ini", u"General", u"bare line", u"dflt", 64, u"dflt"},
        {"key after a line without =", "ansi.ini", u"General", u"After", u"", 64, u"yes"},
        {"empty value is not the default", "ansi.ini", u"General", u"Empty", u"dflt", 64, u""},
        {"matching quotes dropped", "ansi.ini", u"General", u"Quoted", u"", 64, u"  padded  "},
        {"first of two keys wins", "ansi.ini", u"General", u"Dup", u"", 64, u"first"},
        {"key of another section", "ansi.ini", u"General", u"Key", u"none", 64, u"none"},
        {"cut to size - 1", "wide.ini", u"Messages", u"Long", u"", 4, u"abc"},
        {"size 1 gives only the terminator", "wide.ini", u"Messages", u"Long", u"", 1, u""},
        {"default cut too", "wide.ini", u"Messages", u"Nobody", u"defaults", 5, u"defa"},
        {"UTF-16 file", "wide.ini", u"Messages", u"Hello", u"", 64, u"\u4f60\u597d"},
        {"UTF-8 file with mark", "utf8.ini", u"S", u"K", u"", 64, u"\u00e9t\u00e9"},
        {"truncated file reads what is whole", "truncated.ini", u"S", u"K", u"", 64, u"whole"},
        {"truncated last line", "truncated.ini", u"S", u"Cut", u"", 64, u"pa"},
    };
    for (const auto& c : cases) {
        char16_t buffer[64];
        // With no zero in the buffer beforehand, the terminator that ends the compared string has
        // to come from the call.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        DWORD count
            = GetPrivateProfileStringW(c.section, c.key, c.defaultText, buffer, c.size, file(c.file).c_str());
        EXPECT_EQ(std::u16string(buffer), c.expected) << c.name;
        EXPECT_EQ(count, c.expected.size()) << c.name;
    }
}

TEST_F(ProfileTest, ListsSectionAndKeyNames)
{
    write("list.ini", "[One]\r\nalpha=1\r\n=nameless\r\nbeta=2\r\n; note\r\n[Two]\r\n");
    // A null section lists sections and a null key lists keys, each name ending in a zero and the
    // list in one more. The result leaves out that last zero, so One and Two give 4 + 4 = 8. A cut
    // list gives size - 2, here 9 - 2 = 7.
    struct Case {
        const char* name;
        const char16_t* section;
        DWORD size;
        std::u16string expected; // the buffer up to and with the final terminator
        DWORD result;
    } cases[] = {
        {"sections", nullptr, 64, std::u16string(u"One\0Two\0\0", 9), 8},
        {"keys, comment and nameless key left out", u"one", 64, std::u16string(u"alpha\0beta\0\0", 12), 11},
        {"last name cut, two terminators", u"One", 9, std::u16string(u"alpha\0b\0\0", 9), 7},
        {"empty section", u"Two", 64, std::u16string(u"\0\0", 2), 0},
    };
    for (const auto& c : cases) {
        char16_t buffer[64] = {};
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        DWORD count
            = GetPrivateProfileStringW(c.section, nullptr, nullptr, buffer, c.size, file("list.ini").c_str());
        EXPECT_EQ(count, c.result) << c.name;
        // Compared by length, because the zeros between names would end an ordinary string
        // comparison after the first name.
        EXPECT_EQ(std::u16string(buffer, c.expected.size()), c.expected) << c.name;
    }

    char16_t buffer[64];
    // Whole lines this time, still without the comment and the nameless key: 7 + 1 for alpha=1 and
    // 6 + 1 for beta=2 make 15.
    EXPECT_EQ(GetPrivateProfileSectionW(u"One", buffer, 64, file("list.ini").c_str()), 15u);
    EXPECT_EQ(std::u16string(buffer, 16), std::u16string(u"alpha=1\0beta=2\0\0", 16));
}

TEST_F(ProfileTest, ReadsIntegers)
{
    write("int.ini", "[N]\nplain=42\nnegative= -7\nprefix=12abc\nletters=abc\nempty=\nhex=0x10\n");
    // The default 99 stands in only for a missing or empty value. Text that starts with no digit
    // gives 0, and reading stops at the first character that is no digit, so 12abc gives 12 and
    // 0x10 gives 0.
    struct Case {
        const char16_t* key;
        UINT expected;
    } cases[] = {
        {u"plain", 42},
        {u"negative", UINT(-7)},
        {u"prefix", 12},
        {u"letters", 0},
        {u"empty", 99},
        {u"hex", 0},
        {u"missing", 99},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileIntW(u"N", c.key, 99, file("int.ini").c_str()), c.expected)
            << std::string(c.key, c.key + std::char_traits<char16_t>::length(c.key));
}

TEST_F(ProfileTest, WritesCreateFileSectionAndKey)
{
    const auto path = file("new.ini");
    ASSERT_TRUE(WritePrivateProfileStringW(u"Capture", u"Mode", u"caf\u00e9", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Capture", u"Count", u"3", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Record", u"Rate", u"30", path.c_str()));
    // Finds the existing key despite the other case and replaces only its value: the names in the
    // file keep the spelling they were first written with.
    ASSERT_TRUE(WritePrivateProfileStringW(u"capture", u"MODE", u"new", path.c_str()));
    EXPECT_EQ(read("new.ini"), "[Capture]\r\nMode=new\r\nCount=3\r\n\r\n[Record]\r\nRate=30\r\n");

    // A null value deletes one key, a null key the whole section. The blank line that was put
    // before [Record] stays behind.
    ASSERT_TRUE(WritePrivateProfileStringW(u"Capture", u"Count", nullptr, path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Record", nullptr, nullptr, path.c_str()));
    EXPECT_EQ(read("new.ini"), "[Capture]\r\nMode=new\r\n\r\n");

    // Deleting from a file that does not exist creates nothing.
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"K", nullptr, file("none.ini").c_str()));
    EXPECT_FALSE(fs::exists(folder / "none.ini"));
}

TEST_F(ProfileTest, WritesKeepEncodingAndUntouchedBytes)
{
    // An 8-bit byte that 1252 does not define must survive a rewrite of another line.
    write("ansi.ini", "[A]\nodd=\x81\x8D\nkey=old");
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"key", u"new", file("ansi.ini").c_str()));
    EXPECT_EQ(read("ansi.ini"), "[A]\nodd=\x81\x8D\nkey=new");

    write("wide.ini", utf16le(u"[A]\r\nx=1\r\n"));
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"y", u"\u4e2d", file("wide.ini").c_str()));
    // The new key joins the end of its section in the file's own encoding, with the mark still
    // standing once at the front.
    EXPECT_EQ(read("wide.ini"), utf16le(u"[A]\r\nx=1\r\ny=\u4e2d\r\n"));

    // A truncated UTF-16 file keeps its odd last byte, after everything else it had.
    const std::string truncated = utf16le(u"[A]\r\nx=1\r\n") + "Z";
    write("cut.ini", truncated);
    ASSERT_TRUE(WritePrivateProfileStringW(u"B", u"k", u"v", file("cut.ini").c_str()));
    EXPECT_EQ(read("cut.ini"), utf16le(u"[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n") + "Z");
}

TEST_F(ProfileTest, FailingWritesSaySoAndLeaveFilesAlone)
{
    write("blocker", "a file, not a folder");
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"V", file("blocker/inside.ini").c_str()));

    // A path that exists but is no readable file is never replaced by a new one.
    fs::create_directory(folder / "folder.ini");
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"V", file("folder.ini").c_str()));
    EXPECT_TRUE(fs::is_directory(folder / "folder.ini"));

    // A line break would split the line and plant keys of its own.
    write("plain.ini", "[S]\r\nK=1\r\n");
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"2\r\nAdmin=1", file("plain.ini").c_str()));
    EXPECT_EQ(read("plain.ini"), "[S]\r\nK=1\r\n");
    // Counts what the failed writes left. Only blocker, folder.ini and plain.ini may remain; lock
    // files are passed over, as they may stay beside the files they guard.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() != ".lock")
            left.push_back(entry.path().filename().string());
    EXPECT_EQ(left.size(), 3u) << "no temporary left";
}

// Decimal digits are plain ASCII, so widening them one by one is enough: prefix c and number 12
// give "c12".
std::u16string keyName(char16_t prefix, int number)
{
    const std::string digits = std::to_string(number);
    return prefix + std::u16string(digits.begin(), digits.end());
}

TEST_F(ProfileTest, ProcessesWritingOneFileKeepAllKeys)
{
    const auto path = file("shared.ini");
    auto writeKeys = [&](char16_t prefix) {
        bool all = true;
        for (int i = 0; i < 40; ++i) {
            const std::u16string key = keyName(prefix, i);
            // The write stands before && so that it still runs after an earlier one has failed.
            all = WritePrivateProfileStringW(u"S", key.c_str(), u"1", path.c_str()) && all;
        }
        return all;
    };
    // The child starts before this process writes, so that the two can overlap. If one rewrote the
    // file from a copy read before the other's last write, some of the 80 keys would be gone.
    const pid_t child = startChild([&] { return writeKeys(u'c'); });
    EXPECT_TRUE(writeKeys(u'p'));
    ASSERT_TRUE(childSucceeded(child));

    for (char16_t prefix : {u'c', u'p'}) {
        for (int i = 0; i < 40; ++i) {
            const std::u16string key = keyName(prefix, i);
            EXPECT_EQ(GetPrivateProfileIntW(u"S", key.c_str(), 0, path.c_str()), 1u)
                << std::string(key.begin(), key.end());
        }
    }
}

TEST_F(ProfileTest, ReadsTheFileOncePerChange)
{
    std::string text = "[Big]\r\n";
    for (int i = 0; i < 20000; ++i)
        text += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    write("big.ini", text);
    // Without this the file would look freshly written and the cache might not trust its copy, so
    // the second read could go to disk for good reason.
    settleFile(folder / "big.ini");
    const auto path = file("big.ini");

    EXPECT_EQ(GetPrivateProfileIntW(u"Big", u"Key19999", 0, path.c_str()), 19999u);
    const uint64_t before = bytesReadByProcess();
    EXPECT_EQ(GetPrivateProfileIntW(u"big", u"key19998", 0, path.c_str()), 19998u);
    // The text is 297787 bytes, so anything under 148893 rules out a second full read yet leaves
    // room for the bytes spent on reading the counter itself.
    EXPECT_LT(bytesReadByProcess() - before, text.size() / 2) << "the unchanged file was read again";

    // Written by a child so that this process learns of the change only from the file. A stale
    // copy would still answer "1".
    ASSERT_TRUE(childSucceeded(
        startChild([&] { return WritePrivateProfileStringW(u"Big", u"Key1", u"changed", path.c_str()); })));
    char16_t buffer[16];
    GetPrivateProfileStringW(u"Big", u"Key1", u"", buffer, 16, path.c_str());
    EXPECT_EQ(std::u16string(buffer), u"changed");
}

} // namespace
