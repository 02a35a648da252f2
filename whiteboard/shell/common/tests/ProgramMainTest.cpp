/*
 * Starts small programs through suite_program_main in a temporary world and checks what their body
 * sees. The fixture points settings, home and runtime variables into a temporary folder before a
 * test runs; Run then starts one program and copies name, string file and install folder into a
 * Seen, so the checks work on values after the program has ended. One test varies the language
 * table and LangPath.ini, the other compares the install folder before and after a Location is
 * written to the registry.
 */
#include "whiteboard/shell/common/ProgramMain.h"

#include "platform/base/ModulePath.h"
#include "platform/settings/Registry.h"
#include "platform/testing/ScopedEnvironment.h"
#include "support/strings/Langtable.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

// 1031 is 0x0407, the SUITE_LANGID the fixture sets, so the second row is the one a lookup should
// end at.
const STRING_FILE_TABLE kViewerRows[] = {
    {0, u"Language\\Viewer_en.ini"},
    {1031, u"Language\\Viewer_ger.ini"},
};

// A small program started in a world of its own: settings root, runtime folder, home with its
// documents folder, the user's language German.
class ProgramMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp and the test body is not run.
        ASSERT_TRUE(root_.isValid());
        const std::filesystem::path root = root_.path().toStdString();
        home_ = root / "home";
        std::filesystem::create_directories(home_ / "Documents" / "boardapp");
        std::filesystem::create_directories(root / "run");
        // owner_all is mode 0700, which Qt expects of XDG_RUNTIME_DIR.
        std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
        // Folders and plain words share one table as paths; "offscreen" and "0x0407" come out of
        // string() unchanged.
        const std::pair<const char*, std::filesystem::path> variables[] = {
            {"SUITE_SETTINGS_ROOT", root / "settings"},
            {"HOME", home_},
            {"XDG_CONFIG_HOME", home_ / ".config"},
            {"XDG_RUNTIME_DIR", root / "run"},
            {"QT_QPA_PLATFORM", "offscreen"},
            {"SUITE_LANGID", "0x0407"},
        };
        for (const auto& [name, value] : variables)
            environment_.Set(name, value.string());
    }

    struct Seen {
        int exitCode = 0;
        QString name;
        std::u16string stringFile;
        std::filesystem::path installFolder;
    };
    Seen Run(const ProgramSetup& setup)
    {
        // A known name set before the start: a program that chooses no string file still shows
        // this one, and nothing is carried over from an earlier Run.
        zynSetiniFileName(u"/before/start.ini");
        char program[] = "viewer";
        char* argv[] = {program, nullptr};
        Seen seen;
        // The body's 7 differs from the 0 that Seen starts with, so a matching exit code also
        // shows that the body ran.
        seen.exitCode = suite_program_main(1, argv, setup, [&](ProgramContext& context) {
            seen.name = QApplication::applicationName();
            seen.stringFile = zynGetiniFileName();
            seen.installFolder = context.installFolder;
            return 7;
        });
        return seen;
    }

    void SetLocation(const std::u16string& folder)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\boardapp\\General", 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        // The size is in bytes and includes the closing null: "/opt/suite/" has 11 characters, so
        // (11 + 1) * 2 = 24.
        ASSERT_EQ(RegSetValueExW(key, u"Location", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                      DWORD((folder.size() + 1) * 2)),
            ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // Declared first and so destroyed last: the folder is deleted after environment_ is gone.
    QTemporaryDir root_;
    std::filesystem::path home_;
    ScopedEnvironment environment_;
};

// The string file each program's set-up leads to: its own table's row for the user's language,
// the whiteboard's choice in LangPath.ini for a program that reads it, or none at all.
TEST_F(ProgramMainTest, TheStringFileComesFromTheTableOrLangPath)
{
    const LanguageTable viewer{kViewerRows};
    const std::filesystem::path chosen = home_ / "Documents" / "Sprache.ini";
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // program starts.
    std::ofstream(chosen) << "[Any]\nKey=Text\n";
    const std::u16string fromTable
        = (executablePath().parent_path() / "Language" / "Viewer_ger.ini").u16string();
    struct Case {
        const char* what;
        const LanguageTable* table;
        bool readLangPath;
        bool langPathThere;
        std::u16string stringFile;
    };
    // The first case has a LangPath.ini but does not read it, which shows that the flag decides
    // and not the file.
    const Case cases[] = {
        {"its own table", &viewer, false, true, fromTable},
        {"LangPath.ini", &viewer, true, true, chosen.u16string()},
        {"its table without LangPath.ini", &viewer, true, false, fromTable},
        {"no table: the program picks later", nullptr, false, false, u"/before/start.ini"},
    };
    for (const Case& c : cases) {
        const auto langPath = home_ / "Documents" / "boardapp" / "LangPath.ini";
        // Clears the file of the case before; remove accepts a file that is not there.
        std::filesystem::remove(langPath);
        // The line ends in CR LF while the expected path has no line end, so the reader has to
        // strip it.
        if (c.langPathThere)
            std::ofstream(langPath) << chosen.string() << "\r\n";
        const Seen seen
            = Run({.name = QStringLiteral("viewer"), .languages = c.table, .readLangPath = c.readLangPath});
        EXPECT_EQ(seen.exitCode, 7) << c.what;
        EXPECT_EQ(seen.name, QStringLiteral("viewer")) << c.what;
        EXPECT_EQ(seen.stringFile, c.stringFile) << c.what;
    }
}

// The order matters: the first Run needs a registry without Location. The value ends in a slash
// and the expected path does not; std::filesystem::path treats the two as different, so the folder
// must arrive trimmed.
TEST_F(ProgramMainTest, TheInstallFolderIsLocationElseTheProgramsOwn)
{
    EXPECT_EQ(Run({.name = QStringLiteral("viewer")}).installFolder, executablePath().parent_path());
    SetLocation(u"/opt/suite/");
    EXPECT_EQ(Run({.name = QStringLiteral("viewer")}).installFolder, std::filesystem::path("/opt/suite"));
}

} // namespace
