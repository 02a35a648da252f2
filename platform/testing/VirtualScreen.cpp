#include "platform/testing/VirtualScreen.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

bool VirtualScreen::Available()
{
    return std::filesystem::exists(kXvfb);
}

VirtualScreen::VirtualScreen(int width, int height, int timeoutMs)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    const std::string writeEnd = std::to_string(ends[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> arguments{
        kXvfb, "-displayfd", writeEnd, "-screen", "0", screen, "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Only the server keeps the write end open.
    fcntl(ends[1], F_SETFD, 0);
    if (posix_spawn(&pid_, kXvfb, nullptr, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    close(ends[1]);
    std::string number;
    pollfd ready{ends[0], POLLIN, 0};
    char c = 0;
    while (pid_ > 0 && poll(&ready, 1, timeoutMs) == 1 && read(ends[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ends[0]);
    if (!number.empty())
        display_ = ":" + number;
}

VirtualScreen::~VirtualScreen()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}
