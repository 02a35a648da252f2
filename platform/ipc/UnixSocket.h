#pragma once
// A stream socket in the runtime folder, with the bounded reads and writes the endpoints and
// their callers share. Every wait has a deadline, so a stalled peer cannot hold us.

#include "platform/base/UniqueFd.h"
#include "platform/base/WinTypes.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <sys/types.h>

using Deadline = std::optional<std::chrono::steady_clock::time_point>;

// A deadline timeoutMs from now; none for INFINITE.
Deadline deadlineIn(DWORD timeoutMs);

// Lets a thread that waits for a reply do other work when wakeFd becomes readable (the UI
// thread runs messages sent to its own windows meanwhile, as a blocked Win32 send does).
struct WaitHook {
    int wakeFd = -1;
    std::function<void()> onWake;
};

class UnixSocket {
public:
    UnixSocket() = default;
    explicit UnixSocket(int fd)
        : fd_(fd)
    {
    }

    // Binds and listens at path, readable and writable by the user only. Accept never waits:
    // it gives an invalid socket when no connection is queued.
    static UnixSocket Listen(const std::filesystem::path& path);
    // Connects to path; on failure the socket is invalid and errno tells why.
    static UnixSocket Connect(const std::filesystem::path& path);

    int fd() const { return fd_.get(); }
    bool valid() const { return fd_.valid(); }
    UnixSocket Accept() const;

    // The peer runs under our own user id.
    bool PeerIsSameUser() const;
    // The process at the other end as the kernel saw it connect or listen (not what any file
    // name claims); nothing when it cannot be told.
    std::optional<pid_t> PeerPid() const;

    bool WriteAll(std::span<const BYTE> bytes, Deadline deadline) const;
    bool ReadExact(std::span<BYTE> bytes, Deadline deadline, const WaitHook* hook = nullptr) const;
    // Reads what has arrived into bytes (not empty) without waiting: the count read, 0 when
    // nothing has, nothing when the peer hung up or the socket failed.
    std::optional<size_t> ReadAvailable(std::span<BYTE> bytes) const;

private:
    // Waits until the socket is ready for events; false on timeout or error.
    bool WaitReady(short events, Deadline deadline, const WaitHook* hook) const;

    UniqueFd fd_;
};
