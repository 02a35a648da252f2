/*
 * Spawns a program with the caller's environment and hands its pid back at once, leaving a
 * detached thread to collect its exit status.
 */
#include "platform/ipc/ProgramStart.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

std::optional<pid_t> StartProgram(
    const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    const std::string path = program.string();
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    // Without this wait the ended child would stay a zombie.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return pid;
}
