/*
 * Tests the cleanup from its parts up to the whole program. The first cases check the name match
 * and the file list; the next fill a temporary folder and call RemoveWorkingFiles on it directly.
 * The last group runs the built program against registry values and a data folder under the test's
 * own root, with a renamed copy of sleep posing as the whiteboard. What the program decides is
 * then read from the files left and the flags in the two keys.
 */
#include "utilities/suitecleanup/SuiteCleanup.h"

#include "platform/settings/GeneralKeys.h"
#include "platform/settings/SettingsRoot.h"
#include "platform/testing/ProgramProcess.h"
#include "utilities/testing/UtilityTestRoot.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using utilitytest::MachineValue;

// The whole name has to match: "boardapp2" and "board" are both turned down, and so is
// suitecleanup itself, which runs during its own check.
TEST(SuiteCleanup, OnlyTheWhiteboardAndTheTrayLauncherKeepTheFiles)
{
    struct Case {
        const char* name;
        bool suite;
    } cases[] = {{"boardapp", true}, {"BOARDAPP.EXE", true}, {"traylauncher", true},
        {"TrayLauncher.exe", true}, {"camviewer", false}, {"boardapp2", false}, {"board", false},
        {"suitecleanup", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsSuiteProgram(c.name), c.suite) << c.name;
}

// Compares the list in order, since RemoveWorkingFiles deletes in the order it is given.
TEST(SuiteCleanup, TheWorkingFilesInTheirOrder)
{
    const fs::path folder = "/data/Quor+";
    const std::vector<fs::path> expected = {folder / "CurConfig.ini", folder / "tempvideoex.avi",
        folder / "Template/ExportNum.txt", folder / "Template/1.txt", folder / "Template/2.txt",
        folder / "Template/3.txt", folder / "Template/4.txt", folder / "Template/5.txt"};
    EXPECT_EQ(WorkingFiles(folder), expected);
}

// Makes the parent folders as well, so callers can name a file in "Template" without preparing it.
void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// The suite's folder filled with every working file, and what a case adds.
class WorkingFolder : public testing::Test {
protected:
    void SetUp() override
    {
        for (const fs::path& file : WorkingFiles(Folder()))
            touch(file);
    }
    fs::path Folder() const { return root.Path() / "Quor+"; }

    utilitytest::TestRoot root;
};

// Once its files are gone "Template" is empty and can be removed, and then the folder above it.
TEST_F(WorkingFolder, AllGoAndTheFoldersWithThem)
{
    RemoveWorkingFiles(Folder());
    EXPECT_FALSE(fs::exists(Folder()));
    EXPECT_TRUE(fs::exists(root.Path())) << "nothing above the suite's folder";
    RemoveWorkingFiles(Folder()); // a second run finds nothing and minds nothing
}

// Something that isn't a working file keeps the folders above it in place, because rmdir fails on
// a folder that is not empty. "notes.txt" therefore holds the suite's folder but not "Template".
TEST_F(WorkingFolder, WhatTheUserKeptThereStays)
{
    struct Case {
        const char* name;
        fs::path kept; // relative to the folder
        bool templateStays;
    } cases[] = {
        {"a file of the user's in Template", "Template/mine.txt", true},
        {"a file of the user's beside it", "notes.txt", false},
        {"a folder named as a working file", "Template/1.txt/inner.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from nothing, as the one before left its kept file behind.
        fs::remove_all(Folder());
        for (const fs::path& file : WorkingFiles(Folder()))
            if (!(Folder() / c.kept).string().starts_with(file.string() + "/"))
                touch(file);
        touch(Folder() / c.kept);
        RemoveWorkingFiles(Folder());
        EXPECT_TRUE(fs::exists(Folder() / c.kept));
        EXPECT_EQ(fs::exists(Folder() / "Template"), c.templateStays);
        for (const fs::path& file : WorkingFiles(Folder()))
            EXPECT_FALSE(fs::is_regular_file(file)) << file;
    }
}

// Puts a link in the place of a working file. Its target lies outside the suite's folder, so the
// folder can still go completely while the target must remain.
TEST_F(WorkingFolder, ALinkGoesButNotWhatItPointsTo)
{
    const fs::path elsewhere = root.Path() / "elsewhere.txt";
    touch(elsewhere);
    fs::remove(Folder() / "CurConfig.ini");
    fs::create_symlink(elsewhere, Folder() / "CurConfig.ini");
    RemoveWorkingFiles(Folder());
    EXPECT_FALSE(fs::exists(Folder()));
    EXPECT_TRUE(fs::exists(elsewhere));
}

// The program from the install image, with the suite's settings and folder of the test's own.
class SuitecleanupProgram : public testing::Test {
protected:
    void SetUp() override
    {
        // The flag starts as "x", neither of the two values the program writes, so a later "0" or
        // "1" must come from the run.
        ASSERT_TRUE(utilitytest::SetMachineString(kSuiteGeneralKey, u"bIsAPRunning", u"x"));
        for (const char16_t* key : {kSuiteGeneralKey, kBoardappGeneralKey})
            ASSERT_TRUE(utilitytest::SetMachineValue(key, u"bIsBonjourIst", REG_DWORD, {1, 0, 0, 0}));
        for (const fs::path& file : WorkingFiles(SuiteDataFolder()))
            touch(file);
        ASSERT_EQ(SuiteDataFolder(), commonDocumentsFolder() / "Quor+");
        // The program is about to delete in this folder, so the test stops here unless the folder
        // lies under the test's own settings root.
        ASSERT_TRUE(fs::path(SuiteDataFolder()).string().starts_with(root.Settings().string()));
    }

    int RunCleanup()
    {
        ProgramOptions options;
        options.environment = root.Environment();
        ProgramProcess cleanup("suitecleanup", options);
        EXPECT_TRUE(cleanup.Started());
        const auto code = cleanup.WaitForExit(20000);
        EXPECT_TRUE(code.has_value());
        // The cleanup is meant to be silent, so output on standard error counts as a failure.
        EXPECT_EQ(cleanup.ErrorOutput(), "");
        return code.value_or(-1);
    }

    // A process whose program is named boardapp, in the given runtime folder (session).
    std::unique_ptr<ProgramProcess> StartBoardapp(const fs::path& runtime)
    {
        const fs::path program = root.Path() / "bin" / "boardapp";
        fs::create_directories(program.parent_path());
        // The process check goes by program name, so a copy of sleep under the name boardapp is
        // enough. It is copied once and reused by a later start in the same test.
        if (!fs::exists(program))
            fs::copy_file("/bin/sleep", program);
        ProgramOptions options;
        // The process ends by itself after 60 seconds, which is longer than the 20 that a cleanup
        // run may take.
        options.arguments = {"60"};
        options.environment
            = {{"XDG_RUNTIME_DIR", runtime.string()}, {"SUITE_SETTINGS_ROOT", root.Settings()}};
        auto process = std::make_unique<ProgramProcess>(program.string(), options);
        // Until the exec is done the process still runs the test's program.
        const fs::path exe = "/proc/" + std::to_string(process->pid()) + "/exe";
        // Looks up to 500 times, 10 ms apart, so for about 5 seconds. A link that can't be read
        // gives an empty path, which doesn't match, and the loop tries again.
        for (int i = 0; i < 500; ++i) {
            std::error_code error;
            if (fs::read_symlink(exe, error) == program)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return process;
    }

    // The stored form of a one-character string: two bytes of UTF-16, low byte first, and a
    // two-byte terminator. For u'1' that is 0x31, 0, 0, 0.
    static std::vector<BYTE> Text(char16_t c) { return {BYTE(c), 0, 0, 0}; }

    utilitytest::TestRoot root;
};

TEST_F(SuitecleanupProgram, WithNeitherProgramRunningTheFilesAndTheFlagGo)
{
    // A whiteboard of another session uses another user's folder, not this one.
    const fs::path otherSession = root.Path() / "other-run";
    fs::create_directories(otherSession);
    // Differs from the test's own session in its runtime folder, so this boardapp must not count
    // as running.
    const auto other = StartBoardapp(otherSession);

    EXPECT_EQ(RunCleanup(), 0);
    EXPECT_FALSE(fs::exists(SuiteDataFolder()));
    EXPECT_TRUE(fs::exists(commonDocumentsFolder()));
    const auto running = MachineValue(kSuiteGeneralKey, u"bIsAPRunning");
    // Stops here when the value is missing, as the lines below dereference it.
    ASSERT_TRUE(running);
    EXPECT_EQ(running->first, DWORD(REG_SZ));
    EXPECT_EQ(running->second, Text(u'0'));
    EXPECT_FALSE(MachineValue(kSuiteGeneralKey, u"bIsBonjourIst"));
    EXPECT_FALSE(MachineValue(kBoardappGeneralKey, u"bIsBonjourIst")) << "the whiteboard's own flag goes too";
}

// A whiteboard in the same session makes the check return right after setting the flag, so the
// files and both "bIsBonjourIst" values must still be there.
TEST_F(SuitecleanupProgram, WithTheWhiteboardRunningOnlyTheFlagIsWritten)
{
    const auto board = StartBoardapp(root.Runtime());
    EXPECT_EQ(RunCleanup(), 0);
    for (const fs::path& file : WorkingFiles(SuiteDataFolder()))
        EXPECT_TRUE(fs::exists(file)) << file;
    const auto running = MachineValue(kSuiteGeneralKey, u"bIsAPRunning");
    ASSERT_TRUE(running);
    EXPECT_EQ(running->second, Text(u'1'));
    EXPECT_TRUE(MachineValue(kSuiteGeneralKey, u"bIsBonjourIst"));
    EXPECT_TRUE(MachineValue(kBoardappGeneralKey, u"bIsBonjourIst"));
}

TEST_F(SuitecleanupProgram, WithoutTheSuiteKeyTheFilesStillGo)
{
    // Takes the stored machine keys away, so neither key can be opened. The file removal does not
    // depend on them and must still happen.
    fs::remove(root.Settings() / "machine.registry");
    EXPECT_EQ(RunCleanup(), 0);
    EXPECT_FALSE(fs::exists(SuiteDataFolder()));
    EXPECT_FALSE(MachineValue(kSuiteGeneralKey, u"bIsAPRunning")) << "no key is made";
}

} // namespace
