#pragma once
// A program of the image on a virtual screen of the test's own, driven with the mouse through
// xdotool: its window found by title, clicks at points of its client area.

#include "platform/testing/ProgramProcess.h"
#include "platform/testing/ScreenInput.h"
#include "platform/testing/VirtualScreen.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace utilitytest {

class ScreenDriver {
public:
    static bool Available()
    {
        return std::system("command -v xdotool >/dev/null") == 0 && VirtualScreen::Available();
    }

    ScreenDriver()
        : screen_(800, 600, 20000)
    {
    }

    const std::string& Display() const { return screen_.Display(); }

    // What the program needs to show its windows here, beside the test's own settings: the
    // display, and the leaks of the system's X11 libraries left out of the leak check.
    void AddEnvironment(ProgramOptions& options) const
    {
        const char* source = std::getenv("SUITE_SOURCE_DIR");
        const std::string suppressions
            = std::string(source ? source : ".") + "/utilities/testing/lsan-xcb.supp";
        options.environment.insert(options.environment.end(),
            {{"DISPLAY", Display()}, {"QT_QPA_PLATFORM", "xcb"},
                {"LSAN_OPTIONS", "suppressions=" + suppressions}});
    }

    // The top-left corner of the shown window with that exact title.
    std::optional<POINT> WaitForWindow(const std::string& title) const
    {
        for (int i = 0; i < 400; ++i) {
            const std::string ids = Xdotool("search --onlyvisible --name '^" + title + "$'");
            if (!ids.empty()) {
                const std::string geometry
                    = Xdotool("getwindowgeometry --shell " + ids.substr(0, ids.find('\n')));
                return POINT{shellValue(geometry, "X"), shellValue(geometry, "Y")};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

    void Click(POINT at) const
    {
        Xdotool("mousemove --sync " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    }

    std::string Xdotool(const std::string& arguments) const { return xdotoolOn(Display(), arguments); }

private:
    VirtualScreen screen_;
};

// The centre of a control of a dialog whose client area starts at origin.
inline POINT ControlCentre(POINT origin, const RECT& control)
{
    return {origin.x + (control.left + control.right) / 2, origin.y + (control.top + control.bottom) / 2};
}

} // namespace utilitytest
