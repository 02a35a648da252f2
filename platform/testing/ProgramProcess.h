#pragma once
// A program of the install image started by a test, as a user starts it: with arguments and
// the test's environment plus the test's own settings (simulated devices, the settings root,
// the Documents folder, a receiver script, answer files). The test waits for one of its
// windows, sends it copy data, reads what it wrote to standard output and error, and stops it.

#include "platform/ipc/WindowLookup.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

struct ProgramOptions {
    std::vector<std::string> arguments;
    // Set in the program's environment over the test's own.
    std::vector<std::pair<std::string, std::string>> environment;
    // Taken out of the program's environment.
    std::vector<std::string> removed;
    // The program's current folder; empty: the test's.
    std::filesystem::path workingFolder;
    // Standard error is appended to this file; empty: a file of the process's own.
    std::filesystem::path errorLog;
};

class ProgramProcess {
public:
    // program: a file name in the image folder ("boardapp"), or a path.
    ProgramProcess(const std::string& program, ProgramOptions options = {});
    // Ends a program still running (SIGKILL) and reaps it.
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // The test tree's install image.
    static std::filesystem::path ImageFolder();

    // The program file could be started.
    bool Started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // A window of this program (not of another) with that class and title (nothing = any),
    // once it listens; nothing when none came within timeoutMs or the program ended first.
    std::optional<WindowAddress> WaitForWindow(std::optional<std::u16string_view> className,
        std::optional<std::u16string_view> title, int timeoutMs);
    // WM_COPYDATA to a window (of this program or any); nothing when it is gone or silent.
    std::optional<LRESULT> SendCopyData(
        const WindowAddress& window, uint64_t code, std::span<const BYTE> payload, DWORD timeoutMs = 5000);
    std::optional<LRESULT> SendCopyData(
        const WindowAddress& window, uint64_t code, std::string_view text, DWORD timeoutMs = 5000);

    // What the program wrote so far.
    std::string Output() const;
    std::string ErrorOutput() const;

    // The exit code once the program ended within timeoutMs (128 + the signal when a signal
    // ended it); nothing if it still runs.
    std::optional<int> WaitForExit(int timeoutMs);
    // Asks the program to end as a session does (SIGTERM) and waits for its exit code.
    std::optional<int> Terminate(int timeoutMs);

private:
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
    // Holds the output files unless the test named its own.
    std::filesystem::path folder_;
    std::filesystem::path outputLog_;
    std::filesystem::path errorLog_;
};
