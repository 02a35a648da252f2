/*
 * Runs shell commands, above all xdotool, and turns their text output into values a test can use.
 * visibleWindowNamed shows the whole path: waitUntil repeats a search through xdotool until it
 * prints a window id, then a second call fetches the geometry and shellValue picks the numbers
 * out. Failures come back as empty text, -1 or nothing rather than as exceptions.
 */
#include "platform/testing/ScreenInput.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

std::string commandOutput(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    return text;
}

std::string xdotool(const std::string& arguments)
{
    return xdotoolOn("", arguments);
}

std::string xdotoolOn(const std::string& display, const std::string& arguments, int timeoutSeconds)
{
    char errors[] = "/tmp/xdotool-errors-XXXXXX";
    const int errorsFd = ::mkstemp(errors);
    if (errorsFd < 0)
        return {};
    ::close(errorsFd);
    // A search with --sync waits for ever for a window that never comes (a program that died):
    // the case fails with an empty answer instead of holding the run.
    const std::string command = (display.empty() ? "" : "DISPLAY=" + display + " ") + "timeout "
        + std::to_string(timeoutSeconds) + " xdotool " + arguments + " 2>" + errors;
    std::string text;
    for (int attempt = 0; attempt < 10; ++attempt) {
        text.clear();
        // Stays -1 when popen fails. The error file is then empty on a first attempt, so the loop
        // ends with an empty answer.
        int status = -1;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[512];
            while (fgets(buffer, sizeof buffer, pipe))
                text += buffer;
            status = pclose(pipe);
        }
        // The shell truncates the file at each run, so this is what the latest attempt alone
        // reported.
        std::ifstream read(errors);
        const std::string said((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
        // A search asks every window of the screen about itself; one that goes meanwhile ends
        // xdotool with X's BadWindow before it did anything.
        if (status == 0 || !text.empty() || said.find("BadWindow") == std::string::npos)
            break;
    }
    ::unlink(errors);
    return text;
}

int shellValue(const std::string& text, const std::string& name)
{
    const auto at = text.find(name + "=");
    // In "X=10\nY=20" the name "Y" is found at 5; 5 + 1 + 1 = 7 is where "20" starts, and atoi
    // stops at the first character that is no digit.
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + name.size() + 1);
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Asked before the clock is read, so even a timeout of 0 gives the condition one chance.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::optional<ScreenWindow> visibleWindowNamed(const std::string& title, int timeoutMs)
{
    ScreenWindow window;
    waitUntil(
        [&] {
            // xdotool takes the name as a regular expression, so ^ and $ keep out longer titles
            // that merely contain this one. The title stands in single quotes for the shell and
            // must hold none itself.
            window.id = xdotool("search --onlyvisible --limit 1 --name '^" + title + "$'");
            // The id goes into the middle of the next command line, where a line end would cut the
            // command in two.
            while (!window.id.empty() && window.id.back() == '\n')
                window.id.pop_back();
            return !window.id.empty();
        },
        timeoutMs);
    if (window.id.empty())
        return std::nullopt;
    // If the window goes between the two calls, the text is empty and all four values become -1.
    const std::string shell = xdotool("getwindowgeometry --shell " + window.id);
    window.x = shellValue(shell, "X");
    window.y = shellValue(shell, "Y");
    window.width = shellValue(shell, "WIDTH");
    window.height = shellValue(shell, "HEIGHT");
    return window;
}
