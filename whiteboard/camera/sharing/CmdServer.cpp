#include "whiteboard/camera/sharing/CmdServer.h"

#include "platform/net/Tcp.h"
#include "whiteboard/camera/sharing/CmdHandlers.h"
#include "whiteboard/camera/sharing/WireBytes.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>

namespace LxTelmir {

static constexpr int kWaitMs = 1000;
static constexpr int kBacklog = 5;
// Reads per client per wake-up, so one busy client cannot starve the rest.
static constexpr int kReadsPerWake = 16;

CmdServer::CmdServer()
    : listener_(net::TcpListen(0, kBacklog))
{
}

CmdServer::~CmdServer() = default;

void CmdServer::Run()
{
    stop_ = false;
    std::vector<pollfd> watched;
    for (;;) {
        watched.clear();
        watched.push_back({listener_.get(), POLLIN, 0});
        for (const Client& client : clients_)
            watched.push_back({client.socket.get(), POLLIN, 0});
        int ready = ::poll(watched.data(), watched.size(), kWaitMs);
        if (stop_)
            return;
        if (ready <= 0)
            continue;

        // Closed clients leave the list afterwards; the indexes of this round stay valid.
        std::vector<bool> drop(clients_.size(), false);
        for (size_t i = 0; i < clients_.size(); ++i)
            if (watched[i + 1].revents & (POLLIN | POLLHUP | POLLERR))
                drop[i] = !receiveFrom(clients_[i]);
        size_t i = 0;
        std::erase_if(clients_, [&](const Client&) { return drop[i++]; });

        if (watched[0].revents & POLLIN)
            acceptOne();
    }
}

void CmdServer::acceptOne()
{
    UniqueFd socket = net::TcpAccept(listener_.get());
    if (!socket)
        return;
    // Beyond the limit the connection is closed at once rather than left unserved.
    if (clients_.size() + 1 >= kMaxWatched)
        return;
    Client client;
    client.socket = std::move(socket);
    auto at = std::lower_bound(clients_.begin(), clients_.end(), client.socket.get(),
        [](const Client& c, int fd) { return c.socket.get() < fd; });
    clients_.insert(at, std::move(client));
}

bool CmdServer::receiveFrom(Client& client)
{
    int fd = client.socket.get();
    for (int reads = 0; reads < kReadsPerWake; ++reads) {
        net::Received r;
        if (client.countHave < 4) {
            r = net::ReceiveSome(fd, client.count + client.countHave, 4 - client.countHave);
            if (r.status != net::ReceiveStatus::Data)
                return r.status == net::ReceiveStatus::Nothing;
            client.countHave += r.count;
            if (client.countHave < 4)
                continue;
            size_t count = readBE32(client.count);
            if (count > kMaxMessageBytes)
                return false;
            client.message.assign(count, 0);
            client.messageHave = 0;
        } else {
            r = net::ReceiveSome(
                fd, client.message.data() + client.messageHave, client.message.size() - client.messageHave);
            if (r.status != net::ReceiveStatus::Data)
                return r.status == net::ReceiveStatus::Nothing;
            client.messageHave += r.count;
        }
        if (client.messageHave == client.message.size())
            deliver(client);
    }
    return true;
}

void CmdServer::deliver(Client& client)
{
    std::vector<BYTE> message = std::move(client.message);
    client.message.clear();
    client.countHave = 0;
    client.messageHave = 0;
    if (CmdServerCallBack* callback = callback_)
        callback->OnCommandReceived(
            *this, client.socket.get(), message.empty() ? nullptr : message.data(), message.size());
}

} // namespace LxTelmir
