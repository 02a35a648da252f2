// A hostile computer against the command server, across two network namespaces of the
// test's own: the server on side A, the attacker and a student's computer on side B.
#include "platform/net/Tcp.h"
#include "platform/testing/ProcessMemory.h"
#include "whiteboard/camera/sharing/BinaryEncoder.h"
#include "whiteboard/camera/sharing/CmdHandlers.h"
#include "whiteboard/camera/sharing/CmdServer.h"
#include "whiteboard/camera/sharing/LxCommands.h"
#include "whiteboard/camera/sharing/Replies.h"
#include "whiteboard/camera/sharing/WireBytes.h"
#include "whiteboard/camera/sharing/tests/NetnsPair.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

using namespace LxTelmir;
using Side = NetnsPair::Side;

namespace {

// Answers every message with an address reply, as a sharing server answers the first query.
class Answering : public CmdServerCallBack {
public:
    void OnCommandReceived(CmdServer&, int socket, const BYTE*, size_t) override
    {
        const BYTE reply[8] = {239, 254, 1, 8, 0x1B, 0x58, 0, 0};
        SendRawReply(socket, reply, sizeof reply);
    }
};

// A connection begun without waiting for it, as a flood makes them.
UniqueFd connectWithoutWaiting(const net::Ipv4Endpoint& to)
{
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_in address = net::ToSockaddr(to);
    ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    return fd;
}

bool connectedWithin(int fd, int ms)
{
    pollfd entry{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    return ::poll(&entry, 1, ms) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && !error;
}

// A student's whole first exchange from the given address: connect, ask, read the reply.
bool studentServed(const NetnsPair& pair, uint32_t from, const net::Ipv4Endpoint& server)
{
    bool served = false;
    pair.RunIn(Side::B, [&] {
        UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in local = net::ToSockaddr({from, 0});
        sockaddr_in remote = net::ToSockaddr(server);
        if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0
            || ::connect(fd.get(), reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0)
            return;
        BinaryEncoder encoder(QueryMulticastAddressCmd{});
        std::vector<BYTE> message(4);
        writeBE32(message.data(), uint32_t(encoder.Length()));
        message.insert(message.end(), encoder.Buffer(), encoder.Buffer() + encoder.Length());
        BYTE reply[8];
        served = net::SendAll(fd.get(), message.data(), message.size(), 1000)
            && ReceiveExact(fd.get(), reply, sizeof reply, {100, 10});
    });
    return served;
}

TEST(CommandServerFlood, IdleAndHugeAnnouncedConnectionsNeitherFillMemoryNorLockAStudentOut)
{
    NetnsPair pair;
    if (!pair.Ready())
        GTEST_SKIP() << "no network namespaces: " << pair.Why();
    const uint32_t student = inet_addr("10.77.0.4");
    ASSERT_TRUE(pair.AddAddress(Side::B, "10.77.0.4/24"));
    Answering answering;
    CmdServer server;
    server.SetCallBack(&answering);
    net::Ipv4Endpoint local;
    pair.RunIn(Side::A, [&] {
        if (server.Listen())
            net::LocalEndpoint(server.ListenSocket(), local);
    });
    ASSERT_NE(local.port, 0);
    const net::Ipv4Endpoint at{NetnsPair::Address(Side::A), local.port};
    const long residentBefore = suitetest::ResidentKilobytes();
    std::thread runner([&] { server.Run(); });

    // 70 connections that announce the largest message and send no more of it, then 100 that
    // say nothing at all.
    std::vector<UniqueFd> hostile;
    pair.RunIn(Side::B, [&] {
        for (int i = 0; i < 170; ++i)
            hostile.push_back(connectWithoutWaiting(at));
        BYTE count[4];
        writeBE32(count, uint32_t(CmdServer::kMaxMessageBytes));
        for (int i = 0; i < 70; ++i)
            if (connectedWithin(hostile[size_t(i)].get(), 2000))
                ::send(hostile[size_t(i)].get(), count, sizeof count, MSG_NOSIGNAL);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(studentServed(pair, student, at));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // What the server took for them: the test's process holds the other tests' memory too.
    const long grownMb = (suitetest::ResidentKilobytes() - residentBefore) / 1024;
    EXPECT_LT(grownMb, 200);
    EXPECT_LE(server.ClientCount(), CmdServer::kMaxPerAddress + 1);

    // The attacker's connections that got in are let go once their time is up; those still
    // queued come in behind them, never more of them at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(CmdServer::kNextByteMs + 500));
    EXPECT_LE(server.ClientCount(), CmdServer::kMaxPerAddress);
    EXPECT_TRUE(studentServed(pair, student, at));

    server.Stop();
    runner.join();
}

} // namespace
