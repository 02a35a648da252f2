/*
 * Checks the version rules, the destination rule and the whole manifest check without a window or
 * a server. The version and destination cases are tables of texts with their expected results. The
 * manifest cases read either a fixture file or a text written to a temporary file, since the
 * profile functions work on a path. They compare the outcome, the rows and the exact message, so a
 * changed wording or line break fails them too.
 */
#include "utilities/updatecheck/UpdateManifest.h"

#include "utilities/updatecheck/UpdateVersion.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(UpdateVersion, VersionsCompareAsNumbersAndTheRuleFollowsTheLine)
{
    struct Case {
        const char* installed;
        const char* latest;
        int order; // sign of installed against latest
        UpdateKind kind;
    } cases[] = {
        {"1.5.1.23", "1.5.2.0", -1, UpdateKind::Offered},
        {"1.5.1.23", "1.5.10.0", -1, UpdateKind::Offered},
        {"1.5.1.23", "1.5.1.24", -1, UpdateKind::Offered},
        {"1.5.1.23", "1.5.1.3", 1, UpdateKind::None}, // a downgrade, which a string order offers
        {"1.5.1.23", "1.5.1.23", 0, UpdateKind::None},
        {"1.5.1.23", "1.5.1.23.0", 0, UpdateKind::None},
        {"1.5.1.23", "1.5.1", 1, UpdateKind::None},
        {"1.5.1.23", "1.6.0.0", -1, UpdateKind::OtherLine},
        {"1.5.1.23", "1.15.0.0", -1, UpdateKind::OtherLine},
        {"1.5.1.23", "2.0.0.0", -1, UpdateKind::None},
        {"1.5.1.23", "10.5.1.24", -1, UpdateKind::None},
        {"1.5.1.23", "1.4.9.9", 1, UpdateKind::None},
        {"1.5.1.23", "", 1, UpdateKind::None},
        {"1.5.1.23", "1.5.x.30", 1, UpdateKind::None}, // a part of no number counts as 0
        {"1.5.1.23", " 1.5.2.0", -1, UpdateKind::Offered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installed) + " against " + c.latest);
        const int order = CompareVersions(QString::fromLatin1(c.installed), QString::fromLatin1(c.latest));
        // Only the sign is promised by CompareVersions, so the result is brought to -1, 0 or 1
        // before it is compared.
        EXPECT_EQ((order > 0) - (order < 0), c.order);
        // Swapping the two versions must turn the sign around; this also covers a missing part on
        // either side.
        EXPECT_EQ(-CompareVersions(QString::fromLatin1(c.latest), QString::fromLatin1(c.installed)), order);
        EXPECT_EQ(ClassifyUpdate(QString::fromLatin1(c.installed), QString::fromLatin1(c.latest)), c.kind);
    }
}

TEST(UpdateManifest, ADestinationIsAPlainNameOfTheDownloadFolder)
{
    // The refused names cover each way out of the folder: a parent folder, a subfolder, an
    // absolute path and a drive. The last two rows are refused because nothing is left as a name,
    // ".\" only after its prefix is taken off.
    struct Case {
        const char* destination;
        const char* name; // null: refused
    } cases[] = {
        {".\\setup.exe", "setup.exe"},
        {"./setup.sh", "setup.sh"},
        {"setup.sh", "setup.sh"},
        {"..\\setup.sh", nullptr},
        {".\\..\\setup.sh", nullptr},
        {".\\sub\\setup.sh", nullptr},
        {"/usr/bin/setup", nullptr},
        {"C:\\setup.exe", nullptr},
        {"..", nullptr},
        {".\\..", nullptr},
        {".\\", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const auto name = DestinationFileName(QString::fromLatin1(c.destination));
        EXPECT_EQ(name.has_value(), c.name != nullptr) << c.destination;
        // A wrong refusal or acceptance is already reported above; this guards the access to an
        // empty optional and to a null name.
        if (name && c.name) {
            EXPECT_EQ(name->toStdString(), c.name);
        }
    }
}

// Gives the cases a manifest file of their own. Cases that use only the fixture file never write
// it, and removing a file that does not exist is no error.
class Manifest : public testing::Test {
protected:
    fs::path Write(const std::string& text)
    {
        // The stream is a temporary, so the text is flushed and the file closed before the path is
        // returned for reading. Binary mode keeps the line breaks as given.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    void TearDown() override { fs::remove(file); }
    // The process id keeps test programs running at the same time from sharing one file.
    const fs::path file = fs::temp_directory_path() / ("update-" + std::to_string(getpid()) + ".ini");
};

TEST_F(Manifest, TheNewerComponentsAreListedInFileOrderWithTheNotesOfTheLanguage)
{
    // The path is relative, so the case has to be run from the folder that holds tests/fixtures.
    const UpdateCheck check
        = CheckManifest("tests/fixtures/update.ini", QStringLiteral("1.5.1.23"), QStringLiteral("English"));
    EXPECT_EQ(check.outcome, UpdateCheck::Outcome::Listed);
    // Checked with ASSERT because the rows are accessed by index below.
    ASSERT_EQ(check.rows.size(), 2u);
    // Viewer is not newer, Tools does not take part, Other and Old are no updates.
    const UpdateRow& board = check.rows[0];
    EXPECT_EQ(board.name.toStdString(), "Board") << "a component without a value takes part";
    EXPECT_TRUE(board.offered);
    EXPECT_EQ(board.latestVersion.toStdString(), "1.5.2.0");
    EXPECT_EQ(board.url.toStdString(), "https://updates.example.org/board-setup.sh");
    EXPECT_EQ(board.signatureUrl.toStdString(), "https://updates.example.org/board-setup.sh.sig");
    EXPECT_EQ(board.destination.toStdString(), "board-setup.sh");
    EXPECT_EQ(board.size.toStdString(), "12 MB");
    EXPECT_EQ(board.releaseDate.toStdString(), "2026-11-02");
    const UpdateRow& driver = check.rows[1];
    EXPECT_EQ(driver.name.toStdString(), "Driver");
    EXPECT_FALSE(driver.offered) << "another line is listed, not offered";
    EXPECT_TRUE(driver.destination.isEmpty()) << "a destination outside the folder is refused";
    EXPECT_TRUE(check.updateFound);
    // The Driver row alone clears this, although Board is offered.
    EXPECT_FALSE(check.updateAllEnabled);
    // The first note follows the sentence without a break, since only the notes bring a line
    // break, one after each. Driver adds no sentence because it is not offered.
    EXPECT_EQ(check.message.toStdString(), "Board has new version.New pens.\nFaster start.\n");

    EXPECT_EQ(CheckManifest("tests/fixtures/update.ini", QStringLiteral("1.5.1.23"), QStringLiteral("German"))
                  .message.toStdString(),
        "Board has new version.")
        << "German has notes but is no key of [Langurage]";
}

TEST_F(Manifest, AWrongFormatOrNothingNewer)
{
    struct Case {
        const char* name;
        std::string text;
        UpdateCheck::Outcome outcome;
        const char* message;
    } cases[] = {
        {"no VER", "[INIFormatVersion]\nUpdateInfoURL=x\n[Product Component]\nA=1\n[A]\nVersion=1.5.9.0\n",
            UpdateCheck::Outcome::WrongFormat, "Wrong ini file format"},
        {"VER 2", "[INIFormatVersion]\nVER=2\n", UpdateCheck::Outcome::WrongFormat, "Wrong ini file format"},
        {"nothing newer",
            "[INIFormatVersion]\nVER=1\n[Product "
            "Component]\nA=1\nB=0\n[A]\nVersion=1.5.1.23\n[B]\nVersion=1.5.9.0\n",
            UpdateCheck::Outcome::NoUpdateRequired, "Your version is latest. No update is required."},
        {"not a manifest", "<html>503</html>", UpdateCheck::Outcome::WrongFormat, "Wrong ini file format"},
    };
    // Every pass writes the same file anew, which replaces the text of the pass before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UpdateCheck check
            = CheckManifest(Write(c.text), QStringLiteral("1.5.1.23"), QStringLiteral("English"));
        EXPECT_EQ(check.outcome, c.outcome);
        EXPECT_TRUE(check.rows.empty());
        EXPECT_EQ(check.message.toStdString(), c.message);
    }
}

TEST_F(Manifest, LongValuesAreCutAt511Characters)
{
    // Well over the 512 units of the read buffer, so the cut is certain to happen.
    const std::string note(2000, 'n');
    const UpdateCheck check
        = CheckManifest(Write("[INIFormatVersion]\nVER=1\n[Product Component]\nA=1\n[A]\nVersion=1.5.2.0\n"
                              "[Langurage]\nEnglish=1\n[English]\n1.5.2.0="
                            + note + "\n"),
            QStringLiteral("1.5.1.23"), QStringLiteral("English"));
    // The terminator takes one of the 512 units, which leaves 511 characters of the note. The line
    // break is added after reading and so is not cut off.
    EXPECT_EQ(check.message.toStdString(), "A has new version." + std::string(511, 'n') + "\n");
}

} // namespace
