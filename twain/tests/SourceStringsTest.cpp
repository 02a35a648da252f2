// The source's texts and skin pictures by the system language, and the message a user sees
// when the source's files are missing.
#include "twain/SourceStrings.h"

#include "platform/testing/ScopedEnvironment.h"
#include "twain/tests/RecordingManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// The system language comes from SUITE_LANGID, and the file's result, its path and the picture
// number are checked for each language.
TEST(SourceStringsTest, TheStringFileAndTheSkinPictureByLanguage)
{
    struct Case {
        const char* language;
        int matched;
        const char* file; // under the source's folder when matched, else under the program's
        WORD bitmap;
    };
    // 0x0C0A and 0x2C0A share the low byte yet have different files, while 0x0409 and 0x2C09 share
    // one. 0x0804 has its own file but the same picture as English, so the two lookups need not
    // agree. 0x0436 has no match and ends at the English file in the program's folder.
    const Case cases[] = {
        {"0x0411", 1, "Language/ZOdovedo_jap.ini", 449},
        {"0x0409", 1, "Language/ZOdovedo_en.ini", 121},
        {"0x0C0A", 1, "Language/ZOdovedo_spa.ini", 413},
        {"0x2C0A", 1, "Language/ZOdovedo_mespa.ini", 611},
        {"0x0804", 1, "Language/ZOdovedo_sc.ini", 121},
        {"0x041B", 1, "Language/ZOdovedo_cz.ini", 121},
        {"0x040B", 1, "Language/ZOdovedo_FL.ini", 671},
        {"0x3C01", 1, "Language/ZOdovedo_AR.ini", 677},
        {"0x2C09", 1, "Language/ZOdovedo_en.ini", 121},
        {"0x0436", 0, "Language/ZOdovedo_en.ini", 121},
    };
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (const Case& c : cases) {
        // One environment per case, so a language is set afresh for each lookup.
        ScopedEnvironment environment;
        environment.Set("SUITE_LANGID", c.language);
        EXPECT_EQ(zynPickStringFile(m_iniFileTable, 80), c.matched) << c.language;
        EXPECT_EQ(CurrentStringFile(), (c.matched ? SourceResourceFolder() : program) / c.file) << c.language;
        EXPECT_EQ(zynPickResource(m_docCamPanelBmpTable, 68), c.bitmap) << c.language;
    }
}

class MissingFilesTest : public SourceTest { };

TEST_F(MissingFilesTest, EnablingWithoutTheSourcesFilesTellsTheUserAndFails)
{
    // SetUp has just created this folder, so it has to go after SetUp; the next fixture's SetUp
    // creates it again.
    std::filesystem::remove_all(SourceResourceFolder());
    ScopedEnvironment environment;
    // The process id keeps test programs running at the same time from sharing a log.
    const std::string log = ::testing::TempDir() + "twain-boxes-" + std::to_string(getpid());
    environment.Set("SUITE_MESSAGE_BOX_LOG", log);
    PutInState(400);
    TW_USERINTERFACE ui{FALSE, FALSE, nullptr};
    EXPECT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_FAILURE);
    EXPECT_EQ(ReadConditionCode(), TWCC_OPERATIONERROR);
    // A failed enable leaves the source open, not enabled.
    EXPECT_EQ(DSState.load(), 400);
    std::ifstream in(log);
    std::stringstream boxes;
    boxes << in.rdbuf();
    EXPECT_NE(boxes.str().find("Caution!"), std::string::npos)
        << "without its string file the default text: " << boxes.str();
    std::filesystem::remove(log);
}

} // namespace
