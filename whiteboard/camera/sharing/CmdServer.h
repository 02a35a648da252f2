#pragma once
// The server end of the command channels. Listen opens the listening socket on every IPv4
// address (the sharing is announced on every interface) at a port the system picks (learn it
// from ListenSocket with getsockname); Close shuts it and every client again, so nothing
// listens while nothing is shared. Run serves the clients on the calling thread until Stop,
// which wakes it at once. Each complete message goes to the callback with the socket it came
// on.
//
// Peers are not trusted: a client that sends a count above kMaxMessageBytes, whose socket
// fails, that stalls inside a message or takes too long over one, or that connects and says
// nothing, is closed without holding up the others. A message's memory grows with the bytes
// that arrived, never with the count it announced, and the unfinished messages of all clients
// together stay within kMaxBufferedBytes. Between messages a client may stay quiet for as long
// as it watches.

#include "platform/base/UniqueFd.h"
#include "platform/base/WinTypes.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

namespace LxTelmir {

class CmdServerCallBack;

class CmdServer {
public:
    static constexpr size_t kMaxWatched = 64; // the listener included
    // One computer runs a camera client, a page client per shared page and the viewer.
    static constexpr size_t kMaxPerAddress = 8;
    // Graphic archives with pictures in them stay well below this.
    static constexpr size_t kMaxMessageBytes = 32u << 20;
    static constexpr size_t kMaxBufferedBytes = 2 * kMaxMessageBytes;
    // A sender writes count and object at once: a gap this long inside a message, or before
    // the first one, is a peer that will not finish. Whole messages get the client's own
    // reply allowance (ten waits of a second).
    static constexpr int kNextByteMs = 3000;
    static constexpr int kWholeMessageMs = 10000;

    CmdServer();
    ~CmdServer();
    CmdServer(const CmdServer&) = delete;
    CmdServer& operator=(const CmdServer&) = delete;

    // Not while Run runs. False when the socket cannot be made; listening already is true.
    bool Listen();
    void Close();
    bool Listening() const { return listener_.valid(); }
    int ListenSocket() const { return listener_.get(); }

    void SetCallBack(CmdServerCallBack* callback) { callback_ = callback; }
    // Returns at once when stopped since Listen.
    void Run();
    void Stop();

    // The clients being served (for tests: from the thread that runs Run, or after it).
    size_t ClientCount() const { return clientCount_; }

private:
    using Clock = std::chrono::steady_clock;

    struct Client {
        UniqueFd socket;
        uint32_t address = 0; // network order
        BYTE count[4] = {};
        size_t countHave = 0;
        size_t announced = 0;
        std::vector<BYTE> message;
        bool inMessage = false;
        bool served = false; // a whole message came
        Clock::time_point lastByte;
        Clock::time_point messageStart;
    };

    void acceptOne();
    // False when the client is to be closed.
    bool receiveFrom(Client& client);
    bool takeBytes(Client& client, const BYTE* bytes, size_t n);
    void deliver(Client& client);
    bool overdue(const Client& client, Clock::time_point now) const;
    int waitMs(Clock::time_point now) const;
    void release(Client& client);

    UniqueFd listener_;
    UniqueFd wake_; // an eventfd Stop writes to
    std::atomic<CmdServerCallBack*> callback_{nullptr};
    std::atomic<bool> stop_{false};
    std::vector<Client> clients_; // ascending socket values
    std::atomic<size_t> clientCount_{0};
    size_t buffered_ = 0; // bytes held by unfinished messages
    std::vector<BYTE> scratch_;
};

} // namespace LxTelmir
