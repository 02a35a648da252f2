/*
 * Checks how the tool bar's configuration text becomes button records and text again, and which of
 * the two files is taken. The file tests put fixture files into a temporary folder, load them,
 * compare whole records and then compare the saved bytes with a fixture. The parser tests pass
 * text straight in, without files, to reach the end of the caption table and the limits of number
 * reading. The bar's width and button places are checked here too, as plain arithmetic.
 */
#include "whiteboard/shell/toolbar/ToolBarConfig.h"

#include "platform/base/AtomicFile.h"
#include "whiteboard/shell/toolbar/ToolBarLayout.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = TOOLBAR_FIXTURES;
// The closing slash is needed because a picture path is this text with the file name put straight
// behind it.
const QString kFolder = QStringLiteral("/install/ToolBarDialogImage/ToolBarDialog/");

// An unreadable fixture is reported by name, but the test goes on with the bytes at hand: gtest's
// ASSERT macros cannot be used in a function that returns a value.
std::string fixture(const char* name)
{
    std::string bytes;
    EXPECT_EQ(readWholeFile(kFixtures / name, bytes), FileRead::Read) << name;
    return bytes;
}

std::string fileBytes(const fs::path& path)
{
    std::string bytes;
    return readWholeFile(path, bytes) == FileRead::Read ? bytes : std::string("<missing>");
}

// Builds an expected record with both the file names and the full paths, since records are
// compared field by field.
ToolButtonRecord record(const char* stem, const char* caption, int32_t index)
{
    ToolButtonRecord r;
    r.normalFile = QString::fromUtf8(stem) + QStringLiteral("-Normal.png");
    r.selectedFile = QString::fromUtf8(stem) + QStringLiteral("-Select.png");
    r.normalPath = kFolder + r.normalFile;
    r.selectedPath = kFolder + r.selectedFile;
    r.caption = QString::fromUtf8(caption);
    r.toolIndex = index;
    return r;
}

// Every test starts with a default file of three records and no user file; a test that needs a
// user file writes it before loading.
class ToolBarFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    fs::path User() const { return fs::path(dir.path().toStdString()) / "CurConfig.ini"; }
    fs::path Default() const { return fs::path(dir.path().toStdString()) / "Config.ini"; }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(writeFileAtomically(Default(), fixture("default-three.ini")));
    }
};

} // namespace

// Without a user file the default file gives the bar, captions by position from the string
// file; the first save writes four lines per record with those captions.
TEST_F(ToolBarFiles, NoUserFileReadsTheDefaultAndTheFirstSaveWritesTheUserForm)
{
    const auto loaded = ToolBarConfig::Load(User(), Default(), kFolder);
    EXPECT_EQ(loaded.source, ToolBarConfig::Source::DefaultFile);
    const std::vector<ToolButtonRecord> expected
        = {record("Pen", "Freehand", 0), record("Eraser", "Line", 2), record("Cam", "Eraser", 9)};
    EXPECT_EQ(loaded.records, expected) << "the caption follows the position, not the tool";
    ASSERT_TRUE(ToolBarConfig::Save(User(), loaded.records));
    EXPECT_EQ(fileBytes(User()), fixture("user-from-default-three.ini"));
}

// The second record stands at position 1 but keeps "Kamera ü", so the string file has no say in a
// user file's captions. Loading and saving without a change must give back the same bytes, the
// UTF-8 letter included.
TEST_F(ToolBarFiles, AUserFileWinsAndKeepsItsCaptionsByteForByte)
{
    ASSERT_TRUE(writeFileAtomically(User(), fixture("user-german.ini")));
    const auto loaded = ToolBarConfig::Load(User(), Default(), kFolder);
    EXPECT_EQ(loaded.source, ToolBarConfig::Source::UserFile);
    const std::vector<ToolButtonRecord> expected
        = {record("Pen", "Freihand", 0), record("Cam", "Kamera ü", 9)};
    EXPECT_EQ(loaded.records, expected);
    ASSERT_TRUE(ToolBarConfig::Save(User(), loaded.records));
    EXPECT_EQ(fileBytes(User()), fixture("user-german.ini"));
}

TEST_F(ToolBarFiles, ADamagedUserFileGivesTheRecordsItsLinesMake)
{
    ASSERT_TRUE(writeFileAtomically(User(), fixture("user-damaged.ini")));
    const auto loaded = ToolBarConfig::Load(User(), Default(), kFolder);
    EXPECT_EQ(loaded.source, ToolBarConfig::Source::UserFile);
    // The file stops after the normal picture's name, so the other fields stay empty, the index is
    // 0 and the selected path is the bare folder.
    ToolButtonRecord truncated = record("Line", "", 0);
    truncated.selectedFile.clear();
    truncated.selectedPath = kFolder;
    const std::vector<ToolButtonRecord> expected = {
        record("Stray", "Stray", -3), // lines before the first "[" line, its first line the header
        record("Pen", "Pen", 0), // "seven" is no number; the lines after it are ignored
        truncated, // the file ends inside the record
    };
    EXPECT_EQ(loaded.records, expected);
}

// An empty user file still counts as read and keeps the default file out, although that one is
// there. Only a file that cannot be read leads on to the next.
TEST_F(ToolBarFiles, EmptyAndMissingFiles)
{
    ASSERT_TRUE(writeFileAtomically(User(), ""));
    const auto empty = ToolBarConfig::Load(User(), Default(), kFolder);
    EXPECT_EQ(empty.source, ToolBarConfig::Source::UserFile);
    EXPECT_TRUE(empty.records.empty()) << "a user file without records gives a bar without buttons";

    fs::remove(User());
    fs::remove(Default());
    const auto none = ToolBarConfig::Load(User(), Default(), kFolder);
    EXPECT_EQ(none.source, ToolBarConfig::Source::Missing);
    EXPECT_TRUE(none.records.empty());
}

TEST(ToolBarDefaultFile, RecordsPastTheCaptionTableTakeThePreviousCaption)
{
    std::string bytes;
    // Fifteen records against a table of thirteen captions: positions 13 and 14 repeat caption
    // "12". The tool index still comes from the record itself, so the last one has 14 % 13 = 1.
    for (int i = 0; i < 15; ++i)
        bytes += "[\nA.png\nB.png\n" + std::to_string(i % 13) + "\n";
    const auto records
        = ToolBarConfig::ParseDefaultFile(bytes, kFolder, [](int n) { return QString::number(n); });
    ASSERT_EQ(records.size(), 15u);
    EXPECT_EQ(records[12].caption, "12");
    EXPECT_EQ(records[13].caption, "12");
    EXPECT_EQ(records[14].caption, "12");
    EXPECT_EQ(records[14].toolIndex, 1);
}

TEST(ToolBarDefaultFile, ToolIndexReadsAsAtoiDoes)
{
    // Reading stops at the first character that is no digit, and a value outside the 32-bit range
    // ends at the nearest limit.
    const std::pair<const char*, int32_t> cases[]
        = {{"7", 7}, {"  12", 12}, {"+3", 3}, {"-4", -4}, {"5 tools", 5}, {"x5", 0}, {"", 0}, {"-", 0},
            {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}};
    for (const auto& [line, index] : cases)
        EXPECT_EQ(ToolBarConfig::ParseToolIndex(line), index) << '"' << line << '"';
}

// The bar's width for each count of buttons, and where a docked trash can goes.
TEST(ToolBarLayoutTable, WidthAndTrashCanForOneToFourteenButtons)
{
    // Thirteen buttons follow the formula, 57 + 44 * 13 = 629; fourteen would give 673 by it but
    // take the full picture's 677.
    const std::pair<int, int> widths[] = {{1, 101}, {2, 145}, {3, 189}, {4, 233}, {5, 277}, {6, 321},
        {7, 365}, {8, 409}, {9, 453}, {10, 497}, {11, 541}, {12, 585}, {13, 629}, {14, 677}};
    for (const auto& [count, width] : widths) {
        EXPECT_EQ(ToolBarLayout::BarWidth(count), width) << count;
        EXPECT_EQ(ToolBarLayout::TrashCanX(100, count), 100 + width) << count;
    }
    EXPECT_EQ(ToolBarLayout::ButtonX(0), 32);
    EXPECT_EQ(ToolBarLayout::ButtonX(13), 604);
}
