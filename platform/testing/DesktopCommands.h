#pragma once
// For the end-to-end tests that look at a virtual screen: shell tools run on the display the
// environment names (xdotool, import), and their output read back.

#include <string>

// A shell command's standard output.
std::string commandOutput(const std::string& command);
// xdotool's output, on the display the environment names.
std::string xdotool(const std::string& arguments);
// The number after "name=" in a line of shell assignments, or -1.
int shellValue(const std::string& text, const std::string& name);
