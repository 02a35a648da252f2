#include "platform/testing/VirtualScreen.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

bool VirtualScreen::Available()
{
    return std::filesystem::exists(kXvfb);
}

bool VirtualScreen::SetActiveWindow(uint32_t window) const
{
    xcb_connection_t* connection = xcb_connect(display_.c_str(), nullptr);
    bool set = !xcb_connection_has_error(connection);
    if (set) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const char name[] = "_NET_ACTIVE_WINDOW";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(sizeof name - 1), name), nullptr);
        set = atom != nullptr;
        if (set) {
            const xcb_window_t value = window;
            set = !xcb_request_check(connection,
                xcb_change_property_checked(
                    connection, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_WINDOW, 32, 1, &value));
        }
        std::free(atom);
    }
    xcb_disconnect(connection);
    return set;
}

VirtualScreen::VirtualScreen(int width, int height, int timeoutMs)
{
    Start({{width, height}}, timeoutMs);
}

VirtualScreen::VirtualScreen(const std::vector<std::pair<int, int>>& screens, int timeoutMs)
{
    Start(screens, timeoutMs);
}

void VirtualScreen::Start(const std::vector<std::pair<int, int>>& screens, int timeoutMs)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    const std::string writeEnd = std::to_string(ends[1]);
    std::vector<std::string> arguments{kXvfb, "-displayfd", writeEnd};
    for (size_t i = 0; i < screens.size(); ++i) {
        arguments.insert(arguments.end(),
            {"-screen", std::to_string(i),
                std::to_string(screens[i].first) + "x" + std::to_string(screens[i].second) + "x24"});
    }
    if (screens.size() > 1)
        arguments.push_back("+xinerama");
    // Without -noreset the server resets each time its last client leaves, and a client that
    // connects during the reset (the next xdotool, a program just started) is turned away.
    arguments.insert(arguments.end(), {"-noreset", "-nolisten", "tcp"});
    // The server ends with the test that started it, even when the test dies: a server left
    // behind would keep the test runner's output pipe open and the runner waiting.
    constexpr const char* kSetpriv = "/usr/bin/setpriv";
    const bool guarded = access(kSetpriv, X_OK) == 0;
    if (guarded)
        arguments.insert(arguments.begin(), {kSetpriv, "--pdeathsig", "KILL", "--"});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Only the server keeps the write end open; its own output (its listener notes) goes nowhere.
    fcntl(ends[1], F_SETFD, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, guarded ? kSetpriv : kXvfb, &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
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
