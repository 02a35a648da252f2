// A server and its clients over loopback.
#include "platform/net/Tcp.h"
#include "whiteboard/camera/sharing/BinaryEncoder.h"
#include "whiteboard/camera/sharing/CmdClient.h"
#include "whiteboard/camera/sharing/CmdDispatch.h"
#include "whiteboard/camera/sharing/CmdHandlers.h"
#include "whiteboard/camera/sharing/CmdServer.h"
#include "whiteboard/camera/sharing/LxCommands.h"
#include "whiteboard/camera/sharing/Replies.h"
#include "whiteboard/camera/sharing/WireBytes.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

using namespace LxTelmir;

namespace {

// 307,200 bytes, more than one receive can be relied on to return, so the reader has to put the
// reply together.
const std::vector<BYTE> kPicture(300 * 1024, 0x5A);

// Records every call as one line and answers as a sharing server would.
class Log {
public:
    // Called on the server's thread while the test's thread reads, hence the mutex.
    void Add(std::string line)
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }
    // Returns a copy, so the caller can compare it after the lock is released.
    std::vector<std::string> Lines()
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

class CameraHandler : public DocCamCmdHandlerV2 {
public:
    explicit CameraHandler(Log& log)
        : log_(log)
    {
    }
    void OnQueryMulticastAddress(int socket) override
    {
        log_.Add("camera address");
        // Four address bytes, then the port big-endian: 0x1B58 is 7000, which the test reads back.
        BYTE reply[8] = {239, 254, 1, 8, 0x1B, 0x58, 0, 0};
        SendRawReply(socket, reply, sizeof reply);
    }
    void OnDocCamCmd(BYTE code, BYTE a1, BYTE a2, BYTE a3) override
    {
        log_.Add("camera command " + std::to_string(code) + " " + std::to_string(a1) + " "
            + std::to_string(a2) + " " + std::to_string(a3));
    }
    void OnAnnotation(Graphic& graphic) override
    {
        log_.Add(std::string("camera annotation ") + graphic.GetClassName());
    }
    void OnQueryCapability(int socket) override
    {
        log_.Add("camera capability");
        // Changes one field and leaves the rest at their defaults, so the client can check a value
        // set here and one it was not given.
        CapabilityReply reply;
        reply.zoomDivisor = 3;
        SendRawReply(socket, &reply, sizeof reply);
    }
    void OnEraseAllAnnotation() override { log_.Add("camera erase all"); }
    void OnSnapshot(SnapshotCmd& command, float width, float height, BYTE flag) override
    {
        log_.Add("camera snapshot " + std::to_string(int(width)) + "x" + std::to_string(int(height)) + " "
            + std::to_string(flag));
        SendPictureReply(command.socket, kPicture.data(), kPicture.size());
    }
    void OnQueryCapabilityV2(int socket) override
    {
        log_.Add("camera capability V2");
        CapabilityReplyV2 reply;
        reply.flags = 0x06;
        SendRawReply(socket, &reply, sizeof reply);
    }
    void OnHighQualitySnapshot(HighQualitySnapshotCmd& command) override
    {
        log_.Add("camera high-quality snapshot");
        // An empty picture still counts as a successful reply; the client must tell it from a
        // failed one.
        SendPictureReply(command.socket, nullptr, 0);
    }

private:
    Log& log_;
};

class PageHandler : public GDNetworkSharingCmdHandler {
public:
    explicit PageHandler(Log& log)
        : log_(log)
    {
    }
    // Only logs. The query reaches both handlers, and a second reply would stay in the stream and
    // be taken for the start of the next command's reply.
    void OnQueryMulticastAddress(int) override { log_.Add("page address"); }
    void OnGetContent(GetContentCmd& command, float width, float height) override
    {
        log_.Add("page content " + std::to_string(int(width)) + "x" + std::to_string(int(height)));
        // Four picture bytes and a six-byte PageImageMeta: flag 1, a zero, then little-endian
        // 0x0400 and 0x0300, which is 1024 by 768.
        const BYTE content[] = {0xFF, 0xD8, 0xFF, 0xD9, 1, 0, 0, 4, 0, 3};
        command.SendReply(content, sizeof content);
    }
    void OnSendGraphic(const BYTE* bytes, size_t length) override
    {
        // Built from a pointer range because the block carries a length and no terminating zero.
        log_.Add("page graphic " + std::string(bytes, bytes + length));
    }
    void OnErase(int kind) override { log_.Add("page erase " + std::to_string(kind)); }
    void OnEraser(const BYTE* bytes, size_t length) override
    {
        log_.Add("page eraser " + std::string(bytes, bytes + length));
    }

private:
    Log& log_;
};

// A sharing panel's side: camera handler, page handler (either may be left out) and the
// server running on its own thread.
class Panel : public CmdServerCallBack {
public:
    explicit Panel(bool withPageHandler = true)
        : withPage_(withPageHandler)
    {
        // The callback is set and the port is listening before the thread starts, so a client may
        // connect as soon as the constructor returns.
        server.SetCallBack(this);
        EXPECT_TRUE(server.Listen());
        thread_ = std::thread([this] { server.Run(); });
    }
    ~Panel() override
    {
        // Stop makes Run return; the join must finish before the members are destroyed, since the
        // thread uses the server, the handlers and the log.
        server.Stop();
        thread_.join();
    }
    void OnCommandReceived(CmdServer&, int socket, const BYTE* bytes, size_t length) override
    {
        // Counts messages that reach no handler too, so a test can wait for one that leaves no
        // line in the log.
        messages++;
        // Without the page handler the camera handler fills both places, so page commands find
        // nobody to take them.
        if (withPage_)
            DispatchMessage(bytes, length, socket, camera, page);
        else
            DispatchMessage(bytes, length, socket, camera, camera);
    }
    net::Ipv4Endpoint Endpoint() const
    {
        // The port comes from the listening socket itself; only the address is replaced, by
        // loopback.
        net::Ipv4Endpoint local;
        net::LocalEndpoint(server.ListenSocket(), local);
        return {htonl(INADDR_LOOPBACK), local.port};
    }

    // Declared ahead of the handlers, which keep a reference to it.
    Log log;
    CameraHandler camera{log};
    PageHandler page{log};
    CmdServer server;
    std::atomic<int> messages{0};

private:
    bool withPage_;
    std::thread thread_;
};

// Waits until the handlers have logged n calls.
void waitForLines(Panel& panel, size_t n)
{
    // Gives up after 400 waits of 5 ms, about two seconds, without reporting it; the caller's
    // comparison of the lines then fails. Commands without a reply give the client nothing else to
    // wait for.
    for (int i = 0; i < 400 && panel.log.Lines().size() < n; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Same bound as waitForLines, for messages that should not produce a line.
void waitForMessages(const Panel& panel, int n)
{
    for (int i = 0; i < 400 && panel.messages < n; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// All commands go over one connection, so their order in the log is fixed and can be compared
// exactly.
TEST(CommandChannel, EveryCommandReachesItsHandlerAndItsReplyComesBack)
{
    Panel panel;
    CmdClient client(panel.Endpoint());
    ASSERT_TRUE(client.Connected());

    uint32_t group = 0;
    uint16_t port = 0;
    ASSERT_TRUE(client.QueryMulticastAddress(group, port));
    // The group and port come back in network byte order, so the group compares directly with
    // inet_addr and the port needs ntohs.
    EXPECT_EQ(group, inet_addr("239.254.1.8"));
    EXPECT_EQ(ntohs(port), 7000);

    QueryCapabilityCmd capability;
    client.SendCmd(capability);
    EXPECT_TRUE(capability.success);
    EXPECT_EQ(capability.reply.zoomDivisor, 3);
    // The handler never sets this; 100 is the reply struct's own default, carried across the wire.
    EXPECT_EQ(capability.reply.brightnessMax, 100);

    QueryCapabilityCmdV2 capabilityV2;
    client.SendCmd(capabilityV2);
    EXPECT_TRUE(capabilityV2.success);
    EXPECT_EQ(capabilityV2.reply.flags, 0x06);
    EXPECT_EQ(capabilityV2.reply.hundred9, 100);

    DocCamCmd command;
    // 'b' is 98, and argument2 is left alone, so the log line reads 98 200 0 7.
    command.code = 'b';
    command.argument1 = 200;
    command.argument3 = 7;
    client.SendCmd(command);

    AnnotationCmd annotation;
    annotation.graphic = std::make_unique<Ellipse>();
    client.SendCmd(annotation);
    AnnotationCmd empty;
    client.SendCmd(empty); // no graphic: no call

    EraseAllAnnotationCmd eraseAll;
    client.SendCmd(eraseAll);

    SnapshotCmd snapshot;
    snapshot.width = 1920;
    snapshot.height = 1080;
    client.SendCmd(snapshot);
    EXPECT_TRUE(snapshot.reply.success);
    EXPECT_EQ(snapshot.reply.bytes, kPicture);

    HighQualitySnapshotCmd highQuality;
    client.SendCmd(highQuality);
    EXPECT_TRUE(highQuality.reply.success);
    EXPECT_TRUE(highQuality.reply.bytes.empty());

    // Sets no size: the 1024x768 in the log comes from the command's defaults.
    GetContentCmd content;
    client.SendCmd(content);
    EXPECT_TRUE(content.reply.success);
    // The whole content as sent, four picture bytes plus the six of the meta block.
    EXPECT_EQ(content.reply.bytes.size(), 10u);

    SendGraphicCmd graphic;
    graphic.archive = {'<', 'g', '/', '>'};
    client.SendCmd(graphic);
    SendGraphicCmd noGraphic;
    client.SendCmd(noGraphic); // empty block: no call
    EraserCmd eraser;
    eraser.path = {'p'};
    client.SendCmd(eraser);
    EraseCmd erase;
    erase.kind = 2;
    client.SendCmd(erase);

    // The last commands have no reply, so the log may lag behind the client. Fourteen commands
    // give 13 lines: the address query writes two and the two empty commands none.
    waitForLines(panel, 13);
    std::vector<std::string> expected = {"camera address", "page address", "camera capability",
        "camera capability V2", "camera command 98 200 0 7", "camera annotation LxTelmir::LxEllipse",
        "camera erase all", "camera snapshot 1920x1080 1", "camera high-quality snapshot",
        "page content 1024x768", "page graphic <g/>", "page eraser p", "page erase 2"};
    EXPECT_EQ(panel.log.Lines(), expected);
}

TEST(CommandChannel, CommandWithoutItsHandlerGetsNoReply)
{
    Panel panel(false);
    CmdClient client(panel.Endpoint());
    // Encoded and sent by hand so that the test does the reading itself, with short waits.
    BinaryEncoder encoder(GetContentCmd{});
    client.SendBuffer(encoder.Length(), encoder.Buffer());
    std::vector<BYTE> reply;
    // Allows three empty waits of 100 ms, so the missing reply costs about 300 ms.
    EXPECT_FALSE(ReceivePictureReply(client.Socket(), reply, {100, 3}));
    waitForMessages(panel, 1);
    EXPECT_TRUE(panel.log.Lines().empty());
}

TEST(CommandChannel, UndecodableMessagesAreDroppedAndTheConnectionStays)
{
    Panel panel;
    CmdClient client(panel.Endpoint());
    client.SendBuffer(0, nullptr);
    // The leading count says 9, but only eight letters follow before the zeros.
    const BYTE junk[] = {0x00, 0x09, 'E', 'r', 'a', 's', 'e', 'C', 'm', 'd', 0, 0, 0, 0, 1};
    client.SendBuffer(sizeof junk, junk);
    uint32_t group;
    uint16_t port;
    // An answer on the same connection shows that the two bad messages neither closed it nor upset
    // the framing; the log below shows that they reached no handler.
    EXPECT_TRUE(client.QueryMulticastAddress(group, port));
    waitForLines(panel, 2);
    EXPECT_EQ(panel.log.Lines(), (std::vector<std::string>{"camera address", "page address"}));
}

// A raw TCP client, for what CmdClient never sends.
UniqueFd rawClient(const Panel& panel)
{
    UniqueFd fd = net::TcpConnect(panel.Endpoint(), 2000);
    EXPECT_TRUE(fd.valid());
    return fd;
}

// Waits up to 50 times 100 ms for the socket to become readable, then reads one byte to tell an
// end of stream or a reset from data. Data gives false at once, so no reply may be pending when
// this is called.
bool closedByServer(int fd)
{
    BYTE byte;
    for (int i = 0; i < 50; ++i) {
        if (net::WaitReadable(fd, 100) != net::WaitResult::Ready)
            continue;
        net::ReceiveStatus status = net::ReceiveSome(fd, &byte, 1).status;
        return status == net::ReceiveStatus::Closed || status == net::ReceiveStatus::Failed;
    }
    return false;
}

// Builds a message as it travels: a four-byte big-endian count, which does not include itself,
// then the encoded object.
std::vector<BYTE> framed(const Object& object)
{
    BinaryEncoder encoder(object);
    std::vector<BYTE> message(4);
    writeBE32(message.data(), static_cast<uint32_t>(encoder.Length()));
    message.insert(message.end(), encoder.Buffer(), encoder.Buffer() + encoder.Length());
    return message;
}

TEST(CommandChannel, MessagesSplitOrRunTogetherArriveWhole)
{
    Panel panel;
    UniqueFd fd = rawClient(panel);
    EraseCmd erase;
    erase.kind = 5;
    std::vector<BYTE> one = framed(erase);
    // The pauses between single bytes make it likely that the server sees the count and the body
    // in pieces.
    for (BYTE b : one) {
        ASSERT_TRUE(net::SendAll(fd.get(), &b, 1, 1000));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::vector<BYTE> two = framed(erase);
    // Two messages in one send, so a single read may hold the end of one and the start of the
    // next. With the first that makes three lines.
    two.insert(two.end(), one.begin(), one.end());
    ASSERT_TRUE(net::SendAll(fd.get(), two.data(), two.size(), 1000));
    waitForLines(panel, 3);
    EXPECT_EQ(panel.log.Lines(), std::vector<std::string>(3, "page erase 5"));
}

TEST(CommandChannel, ClosedAndOversizedClientsGoAndTheOthersAreStillServed)
{
    Panel panel;
    CmdClient stays(panel.Endpoint());
    {
        // Leaving this scope closes the connection, while the server goes on serving the first
        // client.
        CmdClient leaves(panel.Endpoint());
        uint32_t group;
        uint16_t port;
        ASSERT_TRUE(leaves.QueryMulticastAddress(group, port));
    }
    UniqueFd greedy = rawClient(panel);
    // Announces 2,147,483,647 bytes and sends none of them: the count alone must get the
    // connection closed.
    const BYTE tooLong[] = {0x7F, 0xFF, 0xFF, 0xFF};
    ASSERT_TRUE(net::SendAll(greedy.get(), tooLong, 4, 1000));
    EXPECT_TRUE(closedByServer(greedy.get()));

    UniqueFd stalled = rawClient(panel);
    // Announces 40 bytes and sends one. The query below must be answered while this message is
    // unfinished, which fails if the server blocks on one client.
    const BYTE partial[] = {0, 0, 0, 40, 0};
    ASSERT_TRUE(net::SendAll(stalled.get(), partial, sizeof partial, 1000));

    uint32_t group;
    uint16_t port;
    EXPECT_TRUE(stays.QueryMulticastAddress(group, port));
}

// A raw connection from a loopback address of its own, so that tests can play many computers.
UniqueFd clientFrom(const Panel& panel, const char* source)
{
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // Binding before connecting sets the source address the server sees; port 0 lets the system
    // choose the port.
    sockaddr_in local = net::ToSockaddr(net::MakeEndpoint(source, 0));
    sockaddr_in server = net::ToSockaddr(panel.Endpoint());
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0
        || ::connect(fd.get(), reinterpret_cast<sockaddr*>(&server), sizeof server) != 0)
        fd.reset();
    EXPECT_TRUE(fd.valid()) << source;
    return fd;
}

// Asks for the multicast address on a raw connection; true when the reply came.
bool askedForAddress(int fd)
{
    const std::vector<BYTE> query = framed(QueryMulticastAddressCmd{});
    if (!net::SendAll(fd, query.data(), query.size(), 1000))
        return false;
    BYTE reply[8];
    // Up to 20 empty waits of 100 ms, so a connection that is not served fails after about two
    // seconds.
    return ReceiveExact(fd, reply, sizeof reply, {100, 20});
}

std::string loopback(size_t n)
{
    return "127.0.0." + std::to_string(n + 2);
}

TEST(CommandChannel, ConnectionsBeyondEitherLimitAreClosed)
{
    Panel panel;
    // One computer: its first connections are served, the next one is closed.
    std::vector<UniqueFd> one;
    for (size_t i = 0; i < CmdServer::kMaxPerAddress; ++i) {
        one.push_back(clientFrom(panel, "127.0.0.2"));
        // The answer proves that the server has taken this connection before the next one is
        // opened.
        ASSERT_TRUE(askedForAddress(one.back().get()));
    }
    UniqueFd beyondItsShare = clientFrom(panel, "127.0.0.2");
    EXPECT_TRUE(closedByServer(beyondItsShare.get()));
    // Turning away the extra connection must not disturb those already served.
    EXPECT_TRUE(askedForAddress(one.front().get()));

    // Many computers: 63 clients in all (64 sockets with the listener), then no more.
    std::vector<UniqueFd> many;
    // i counts all clients so far and stops at kMaxWatched - 1, leaving one place for the
    // listener.
    for (size_t i = one.size(); i + 1 < CmdServer::kMaxWatched; ++i) {
        many.push_back(clientFrom(panel, loopback(1 + i / CmdServer::kMaxPerAddress).c_str()));
        ASSERT_TRUE(askedForAddress(many.back().get())) << i;
    }
    // An address not used before, so only the overall limit can be the cause of the close.
    UniqueFd extra = clientFrom(panel, "127.0.0.200");
    EXPECT_TRUE(closedByServer(extra.get()));
    EXPECT_TRUE(askedForAddress(many.back().get()));

    // The place that was freed can be taken again.
    many.pop_back();
    // Gives the server time to notice the close; until then the place still counts as taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    UniqueFd again = clientFrom(panel, "127.0.0.200");
    EXPECT_TRUE(askedForAddress(again.get()));
}

// A connection that says nothing, or stops or dawdles inside a message, is let go; a served
// client may stay quiet between messages for as long as it likes.
TEST(CommandChannel, PeersThatOweBytesAreDroppedAndQuietClientsStay)
{
    Panel panel;
    CmdClient served(panel.Endpoint());
    uint32_t group;
    uint16_t port;
    ASSERT_TRUE(served.QueryMulticastAddress(group, port));

    UniqueFd silent = rawClient(panel);
    UniqueFd stalled = rawClient(panel);
    const BYTE partial[] = {0, 0, 0, 40, 0};
    ASSERT_TRUE(net::SendAll(stalled.get(), partial, sizeof partial, 1000));
    UniqueFd halfCount = rawClient(panel);
    // Sends two of the count's four bytes, so the server does not even know the length yet.
    ASSERT_TRUE(net::SendAll(halfCount.get(), partial, 2, 1000));
    // One byte a second: never a long gap, but the message never ends in time.
    UniqueFd dawdler = rawClient(panel);
    // Until the join below the checks are EXPECT, not ASSERT: an early return would destroy a
    // running std::thread and end the process.
    std::thread trickle([&] {
        // Announces 0x1000, or 4096 bytes, which at one a second would take over an hour.
        const BYTE count[] = {0, 0, 0x10, 0};
        net::SendAll(dawdler.get(), count, sizeof count, 1000);
        // Keeps sending for about three seconds beyond the whole-message limit, so the server has
        // to end it.
        for (int i = 0; i < (CmdServer::kWholeMessageMs + 3000) / 1000; ++i) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            // A failed send means that the connection is gone, so the thread can stop early.
            if (!net::SendAll(dawdler.get(), count, 1, 100))
                return;
        }
    });
    for (int fd : {silent.get(), stalled.get(), halfCount.get()})
        EXPECT_TRUE(closedByServer(fd)) << fd;
    // closedByServer gives up after five seconds; the dawdler needs the whole-message limit.
    bool dawdlerClosed = false;
    // Four rounds of five seconds, 20 seconds at most.
    for (int i = 0; i < 4 && !dawdlerClosed; ++i)
        dawdlerClosed = closedByServer(dawdler.get());
    EXPECT_TRUE(dawdlerClosed);
    trickle.join();
    EXPECT_TRUE(served.QueryMulticastAddress(group, port)) << "a served client stays";
}

TEST(CommandChannel, NothingListensBeforeListenOrAfterClose)
{
    CmdServer server;
    EXPECT_FALSE(server.Listening());
    server.Run(); // returns at once
    ASSERT_TRUE(server.Listen());
    // The port is read while the socket is open, so that the connect after Close can aim at it.
    net::Ipv4Endpoint local;
    ASSERT_TRUE(net::LocalEndpoint(server.ListenSocket(), local));
    server.Close();
    EXPECT_FALSE(server.Listening());
    EXPECT_FALSE(net::TcpConnect({htonl(INADDR_LOOPBACK), local.port}, 500).valid());
}

TEST(CommandChannel, ClientWithoutServerFailsQuietly)
{
    // Port 0 gets a free port from the system; closing the listener leaves a port where a
    // connection should be refused.
    UniqueFd listener = net::TcpListen(0, 1);
    net::Ipv4Endpoint local;
    net::LocalEndpoint(listener.get(), local);
    listener.reset();
    CmdClient client({htonl(INADDR_LOOPBACK), local.port});
    EXPECT_FALSE(client.Connected());
    SnapshotCmd snapshot;
    // Must return without a connection and leave the reply marked unsuccessful.
    client.SendCmd(snapshot);
    EXPECT_FALSE(snapshot.reply.success);
}

// Reply reading over a socket pair whose writer we drive by hand.
struct Pair {
    // A connected local pair lets a test choose exactly which bytes arrive, when, and whether the
    // stream ends.
    Pair()
    {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        reader.reset(fds[0]);
        writer.reset(fds[1]);
    }
    UniqueFd reader, writer;
};

TEST(ReplyReading, SlowSteadyReplyIsNotCutOff)
{
    Pair pair;
    std::thread trickle([&] {
        for (int i = 0; i < 8; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            ::send(pair.writer.get(), "x", 1, MSG_NOSIGNAL);
        }
    });
    BYTE got[8];
    // 480 ms in all, more than two empty waits of 100 ms; no single gap is that long.
    EXPECT_TRUE(ReceiveExact(pair.reader.get(), got, sizeof got, {100, 2}));
    trickle.join();
}

TEST(ReplyReading, StalledOrOversizedOrClosedReplyFails)
{
    {
        Pair pair;
        ::send(pair.writer.get(), "xy", 2, MSG_NOSIGNAL);
        BYTE got[4];
        // Two of four bytes came and the writer is still open, so only the limit on empty waits
        // can end the read.
        EXPECT_FALSE(ReceiveExact(pair.reader.get(), got, sizeof got, {50, 2}));
    }
    {
        Pair pair;
        const BYTE huge[] = {0xFF, 0xFF, 0xFF, 0xFF};
        ::send(pair.writer.get(), huge, 4, MSG_NOSIGNAL);
        std::vector<BYTE> bytes;
        // The count reads as 4,294,967,295 and must be refused, with nothing left in the output.
        EXPECT_FALSE(ReceivePictureReply(pair.reader.get(), bytes, {50, 2}));
        EXPECT_TRUE(bytes.empty());
    }
    {
        Pair pair;
        // Announces nine bytes, sends two and closes. The two that came must not be handed out as
        // a picture.
        const BYTE shortReply[] = {0, 0, 0, 9, 1, 2};
        ::send(pair.writer.get(), shortReply, sizeof shortReply, MSG_NOSIGNAL);
        pair.writer.reset();
        std::vector<BYTE> bytes;
        EXPECT_FALSE(ReceivePictureReply(pair.reader.get(), bytes, {50, 2}));
        EXPECT_TRUE(bytes.empty());
    }
}

} // namespace
