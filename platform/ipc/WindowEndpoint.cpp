#include "platform/ipc/WindowEndpoint.h"

#include "platform/ipc/EndpointName.h"
#include "platform/ipc/RuntimeFolder.h"
#include "platform/ipc/UnixSocket.h"
#include "platform/ipc/WireFrame.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct EndpointState {
    UnixSocket listener;
    std::u16string className;
    size_t payloadBound = 0;
    WindowEndpoint::SendHandler onSend;
    WindowEndpoint::PostHandler onPost;
    std::atomic<bool> closed{false};
    std::filesystem::path path; // guarded by the host's lock
};

namespace {

// A peer gets this long to deliver its frame before the connection is dropped.
constexpr DWORD kFrameReadTimeoutMs = 2000;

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

    void Remove(const std::shared_ptr<EndpointState>& state)
    {
        std::lock_guard lock(mutex_);
        state->closed = true;
        std::erase(states_, state);
        unlink(state->path.c_str());
        Wake();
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
    EndpointHost()
    {
        if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0)
            wakePipe_[0] = wakePipe_[1] = -1;
    }

    void Wake()
    {
        const char byte = 1;
        [[maybe_unused]] auto ignored = write(wakePipe_[1], &byte, 1);
    }

    void Run()
    {
        for (;;) {
            std::vector<std::shared_ptr<EndpointState>> states;
            {
                std::lock_guard lock(mutex_);
                states = states_;
            }
            std::vector<pollfd> fds{{wakePipe_[0], POLLIN, 0}};
            for (auto& state : states)
                fds.push_back({state->listener.fd(), POLLIN, 0});
            if (poll(fds.data(), fds.size(), -1) < 0)
                continue;
            if (fds[0].revents & POLLIN) {
                char drain[64];
                while (read(wakePipe_[0], drain, sizeof drain) > 0) { }
            }
            for (size_t i = 0; i < states.size(); ++i) {
                if (fds[i + 1].revents & POLLIN)
                    Serve(*states[i], states[i]->listener.Accept());
            }
        }
    }

    static void Serve(EndpointState& state, UnixSocket connection)
    {
        if (!connection.valid() || state.closed || !connection.PeerIsSameUser())
            return;
        const Deadline deadline = deadlineIn(kFrameReadTimeoutMs);
        BYTE headerBytes[kFrameHeaderSize];
        if (!connection.ReadExact(headerBytes, deadline))
            return;
        const auto header = decodeFrameHeader(headerBytes);
        if (!header)
            return;
        IpcMessage message{header->message, header->wParam, header->lParam, {}};
        message.payload.resize(std::min<size_t>(header->payloadLength, state.payloadBound));
        if (!connection.ReadExact(message.payload, deadline)
            || !connection.Discard(header->payloadLength - message.payload.size(), deadline))
            return;
        if (header->kind == FrameKind::Post) {
            const LRESULT ack = 1;
            connection.WriteAll({reinterpret_cast<const BYTE*>(&ack), sizeof ack}, deadline);
            connection = UnixSocket();
            if (!state.closed && state.onPost)
                state.onPost(std::move(message));
            return;
        }
        const LRESULT result = !state.closed && state.onSend ? state.onSend(message) : 0;
        connection.WriteAll({reinterpret_cast<const BYTE*>(&result), sizeof result}, deadline);
    }

    std::mutex mutex_;
    std::vector<std::shared_ptr<EndpointState>> states_;
    std::thread thread_;
    int wakePipe_[2];
};

std::atomic<uint64_t> nextSerial{1};

std::filesystem::path endpointPath(
    const std::filesystem::path& folder, std::u16string_view className, std::u16string_view title)
{
    return folder / endpointFileName(className, title, getpid(), nextSerial++);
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
    const auto folder = ipcRuntimeFolder();
    if (folder.empty())
        return;
    state_->path = endpointPath(folder, className, title);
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
    return EndpointHost::Instance().Rename(*state_, endpointPath(folder, state_->className, title));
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
