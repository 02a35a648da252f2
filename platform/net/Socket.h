#pragma once
// What the TCP and UDP sockets of the sharing protocol have in common: IPv4 endpoints kept in
// network order (as the protocol carries them), bounded waits and sends that never raise
// SIGPIPE. Every call here is non-blocking or has a timeout, so a silent peer holds nobody.

#include "platform/base/UniqueFd.h"

#include <cstddef>
#include <cstdint>

struct sockaddr_in;

namespace net {

// An IPv4 address and port, both in network byte order.
struct Ipv4Endpoint {
    uint32_t address = 0;
    uint16_t port = 0;
    friend bool operator==(const Ipv4Endpoint&, const Ipv4Endpoint&) = default;
};

// a.b.c.d with the port in host order, as tests and logs spell them.
Ipv4Endpoint MakeEndpoint(const char* dottedAddress, uint16_t hostPort);
sockaddr_in ToSockaddr(const Ipv4Endpoint& endpoint);
Ipv4Endpoint FromSockaddr(const sockaddr_in& address);

enum class WaitResult { Ready, TimedOut, Failed };
WaitResult WaitReadable(int fd, int timeoutMs);

// Sends every byte, waiting at most timeoutMs each time the socket's buffer is full.
bool SendAll(int fd, const void* bytes, size_t length, int timeoutMs);

enum class ReceiveStatus { Data, Nothing, Closed, Failed };
struct Received {
    ReceiveStatus status = ReceiveStatus::Failed;
    size_t count = 0;
};
// Takes what has arrived, up to capacity, without waiting. Closed: the peer shut its side.
Received ReceiveSome(int fd, void* into, size_t capacity);

// The socket's own address (to learn the port the system picked) and its peer's.
bool LocalEndpoint(int fd, Ipv4Endpoint& endpoint);
bool PeerEndpoint(int fd, Ipv4Endpoint& endpoint);

} // namespace net
