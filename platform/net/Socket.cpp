/*
 * Converts endpoints to and from system socket addresses, and wraps poll, send and recv for one
 * descriptor. Only MakeEndpoint changes byte order; the other conversions copy network-order
 * fields as they are. SendAll and ReceiveSome pass MSG_DONTWAIT, so they act alike on blocking and
 * non-blocking sockets, and waiting is left to poll. Calls interrupted by a signal are repeated.
 */
#include "platform/net/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace net {

Ipv4Endpoint MakeEndpoint(const char* dottedAddress, uint16_t hostPort)
{
    Ipv4Endpoint endpoint;
    in_addr address{};
    if (inet_pton(AF_INET, dottedAddress, &address) == 1)
        endpoint.address = address.s_addr;
    endpoint.port = htons(hostPort);
    return endpoint;
}

sockaddr_in ToSockaddr(const Ipv4Endpoint& endpoint)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = endpoint.address;
    address.sin_port = endpoint.port;
    return address;
}

Ipv4Endpoint FromSockaddr(const sockaddr_in& address)
{
    return {address.sin_addr.s_addr, address.sin_port};
}

static WaitResult waitFor(int fd, short events, int timeoutMs)
{
    pollfd entry{fd, events, 0};
    for (;;) {
        int ready = ::poll(&entry, 1, timeoutMs);
        // poll also counts POLLERR and POLLHUP, so Ready means the next call will not block, not
        // that it will succeed.
        if (ready > 0)
            return WaitResult::Ready;
        if (ready == 0)
            return WaitResult::TimedOut;
        if (errno != EINTR)
            return WaitResult::Failed;
    }
}

WaitResult WaitReadable(int fd, int timeoutMs)
{
    return waitFor(fd, POLLIN, timeoutMs);
}

bool SendAll(int fd, const void* bytes, size_t length, int timeoutMs)
{
    auto* at = static_cast<const unsigned char*>(bytes);
    while (length > 0) {
        ssize_t sent = ::send(fd, at, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            // After 4 of 10 bytes, at moves on by 4 and length drops to 6.
            at += sent;
            length -= static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // On false, earlier bytes may already be in the stream, and the caller is not told how
            // many.
            if (waitFor(fd, POLLOUT, timeoutMs) != WaitResult::Ready)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

Received ReceiveSome(int fd, void* into, size_t capacity)
{
    for (;;) {
        ssize_t got = ::recv(fd, into, capacity, MSG_DONTWAIT);
        if (got > 0)
            return {ReceiveStatus::Data, static_cast<size_t>(got)};
        // recv also returns 0 for an empty buffer, which says nothing about the peer.
        if (got == 0)
            return {capacity == 0 ? ReceiveStatus::Nothing : ReceiveStatus::Closed, 0};
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return {ReceiveStatus::Nothing, 0};
        return {ReceiveStatus::Failed, 0};
    }
}

static bool endpointOf(int fd, int (*query)(int, sockaddr*, socklen_t*), Ipv4Endpoint& endpoint)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    // Another family's address must not be read as IPv4; endpoint keeps its old value on failure.
    if (query(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0 || address.sin_family != AF_INET)
        return false;
    endpoint = FromSockaddr(address);
    return true;
}

bool LocalEndpoint(int fd, Ipv4Endpoint& endpoint)
{
    return endpointOf(fd, ::getsockname, endpoint);
}

bool PeerEndpoint(int fd, Ipv4Endpoint& endpoint)
{
    return endpointOf(fd, ::getpeername, endpoint);
}

} // namespace net
