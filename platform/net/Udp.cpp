/*
 * Sets up IPv4 datagram sockets and moves datagrams through them, singly or in batches. The setup
 * calls work on a descriptor the caller owns and return whether the system accepted the change.
 * Address reuse has to be set before the bind to have effect on it, the order BindSenderPort
 * keeps. Sockets are created blocking, so a send may wait for buffer room, while ReceiveDatagram
 * returns at once.
 */
#include "platform/net/Udp.h"

#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <vector>

namespace net {

UniqueFd UdpSocket()
{
    return UniqueFd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
}

bool SetMulticastTtl(int fd, int ttl)
{
    // The cast keeps the low 8 bits, so ttl must lie in 0 to 255: 256 would become 0.
    unsigned char hops = static_cast<unsigned char>(ttl);
    return ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &hops, sizeof hops) == 0;
}

bool SetReuseAddress(int fd)
{
    int on = 1;
    return ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0;
}

bool BindAny(int fd, uint16_t port)
{
    sockaddr_in address = ToSockaddr({htonl(INADDR_ANY), port});
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool BindSenderPort(int fd, uint16_t port)
{
    // Receivers of the same computer bind the port too; the sender reads nothing from it.
    int off = 0;
    // On Linux, a socket bound to every address otherwise also gets multicast for groups that
    // other sockets on the host joined.
    return SetReuseAddress(fd) && ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_ALL, &off, sizeof off) == 0
        && BindAny(fd, port);
}

bool JoinGroup(int fd, uint32_t group)
{
    ip_mreq request{};
    request.imr_multiaddr.s_addr = group;
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    return ::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0;
}

bool SendDatagram(int fd, const void* bytes, size_t length, const Ipv4Endpoint& to)
{
    sockaddr_in address = ToSockaddr(to);
    for (;;) {
        ssize_t sent = ::sendto(
            fd, bytes, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        // An empty datagram is valid, so 0 sent bytes counts as success when length is 0.
        if (sent >= 0)
            return static_cast<size_t>(sent) == length;
        if (errno != EINTR)
            return false;
    }
}

size_t SendDatagrams(int fd, const DatagramPieces* datagrams, size_t count, const Ipv4Endpoint& to)
{
    sockaddr_in address = ToSockaddr(to);
    // Small runs, the usual case, stay off the heap.
    constexpr size_t kOnStack = 32;
    iovec stackPieces[kOnStack * 2];
    mmsghdr stackMessages[kOnStack];
    std::vector<iovec> heapPieces;
    std::vector<mmsghdr> heapMessages;
    iovec* pieces = stackPieces;
    mmsghdr* messages = stackMessages;
    // The vectors get their full size before any pointer into them is taken; growing them later
    // would leave msg_iov dangling.
    if (count > kOnStack) {
        heapPieces.resize(count * 2);
        heapMessages.resize(count);
        pieces = heapPieces.data();
        messages = heapMessages.data();
    }
    for (size_t i = 0; i < count; ++i) {
        const DatagramPieces& d = datagrams[i];
        // Datagram i owns slots 2i and 2i + 1, hence twice as many pieces as messages.
        pieces[2 * i] = {const_cast<void*>(d.head), d.headLength};
        pieces[2 * i + 1] = {const_cast<void*>(d.body), d.bodyLength};
        msghdr& h = messages[i].msg_hdr;
        h = {};
        h.msg_name = &address;
        h.msg_namelen = sizeof address;
        h.msg_iov = &pieces[2 * i];
        h.msg_iovlen = d.bodyLength > 0 ? 2 : 1;
    }
    size_t sent = 0;
    while (sent < count) {
        // The system may take only part of the run: if 25 of 40 go out, the next call starts at
        // message 25 with 15 left.
        int n = ::sendmmsg(fd, messages + sent, static_cast<unsigned>(count - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (int i = 0; i < n; ++i) {
            const DatagramPieces& d = datagrams[sent + i];
            // A short datagram ends the count at its index, even if later ones of the same call
            // went out.
            if (messages[sent + i].msg_len != d.headLength + d.bodyLength)
                return sent + i;
        }
        sent += static_cast<size_t>(n);
    }
    return sent;
}

Received ReceiveDatagram(int fd, void* into, size_t capacity, Ipv4Endpoint& from)
{
    for (;;) {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        ssize_t got
            = ::recvfrom(fd, into, capacity, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address), &size);
        // Unlike on a stream, 0 bytes is an empty datagram and not a closed peer, so it is Data
        // with count 0.
        if (got >= 0) {
            from = FromSockaddr(address);
            return {ReceiveStatus::Data, static_cast<size_t>(got)};
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return {ReceiveStatus::Nothing, 0};
        return {ReceiveStatus::Failed, 0};
    }
}

} // namespace net
