/*
 * Finds windows by scanning the runtime folder and carries messages to them. File names hold
 * hashes of class and title along with pids and serials, so a lookup filters by name first and
 * connects only to the candidates, deleting files on which nobody listens. The result is an
 * address, not an open connection: a message to another process opens its own socket, writes one
 * frame and waits for an LRESULT, and the window may be gone by then.
 */
#include "platform/ipc/WindowLookup.h"

#include "platform/ipc/EndpointName.h"
#include "platform/ipc/ProcessList.h"
#include "platform/ipc/RuntimeFolder.h"
#include "platform/ipc/UnixSocket.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/ipc/WireFrame.h"

#include <cerrno>
#include <mutex>
#include <unistd.h>

namespace {

// A posted message is acknowledged as soon as the peer has read it.
constexpr DWORD kPostAckTimeoutMs = 2000;

// Guards the two functions below, which are set as a pair and copied out for each wait.
std::mutex hookMutex;
std::function<int()> hookWakeFd;
std::function<void()> hookOnWake;

// An absent name matches every hash, so a caller can search by class alone or title alone.
bool matches(uint64_t hash, std::optional<std::u16string_view> name)
{
    return !name || windowNameHash(*name) == hash;
}

// The endpoint's process is gone, or it no longer listens: the file is a leftover.
bool isStale(const std::filesystem::path& endpoint)
{
    UnixSocket probe = UnixSocket::Connect(endpoint);
    return !probe.valid() && (errno == ECONNREFUSED || errno == ENOENT);
}

std::optional<LRESULT> exchange(
    const WindowAddress& window, FrameKind kind, const IpcMessage& message, DWORD timeoutMs)
{
    if (message.payload.size() > kMaxWirePayload)
        return std::nullopt;
    if (window.pid == getpid()) {
        // The handler runs on the calling thread here, and timeoutMs does not limit it. When no
        // endpoint has this path, the socket is tried instead.
        if (auto local = deliverToLocalEndpoint(window.endpoint, kind, message))
            return local;
    }
    UnixSocket socket = UnixSocket::Connect(window.endpoint);
    if (!socket.valid()) {
        if (errno == ECONNREFUSED)
            unlink(window.endpoint.c_str());
        return std::nullopt;
    }
    if (!socket.PeerIsSameUser())
        return std::nullopt;
    // One deadline covers both directions: of 2000 ms, a write that takes 500 leaves 1500 for the
    // answer.
    const Deadline deadline = deadlineIn(timeoutMs);
    if (!socket.WriteAll(encodeFrame(kind, message), deadline))
        return std::nullopt;
    WaitHook hook;
    {
        // Copied under the lock but run after it is released, so that an onWake that itself sends
        // a message does not deadlock on hookMutex.
        std::lock_guard lock(hookMutex);
        if (hookWakeFd) {
            hook.wakeFd = hookWakeFd();
            hook.onWake = hookOnWake;
        }
    }
    LRESULT result = 0;
    // Nothing returned from here does not mean the message was lost: the frame is already written,
    // and its handler may still run.
    if (!socket.ReadExact(
            {reinterpret_cast<BYTE*>(&result), sizeof result}, deadline, hook.wakeFd >= 0 ? &hook : nullptr))
        return std::nullopt;
    return result;
}

} // namespace

std::optional<WindowAddress> FindWindowEndpoint(
    std::optional<std::u16string_view> className, std::optional<std::u16string_view> title)
{
    const auto folder = ipcRuntimeFolder();
    if (folder.empty())
        return std::nullopt;
    std::error_code error;
    // With the error code given, a folder that cannot be opened yields an empty scan. Among
    // several matches the first in directory order wins, and that order is unspecified.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto name = parseEndpointFileName(entry.path().filename().native());
        if (!name || name->IsChild() || !matches(name->classHash, className)
            || !matches(name->titleHash, title))
            continue;
        if (isStale(entry.path())) {
            unlink(entry.path().c_str());
            continue;
        }
        return WindowAddress{entry.path(), name->pid};
    }
    return std::nullopt;
}

std::optional<WindowAddress> FindChildWindowEndpoint(const WindowAddress& parent, std::u16string_view title)
{
    // Only a top-level window can be the parent, so the search goes one level deep.
    const auto parentName = parseEndpointFileName(parent.endpoint.filename().native());
    if (!parentName || parentName->IsChild())
        return std::nullopt;
    std::optional<pid_t> parentPid;
    {
        UnixSocket probe = UnixSocket::Connect(parent.endpoint);
        if (!probe.valid()) {
            if (errno == ECONNREFUSED)
                unlink(parent.endpoint.c_str());
            return std::nullopt;
        }
        if (probe.PeerIsSameUser())
            parentPid = probe.PeerPid();
    }
    // The process that really listens must be the one the file name claims before its children are
    // looked for.
    if (!parentPid || *parentPid != parentName->pid)
        return std::nullopt;
    const auto folder = parent.endpoint.parent_path();
    const uint64_t titleHash = windowNameHash(title);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto name = parseEndpointFileName(entry.path().filename().native());
        // The serial tells windows of one process apart: for parent serial 3, a child naming the
        // same pid but serial 4 is passed over.
        if (!name || name->parentPid != parentName->pid || name->parentSerial != parentName->serial
            || name->titleHash != titleHash)
            continue;
        UnixSocket probe = UnixSocket::Connect(entry.path());
        if (!probe.valid()) {
            if (errno == ECONNREFUSED || errno == ENOENT)
                unlink(entry.path().c_str());
            continue;
        }
        // The listener's own process, as the kernel tells it, must be the one the name gives
        // and lie in the parent's tree.
        const auto holder = probe.PeerIsSameUser() ? probe.PeerPid() : std::nullopt;
        if (!holder || *holder != name->pid || !IsInProcessTreeOf(*holder, *parentPid))
            continue;
        return WindowAddress{entry.path(), name->pid};
    }
    return std::nullopt;
}

std::optional<LRESULT> SendWindowMessage(
    const WindowAddress& window, const IpcMessage& message, DWORD timeoutMs)
{
    return exchange(window, FrameKind::Send, message, timeoutMs);
}

std::optional<LRESULT> SendCopyData(
    const WindowAddress& window, uint64_t data, std::span<const BYTE> payload, DWORD timeoutMs)
{
    // The bytes travel as the payload and lParam holds the data value itself, since a pointer to a
    // structure would mean nothing in another process.
    IpcMessage message{WM_COPYDATA, 0, LPARAM(data), {payload.begin(), payload.end()}};
    return exchange(window, FrameKind::Send, message, timeoutMs);
}

std::optional<LRESULT> SendCopyDataFlag(
    const WindowAddress& window, uint64_t code, bool flag, WPARAM sender, DWORD timeoutMs)
{
    IpcMessage message{WM_COPYDATA, sender, LPARAM(code), {}};
    // The flag is told by length: one byte for true, an empty payload for false.
    if (flag)
        message.payload.push_back(1);
    return exchange(window, FrameKind::Send, message, timeoutMs);
}

bool PostWindowMessage(const WindowAddress& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Any answer counts as success. It need not mean the handler has run, since an endpoint
    // acknowledges a post before queueing it.
    return exchange(window, FrameKind::Post, IpcMessage{message, wParam, lParam, {}}, kPostAckTimeoutMs)
        .has_value();
}

void SetSendWaitHook(std::function<int()> wakeFd, std::function<void()> onWake)
{
    // Replacing both under one lock keeps a send from pairing an old wakeFd with a new onWake. An
    // empty wakeFd function turns the hook off.
    std::lock_guard lock(hookMutex);
    hookWakeFd = std::move(wakeFd);
    hookOnWake = std::move(onWake);
}
