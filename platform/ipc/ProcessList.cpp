#include "platform/ipc/ProcessList.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>

namespace {

std::string programNameOf(const std::filesystem::path& processFolder)
{
    std::error_code error;
    std::string exe = std::filesystem::read_symlink(processFolder / "exe", error).filename().string();
    if (!error && !exe.empty()) {
        constexpr std::string_view deleted = " (deleted)";
        if (exe.ends_with(deleted))
            exe.resize(exe.size() - deleted.size());
        return exe;
    }
    std::ifstream comm(processFolder / "comm");
    std::string name;
    std::getline(comm, name);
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

} // namespace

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
    if (programName.size() != wanted.size())
        return false;
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (std::tolower((unsigned char)programName[i]) != std::tolower((unsigned char)wanted[i]))
            return false;
    }
    return true;
}
