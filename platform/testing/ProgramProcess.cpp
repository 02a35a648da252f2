/*
 * Starts a program with its output going to files, finds its windows through the endpoint files in
 * the runtime folder, and collects its exit code. The constructor returns early when a step fails,
 * which leaves pid_ at -1, and the other methods take that as nothing started. WaitForExit is
 * where a program's end is noticed and stored in exitCode_; WaitForWindow and Terminate go through
 * it, and the destructor looks at exitCode_ to decide whether there is still a process to kill.
 */
#include "platform/testing/ProgramProcess.h"

#include "platform/ipc/EndpointName.h"
#include "platform/ipc/RuntimeFolder.h"
#include "platform/ipc/UnixSocket.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

std::string wholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The test's environment with the options' changes, as "name=value" strings.
std::vector<std::string> programEnvironment(const ProgramOptions& options)
{
    // Keyed by name, so an option replaces the inherited value instead of adding a second entry.
    // Removal comes last: a name that is both set and removed is absent from the program's
    // environment.
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        if (equals != std::string_view::npos)
            variables[std::string(text.substr(0, equals))] = std::string(text.substr(equals + 1));
    }
    for (const auto& [name, value] : options.environment)
        variables[name] = value;
    for (const auto& name : options.removed)
        variables.erase(name);
    std::vector<std::string> flat;
    for (const auto& [name, value] : variables)
        flat.push_back(name + "=" + value);
    return flat;
}

} // namespace

std::filesystem::path ProgramProcess::ImageFolder()
{
    return SUITE_IMAGE_DIR;
}

ProgramProcess::ProgramProcess(const std::string& program, ProgramOptions options)
{
    // A bare name such as "boardapp" is looked up in the image folder; anything with a slash is
    // taken as a path as it stands.
    const std::filesystem::path file
        = program.find('/') == std::string::npos ? ImageFolder() / program : std::filesystem::path(program);
    if (access(file.c_str(), X_OK) != 0)
        return;
    std::string pattern = (std::filesystem::temp_directory_path() / "program-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return;
    // Set only once the folder exists, because the destructor deletes whatever folder_ names.
    folder_ = pattern;
    outputLog_ = folder_ / "stdout";
    errorLog_ = options.errorLog.empty() ? folder_ / "stderr" : options.errorLog;

    const std::string path = file.string();
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (auto& argument : options.arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // envp holds pointers into these strings, as argv does into path and options, so they must
    // stay unchanged until posix_spawn returns.
    std::vector<std::string> environment = programEnvironment(options);
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Opened for appending, so a log named by the test keeps its earlier content, and ErrorOutput
    // then returns that as well.
    posix_spawn_file_actions_addopen(&actions, 1, outputLog_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errorLog_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // The actions run in the order they were added, so a relative errorLog is opened from the
    // test's folder, before the change of folder.
    if (!options.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ProgramProcess::~ProgramProcess()
{
    // A stored exit code means the process has been reaped and its number may belong to another
    // one, so it must not be signalled.
    if (pid_ > 0 && !exitCode_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (!folder_.empty()) {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
}

std::optional<WindowAddress> ProgramProcess::WaitForWindow(
    std::optional<std::u16string_view> className, std::optional<std::u16string_view> title, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // A file name carries only hashes of the class and title, so the wanted names are hashed and
    // compared; a name not given matches any hash.
    const auto matches = [](uint64_t hash, std::optional<std::u16string_view> name) {
        return !name || windowNameHash(*name) == hash;
    };
    while (Started()) {
        const auto folder = ipcRuntimeFolder();
        // With the error code, a runtime folder that does not exist yet gives an empty loop
        // instead of an exception, and the next round looks again.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const auto name = parseEndpointFileName(entry.path().filename().native());
            if (!name || name->IsChild() || name->pid != pid_ || !matches(name->classHash, className)
                || !matches(name->titleHash, title))
                continue;
            // Listening already, not only named.
            if (UnixSocket::Connect(entry.path()).valid())
                return WindowAddress{entry.path(), pid_};
        }
        // A timeout of 0 makes this a single check that does not wait. Started() stays true after
        // the program ended, so this check is what stops the loop early, and it keeps the exit
        // code for later calls.
        if (WaitForExit(0) || std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

std::optional<LRESULT> ProgramProcess::SendCopyData(
    const WindowAddress& window, uint64_t code, std::span<const BYTE> payload, DWORD timeoutMs)
{
    // The leading :: picks the free function; without it the name would find this class's own
    // overloads.
    return ::SendCopyData(window, code, payload, timeoutMs);
}

std::optional<LRESULT> ProgramProcess::SendCopyData(
    const WindowAddress& window, uint64_t code, std::string_view text, DWORD timeoutMs)
{
    return ::SendCopyData(window, code, {reinterpret_cast<const BYTE*>(text.data()), text.size()}, timeoutMs);
}

std::string ProgramProcess::Output() const
{
    return outputLog_.empty() ? std::string() : wholeFile(outputLog_);
}

std::string ProgramProcess::ErrorOutput() const
{
    return errorLog_.empty() ? std::string() : wholeFile(errorLog_);
}

std::optional<int> ProgramProcess::WaitForExit(int timeoutMs)
{
    // A child can be reaped only once, so later calls answer from the stored code. It is still
    // empty if nothing was started.
    if (exitCode_ || pid_ <= 0)
        return exitCode_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 128 + 9 = 137.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exitCode_;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::optional<int> ProgramProcess::Terminate(int timeoutMs)
{
    // After the program has ended no signal is sent, and the call just returns the stored code.
    if (pid_ > 0 && !exitCode_)
        kill(pid_, SIGTERM);
    return WaitForExit(timeoutMs);
}
