/*
 * Builds two network namespaces joined by a veth pair through a chain of ip commands, and deletes
 * them on destruction. The constructor gives up at the first command that fails and leaves a
 * reason in why_. ready_ tells whether the whole chain took, created_ whether there is something
 * to delete. RunIn enters one of the namespaces on a short-lived thread.
 */
#include "whiteboard/camera/sharing/tests/NetnsPair.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Runs ip with its arguments, without a shell and without its chatter; true on exit 0.
bool ip(std::vector<std::string> args)
{
    args.insert(args.begin(), "ip");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // posix_spawnp needs the closing null. The pointers lead into the strings of args, which must
    // not change from here until the spawn.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int spawned = posix_spawnp(&pid, "ip", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        ;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

NetnsPair::NetnsPair(bool withStranger)
    : tag_(std::to_string(getpid()))
{
    if (geteuid() != 0) {
        why_ = "network namespaces need root";
        return;
    }
    if (!ip({"netns", "add", name(Side::A)})) {
        why_ = "cannot create a network namespace (is iproute2 installed?)";
        return;
    }
    // Set before the remaining steps, so the destructor also clears up a half-built pair.
    created_ = true;
    std::string a = name(Side::A), b = name(Side::B);
    std::string va = Interface(Side::A), vb = Interface(Side::B);
    // Order matters: both namespaces exist before the link joins them, and the links are up before
    // the routes, which the kernel refuses over a link that is down.
    ready_ = ip({"netns", "add", b})
        && ip({"link", "add", va, "netns", a, "type", "veth", "peer", "name", vb, "netns", b})
        && ip({"-n", a, "addr", "add", "10.77.0.1/24", "dev", va})
        && (!withStranger || ip({"-n", a, "addr", "add", "10.77.0.3/24", "dev", va}))
        && ip({"-n", b, "addr", "add", "10.77.0.2/24", "dev", vb}) && ip({"-n", a, "link", "set", va, "up"})
        && ip({"-n", b, "link", "set", vb, "up"}) && ip({"-n", a, "route", "add", "224.0.0.0/4", "dev", va})
        && ip({"-n", b, "route", "add", "224.0.0.0/4", "dev", vb});
    if (!ready_)
        why_ = "cannot set up the veth pair between the namespaces";
}

NetnsPair::~NetnsPair()
{
    if (!created_)
        return;
    // The veth pair goes with its namespaces.
    ip({"netns", "del", name(Side::A)});
    ip({"netns", "del", name(Side::B)});
}

bool NetnsPair::AddAddress(Side side, const std::string& cidr) const
{
    return ready_ && ip({"-n", name(side), "addr", "add", cidr, "dev", Interface(side)});
}

std::string NetnsPair::name(Side side) const
{
    return "lxtelmir" + tag_ + (side == Side::A ? "a" : "b");
}

void NetnsPair::RunIn(Side side, const std::function<void()>& fn) const
{
    std::string path = "/run/netns/" + name(side);
    // setns moves just the calling thread, so the caller keeps its own namespace. The join lets fn
    // capture the caller's locals by reference. If the namespace cannot be entered, fn does not
    // run, so callers check what fn was to set.
    std::thread worker([&] {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::setns(fd, CLONE_NEWNET) != 0) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        ::close(fd);
        fn();
    });
    worker.join();
}

uint32_t NetnsPair::Address(Side side)
{
    return inet_addr(side == Side::A ? "10.77.0.1" : "10.77.0.2");
}

uint32_t NetnsPair::StrangerAddress()
{
    return inet_addr("10.77.0.3");
}
