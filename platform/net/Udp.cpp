#include "platform/net/Udp.h"

#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>

namespace net {

UniqueFd UdpSocket()
{
    return UniqueFd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
}

bool SetMulticastTtl(int fd, int ttl)
{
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
        if (sent >= 0)
            return static_cast<size_t>(sent) == length;
        if (errno != EINTR)
            return false;
    }
}

Received ReceiveDatagram(int fd, void* into, size_t capacity, Ipv4Endpoint& from)
{
    for (;;) {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        ssize_t got
            = ::recvfrom(fd, into, capacity, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address), &size);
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
