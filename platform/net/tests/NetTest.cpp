// Everything here talks over loopback only.
#include "platform/net/Tcp.h"
#include "platform/net/Udp.h"

#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>

namespace {

net::Ipv4Endpoint loopbackPortOf(int fd)
{
    net::Ipv4Endpoint local;
    EXPECT_TRUE(net::LocalEndpoint(fd, local));
    return {htonl(INADDR_LOOPBACK), local.port};
}

struct Connection {
    UniqueFd listener, client, server;
};

Connection connectOverLoopback()
{
    Connection c;
    c.listener = net::TcpListen(0, 5);
    EXPECT_TRUE(c.listener.valid());
    // The system completes the handshake through the listener's backlog before any accept, so one
    // thread can play both ends in turn.
    c.client = net::TcpConnect(loopbackPortOf(c.listener.get()), 2000);
    EXPECT_TRUE(c.client.valid());
    EXPECT_EQ(net::WaitReadable(c.listener.get(), 2000), net::WaitResult::Ready);
    c.server = net::TcpAccept(c.listener.get());
    EXPECT_TRUE(c.server.valid());
    return c;
}

TEST(Tcp, BytesCrossAndAClosedPeerIsSeenAsClosed)
{
    Connection c = connectOverLoopback();
    char none[4];
    // An open but silent stream must give Nothing, not Closed.
    EXPECT_EQ(net::ReceiveSome(c.server.get(), none, sizeof none).status, net::ReceiveStatus::Nothing);

    ASSERT_TRUE(net::SendAll(c.client.get(), "hello", 5, 1000));
    ASSERT_EQ(net::WaitReadable(c.server.get(), 2000), net::WaitResult::Ready);
    char got[8] = {};
    net::Received r = net::ReceiveSome(c.server.get(), got, sizeof got);
    EXPECT_EQ(r.status, net::ReceiveStatus::Data);
    EXPECT_EQ(std::string(got, r.count), "hello");

    net::Ipv4Endpoint peer;
    ASSERT_TRUE(net::PeerEndpoint(c.server.get(), peer));
    EXPECT_EQ(peer.address, htonl(INADDR_LOOPBACK));

    // The end of the stream makes the server readable, so the wait returns Ready and recv then
    // gives 0.
    c.client.reset();
    ASSERT_EQ(net::WaitReadable(c.server.get(), 2000), net::WaitResult::Ready);
    EXPECT_EQ(net::ReceiveSome(c.server.get(), got, sizeof got).status, net::ReceiveStatus::Closed);
}

TEST(Tcp, ConnectToAClosedPortFailsAndAcceptWithNothingQueuedDoesNotWait)
{
    UniqueFd listener = net::TcpListen(0, 5);
    // The port has to be read while the listener is open; once it is reset, nothing listens there
    // and the connect is refused.
    net::Ipv4Endpoint to = loopbackPortOf(listener.get());
    EXPECT_FALSE(net::TcpAccept(listener.get()).valid());
    listener.reset();
    EXPECT_FALSE(net::TcpConnect(to, 1000).valid());
}

TEST(Tcp, SendAllGivesUpWhenThePeerStopsReading)
{
    Connection c = connectOverLoopback();
    // Up to 64 blocks of 1 MiB are offered, far more than the socket buffers are expected to hold.
    // Once they are full, 50 ms pass without room and SendAll returns false.
    std::vector<char> block(1 << 20);
    bool sent = true;
    for (int i = 0; i < 64 && sent; ++i)
        sent = net::SendAll(c.client.get(), block.data(), block.size(), 50);
    EXPECT_FALSE(sent);
}

TEST(Udp, DatagramCarriesItsSender)
{
    UniqueFd receiver = net::UdpSocket();
    ASSERT_TRUE(net::SetReuseAddress(receiver.get()));
    ASSERT_TRUE(net::BindAny(receiver.get(), 0));
    UniqueFd sender = net::UdpSocket();
    // This limit applies to multicast only; the datagram below is unicast, so just the setting of
    // the option is checked here.
    ASSERT_TRUE(net::SetMulticastTtl(sender.get(), 2));
    ASSERT_TRUE(net::SendDatagram(sender.get(), "abc", 3, loopbackPortOf(receiver.get())));

    ASSERT_EQ(net::WaitReadable(receiver.get(), 2000), net::WaitResult::Ready);
    char got[2];
    net::Ipv4Endpoint from;
    net::Received r = net::ReceiveDatagram(receiver.get(), got, sizeof got, from);
    EXPECT_EQ(r.status, net::ReceiveStatus::Data);
    EXPECT_EQ(r.count, 2u); // cut to the buffer
    EXPECT_EQ(from.address, htonl(INADDR_LOOPBACK));
    // The sender was never bound: the system gave it a port at its first send, which the receiver
    // must see.
    EXPECT_EQ(from.port, loopbackPortOf(sender.get()).port);
    // The byte cut off above is discarded with its datagram, not kept for the next receive.
    EXPECT_EQ(
        net::ReceiveDatagram(receiver.get(), got, sizeof got, from).status, net::ReceiveStatus::Nothing);
}

TEST(Endpoint, DottedFormIsKeptInNetworkOrder)
{
    net::Ipv4Endpoint e = net::MakeEndpoint("239.254.1.8", 7000);
    // In network order the first number lies at the lowest address on any host: 239, 254, 1, 8.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&e.address);
    EXPECT_EQ(bytes[0], 239);
    EXPECT_EQ(bytes[3], 8);
    EXPECT_EQ(ntohs(e.port), 7000);
}

} // namespace
