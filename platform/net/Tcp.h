#pragma once
// TCP stream sockets: a listener on every local address and a connect with a time limit.

#include "platform/base/UniqueFd.h"
#include "platform/net/Socket.h"

namespace net {

// Listens on every local address at the port (network order; 0 lets the system choose).
// Invalid when the socket cannot be bound or listen.
UniqueFd TcpListen(uint16_t port, int backlog);

// Takes one queued connection without waiting; invalid when none is queued or accept fails.
UniqueFd TcpAccept(int listener);

// Connects within timeoutMs; the socket it gives back blocks again. Invalid on failure.
UniqueFd TcpConnect(const Ipv4Endpoint& to, int timeoutMs);

} // namespace net
