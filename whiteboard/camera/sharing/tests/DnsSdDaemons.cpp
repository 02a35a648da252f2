/*
 * Runs a private message bus and a DNS-SD daemon inside one side of a namespace pair, for tests
 * that need real service discovery. The constructor checks the programs, writes both
 * configurations, starts the bus, publishes its address in the environment and only then starts
 * the daemon, which needs the bus. A step that fails leaves its reason in why_ and returns before
 * ready_ is set; the destructor stops whatever did start.
 */
#include "whiteboard/camera/sharing/tests/DnsSdDaemons.h"

#include "platform/base/TickCount.h"
#include "platform/dnssd/DnsSd.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

bool onPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/sbin:/usr/bin:/sbin:/bin";
    size_t start = 0;
    // After a trailing colon start equals the size, which find and substr still accept; the empty
    // entry is then skipped.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

// Starts the program without a shell, its output into log.
pid_t spawn(std::vector<std::string> args, const std::string& log)
{
    // The pointers lead into args, the function's own copy, which outlives the spawn call.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Append mode lets both daemons share one log without overwriting each other; standard error
    // then follows standard output into it.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

template <typename Condition> bool waitFor(Condition condition, int limitMs)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        // Unsigned subtraction keeps the elapsed time right when the tick count wraps.
        if (int(GetTickCount() - start) > limitMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace

DnsSdDaemons::DnsSdDaemons(const NetnsPair& pair, NetnsPair::Side side)
{
    if (!pair.Ready()) {
        why_ = pair.Why();
        return;
    }
    for (const char* program : {"dbus-daemon", "avahi-daemon", "unshare"})
        if (!onPath(program)) {
            why_ = std::string(program) + " is not installed (scripts/install-deps.sh)";
            return;
        }
    // The message bus library reads the bus address once per process, so every bus of this
    // process listens at the same place.
    folder_ = "/tmp/lxdnssd-" + std::to_string(getpid());
    std::error_code failed;
    // Clears what an earlier process with the same id may have left, because create_directory
    // returns false for an existing folder.
    std::filesystem::remove_all(folder_, failed);
    if (!std::filesystem::create_directory(folder_, failed)) {
        why_ = "cannot make a folder for the bus";
        // With the name cleared, the destructor does not remove a folder that was not made here.
        folder_.clear();
        return;
    }
    // The bus configuration admits every user, so the folder's permissions do the limiting.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, failed);
    host_ = "lxtest" + std::to_string(getpid());
    const std::string bus = folder_ + "/bus";
    std::ofstream(folder_ + "/bus.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n  <type>system</type>\n  <listen>unix:path="
        << bus
        << "</listen>\n  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n    <allow user=\"*\"/>\n    <allow own=\"*\"/>\n"
           "    <allow send_destination=\"*\"/>\n    <allow receive_sender=\"*\"/>\n  "
           "</policy>\n</busconfig>\n";
    std::ofstream(folder_ + "/avahi.conf")
        << "[server]\nhost-name=" << host_
        << "\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=" << pair.Interface(side)
        << "\nenable-dbus=yes\nratelimit-burst=1000\n"
           "[publish]\npublish-hinfo=no\npublish-workstation=no\n"
           "[wide-area]\nenable-wide-area=no\n";
    const std::string log = folder_ + "/daemons.log";
    bus_ = spawn({"ip", "netns", "exec", pair.Name(side), "dbus-daemon",
                     "--config-file=" + folder_ + "/bus.conf", "--nofork", "--nopidfile"},
        log);
    // The socket file appears once the bus listens. Being a path, it can be reached from outside
    // the network namespace.
    if (bus_ < 0 || !waitFor([&] { return std::filesystem::exists(bus); }, 10000)) {
        why_ = "the message bus did not start";
        return;
    }
    // Must come before the first Browse in this process; the daemon inherits it through environ.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + bus).c_str(), 1);
    // A private /run keeps the daemon's pid file and socket away from any daemon of the
    // machine's own and from other tests' daemons.
    daemon_ = spawn(
        {"ip", "netns", "exec", pair.Name(side), "unshare", "--mount", "--propagation", "private", "sh", "-c",
            "mount -t tmpfs tmpfs /run && exec avahi-daemon --no-drop-root --no-chroot --no-rlimits -f "
                + folder_ + "/avahi.conf"},
        log);
    // A started process may not answer yet, so a throwaway browse is repeated until one is
    // accepted, for up to ten seconds.
    bool answering = daemon_ >= 0
        && waitFor(
            [] { return dnssd::System().Browse(0, 0, "_lxprobe._tcp", "", nullptr) != nullptr; }, 10000);
    if (!answering) {
        why_ = "the DNS-SD daemon did not start (see " + log + ")";
        return;
    }
    ready_ = true;
}

DnsSdDaemons::~DnsSdDaemons()
{
    // The daemon goes first, while its bus is still there.
    stop(daemon_);
    stop(bus_);
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

void DnsSdDaemons::stop(pid_t& pid)
{
    // Zero or a negative id would make kill signal a whole group of processes. A positive one is
    // the daemon itself, since ip, unshare and the shell each replace themselves with the next
    // program.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    // waitpid also reaps the child; after five seconds it is killed outright and waited for.
    const bool ended = waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 5000);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    pid = -1;
}

bool ServiceAnnounced(const std::string& type, int timeoutMs)
{
    bool seen = false;
    auto browse
        = dnssd::System().Browse(0, dnssd::kAnyInterface, type, "", [&](const dnssd::BrowseReply& reply) {
              // Stays true once an announcement was seen, even if a removal follows; error replies
              // do not count.
              seen = seen || (reply.error == dnssd::kNoError && (reply.flags & dnssd::kFlagAdd));
          });
    if (!browse)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!seen && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{browse->SockFd(), POLLIN, 0};
        // The short poll brings the loop back to the deadline at least every 100 ms when nothing
        // arrives.
        if (::poll(&ready, 1, 100) > 0)
            browse->ProcessResult();
    }
    return seen;
}
