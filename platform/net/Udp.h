#pragma once
// UDP datagram sockets with IPv4 multicast: the sender sets a hop limit, the receiver binds the
// group's port and joins the group on the interface the routing table picks for it.

#include "platform/base/UniqueFd.h"
#include "platform/net/Socket.h"

namespace net {

UniqueFd UdpSocket();
bool SetMulticastTtl(int fd, int ttl);
bool SetReuseAddress(int fd);
// Binds every local address at the port (network order).
bool BindAny(int fd, uint16_t port);
// Makes fd send from the port (network order) on every address, so that receivers can tell
// its datagrams by address and port; fd takes in no multicast datagrams of its own.
bool BindSenderPort(int fd, uint16_t port);
// Joins the group (network order) on the default interface.
bool JoinGroup(int fd, uint32_t group);

bool SendDatagram(int fd, const void* bytes, size_t length, const Ipv4Endpoint& to);

// A datagram made of a header and a body that lie apart in memory.
struct DatagramPieces {
    const void* head = nullptr;
    size_t headLength = 0;
    const void* body = nullptr;
    size_t bodyLength = 0;
};
// Sends the datagrams in order with as few system calls as it can; how many went out whole
// (fewer than count when a send failed).
size_t SendDatagrams(int fd, const DatagramPieces* datagrams, size_t count, const Ipv4Endpoint& to);
// One datagram without waiting; a datagram longer than capacity is cut to it. from is the
// sender when the status is Data.
Received ReceiveDatagram(int fd, void* into, size_t capacity, Ipv4Endpoint& from);

} // namespace net
