#pragma once
// The server end of the command channels: listens on every address at a port the system
// picks (learn it from ListenSocket with getsockname), and Run serves up to 63 clients on
// the calling thread until Stop. Each complete message goes to the callback with the socket
// it came on; a client that sends a count above kMaxMessageBytes, or whose socket fails, is
// closed without holding up the others. Stop is seen within a second.

#include "platform/base/UniqueFd.h"
#include "platform/base/WinTypes.h"

#include <atomic>
#include <vector>

namespace LxTelmir {

class CmdServerCallBack;

class CmdServer {
public:
    static constexpr size_t kMaxWatched = 64; // the listener included
    // Graphic archives with pictures in them stay well below this.
    static constexpr size_t kMaxMessageBytes = 32u << 20;

    CmdServer();
    ~CmdServer();
    CmdServer(const CmdServer&) = delete;
    CmdServer& operator=(const CmdServer&) = delete;

    int ListenSocket() const { return listener_.get(); }
    void SetCallBack(CmdServerCallBack* callback) { callback_ = callback; }
    void Run();
    void Stop() { stop_ = true; }

private:
    struct Client {
        UniqueFd socket;
        BYTE count[4] = {};
        size_t countHave = 0;
        std::vector<BYTE> message;
        size_t messageHave = 0;
    };

    void acceptOne();
    // False when the client is to be closed.
    bool receiveFrom(Client& client);
    void deliver(Client& client);

    UniqueFd listener_;
    std::atomic<CmdServerCallBack*> callback_{nullptr};
    std::atomic<bool> stop_{false};
    std::vector<Client> clients_; // ascending socket values
};

} // namespace LxTelmir
