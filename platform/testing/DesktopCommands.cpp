/*
 * Runs shell commands with their error output discarded and reads numbers out of the text; a
 * command that cannot start gives empty text.
 */
#include "platform/testing/DesktopCommands.h"

#include <cstdio>
#include <cstdlib>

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
    return commandOutput("xdotool " + arguments);
}

int shellValue(const std::string& text, const std::string& name)
{
    const auto at = text.find(name + "=");
    // In "X=12 Y=7" the name "Y" leads to the character after its "=", so atoi yields 7.
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + name.size() + 1);
}
