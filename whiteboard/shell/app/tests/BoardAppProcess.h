#pragma once
// The real whiteboard program from the install image, started by a test with argument lists
// in the test's own environment; its standard error goes to a file the test reads.

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class BoardAppProcess {
public:
    BoardAppProcess(const std::vector<std::string>& arguments, const std::filesystem::path& errorLog,
        const std::filesystem::path& workingFolder = {});
    // Ends a program still running (SIGKILL) and reaps it.
    ~BoardAppProcess();
    BoardAppProcess(const BoardAppProcess&) = delete;
    BoardAppProcess& operator=(const BoardAppProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The exit code once the program ended within timeoutMs; nothing if it still runs.
    std::optional<int> WaitForExit(int timeoutMs);
    // Asks the program to end as a session does (SIGTERM) and waits for its exit code.
    std::optional<int> Terminate(int timeoutMs);
    std::string ErrorOutput() const;

private:
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
    std::filesystem::path errorLog_;
};

// A file's bytes, or "<missing>".
std::string fileText(const std::filesystem::path& path);
// A shell command's standard output.
std::string commandOutput(const std::string& command);
// xdotool's output, on the display the environment names.
std::string xdotool(const std::string& arguments);
// The number after "name=" in a line of shell assignments, or -1.
int shellValue(const std::string& text, const std::string& name);
