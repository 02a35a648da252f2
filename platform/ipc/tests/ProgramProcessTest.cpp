/*
 * Runs the peer program end to end through ProgramProcess and checks what comes back from it. The
 * arguments and environment passed in reappear in its exit code and its two output streams, so one
 * run covers both directions. A second test checks that every later call fails cleanly when the
 * program never started.
 */
#include "platform/testing/ProgramProcess.h"

#include "platform/testing/RuntimeDirFixture.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

constexpr int kProgramTimeoutMs = 10000;

using ProgramProcessTest = RuntimeDirFixture;

// The harness every end-to-end test starts its program with: arguments and environment in,
// its window found and spoken to, its output read, and its exit code once stopped.
TEST_F(ProgramProcessTest, StartsAProgramSpeaksToItsWindowAndReadsItsEnd)
{
    // Set in the test's own environment before the program starts, so the "hello peer" expected
    // below shows that the value in options wins over an inherited one.
    setenv("PEER_GREETING", "from the test", 1);
    setenv("PEER_DROPPED", "x", 1);
    ProgramOptions options;
    options.arguments = {"program", "7", "first argument", "second"};
    options.environment = {{"PEER_GREETING", "hello peer"}};
    options.removed = {"PEER_DROPPED"};
    ProgramProcess program(IPC_PEER_PATH, options);
    unsetenv("PEER_GREETING");
    unsetenv("PEER_DROPPED");
    ASSERT_TRUE(program.Started());
    EXPECT_FALSE(program.WaitForWindow(u"CMenuDialog", u"other", 200));
    const auto window = program.WaitForWindow(u"CMenuDialog", u"boardapp", kProgramTimeoutMs);
    ASSERT_TRUE(window) << program.ErrorOutput();
    EXPECT_EQ(window->pid, program.pid());
    // The expected answer is one more than the 41 sent, so a mere echo would fail.
    EXPECT_EQ(program.SendCopyData(*window, 41, std::string_view("lesson.kbx")), 42);
    EXPECT_EQ(program.Terminate(kProgramTimeoutMs), 7);
    EXPECT_EQ(program.Output(), "first argument\nsecond\npayload lesson.kbx\n");
    EXPECT_EQ(program.ErrorOutput(), "hello peer\n");
    EXPECT_FALSE(program.WaitForWindow(std::nullopt, std::nullopt, 0)) << "it ended";
}

TEST_F(ProgramProcessTest, AProgramNotInTheImageDoesNotStart)
{
    ProgramProcess missing("nosuch-program");
    EXPECT_FALSE(missing.Started());
    EXPECT_FALSE(missing.WaitForExit(0));
    EXPECT_FALSE(missing.WaitForWindow(std::nullopt, std::nullopt, 0));
}

} // namespace
