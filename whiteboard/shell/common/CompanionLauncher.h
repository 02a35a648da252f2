#pragma once
// How the whiteboard reaches the suite's other programs, its help pages and web addresses:
// programs start from the install folder with an argument list (never a command string),
// documents and links open through the desktop's handler. A start of a program that is not in
// the install folder says so on standard error. Tests put a
// recording launcher in its place.

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

class CompanionLauncher {
public:
    virtual ~CompanionLauncher() = default;

    // False when the program is not there or could not be started; the whiteboard never waits.
    virtual bool StartProgram(
        const std::filesystem::path& program, const std::vector<std::string>& arguments);
    // An existing local document (a help page).
    virtual bool OpenFile(const std::filesystem::path& file);
    // An http or https address; anything else is refused.
    virtual bool OpenLink(const QString& address);
    // Brings up another program's top-level window found by its title; false when there is none.
    virtual bool ShowWindowTitled(const QString& title);
};
