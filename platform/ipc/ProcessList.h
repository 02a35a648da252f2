#pragma once
// The running processes and their program names, as a Toolhelp snapshot lists them.

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

struct ProcessEntry {
    pid_t pid = 0;
    // The executable's file name ("boardapp"); the kernel's short name of the process
    // when the executable cannot be read (another user's process).
    std::string programName;
};

// Every process /proc shows; nothing when /proc cannot be read (a failed snapshot).
std::optional<std::vector<ProcessEntry>> ListProcesses();

// A program name equals the name a check asks for, without regard to case and with the
// Windows ".exe" ending optional on either side: "boardapp" matches "BoardApp.exe".
bool IsProgramNamed(std::string_view programName, std::string_view wanted);

// The process belongs to this user and meets the suite in the same runtime folder as we do
// (the same XDG_RUNTIME_DIR, or both without one): the suite's own idea of one session, in
// which a single-instance program runs once. Another user's process never does.
bool IsInThisSession(pid_t pid);

// pid is ancestor itself or one of its descendants (a child, a child's child, ...).
bool IsInProcessTreeOf(pid_t pid, pid_t ancestor);
