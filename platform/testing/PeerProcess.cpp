/*
 * Starts a child with one pipe into its standard input and one out of its standard output, and
 * hands what it writes to the test line by line. Both readers draw on pending_, where bytes read
 * past a line end wait, so lines keep their order whichever reader is called. Say is the child's
 * half: it puts a prefix on its line, and ReadSaid drops lines without that prefix.
 */
#include "platform/testing/PeerProcess.h"

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

PeerProcess::PeerProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    int toChild[2];
    int fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
        return;
    // The child's ends are closed here once it has its copies.
    const UniqueFd childInput(toChild[0]);
    const UniqueFd childOutput(fromChild[1]);
    input_.reset(toChild[1]);
    output_.reset(fromChild[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 lose the close-on-exec flag, so the child keeps just these two ends.
    // If it also inherited the write end of its own input, it would never see that input end.
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

PeerProcess::~PeerProcess()
{
    // Both pipes close before the wait: a child that reads until its input ends would otherwise
    // never exit, and waitpid would block for good.
    input_.reset();
    output_.reset();
    if (pid_ > 0)
        waitpid(pid_, nullptr, 0);
}

std::string PeerProcess::ReadLine()
{
    for (;;) {
        const auto end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        char buffer[256];
        const ssize_t got = read(output_.get(), buffer, sizeof buffer);
        if (got <= 0)
            return {};
        pending_.append(buffer, size_t(got));
    }
}

namespace {
constexpr std::string_view kSaidPrefix = "peer: ";
}

std::string PeerProcess::ReadSaid()
{
    // A peer that ended gives empty lines.
    for (int n = 0; n < 1000; ++n) {
        const std::string line = ReadLine();
        if (line.starts_with(kSaidPrefix))
            return line.substr(kSaidPrefix.size());
    }
    return {};
}

void PeerProcess::Say(const std::string& line)
{
    std::printf("%.*s%s\n", int(kSaidPrefix.size()), kSaidPrefix.data(), line.c_str());
    // Standard output into a pipe is fully buffered, so without the flush the line could sit in
    // the child while the parent waits for it.
    std::fflush(stdout);
}
