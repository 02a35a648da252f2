#pragma once
// The desktop tools the end-to-end tests drive a program's windows with: a shell command's
// output, xdotool on the display the environment names, and the values of its shell output.

#include <string>

// A shell command's standard output.
std::string commandOutput(const std::string& command);
// xdotool's output, on the display the environment names.
std::string xdotool(const std::string& arguments);
// The number after "name=" in a line of shell assignments, or -1.
int shellValue(const std::string& text, const std::string& name);
