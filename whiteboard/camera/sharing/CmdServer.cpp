/*
 * Serves all clients from one thread with a poll loop. Each round waits for bytes, a new
 * connection or a wake-up, reads from the ready clients, closes the failed and overdue ones and
 * then accepts at most one newcomer. A client alternates between collecting a 4-byte count and
 * collecting that many message bytes; a full message goes to the callback on the same thread, so a
 * slow callback delays everyone. Other threads may use the atomic members, while the client list
 * and the byte budget belong to the loop.
 */
#include "whiteboard/camera/sharing/CmdServer.h"

#include "platform/net/Tcp.h"
#include "whiteboard/camera/sharing/CmdHandlers.h"
#include "whiteboard/camera/sharing/WireBytes.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>

namespace LxTelmir {

static constexpr int kWaitMs = 1000;
static constexpr int kBacklog = 5;
// Reads per client per wake-up, so one busy client cannot starve the rest.
static constexpr int kReadsPerWake = 16;
static constexpr size_t kReadChunk = 64 * 1024;

CmdServer::CmdServer()
    : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

CmdServer::~CmdServer() = default;

bool CmdServer::Listen()
{
    // Cleared here and not in Run, so that a Stop that comes before Run has started still counts.
    stop_ = false;
    if (!listener_)
        listener_ = net::TcpListen(0, kBacklog);
    return listener_.valid();
}

// Changes the client list without a lock, so Run must have returned first.
void CmdServer::Close()
{
    listener_.reset();
    clients_.clear();
    clientCount_ = 0;
    buffered_ = 0;
    scratch_ = {};
}

void CmdServer::Stop()
{
    // The flag goes first: the loop, once woken, must find it set.
    stop_ = true;
    const uint64_t one = 1;
    [[maybe_unused]] auto ignored = ::write(wake_.get(), &one, sizeof one);
}

void CmdServer::Run()
{
    if (!listener_)
        return;
    scratch_.resize(kReadChunk);
    std::vector<pollfd> watched;
    while (!stop_) {
        watched.clear();
        // Slot 0 is the wake-up, slot 1 the listener, and client i sits at i + 2; the code below
        // relies on this order.
        watched.push_back({wake_.get(), POLLIN, 0});
        watched.push_back({listener_.get(), POLLIN, 0});
        for (const Client& client : clients_)
            watched.push_back({client.socket.get(), POLLIN, 0});
        const int ready = ::poll(watched.data(), watched.size(), waitMs(Clock::now()));
        if (stop_)
            break;
        if (ready < 0)
            continue;
        // Stop's wake-up is left unread because the loop breaks before this point. The next Run
        // drains it here; otherwise each poll would return at once.
        if (watched[0].revents & POLLIN) {
            uint64_t drained;
            [[maybe_unused]] auto ignored = ::read(wake_.get(), &drained, sizeof drained);
        }

        // Closed clients leave the list afterwards; the indexes of this round stay valid.
        const Clock::time_point now = Clock::now();
        std::vector<bool> drop(clients_.size(), false);
        for (size_t i = 0; i < clients_.size(); ++i) {
            if (watched[i + 2].revents & (POLLIN | POLLHUP | POLLERR))
                drop[i] = !receiveFrom(clients_[i]);
            // Judged after the read: bytes that came in time are never lost to a late wake-up.
            if (!drop[i] && overdue(clients_[i], now))
                drop[i] = true;
            if (drop[i])
                release(clients_[i]);
        }
        size_t i = 0;
        std::erase_if(clients_, [&](const Client&) { return drop[i++]; });

        // Accepted after the closed clients have left, so their places are free again, and after
        // the loop over this round's indexes, in which a newcomer has no slot. Further waiting
        // connections make the next poll return at once.
        if (watched[1].revents & POLLIN)
            acceptOne();
        clientCount_ = clients_.size();
    }
}

// A served client between messages has no deadline. Within a message both limits apply: one byte
// every 2 seconds passes the first but fails the second after 10. A read in this round can make
// lastByte later than now; the negative gap then counts as in time.
bool CmdServer::overdue(const Client& client, Clock::time_point now) const
{
    const bool waitingForBytes = client.inMessage || client.countHave > 0 || !client.served;
    if (waitingForBytes && now - client.lastByte > std::chrono::milliseconds(kNextByteMs))
        return true;
    return client.inMessage && now - client.messageStart > std::chrono::milliseconds(kWholeMessageMs);
}

// Until the nearest deadline of a client that owes bytes, and at most a second.
int CmdServer::waitMs(Clock::time_point now) const
{
    auto wait = std::chrono::milliseconds(kWaitMs);
    for (const Client& client : clients_) {
        if (!(client.inMessage || client.countHave > 0 || !client.served))
            continue;
        auto until = client.lastByte + std::chrono::milliseconds(kNextByteMs);
        if (client.inMessage)
            until = std::min(until, client.messageStart + std::chrono::milliseconds(kWholeMessageMs));
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
        // The extra millisecond is needed because overdue asks for more than the limit: 2500 ms
        // after the last byte the wait is 501 ms, not 500. A deadline already past gives 0.
        wait = std::clamp(left + std::chrono::milliseconds(1), std::chrono::milliseconds(0), wait);
    }
    return int(wait.count());
}

// The listener counts towards kMaxWatched, so with 63 clients connected the next one is turned
// away.
void CmdServer::acceptOne()
{
    UniqueFd socket = net::TcpAccept(listener_.get());
    if (!socket)
        return;
    net::Ipv4Endpoint peer;
    if (!net::PeerEndpoint(socket.get(), peer))
        return;
    // Beyond either limit the connection is closed at once rather than left unserved.
    if (clients_.size() + 1 >= kMaxWatched)
        return;
    const auto fromPeer = std::count_if(
        clients_.begin(), clients_.end(), [&](const Client& c) { return c.address == peer.address; });
    if (size_t(fromPeer) >= kMaxPerAddress)
        return;
    Client client;
    client.socket = std::move(socket);
    client.address = peer.address;
    // Starts the time allowed for the first message.
    client.lastByte = Clock::now();
    auto at = std::lower_bound(clients_.begin(), clients_.end(), client.socket.get(),
        [](const Client& c, int fd) { return c.socket.get() < fd; });
    clients_.insert(at, std::move(client));
}

bool CmdServer::receiveFrom(Client& client)
{
    const int fd = client.socket.get();
    for (int reads = 0; reads < kReadsPerWake; ++reads) {
        net::Received r;
        if (!client.inMessage) {
            // The count may arrive in pieces; countHave remembers how much is there between calls.
            r = net::ReceiveSome(fd, client.count + client.countHave, 4 - client.countHave);
            if (r.status != net::ReceiveStatus::Data)
                return r.status == net::ReceiveStatus::Nothing;
            client.lastByte = Clock::now();
            client.countHave += r.count;
            // Skips the completeness check below: between messages the announced size and the
            // message size are both 0 and would pass for a finished message. A complete count of 0
            // does reach it and delivers an empty message.
            if (client.countHave < 4)
                continue;
            client.announced = readBE32(client.count);
            if (client.announced > kMaxMessageBytes)
                return false;
            client.inMessage = true;
            client.messageStart = client.lastByte;
            client.message.clear();
        } else {
            // Stops at the end of this message, so the count of the next one stays in the socket.
            const size_t wanted = std::min(client.announced - client.message.size(), scratch_.size());
            r = net::ReceiveSome(fd, scratch_.data(), wanted);
            if (r.status != net::ReceiveStatus::Data)
                return r.status == net::ReceiveStatus::Nothing;
            client.lastByte = Clock::now();
            if (!takeBytes(client, scratch_.data(), r.count))
                return false;
        }
        if (client.message.size() == client.announced)
            deliver(client);
    }
    return true;
}

// Grows the message by what came, at most doubling what it holds and never past its count.
bool CmdServer::takeBytes(Client& client, const BYTE* bytes, size_t n)
{
    std::vector<BYTE>& message = client.message;
    const size_t needed = message.size() + n;
    if (needed > message.capacity()) {
        // With 64 KiB held and full, 1000 more bytes raise the capacity to 128 KiB, or to the
        // announced size if that is smaller. The growth is charged to the shared budget before it
        // is allocated.
        const size_t capacity = std::min(client.announced, std::max(needed, 2 * message.capacity()));
        const size_t growth = capacity - message.capacity();
        if (buffered_ + growth > kMaxBufferedBytes)
            return false;
        buffered_ += growth;
        message.reserve(capacity);
    }
    message.insert(message.end(), bytes, bytes + n);
    return true;
}

void CmdServer::release(Client& client)
{
    // A vector may reserve more than was asked and charged for; the min keeps the unsigned total
    // from wrapping below zero.
    buffered_ -= std::min(buffered_, client.message.capacity());
    client.message = {};
}

void CmdServer::deliver(Client& client)
{
    // The message moves to a local and the client is reset before the callback runs, so its bytes
    // no longer weigh on the budget and the next count starts clean.
    std::vector<BYTE> message = std::move(client.message);
    buffered_ -= std::min(buffered_, message.capacity());
    client.message = {};
    client.countHave = 0;
    client.announced = 0;
    client.inMessage = false;
    client.served = true;
    // Read once, so the test and the call use the same pointer even when another thread changes
    // it.
    if (CmdServerCallBack* callback = callback_)
        callback->OnCommandReceived(
            *this, client.socket.get(), message.empty() ? nullptr : message.data(), message.size());
}

} // namespace LxTelmir
