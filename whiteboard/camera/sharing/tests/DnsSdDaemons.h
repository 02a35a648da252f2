#pragma once
// A message bus and a DNS-SD daemon of the test's own, run inside one side of a NetnsPair so
// that the daemon announces and listens on that side's end of the pair and nowhere else. The
// bus listens on a socket in a fresh folder, and this process's DNS-SD calls go to it (the
// system bus address is set for the whole process, and is the same for every instance). Needs root,
// dbus-daemon, avahi-daemon and unshare; without them Ready() is false and Why() says what is missing.

#include "whiteboard/camera/sharing/tests/NetnsPair.h"

#include <string>
#include <sys/types.h>

class DnsSdDaemons {
public:
    DnsSdDaemons(const NetnsPair& pair, NetnsPair::Side side);
    ~DnsSdDaemons();
    DnsSdDaemons(const DnsSdDaemons&) = delete;
    DnsSdDaemons& operator=(const DnsSdDaemons&) = delete;

    bool Ready() const { return ready_; }
    const std::string& Why() const { return why_; }
    // The name the daemon gives this computer, "<name>.local".
    std::string HostName() const { return host_ + ".local"; }

private:
    bool start();
    void stop(pid_t& pid);

    std::string folder_;
    std::string host_;
    pid_t bus_ = -1;
    pid_t daemon_ = -1;
    bool ready_ = false;
    std::string why_;
};

// A service of that type is announced within timeoutMs; this process's DNS-SD calls go to the
// test's daemon.
bool ServiceAnnounced(const std::string& type, int timeoutMs);
