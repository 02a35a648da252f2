/*
 * Keeps a driver store as two folders of udev rules: numbered copies in store_, and the rules in
 * force in rules_. Installing reads the set-up file, copies it into the store, then writes it to
 * the rules folder and has udevadm reload the rules and replay the matching USB devices. No index
 * links the folders; a rules file belongs to the store when some stored copy has the same bytes.
 * The store's public operations that can fail leave their result in lastError_, which success
 * resets to ERROR_SUCCESS.
 */
#include "drivers/drvinstall/UdevDriverStore.h"

#include "platform/base/AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace drvinstall {

namespace {

// A name the store gives out, and nothing that could lead out of its folder.
bool isStoredName(const std::string& name)
{
    // The whole name must match: "oem12.rules" passes, "../oem1.rules" and "oem1.rules.bak" do
    // not.
    static const std::regex pattern("oem[0-9]{1,9}\\.rules");
    return std::regex_match(name, pattern);
}

bool isDriverName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

} // namespace

// Runs the program found through PATH and collects its standard output; standard error stays the
// caller's. True means it ran, not that it succeeded, so callers must check exitCode too.
bool SystemCommandRunner::Run(const std::vector<std::string>& arguments, std::string& output, int& exitCode)
{
    int pipeEnds[2];
    if (arguments.empty() || pipe2(pipeEnds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on standard output does not inherit O_CLOEXEC, so it survives the exec while
    // both original pipe ends close in the child.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or the read loop below would never see end of file.
    close(pipeEnds[1]);
    if (started != 0) {
        close(pipeEnds[0]);
        return false;
    }
    output.clear();
    char chunk[4096];
    // Reading to the end comes before waitpid, since a child blocked on a full pipe would never
    // exit.
    for (ssize_t got; (got = read(pipeEnds[0], chunk, sizeof(chunk))) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        output.append(chunk, size_t(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    // A child ended by a signal is given the shell's form of code: signal 9 becomes 137.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // A program posix_spawnp could not find runs as a child that exits with 127.
    return exitCode != 127;
}

std::filesystem::path DefaultRulesFolder()
{
    const char* folder = std::getenv("SUITE_UDEV_RULES_DIR");
    // A variable that is set but empty counts as unset.
    return folder && *folder ? std::filesystem::path(folder) : std::filesystem::path("/etc/udev/rules.d");
}

// Accepts either case and ignores anything after a further "&": "usb\vid_1A2B&pid_3C4D&rev_0100"
// gives "1a2b" and "3c4d". The results are lower case because sysfs writes idVendor and idProduct
// that way and udevadm compares them as text. The outputs are untouched on failure.
bool ParseUsbHardwareId(const std::string& hardwareId, std::string& vendor, std::string& product)
{
    std::string upper = hardwareId;
    std::transform(
        upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    static const std::regex pattern("USB\\\\VID_([0-9A-F]{4})&PID_([0-9A-F]{4})(&.*)?");
    std::smatch match;
    if (!std::regex_match(upper, match, pattern))
        return false;
    auto lower = [](std::string digits) {
        std::transform(digits.begin(), digits.end(), digits.begin(),
            [](unsigned char c) { return char(std::tolower(c)); });
        return digits;
    };
    vendor = lower(match[1]);
    product = lower(match[2]);
    return true;
}

UdevDriverStore::UdevDriverStore(
    std::filesystem::path storeFolder, std::filesystem::path rulesFolder, CommandRunner& runner)
    : store_(std::move(storeFolder))
    , rules_(std::move(rulesFolder))
    , runner_(runner)
{
}

bool UdevDriverStore::fail(uint32_t code)
{
    lastError_ = code;
    return false;
}

// Finds a copy by comparing whole contents, so the set-up file's own name plays no part. An empty
// result means no match, which is also what a missing store folder gives.
std::string UdevDriverStore::storedWith(const std::string& bytes) const
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(store_, error)) {
        const std::string name = entry.path().filename().string();
        std::string stored;
        if (isStoredName(name) && readWholeFile(entry.path(), stored) == FileRead::Read && stored == bytes)
            return name;
    }
    return {};
}

bool UdevDriverStore::CopyIntoStore(
    const std::filesystem::path& setupFile, bool noOverwrite, std::string& storedName)
{
    std::string bytes;
    const FileRead read = readWholeFile(setupFile, bytes);
    if (read != FileRead::Read)
        return fail(read == FileRead::Missing ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    storedName = storedWith(bytes);
    if (!storedName.empty()) {
        if (noOverwrite)
            return fail(ERROR_FILE_EXISTS);
        lastError_ = ERROR_SUCCESS;
        return true;
    }
    std::error_code error;
    std::filesystem::create_directories(store_, error);
    // Takes the lowest free number: with oem0.rules and oem2.rules present, the new copy is
    // oem1.rules.
    for (unsigned n = 0;; ++n) {
        const std::string name = "oem" + std::to_string(n) + ".rules";
        if (std::filesystem::exists(store_ / name, error))
            continue;
        if (!writeFileAtomically(store_ / name, bytes))
            return fail(ERROR_ACCESS_DENIED);
        storedName = name;
        lastError_ = ERROR_SUCCESS;
        return true;
    }
}

bool UdevDriverStore::Uninstall(const std::string& storedName)
{
    std::error_code error;
    if (!isStoredName(storedName) || !std::filesystem::is_regular_file(store_ / storedName, error))
        return fail(ERROR_FILE_NOT_FOUND);
    if (!std::filesystem::remove(store_ / storedName, error))
        return fail(ERROR_ACCESS_DENIED);
    lastError_ = ERROR_SUCCESS;
    return true;
}

bool UdevDriverStore::udevadm(const std::vector<std::string>& arguments, std::string& output)
{
    std::vector<std::string> command{"udevadm"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    int exitCode = 0;
    return runner_.Run(command, output, exitCode) && exitCode == 0;
}

bool UdevDriverStore::UpdateDevices(const std::string& hardwareId, const std::filesystem::path& setupFile)
{
    std::string bytes;
    const FileRead read = readWholeFile(setupFile, bytes);
    if (read != FileRead::Read)
        return fail(read == FileRead::Missing ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    std::string vendor, product;
    // An id that is not in the USB form is reported like an absent device, before any rule is
    // written.
    if (!ParseUsbHardwareId(hardwareId, vendor, product))
        return fail(ERROR_NO_SUCH_DEVINST);
    std::error_code error;
    std::filesystem::create_directories(rules_, error);
    // The rules file must be in place before the reload, and the reload must precede the trigger,
    // or the devices would be replayed under the old rules. It stays in place if a later step
    // fails.
    if (!writeFileAtomically(rules_ / setupFile.filename(), bytes))
        return fail(ERROR_ACCESS_DENIED);
    std::string output;
    if (!udevadm({"control", "--reload-rules"}, output))
        return fail(ERROR_GEN_FAILURE);
    // The devices replayed are listed one a line.
    if (!udevadm({"trigger", "--verbose", "--action=add", "--subsystem-match=usb",
                     "--attr-match=idVendor=" + vendor, "--attr-match=idProduct=" + product},
            output))
        return fail(ERROR_GEN_FAILURE);
    // udevadm succeeds even when nothing matched, so an empty listing is the sign that no such
    // device is present.
    if (output.find_first_not_of(" \t\r\n") == std::string::npos)
        return fail(ERROR_NO_SUCH_DEVINST);
    lastError_ = ERROR_SUCCESS;
    return true;
}

DriverFile UdevDriverStore::DriverFileOf(const std::string& driverName)
{
    std::error_code error;
    const std::filesystem::path file = rules_ / (driverName + ".rules");
    if (!isDriverName(driverName) || !std::filesystem::exists(file, error))
        return DriverFile::Absent;
    std::string bytes;
    // A file that cannot be read also counts as Foreign, so DeleteDriverFile leaves it alone.
    if (readWholeFile(file, bytes) != FileRead::Read || storedWith(bytes).empty())
        return DriverFile::Foreign;
    return DriverFile::Installed;
}

bool UdevDriverStore::DeleteDriverFile(const std::string& driverName)
{
    // Ownership is checked again here, so an absent or foreign file gives ERROR_ACCESS_DENIED
    // whatever the caller asked before.
    if (DriverFileOf(driverName) != DriverFile::Installed)
        return fail(ERROR_ACCESS_DENIED);
    std::error_code error;
    if (!std::filesystem::remove(rules_ / (driverName + ".rules"), error))
        return fail(ERROR_ACCESS_DENIED);
    lastError_ = ERROR_SUCCESS;
    return true;
}

} // namespace drvinstall
