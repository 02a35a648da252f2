#pragma once
// Driving a test's own X screen as a user does: xdotool moves the pointer, clicks and types,
// and reports where windows lie.

#include <string>

// A shell command's standard output.
std::string commandOutput(const std::string& command);
// xdotool's output, on the display the environment names.
std::string xdotool(const std::string& arguments);
// The number after "name=" in a line of shell assignments, or -1.
int shellValue(const std::string& text, const std::string& name);
