#pragma once
// How the pen tools' end-to-end tests start a program of the image on their own X screen, give
// it a simulated receiver, and end it as the other programs do (WM_CLOSE).

#include "platform/ipc/WindowLookup.h"
#include "platform/testing/ProgramProcess.h"
#include "platform/ui/WindowMessages.h"

#include <filesystem>
#include <string>

// suppressions: the leak suppressions of the libraries Qt's X11 platform loads.
inline ProgramOptions OnScreen(const std::string& display, const std::string& suppressions)
{
    ProgramOptions options;
    options.environment = {
        {"DISPLAY", display}, {"QT_QPA_PLATFORM", "xcb"}, {"LSAN_OPTIONS", "suppressions=" + suppressions}};
    return options;
}

// A simulated receiver of the model ("1" or "2") that plays script once opened and logs the
// commands it is sent.
inline ProgramOptions WithSimulatedReceiver(ProgramOptions options, const std::string& model,
    const std::filesystem::path& script, const std::filesystem::path& log)
{
    options.environment.insert(options.environment.end(),
        {{"SUITE_SIMULATED_RECEIVER", "1"}, {"SUITE_SIMULATED_RECEIVER_MODEL", model},
            {"SUITE_SIMULATED_RECEIVER_SCRIPT", script.string()},
            {"SUITE_SIMULATED_RECEIVER_LOG", log.string()}});
    return options;
}

// Sends WM_CLOSE to the program's window with that title, when it still has one.
inline void CloseWindowOf(ProgramProcess& program, std::u16string_view title)
{
    IpcMessage close;
    close.message = WM_CLOSE;
    if (const auto window = program.WaitForWindow(std::nullopt, title, 0))
        SendWindowMessage(*window, close, 5000);
}
