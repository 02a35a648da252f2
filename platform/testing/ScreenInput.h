#pragma once
// Driving a test's own X screen as a user does: xdotool moves the pointer, clicks and types,
// and reports where windows lie.

#include <functional>
#include <optional>
#include <string>

// A shell command's standard output.
std::string commandOutput(const std::string& command);
// xdotool's output, on the display the environment names.
std::string xdotool(const std::string& arguments);
// xdotool's output on display (the environment's when empty), ended after timeoutSeconds. A
// search that failed because a window went while it looked is run again.
std::string xdotoolOn(const std::string& display, const std::string& arguments, int timeoutSeconds = 90);
// The number after "name=" in a line of shell assignments, or -1.
int shellValue(const std::string& text, const std::string& name);

// Asks condition every 50 ms until it holds (true) or timeoutMs has passed (false).
bool waitUntil(const std::function<bool()>& condition, int timeoutMs);

// A window on the screen and where it lies.
struct ScreenWindow {
    std::string id;
    int x = -1, y = -1, width = 0, height = 0;
};
// The first visible window titled exactly title, waited for up to timeoutMs; nothing after.
std::optional<ScreenWindow> visibleWindowNamed(const std::string& title, int timeoutMs = 20000);
