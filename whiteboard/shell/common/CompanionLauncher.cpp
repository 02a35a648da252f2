/*
 * Carries out requests to start programs, open files and links, and raise windows by passing them
 * to the platform layer, reporting the result as a bool. Only a program file or desktop tool that
 * cannot be found is also reported on standard error.
 */
#include "whiteboard/shell/common/CompanionLauncher.h"

#include "platform/ipc/ProgramStart.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/shell/LinkOpener.h"
#include "platform/shell/ProgramStarter.h"
#include "platform/ui/WindowMessages.h"

#include <cstdio>

bool CompanionLauncher::StartProgram(
    const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    std::error_code error;
    // With the error code passed in, a missing folder or denied access gives false here instead of
    // throwing.
    if (!std::filesystem::is_regular_file(program, error)) {
        std::fprintf(
            stderr, "%s: %s is not in the install folder\n", m_caller.c_str(), program.filename().c_str());
        return false;
    }
    // The leading colons matter: the member of the same name hides the free function.
    return ::StartProgram(program, arguments).has_value();
}

bool CompanionLauncher::OpenFile(const std::filesystem::path& file)
{
    return shell::OpenLocalFile(QString::fromStdU16String(file.u16string()));
}

bool CompanionLauncher::OpenLink(const QString& address)
{
    return shell::OpenLink(address);
}

bool CompanionLauncher::ShowWindowTitled(const QString& title)
{
    // True means the message was posted, not that the window has already come up.
    const auto window = FindWindowEndpoint(std::nullopt, title.toStdU16String());
    return window && PostWindowMessage(*window, WM_SHOWWINDOW, TRUE, 0);
}

bool CompanionLauncher::StartDesktopProgram(DesktopProgram kind)
{
    const bool keyboard = kind == DesktopProgram::OnScreenKeyboard;
    const std::filesystem::path program = shell::FindProgramOnPath(
        keyboard ? kKeyboardPrograms : kCalculatorPrograms, shell::ProcessSearchPath());
    if (program.empty()) {
        std::fprintf(stderr, "%s: no %s is installed\n", m_caller.c_str(),
            keyboard ? "on-screen keyboard" : "calculator");
        return false;
    }
    return shell::StartDetached(program);
}
