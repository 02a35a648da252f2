#pragma once
// An X server of the test's own (Xvfb), stopped when the object goes. The server picks a free
// display itself and names it through a pipe: a number chosen here could be taken by a test
// running beside this one before its server starts.

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class VirtualScreen {
public:
    // width x height at 24 bits; waits up to timeoutMs for the server to name its display.
    VirtualScreen(int width, int height, int timeoutMs = 10000);
    // Screens side by side, joined into one desktop (Xinerama) when there are several.
    explicit VirtualScreen(const std::vector<std::pair<int, int>>& screens, int timeoutMs = 10000);
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    static constexpr const char* kXvfb = "/usr/bin/Xvfb";
    static bool Available();
    // ":<n>", or empty when no server could be started.
    const std::string& Display() const { return display_; }

    // Names window (an X window id, 0 for none) the active one in the root's
    // _NET_ACTIVE_WINDOW, as a window manager would; the server has taken it on return.
    bool SetActiveWindow(uint32_t window) const;

private:
    void Start(const std::vector<std::pair<int, int>>& screens, int timeoutMs);

    pid_t pid_ = -1;
    std::string display_;
};
