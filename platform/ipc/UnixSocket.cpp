/*
 * Makes listening and connected Unix stream sockets and moves bytes over them. WriteAll and
 * ReadExact loop: WaitReady polls until the socket is ready, then one non-blocking transfer takes
 * what it can, so a partial transfer just leads to another round. The deadline is a point in time
 * shared by all rounds of a call.
 */
#include "platform/ipc/UnixSocket.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool fillAddress(const std::filesystem::path& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string& native = path.native();
    // The path needs room for its closing zero: with Linux's 108-byte sun_path, 107 bytes is the
    // longest that fits.
    if (native.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, native.c_str(), native.size() + 1);
    return true;
}

// Gives poll its timeout: -1 waits without limit, and a deadline already past becomes 0, which
// still looks once.
int msLeft(Deadline deadline)
{
    if (!deadline)
        return -1;
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    return left.count() < 0 ? 0 : int(left.count());
}

} // namespace

Deadline deadlineIn(DWORD timeoutMs)
{
    if (timeoutMs == INFINITE)
        return std::nullopt;
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
}

UnixSocket UnixSocket::Listen(const std::filesystem::path& path)
{
    sockaddr_un address;
    if (!fillAddress(path, address))
        return {};
    // Bound under a name no look reads and moved to its own once it listens: a peer that connects
    // between the bind and the listen is refused, and takes a refusing file for a leftover.
    std::filesystem::path pending = path;
    pending += "~";
    sockaddr_un pendingAddress;
    // A path of 107 bytes fits while its pending name of 108 does not; the socket is then bound
    // straight under path.
    const bool staged = fillAddress(pending, pendingAddress);
    UnixSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.valid())
        return {};
    // bind refuses a name that exists, so a pending file left behind earlier has to go first.
    if (staged)
        unlink(pending.c_str());
    // The umask keeps the socket file private from the moment it exists.
    const mode_t oldMask = umask(0177);
    const int bound = bind(
        socket.fd_.get(), reinterpret_cast<sockaddr*>(staged ? &pendingAddress : &address), sizeof address);
    // The mask belongs to the whole process, so it is put back before the result is looked at.
    umask(oldMask);
    if (bound != 0)
        return {};
    // The rename also replaces a leftover file at path, on which a direct bind would fail.
    if (listen(socket.fd_.get(), 16) != 0 || (staged && rename(pending.c_str(), path.c_str()) != 0)) {
        if (staged)
            unlink(pending.c_str());
        return {};
    }
    return socket;
}

UnixSocket UnixSocket::Connect(const std::filesystem::path& path)
{
    sockaddr_un address;
    if (!fillAddress(path, address))
        return {};
    UnixSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.valid())
        return {};
    if (connect(socket.fd_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return {};
    return socket;
}

UnixSocket UnixSocket::Accept() const
{
    return UnixSocket(accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
}

bool UnixSocket::PeerIsSameUser() const
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(fd_.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return length == sizeof credentials && credentials.uid == getuid();
}

std::optional<pid_t> UnixSocket::PeerPid() const
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // The kernel reports pid 0 for a peer outside our pid namespace, which names no process.
    if (getsockopt(fd_.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof credentials || credentials.pid <= 0)
        return std::nullopt;
    return credentials.pid;
}

bool UnixSocket::WaitReady(short events, Deadline deadline, const WaitHook* hook) const
{
    for (;;) {
        pollfd fds[2] = {{fd_.get(), events, 0}, {hook ? hook->wakeFd : -1, POLLIN, 0}};
        const int count = poll(fds, hook && hook->wakeFd >= 0 ? 2 : 1, msLeft(deadline));
        // A signal does not lengthen the wait, since the next round computes the time left afresh.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        // A hang-up or error counts as ready too; the caller's next send or recv finds out which
        // it was.
        if (fds[0].revents)
            return true;
        // onWake has to consume what made wakeFd readable, or the next poll returns at once and
        // the loop spins.
        if (fds[1].revents & POLLIN)
            hook->onWake();
    }
}

bool UnixSocket::WriteAll(std::span<const BYTE> bytes, Deadline deadline) const
{
    while (!bytes.empty()) {
        if (!WaitReady(POLLOUT, deadline, nullptr))
            return false;
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE, which
        // would by default end the process.
        const ssize_t written = send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.subspan(size_t(written));
    }
    return true;
}

bool UnixSocket::ReadExact(std::span<BYTE> bytes, Deadline deadline, const WaitHook* hook) const
{
    while (!bytes.empty()) {
        if (!WaitReady(POLLIN, deadline, hook))
            return false;
        const auto got = ReadAvailable(bytes);
        if (!got)
            return false;
        // A count of 0 leaves the span as it was, and the loop waits again.
        bytes = bytes.subspan(*got);
    }
    return true;
}

std::optional<size_t> UnixSocket::ReadAvailable(std::span<BYTE> bytes) const
{
    for (;;) {
        const ssize_t got = recv(fd_.get(), bytes.data(), bytes.size(), MSG_DONTWAIT);
        if (got > 0)
            return size_t(got);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        // recv gives 0 at the end of the stream, but also for an empty buffer, which is why bytes
        // must not be empty.
        return std::nullopt;
    }
}
