#pragma once
// Starting another program of the suite with an argument list (never a command line that a
// shell would split), as CreateProcess and WinExec start one. The child is reaped when it
// ends, so it leaves nothing behind.

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// The child's process id, or nothing when it could not be started.
std::optional<pid_t> StartProgram(
    const std::filesystem::path& program, const std::vector<std::string>& arguments);
