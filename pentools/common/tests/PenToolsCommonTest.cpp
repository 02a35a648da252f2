// The pen tools' shared base: the settings files and where they are looked for, the two
// language tables, the copy-data payloads and the function table.
#include "pentools/common/ButtonFunctions.h"
#include "pentools/common/CopyDataCodec.h"
#include "pentools/common/LegendPanel.h"
#include "pentools/common/PenSettingsFiles.h"
#include "pentools/common/PenToolLanguages.h"
#include "pentools/testing/PenToolsFixture.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using PenSettings = PenToolsFixture;

TEST_F(PenSettings, TheButtonFilesAreReadFromDocumentsThenInstallElseTheBuiltInAssignment)
{
    // The same file name in two folders: the test fills them one after the other, so each read
    // shows which copy wins at that point.
    const auto documentsCopy = PenDatabaseFolder(Documents()) / kCurrentSettingFile;
    const auto installCopy = PenDatabaseFolder(Install()) / kCurrentSettingFile;
    EXPECT_EQ(ReadButtonSettings(Folders(), kCurrentSettingFile), kDefaultAssignment) << "neither copy";

    WriteFile(installCopy, ButtonFile("0 1 8 9 10 11"));
    EXPECT_EQ(ReadButtonSettings(Folders(), kCurrentSettingFile), (ButtonAssignment{0, 1, 8, 9, 10, 11}));

    // The install copy still holds 0 1 8 9 10 11, so reading 19 to 14 shows that the documents
    // copy goes first.
    WriteFile(documentsCopy, ButtonFile("19 18 17 16 15 14"));
    EXPECT_EQ(ReadButtonSettings(Folders(), kCurrentSettingFile), (ButtonAssignment{19, 18, 17, 16, 15, 14}));
    // The choice is made per file name: the current setting's copies do not stand in for the
    // default setting file, which lies in neither folder.
    EXPECT_EQ(ReadButtonSettings(Folders(), kDefaultSettingFile), kDefaultAssignment) << "another file";

    // Numbers as atoi reads them; one that names no function keeps the built-in one.
    WriteFile(documentsCopy, "[ButtonFunction]\nBtn0= 12abc\nBtn1=x\nBtn2=-1\nBtn3=20\nBtn5=+9\n");
    // The raw read skips the blank and stops at the letter for 12, turns x and the absent Btn4
    // into 0, and lets -1 and 20 through.
    EXPECT_EQ(ReadButtonAssignment(documentsCopy), (ButtonAssignment{12, 0, -1, 20, 0, 9}));
    // The checked read replaces just the two numbers outside 0 to 19: -1 becomes the built-in 4 of
    // Btn2 and 20 the built-in 5 of Btn3. The zeros stay, as 0 is a function.
    EXPECT_EQ(ReadButtonSettings(Folders(), kCurrentSettingFile), (ButtonAssignment{12, 0, 4, 5, 0, 9}));
}

TEST_F(PenSettings, TheCurrentAssignmentIsWrittenToTheDocumentsCopyOnly)
{
    // The write does not create missing folders, so it fails until the next line makes the
    // documents one.
    EXPECT_FALSE(WriteCurrentSetting(Folders(), {1, 2, 3, 4, 5, 6})) << "the whiteboard makes the folder";
    std::filesystem::create_directories(PenDatabaseFolder(Documents()));
    ASSERT_TRUE(WriteCurrentSetting(Folders(), {1, 2, 3, 4, 5, 16}));
    // The raw read looks at this one file without falling back to the install copy or the built-in
    // assignment, so the numbers can come from nowhere else.
    EXPECT_EQ(ReadButtonAssignment(PenDatabaseFolder(Documents()) / kCurrentSettingFile),
        (ButtonAssignment{1, 2, 3, 4, 5, 16}));
    EXPECT_FALSE(std::filesystem::exists(PenDatabaseFolder(Install()) / kCurrentSettingFile));
}

TEST_F(PenSettings, AutoDetectIsOffOnlyForZeroAndAMissingFileComesFromTheTemplate)
{
    WriteFile(Install() / kSystemSettingFile, "[PenSetting]\r\nAutoDetect=0\r\n");
    // This first read has a side effect the next two lines depend on: it answers on for the
    // missing file although the template says 0, and leaves a copy of the template behind. The
    // second read then finds that 0.
    EXPECT_TRUE(ReadAutoDetect(Folders())) << "a missing file means on";
    EXPECT_EQ(ReadFile(SystemSettingFile(Folders())), ReadFile(Install() / kSystemSettingFile)) << "copied";
    EXPECT_FALSE(ReadAutoDetect(Folders())) << "the copy says 0";
    // The value counts as a number: 00 is zero, and yes has no digits and reads as zero too.
    // Without the key the answer is on, as for a missing file.
    for (const auto& [text, on] : std::vector<std::pair<std::string, bool>>{{"AutoDetect=1", true},
             {"AutoDetect=00", false}, {"AutoDetect=yes", false}, {"Other=0", true}}) {
        WriteFile(SystemSettingFile(Folders()), "[PenSetting]\r\n" + text + "\r\n");
        EXPECT_EQ(ReadAutoDetect(Folders()), on) << text;
    }
    ASSERT_TRUE(WriteAutoDetect(Folders(), false));
    EXPECT_FALSE(ReadAutoDetect(Folders()));
}

TEST_F(PenSettings, TheInstallFolderIsLocationWithoutItsClosingSeparatorAndBecomesCurrent)
{
    // The value is accepted under each of the three string types, not just REG_SZ.
    for (const DWORD type : {REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ}) {
        SetLocation(Install().u16string() + u"\\", type);
        // Paths with and without a closing separator compare unequal, so this equality shows that
        // the separator was cut off.
        EXPECT_EQ(ReadPenToolLocation(), Install()) << type;
    }
    // Starting from another folder makes the change of the current folder visible.
    std::filesystem::current_path(root_);
    EXPECT_EQ(UseInstallFolder(), Install());
    EXPECT_EQ(std::filesystem::current_path(), Install());

    SetLocation(u"", REG_SZ);
    EXPECT_FALSE(ReadPenToolLocation());
    // The earlier call left the install folder current; going back to root_ tells the fallback
    // apart from it.
    std::filesystem::current_path(root_);
    EXPECT_EQ(UseInstallFolder(), root_) << "the current folder without a value";
}

TEST(PenToolLanguages, BothTablesHave83RowsAndDifferOnlyInTheEnglishFiles)
{
    struct Case {
        WORD id;
        const char16_t* first;
        const char16_t* second;
    };
    // The ids probe the ends of generated ranges: 0x0809 and 0x2C09 for the other English
    // languages, 0x4001 for ar and 0x500A for mespa. A step too few would drop the last id and
    // send it to row 0.
    const Case cases[] = {
        {0x0409, u"Language\\ZOdovedo_en.ini", u"Language\\ZOdovedo_enUS.ini"},
        {0x0809, u"Language\\ZOdovedo_enothers.ini", u"Language\\ZOdovedo_enUK.ini"},
        {0x0C09, u"Language\\ZOdovedo_enothers.ini", u"Language\\ZOdovedo_en.ini"},
        {0x2C09, u"Language\\ZOdovedo_enothers.ini", u"Language\\ZOdovedo_en.ini"},
        {0x0804, u"Language\\ZOdovedo_sc.ini", u"Language\\ZOdovedo_sc.ini"},
        {0x4001, u"Language\\ZOdovedo_ar.ini", u"Language\\ZOdovedo_ar.ini"},
        {0x500A, u"Language\\ZOdovedo_mespa.ini", u"Language\\ZOdovedo_mespa.ini"},
        {0x140C, u"Language\\ZOdovedo_fre.ini", u"Language\\ZOdovedo_fre.ini"},
        {0x0813, u"Language\\ZOdovedo_dut.ini", u"Language\\ZOdovedo_dut.ini"},
        {0x041F, u"Language\\ZOdovedo_tur.ini", u"Language\\ZOdovedo_tur.ini"},
        {0x0418, u"Language\\ZOdovedo_en.ini", u"Language\\ZOdovedo_en.ini"}, // no row: row 0
    };
    EXPECT_EQ(PenToolLanguageTable().Rows().size(), size_t(kPenToolLanguageRows));
    EXPECT_EQ(PenToolLanguageTableEnglishVariants().Rows().size(), size_t(kPenToolLanguageRows));
    for (const Case& c : cases) {
        EXPECT_EQ(PenToolLanguageTable().FileFor(c.id), c.first) << std::hex << c.id;
        EXPECT_EQ(PenToolLanguageTableEnglishVariants().FileFor(c.id), c.second) << std::hex << c.id;
    }
    // Comparing row by row also fixes the order of the ids, which a lookup by id would not show.
    int differing = 0;
    for (int row = 0; row < kPenToolLanguageRows; ++row) {
        const auto& first = PenToolLanguageTable().Rows()[size_t(row)];
        const auto& second = PenToolLanguageTableEnglishVariants().Rows()[size_t(row)];
        EXPECT_EQ(first.langId, second.langId) << row;
        differing += std::u16string_view(first.filePath) != std::u16string_view(second.filePath);
    }
    // 0x0409 moves to enUS, 0x0809 to enUK and the other nine ids to en. The rows 0x0000 and
    // 0x0400 name the plain English file in both tables and do not count.
    EXPECT_EQ(differing, 11) << "0x0409 and the ten other English ids";
}

TEST(CopyDataPayloads, IntegersAreLittleEndianAndReadOnlyWhenWhole)
{
    EXPECT_THAT(Int32Payload(9), ElementsAre(9, 0, 0, 0));
    // -2 is 0xFFFFFFFE in two's complement, so its low byte FE comes first.
    EXPECT_THAT(Int32Payload(-2), ElementsAre(0xFE, 0xFF, 0xFF, 0xFF));
    // The last number has four different bytes, so a swapped byte order would show as 1, 2, 3, 4
    // at the end.
    const std::vector<BYTE> six = AssignmentPayload({2, 3, 4, 5, 6, 0x01020304});
    EXPECT_THAT(six,
        ElementsAreArray<BYTE>({2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 4, 3, 2, 1}));
    EXPECT_EQ(ReadAssignmentPayload(six), (ButtonAssignment{2, 3, 4, 5, 6, 0x01020304}));
    // Six numbers of four bytes make 24; with 23 the whole assignment is refused, not just its
    // last number.
    EXPECT_FALSE(ReadAssignmentPayload(std::span(six).first(23)));
    EXPECT_EQ(ReadInt32Payload(Int32Payload(-2)), -2);
    EXPECT_FALSE(ReadInt32Payload(std::span(six).first(3)));
    // 28 characters and the closing zero.
    EXPECT_THAT(TerminatedTextPayload("STELKButtonAutoSwitchDisable").size(), 29u);
}

TEST(ButtonFunctionTable, TwentyFunctionsWithTheirKeysInNumberOrder)
{
    const auto& rows = ButtonFunctionRows();
    // Keys count from 1 and functions from 0: row 0 has the key Function1 and row 19 Function20.
    for (int n = 0; n < kButtonFunctionCount; ++n)
        EXPECT_EQ(
            std::u16string_view(rows[size_t(n)].key), u"Function" + QString::number(n + 1).toStdU16String());
    EXPECT_EQ(std::u16string_view(rows[0].defaultText), u"Blank");
    EXPECT_EQ(std::u16string_view(rows[17].defaultText), u"Change QuorPen Speed");
    EXPECT_EQ(std::u16string_view(rows[19].defaultText), u"Quor+ Next Page");
    const QStringList names = LoadButtonFunctionNames();
    ASSERT_EQ(names.size(), kButtonFunctionCount);
    EXPECT_EQ(names[2], "Show slides+End slides / Play+Pause") << "the default text without a string file";
    EXPECT_TRUE(IsButtonFunction(0) && IsButtonFunction(19));
    EXPECT_FALSE(IsButtonFunction(-1) || IsButtonFunction(20));
    // The first list supplies the replacements by position: 20 gives way to 3, -1 to 4 and 99 to
    // 7, while 0, 19 and 1 are valid and stay.
    EXPECT_EQ(KeepValidFunctions({2, 3, 4, 5, 6, 7}, {0, 20, -1, 19, 1, 99}),
        (ButtonAssignment{0, 3, 4, 19, 1, 7}));
}

} // namespace

namespace {

// The legends' auto hide, one look a second: a panel 200 x 100 on a screen 600 high.
TEST(LegendAutoHide, ThePanelLeavesAfterMoreThanASecondOutsideAndReturnsWhenThePointerComesBack)
{
    // The panel sits at the left edge, centred in height: (600 - 100) / 2 = 250. Tucked away it
    // stands at x = 8 - 200 = -192, which leaves a strip 8 pixels wide on the screen.
    const SIZE panel{200, 100};
    constexpr int kScreen = 600;
    const POINT inside{10, 10};
    const POINT outside{400, 10};
    const POINT onTheStrip{195, 50}; // the panel tucked away: screen x 3 is client x 195
    struct Step {
        int64_t second;
        POINT pointer;
        std::optional<POINT> move;
    };
    // The steps share one state and must run in this order. The pointer leaves at 101; at 102 the
    // difference is 1 and the panel stays, at 103 it is 2 and the panel goes.
    const Step steps[] = {
        {100, inside, POINT{0, 250}},
        {101, outside, std::nullopt}, // noted as left
        {102, outside, std::nullopt}, // one second is not more than one
        {103, outside, POINT{8 - 200, 250}},
        {104, outside, std::nullopt}, // noted again
        {105, onTheStrip, POINT{0, 250}},
        {106, inside, POINT{0, 250}},
        {107, inside, POINT{0, 250}}, // left is still noted from 104, but the pointer is inside
        {108, outside, POINT{8 - 200, 250}},
    };
    AutoHideState state;
    state.autoHide = true;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.second);
        const auto move = AutoHideStep(state, step.pointer, panel, kScreen, step.second);
        // A fatal check, because the comparison below dereferences both optionals.
        ASSERT_EQ(move.has_value(), step.move.has_value());
        if (move)
            EXPECT_EQ(*move, *step.move);
    }
    // A fresh state has Auto Hide off. The looks at 1 and 5 are four seconds apart, long enough to
    // tuck the panel away if it were on.
    AutoHideState off;
    EXPECT_FALSE(AutoHideStep(off, outside, panel, kScreen, 1));
    EXPECT_FALSE(AutoHideStep(off, outside, panel, kScreen, 5)) << "nothing moves with Auto Hide off";
    EXPECT_EQ(AutoHidePlace(true, panel, kScreen), (POINT{-192, 250}));
    EXPECT_EQ(AutoHidePlace(false, panel, kScreen), (POINT{0, 250}));
}

} // namespace
