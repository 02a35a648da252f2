/*
 * Checks that an atomic save survives being killed at any moment and copes with the longest file
 * name. Each test works in a folder of its own, made in SetUp and removed in TearDown. The tests
 * judge a save by two things: the file's bytes, and the names in the folder, where a second name
 * betrays a temporary left behind.
 */
#include "platform/base/AtomicFile.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep parallel runs apart; clearing the folder first drops what
        // a crashed run with the same id left.
        folder = fs::temp_directory_path()
            / ("atomic-file-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string contents(const fs::path& path) const
    {
        // A missing file reads as an empty string, which fails the comparisons below rather than
        // throwing.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder))
            out.push_back(entry.path().filename().string());
        return out;
    }

    fs::path folder;
};

TEST_F(AtomicFileTest, KilledSavesLeaveTheOldOrTheNewFileAndNoTemporaryAfterTheNext)
{
    const auto path = folder / "lesson.kbx";
    // Both contents have the same length, so a mixture of them shows only in the bytes; at 1 MiB a
    // save lasts long enough to be hit.
    const std::string older(1 << 20, 'o'), newer(1 << 20, 'n');
    ASSERT_TRUE(writeFileAtomically(path, older));
    std::mt19937 random(21);
    int caughtHalfway = 0;
    for (int round = 0; round < 16; ++round) {
        // The child saves without end, starting with the newer content, until it is killed.
        // SIGKILL cannot be caught, so no cleanup code runs in it.
        pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            for (unsigned i = 0;; ++i)
                writeFileAtomically(path, i % 2 ? older : newer);
        }
        ::usleep(useconds_t(random() % 40000));
        ::kill(child, SIGKILL);
        // Only once the child is reaped can it no longer change the folder that is looked at next.
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        caughtHalfway += names().size() > 1;

        const std::string left = contents(path);
        EXPECT_TRUE(left == older || left == newer) << "round " << round << ": " << left.size() << " bytes";
        ASSERT_TRUE(writeFileAtomically(path, older));
        EXPECT_EQ(names(), std::vector<std::string>{"lesson.kbx"}) << "round " << round;
    }
    EXPECT_GT(caughtHalfway, 0) << "no kill landed inside a save; the test proved nothing";
}

TEST_F(AtomicFileTest, FileWithTheLongestNameSaves)
{
    // The temporary's name must fit the folder's name limit as well.
    const auto path = folder / std::string(255, 'n');
    ASSERT_TRUE(writeFileAtomically(path, "first"));
    // The second save has to replace an existing file, not just create one.
    ASSERT_TRUE(writeFileAtomically(path, "second"));
    EXPECT_EQ(contents(path), "second");
    EXPECT_EQ(names().size(), 1u);
}

} // namespace
