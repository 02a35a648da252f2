/*
 * Answers questions about processes by reading /proc afresh at each call, with nothing cached.
 * Processes can end between two reads, so a missing file is an ordinary result here: the listing
 * leaves such a process out, and the tree and session checks answer false.
 */
#include "platform/ipc/ProcessList.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string programNameOf(const std::filesystem::path& processFolder)
{
    std::error_code error;
    std::string exe = std::filesystem::read_symlink(processFolder / "exe", error).filename().string();
    if (!error && !exe.empty()) {
        // Linux adds this to the link's target once the executable has been unlinked, as when a
        // program is replaced while it runs.
        constexpr std::string_view deleted = " (deleted)";
        if (exe.ends_with(deleted))
            exe.resize(exe.size() - deleted.size());
        return exe;
    }
    std::ifstream comm(processFolder / "comm");
    std::string name;
    std::getline(comm, name);
    // Empty when the process has gone, which makes ListProcesses skip it.
    return name;
}

std::string_view withoutExe(std::string_view name)
{
    if (name.size() >= 4) {
        const auto tail = name.substr(name.size() - 4);
        if (tail[0] == '.' && std::tolower(tail[1]) == 'e' && std::tolower(tail[2]) == 'x'
            && std::tolower(tail[3]) == 'e')
            name.remove_suffix(4);
    }
    return name;
}

// The parent of pid from /proc/<pid>/stat, whose second field (the command in parentheses)
// may itself hold spaces and parentheses: the state and the parent follow its last ')'.
std::optional<pid_t> parentProcessOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    const auto close = line.rfind(')');
    // Makes sure there is at least one character where the parent should begin. In "7 (a) b) S 42
    // ..." the last ')' is followed by a space, the state and a space, so the number starts four
    // characters on.
    if (close == std::string::npos || close + 4 >= line.size())
        return std::nullopt;
    const char* first = line.data() + close + 4; // ") S " then the parent
    pid_t parent = 0;
    const auto [end, error] = std::from_chars(first, line.data() + line.size(), parent);
    if (error != std::errc())
        return std::nullopt;
    return parent;
}

} // namespace

// Climbs from pid to parent after parent until it meets the ancestor. A process that ends during
// the climb breaks the chain, and the answer is false.
bool IsInProcessTreeOf(pid_t pid, pid_t ancestor)
{
    if (ancestor <= 0)
        return false;
    // The chain ends at the first process (1) or 0; the bound only guards a /proc that lies.
    for (int depth = 0; pid > 1 && depth < 4096; ++depth) {
        if (pid == ancestor)
            return true;
        const auto parent = parentProcessOf(pid);
        if (!parent)
            return false;
        pid = *parent;
    }
    // The loop stops at 1 without comparing it, so an ancestor of 1 is recognised here.
    return pid == ancestor;
}

std::optional<std::vector<ProcessEntry>> ListProcesses()
{
    std::error_code error;
    std::filesystem::directory_iterator proc("/proc", error);
    if (error)
        return std::nullopt;
    std::vector<ProcessEntry> processes;
    for (const auto& entry : proc) {
        const std::string name = entry.path().filename().string();
        pid_t pid = 0;
        const auto [end, parseError] = std::from_chars(name.data(), name.data() + name.size(), pid);
        // The whole name must be a positive number; this leaves out entries such as "self" and
        // "meminfo".
        if (parseError != std::errc() || end != name.data() + name.size() || pid <= 0)
            continue;
        auto program = programNameOf(entry.path());
        if (!program.empty())
            processes.push_back({pid, std::move(program)});
    }
    return processes;
}

bool IsProgramNamed(std::string_view programName, std::string_view wanted)
{
    programName = withoutExe(programName);
    wanted = withoutExe(wanted);
    // Compared after both endings are off, so "boardapp" and "BoardApp.exe" both have 8
    // characters.
    if (programName.size() != wanted.size())
        return false;
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (std::tolower((unsigned char)programName[i]) != std::tolower((unsigned char)wanted[i]))
            return false;
    }
    return true;
}

bool IsInThisSession(pid_t pid)
{
    // Our own environment file shows how we started, not what we may have set since.
    if (pid == getpid())
        return true;
    const std::string folder = "/proc/" + std::to_string(pid);
    struct stat info { };
    // The folder's owner stands for the process's user; a process that has ended fails the stat.
    if (stat(folder.c_str(), &info) != 0 || info.st_uid != getuid())
        return false;
    std::ifstream file(folder + "/environ", std::ios::binary);
    if (!file)
        return false;
    const std::string environment{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    constexpr std::string_view name = "XDG_RUNTIME_DIR=";
    // A view into the environment string above, which must therefore stay alive until the
    // comparison. If the variable occurs twice, the last one counts.
    std::optional<std::string_view> theirs;
    for (size_t start = 0; start < environment.size();) {
        size_t end = environment.find('\0', start);
        // Entries are separated by null bytes, but the last may lack one; it then runs to the end
        // of the data.
        if (end == std::string::npos)
            end = environment.size();
        const std::string_view entry(environment.data() + start, end - start);
        if (entry.starts_with(name))
            theirs = entry.substr(name.size());
        start = end + 1;
    }
    const char* ours = std::getenv("XDG_RUNTIME_DIR");
    // An empty variable counts as an unset one, on either side.
    if (!ours || !*ours)
        return !theirs || theirs->empty();
    return theirs && *theirs == ours;
}
