/*
 * Runs Tracelog on real files and compares the resulting log byte for byte. The fixture makes a
 * fresh folder the current one for each test, because LOG.ini and relative log names are looked up
 * there. Settings have to be written before a Tracelog is built, since only its constructor reads
 * them. The expected bytes come from a separate encoder here, so a wrong byte order in Tracelog
 * would show.
 */
#include "support/log/Tracelog.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Puts the low byte first: U+4E2D becomes 2D 4E.
std::string utf16le(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text) {
        out += char(c & 0xFF);
        out += char(c >> 8);
    }
    return out;
}

// The bytes of a log holding these entries.
std::string logOf(std::initializer_list<std::u16string_view> entries)
{
    // With no entries the result is just these two bytes, the state of a log that was started but
    // never written to.
    std::string out = "\xFF\xFE";
    for (auto entry : entries)
        out += utf16le(entry) + utf16le(u"\n\r");
    return out;
}

class TracelogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = fs::current_path();
        folder = fs::temp_directory_path()
            / ("tracelog-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id would bring old logs into the
        // test.
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    void TearDown() override
    {
        // The folder is left before it is deleted; otherwise the process would stand in a missing
        // folder and the next SetUp could not read its current path.
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    // The temporary stream closes at the end of the statement, so the file is complete before a
    // Tracelog reads it.
    static void writeSettings(const std::string& text) { std::ofstream("LOG.ini", std::ios::binary) << text; }
    // A missing file gives nullopt and an empty one an empty string, so the cases can tell "never
    // created" from "created".
    static std::optional<std::string> logBytes(const char* name = "trace.log")
    {
        std::ifstream in(name, std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path previous, folder;
};

TEST_F(TracelogTest, FiltersEntriesAsLogIniSays)
{
    using Calls = std::function<void(Tracelog&)>;
    struct Case {
        const char* name;
        std::optional<std::string> settings;
        Calls calls;
        std::optional<std::string> expected; // none: no log file at all
    } cases[] = {
        {"no LOG.ini", std::nullopt,
            [](Tracelog& log) {
                log.AppendLog(u"a");
                log.AppendLog(1, 9, u"b");
                log.AppendLog(1, 9, u"c", u"d", u"e");
            },
            std::nullopt},
        {"mask and level", "Mask 1\nLevel 2\n",
            [](Tracelog& log) {
                log.AppendLog(1, 1, u"below");
                log.AppendLog(1, 2, u"at");
                // 3 & 1 is 1, so one common bit is enough; 2 & 1 below is 0 and is refused despite
                // its high level.
                log.AppendLog(3, 5, u"shared bit");
                log.AppendLog(2, 9, u"other category");
            },
            logOf({u"at", u"shared bit"})},
        {"threshold 0 switches every form off", "Mask 1\nLevel 0\n",
            [](Tracelog& log) {
                log.AppendLog(u"text");
                // Level 0 would satisfy "at least 0", so only the separate test for a zero
                // threshold stops this call.
                log.AppendLog(1, 0, u"three");
                log.AppendLog(1, 0, u"one", u"two", u"three");
            },
            logOf({})},
        {"five arguments joined", "Mask 1\r\nLevel 1\r\n",
            [](Tracelog& log) {
                log.AppendLog(1, 1, u"one", u"two", u"three");
                log.AppendLog(2, 1, u"x", u"y", u"z");
                log.AppendLog(1, 1, nullptr, u"mid", nullptr);
            },
            logOf({u"one::two::three", u"::mid::"})},
        {"text-only form ignores the mask", "Mask 0\nLevel 1\n",
            [](Tracelog& log) {
                // A null text still makes an entry, consisting of the line end alone.
                log.AppendLog(nullptr);
                log.AppendLog(u"%d \u00e9\u4e2d");
                log.AppendLog(1, 5, u"masked");
            },
            logOf({u"", u"%d \u00e9\u4e2d"})},
        {"lines without a blank give 0", "7\n1\n", [](Tracelog& log) { log.AppendLog(u"a"); }, logOf({})},
        {"empty LOG.ini", "", [](Tracelog& log) { log.AppendLog(u"a"); }, logOf({})},
        {"missing second line", "Mask 1\n", [](Tracelog& log) { log.AppendLog(1, 5, u"a"); }, logOf({})},
        {"numbers read like atoi", "Mask   12abc\nLevel +3\n",
            [](Tracelog& log) {
                // The mask is read as 12, bits 2 and 3: 4 passes, 1 shares no bit, and 8 matches
                // but its level 2 is under 3.
                log.AppendLog(4, 3, u"bit 2");
                log.AppendLog(1, 3, u"bit 0");
                log.AppendLog(8, 2, u"low level");
            },
            logOf({u"bit 2"})},
        {"signed comparisons", "Mask -1\nLevel -5\n",
            [](Tracelog& log) {
                // Mask -1 sets all 32 bits, and threshold -5 is not 0, so logging is on: -3 passes
                // and -6 does not.
                log.AppendLog(int(0x80000000), -3, u"high bit");
                log.AppendLog(1, -6, u"too low");
            },
            logOf({u"high bit"})},
    };
    for (const auto& c : cases) {
        fs::remove("LOG.ini");
        // A log left by the previous case starts with the mark, so its entries would be kept and
        // counted here.
        fs::remove("trace.log");
        if (c.settings)
            writeSettings(*c.settings);
        {
            Tracelog log(u".\\trace.log");
            c.calls(log);
        }
        EXPECT_EQ(logBytes(), c.expected) << c.name;
    }
}

TEST_F(TracelogTest, WritersOfOneFileKeepEachOthersEntries)
{
    writeSettings("Mask 1\nLevel 1\n");
    Tracelog first(u"trace.log");
    first.AppendLog(u"first");
    // This constructor finds the mark and leaves the first entry in place.
    Tracelog second(u"trace.log");
    second.AppendLog(u"second");
    first.AppendLog(u"third");
    EXPECT_EQ(logBytes(), logOf({u"first", u"second", u"third"}));

    // A file that does not start with the mark is started anew.
    std::ofstream("foreign.log", std::ios::binary) << "plain text";
    Tracelog foreign(u"foreign.log");
    EXPECT_EQ(logBytes("foreign.log"), logOf({}));
}

TEST_F(TracelogTest, UnwritableLogLosesEntriesQuietly)
{
    writeSettings("Mask 1\nLevel 1\n");
    Tracelog log(u"later\\trace.log");
    log.AppendLog(u"lost");
    EXPECT_TRUE(log.fail());
    fs::create_directory("later");
    // The failed state does not stick, as each entry clears it before opening. The file does not
    // exist yet, so this entry also writes the mark that the constructor could not.
    log.AppendLog(u"kept");
    EXPECT_EQ(logBytes("later/trace.log"), logOf({u"kept"}));
}

} // namespace
