#pragma once
// Test helpers: work run in a second process, how many bytes this process has read so far
// (the kernel's count, so every read of every file counts), and a file's modification time
// moved an hour back, so that a cache no longer takes the file for one still being written.

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// Starts work in a child process, which exits with whether work returned true.
template <typename Work> pid_t startChild(Work work)
{
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(work() ? 0 : 1);
    return child;
}

// Waits for the child; true when its work returned true.
inline bool childSucceeded(pid_t child)
{
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
        && WEXITSTATUS(status) == 0;
}

inline uint64_t bytesReadByProcess()
{
    std::ifstream io("/proc/self/io");
    std::string name;
    uint64_t value = 0;
    while (io >> name >> value)
        if (name == "rchar:")
            return value;
    return 0;
}

inline void settleFile(const std::filesystem::path& path)
{
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}
