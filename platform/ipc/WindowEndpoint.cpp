#include "platform/ipc/WindowEndpoint.h"

#include "platform/base/UniqueFd.h"
#include "platform/ipc/EndpointName.h"
#include "platform/ipc/FrameReader.h"
#include "platform/ipc/RuntimeFolder.h"
#include "platform/ipc/UnixSocket.h"
#include "platform/ipc/WireFrame.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A whole frame whose handler has not run yet; a send keeps its connection for the answer.
struct ArrivedFrame {
    UnixSocket connection;
    FrameKind kind = FrameKind::Send;
    IpcMessage message;
};

struct EndpointState {
    UnixSocket listener;
    std::u16string className;
    size_t payloadBound = 0;
    WindowEndpoint::SendHandler onSend;
    WindowEndpoint::PostHandler onPost;
    std::atomic<bool> closed{false};
    // Kept across renames, so that children still name their parent.
    uint64_t serial = 0;
    pid_t parentPid = 0;
    uint64_t parentSerial = 0;
    std::filesystem::path path; // guarded by the host's lock
    // Served in arrival order by a thread of the endpoint's own while any are queued.
    std::mutex queueLock;
    std::deque<ArrivedFrame> queue;
    bool serving = false;
};

namespace {

// A connection whose frame is still arriving. The deadline runs from its acceptance.
struct WaitingConnection {
    std::shared_ptr<EndpointState> state;
    UnixSocket socket;
    FrameReader reader;
    std::chrono::steady_clock::time_point deadline;
};

class EndpointHost {
public:
    static EndpointHost& Instance()
    {
        // Never destroyed: its thread may still be in poll while the process exits.
        static EndpointHost* host = new EndpointHost;
        return *host;
    }

    void Add(std::shared_ptr<EndpointState> state)
    {
        std::lock_guard lock(mutex_);
        states_.push_back(std::move(state));
        if (!thread_.joinable())
            thread_ = std::thread([this] { Run(); });
        Wake();
    }

    // The listener is closed here, by the window's thread that opened it, once the host's
    // round that may still poll or accept on it has ended.
    void Remove(const std::shared_ptr<EndpointState>& state)
    {
        std::unique_lock lock(mutex_);
        state->closed = true;
        std::erase(states_, state);
        unlink(state->path.c_str());
        const uint64_t round = rounds_;
        Wake();
        if (std::this_thread::get_id() != thread_.get_id())
            roundEnded_.wait_for(lock, kFrameTimeout, [&] { return rounds_ != round; });
        if (rounds_ != round)
            state->listener = UnixSocket();
    }

    bool Rename(EndpointState& state, const std::filesystem::path& newPath)
    {
        std::lock_guard lock(mutex_);
        if (rename(state.path.c_str(), newPath.c_str()) != 0)
            return false;
        state.path = newPath;
        return true;
    }

    std::filesystem::path PathOf(const EndpointState& state)
    {
        std::lock_guard lock(mutex_);
        return state.path;
    }

    std::shared_ptr<EndpointState> Find(const std::filesystem::path& path)
    {
        std::lock_guard lock(mutex_);
        for (auto& state : states_) {
            if (state->path == path)
                return state;
        }
        return nullptr;
    }

private:
    using Clock = std::chrono::steady_clock;

    EndpointHost()
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
            wakeRead_.reset(ends[0]);
            wakeWrite_.reset(ends[1]);
        }
    }

    void Wake()
    {
        const char byte = 1;
        [[maybe_unused]] auto ignored = write(wakeWrite_.get(), &byte, 1);
    }

    // One poll over the wake pipe, every listener and every connection still being read; each
    // frame is served as soon as its last byte is in, whatever the other peers do.
    void Run()
    {
        for (;;) {
            std::vector<std::shared_ptr<EndpointState>> states;
            {
                std::lock_guard lock(mutex_);
                states = states_;
            }
            std::vector<pollfd> fds{{wakeRead_.get(), POLLIN, 0}};
            for (auto& state : states)
                fds.push_back({state->listener.fd(), POLLIN, 0});
            for (auto& connection : waiting_)
                fds.push_back({connection.socket.fd(), POLLIN, 0});
            if (poll(fds.data(), fds.size(), MsUntilFirstDeadline()) < 0)
                continue;
            // Taken before any handler runs, so that time spent in a handler never counts
            // against a peer whose bytes came meanwhile.
            const auto polled = Clock::now();
            if (fds[0].revents & POLLIN) {
                char drain[64];
                while (read(wakeRead_.get(), drain, sizeof drain) > 0) { }
            }
            const std::span<const pollfd> connectionFds = std::span(fds).subspan(1 + states.size());
            for (size_t i = 0; i < connectionFds.size(); ++i) {
                if (connectionFds[i].revents && Advance(waiting_[i]))
                    waiting_[i].socket = UnixSocket();
            }
            for (size_t i = 0; i < states.size(); ++i) {
                if (fds[i + 1].revents & POLLIN)
                    AcceptAll(states[i]);
            }
            // An endpoint's state may go with the last of these references: under the lock
            // its window closed it with, so that all the window did to it comes before.
            std::lock_guard lock(mutex_);
            std::erase_if(waiting_, [&](const WaitingConnection& connection) {
                return !connection.socket.valid() || connection.state->closed
                    || connection.deadline <= polled;
            });
            states.clear();
            ++rounds_;
            roundEnded_.notify_all();
        }
    }

    // Lets go of a reference to an endpoint's state, as Run does.
    void Release(std::shared_ptr<EndpointState> state)
    {
        std::lock_guard lock(mutex_);
        state.reset();
    }

    int MsUntilFirstDeadline() const
    {
        if (waiting_.empty())
            return -1;
        const auto left
            = std::chrono::ceil<std::chrono::milliseconds>(waiting_.front().deadline - Clock::now()).count();
        return left < 0 ? 0 : int(left);
    }

    void AcceptAll(const std::shared_ptr<EndpointState>& state)
    {
        for (;;) {
            UnixSocket socket = state->listener.Accept();
            if (!socket.valid())
                return;
            if (state->closed || !socket.PeerIsSameUser())
                continue;
            WaitingConnection connection{
                state, std::move(socket), FrameReader(state->payloadBound), Clock::now() + kFrameTimeout};
            // A sender writes its frame right after connecting; most frames are whole by now.
            if (Advance(connection))
                continue;
            if (waiting_.size() >= kEndpointWaitingConnections)
                waiting_.erase(waiting_.begin());
            waiting_.push_back(std::move(connection));
        }
    }

    // Reads what the peer has sent; true once the connection is done with (served, or its
    // bytes were not a frame of ours).
    static bool Advance(WaitingConnection& connection)
    {
        switch (connection.reader.ReadFrom(connection.socket)) {
        case FrameReader::Progress::Incomplete:
            return false;
        case FrameReader::Progress::Failed:
            return true;
        case FrameReader::Progress::Complete:
            break;
        }
        Serve(connection.state, std::move(connection.socket), connection.reader.Kind(),
            connection.reader.TakeMessage());
        return true;
    }

    // Each endpoint's handlers run on a thread of its own, in the order the frames came, so a
    // handler that takes long holds its own senders only: the host goes on reading, and the
    // other endpoints go on answering. A post is answered as it is queued.
    static void Serve(const std::shared_ptr<EndpointState>& state, UnixSocket connection, FrameKind kind,
        IpcMessage message)
    {
        if (kind == FrameKind::Post) {
            Answer(connection, 1);
            connection = UnixSocket();
        }
        std::lock_guard lock(state->queueLock);
        if (state->queue.size() >= kEndpointQueuedFrames) {
            // A sender that piles up more than the handlers can take is told "not handled".
            if (connection.valid())
                Answer(connection, 0);
            return;
        }
        state->queue.push_back({std::move(connection), kind, std::move(message)});
        if (state->serving)
            return;
        state->serving = true;
        // Never joined: a handler may be waiting for the thread that closes the endpoint.
        std::thread([state]() mutable {
            Drain(*state);
            Instance().Release(std::move(state));
        }).detach();
    }

    static void Drain(EndpointState& state)
    {
        for (;;) {
            ArrivedFrame frame;
            {
                std::lock_guard lock(state.queueLock);
                if (state.queue.empty()) {
                    state.serving = false;
                    return;
                }
                frame = std::move(state.queue.front());
                state.queue.pop_front();
            }
            if (frame.kind == FrameKind::Post) {
                if (!state.closed && state.onPost)
                    state.onPost(std::move(frame.message));
                continue;
            }
            Answer(frame.connection, !state.closed && state.onSend ? state.onSend(frame.message) : 0);
        }
    }

    // Eight bytes to a peer that has sent all it will: they fit its socket, nothing waits.
    static void Answer(const UnixSocket& connection, LRESULT result)
    {
        connection.WriteAll({reinterpret_cast<const BYTE*>(&result), sizeof result}, Clock::now());
    }

    static constexpr std::chrono::milliseconds kFrameTimeout{kEndpointFrameTimeoutMs};

    std::mutex mutex_;
    std::condition_variable roundEnded_;
    uint64_t rounds_ = 0; // rounds of Run ended, under mutex_
    std::vector<std::shared_ptr<EndpointState>> states_;
    std::thread thread_;
    UniqueFd wakeRead_;
    UniqueFd wakeWrite_;
    // Only the host's thread touches these. Oldest first, so also in the order of their deadlines.
    std::vector<WaitingConnection> waiting_;
};

std::atomic<uint64_t> nextSerial{1};

std::filesystem::path endpointPath(
    const std::filesystem::path& folder, const EndpointState& state, std::u16string_view title)
{
    if (state.parentPid != 0)
        return folder
            / childEndpointFileName(
                state.className, title, getpid(), state.serial, state.parentPid, state.parentSerial);
    return folder / endpointFileName(state.className, title, getpid(), state.serial);
}

} // namespace

WindowEndpoint::WindowEndpoint(std::u16string_view className, std::u16string_view title, size_t payloadBound,
    SendHandler onSend, PostHandler onPost)
    : state_(std::make_shared<EndpointState>())
{
    state_->className = std::u16string(className);
    state_->payloadBound = payloadBound;
    state_->onSend = std::move(onSend);
    state_->onPost = std::move(onPost);
    Listen(title);
}

WindowEndpoint::WindowEndpoint(const WindowEndpoint& parent, std::u16string_view className,
    std::u16string_view title, size_t payloadBound, SendHandler onSend, PostHandler onPost)
    : state_(std::make_shared<EndpointState>())
{
    state_->className = std::u16string(className);
    state_->payloadBound = payloadBound;
    state_->onSend = std::move(onSend);
    state_->onPost = std::move(onPost);
    state_->parentPid = getpid();
    state_->parentSerial = parent.state_->serial;
    Listen(title);
}

void WindowEndpoint::Listen(std::u16string_view title)
{
    state_->serial = nextSerial++;
    const auto folder = ipcRuntimeFolder();
    if (folder.empty())
        return;
    state_->path = endpointPath(folder, *state_, title);
    state_->listener = UnixSocket::Listen(state_->path);
    if (state_->listener.valid())
        EndpointHost::Instance().Add(state_);
}

WindowEndpoint::~WindowEndpoint()
{
    if (state_->listener.valid())
        EndpointHost::Instance().Remove(state_);
}

bool WindowEndpoint::Listening() const
{
    return state_->listener.valid();
}

std::filesystem::path WindowEndpoint::Path() const
{
    return EndpointHost::Instance().PathOf(*state_);
}

bool WindowEndpoint::SetTitle(std::u16string_view title)
{
    if (!Listening())
        return false;
    const auto folder = Path().parent_path();
    return EndpointHost::Instance().Rename(*state_, endpointPath(folder, *state_, title));
}

std::optional<LRESULT> deliverToLocalEndpoint(
    const std::filesystem::path& path, FrameKind kind, IpcMessage message)
{
    auto state = EndpointHost::Instance().Find(path);
    if (!state)
        return std::nullopt;
    if (message.payload.size() > state->payloadBound)
        message.payload.resize(state->payloadBound);
    if (kind == FrameKind::Post) {
        if (state->onPost)
            state->onPost(std::move(message));
        return 1;
    }
    return state->onSend ? state->onSend(message) : 0;
}
