#pragma once
// How a program of the suite reaches the suite's other programs, the desktop's own tools, help
// pages and web addresses: programs start from the install folder with an argument list (never
// a command string), documents and links open through the desktop's handler. A start of a
// program that is not in the install folder says so on standard error, under the name of the
// program that asked. Tests put a recording launcher in its place.

#include <QString>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

// The desktop's tools that stand in for the system's on-screen keyboard and calculator.
enum class DesktopProgram { OnScreenKeyboard, Calculator };

// Names tried on the search path, in this order.
inline constexpr std::initializer_list<const char*> kKeyboardPrograms
    = {"onboard", "florence", "matchbox-keyboard", "xvkbd"};
inline constexpr std::initializer_list<const char*> kCalculatorPrograms
    = {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"};

class CompanionLauncher {
public:
    // caller: the program's name on its standard-error lines.
    explicit CompanionLauncher(std::string caller = "boardapp")
        : m_caller(std::move(caller))
    {
    }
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
    // The first installed tool of the kind; false, and said on standard error, when the desktop
    // has none.
    virtual bool StartDesktopProgram(DesktopProgram program);

    const std::string& Caller() const { return m_caller; }

private:
    std::string m_caller;
};
