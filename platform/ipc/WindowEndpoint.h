#pragma once
// The listening side of a findable window: a socket in the runtime folder named after the
// window's class name and title. One thread per process reads every endpoint of the process;
// it answers only peers of the same user and cuts each payload at the endpoint's bound. Each
// endpoint's handlers run on a thread of that endpoint's own, one message after the other
// (the window layer moves them on to the window's own thread), so a long handler never keeps
// another endpoint from answering. It reads all connections at once, so a peer that falls
// silent holds only itself, until its deadline drops it.

#include "platform/ipc/IpcMessage.h"
#include "platform/ipc/WireFrame.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct EndpointState;

// A peer gets this long from its connection to deliver its whole frame before it is dropped.
inline constexpr DWORD kEndpointFrameTimeoutMs = 2000;
// The most connections of this process's endpoints whose frames may be arriving at once; when
// another comes, the one waiting longest is dropped to make room.
inline constexpr size_t kEndpointWaitingConnections = 32;
// The most whole messages that may wait for one endpoint's handlers; a send beyond them is
// answered 0 at once.
inline constexpr size_t kEndpointQueuedFrames = 32;

class WindowEndpoint {
public:
    using SendHandler = std::function<LRESULT(const IpcMessage&)>;
    using PostHandler = std::function<void(IpcMessage)>;

    // Listens at once; Listening() tells whether the socket could be made.
    WindowEndpoint(std::u16string_view className, std::u16string_view title, size_t payloadBound,
        SendHandler onSend, PostHandler onPost);
    // A child window of parent: found by FindChildWindowEndpoint under parent, never as a
    // top-level window.
    WindowEndpoint(const WindowEndpoint& parent, std::u16string_view className, std::u16string_view title,
        size_t payloadBound, SendHandler onSend, PostHandler onPost);
    ~WindowEndpoint();
    WindowEndpoint(const WindowEndpoint&) = delete;
    WindowEndpoint& operator=(const WindowEndpoint&) = delete;

    bool Listening() const;
    std::filesystem::path Path() const;

    // Renames the endpoint so that lookups find the window under its new title; a child stays
    // the child of its parent, and a parent keeps its children.
    bool SetTitle(std::u16string_view title);

private:
    void Listen(std::u16string_view title);

    std::shared_ptr<EndpointState> state_;
};

// Delivers a message to an endpoint of this process directly, as a send or post from the
// calling thread would (a post answers 1); nothing when no endpoint of this process listens at
// path.
std::optional<LRESULT> deliverToLocalEndpoint(
    const std::filesystem::path& path, FrameKind kind, IpcMessage message);
