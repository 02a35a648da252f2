// Sender and receiver in two network namespaces of the test's own.
#include "platform/base/ByteOrder.h"
#include "platform/net/Udp.h"
#include "whiteboard/camera/sharing/MulticastImageProvider.h"
#include "whiteboard/camera/sharing/MulticastImageReceiver.h"
#include "whiteboard/camera/sharing/SharingLog.h"
#include "whiteboard/camera/sharing/tests/NetnsPair.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <thread>

using namespace LxTelmir;
using Side = NetnsPair::Side;

namespace {

const uint32_t kGroup = inet_addr("239.254.1.8");
const uint16_t kPort = htons(7321);

class Multicast : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!pair_.Ready())
            GTEST_SKIP() << "no network namespaces: " << pair_.Why();
        pair_.RunIn(Side::A, [&] { provider_ = std::make_unique<MulticastImageProvider>(kGroup, kPort); });
        pair_.RunIn(Side::B, [&] {
            receiver_ = std::make_unique<MulticastImageReceiver>(kPort, kGroup, NetnsPair::Address(Side::A));
        });
        ASSERT_TRUE(provider_ && provider_->HasSocket());
        ASSERT_TRUE(receiver_ && receiver_->HasSocket());
    }

    struct Received {
        bool ok = false;
        std::vector<BYTE> picture;
        std::vector<BYTE> meta;
    };

    // Starts one receive on its own thread.
    std::future<Received> receive()
    {
        return std::async(std::launch::async, [this] {
            Received r;
            r.picture.resize(400 * 1024);
            r.meta.resize(64);
            size_t size = r.picture.size(), metaSize = r.meta.size();
            r.ok = receiver_->ReceiveImage(r.picture.data(), size, r.meta.data(), &metaSize);
            r.picture.resize(size);
            r.meta.resize(metaSize);
            return r;
        });
    }

    // A socket on side A at the given address and port (network order; 0 any), for datagrams
    // the provider would never send. At the group's port it passes for the provider.
    UniqueFd socketAt(uint32_t address, uint16_t port = 0)
    {
        UniqueFd fd;
        pair_.RunIn(Side::A, [&] {
            fd = net::UdpSocket();
            sockaddr_in local = net::ToSockaddr({address, port});
            if (!net::SetReuseAddress(fd.get())
                || ::bind(fd.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
                fd.reset();
        });
        return fd;
    }

    NetnsPair pair_;
    std::unique_ptr<MulticastImageProvider> provider_;
    std::unique_ptr<MulticastImageReceiver> receiver_;
};

std::vector<BYTE> streamPictureOf(size_t size)
{
    std::vector<BYTE> p(size);
    for (size_t i = 0; i < size; ++i)
        p[i] = static_cast<BYTE>(i ^ (i >> 8));
    return p;
}

TEST_F(Multicast, PicturesAndTheirMetaArriveWhole)
{
    std::vector<BYTE> meta(64, 0x42);
    for (size_t size : {3000u, 300u * 1024}) {
        SCOPED_TRACE(size);
        std::vector<BYTE> picture = streamPictureOf(size);
        auto pending = receive();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(provider_->SendImage(meta.data(), meta.size(), picture.data(), picture.size()));
        Received r = pending.get();
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(r.picture == picture);
        EXPECT_EQ(r.meta, meta);
    }
}

TEST_F(Multicast, AStrangersPicturesAreIgnored)
{
    UniqueFd stranger = socketAt(NetnsPair::StrangerAddress());
    ASSERT_TRUE(stranger.valid());
    // The stranger's picture shares the provider's next id, so only the address tells them apart.
    BYTE startPacket[kStartPacketSize];
    FillStartPacket(startPacket, 3000, 0);
    auto pending = receive();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(net::SendDatagram(stranger.get(), startPacket, sizeof startPacket, {kGroup, kPort}));
    std::vector<BYTE> picture = streamPictureOf(3000);
    EXPECT_TRUE(provider_->SendImage(nullptr, 0, picture.data(), picture.size()));
    for (uint32_t id = 0; id < 64; ++id) {
        std::vector<BYTE> forged(kDatagramSize, 0);
        FillFragmentHeader(forged.data(), "JPEG", 0, id);
        net::SendDatagram(stranger.get(), forged.data(), forged.size(), {kGroup, kPort});
    }
    Received r = pending.get();
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.picture == picture);
    EXPECT_TRUE(r.meta.empty());
}

// The log lines a test caught.
std::mutex caughtLock;
std::vector<std::string> caughtLines;
void catchLine(const std::string& line)
{
    std::lock_guard lock(caughtLock);
    caughtLines.push_back(line);
}

// Datagrams that carry the server's address but not its sender's port, and a stranger's,
// flooding for two seconds: every picture the provider sends meanwhile still arrives whole,
// and the log hears of the flood about once a second.
TEST_F(Multicast, AForgedFloodIsIgnoredAndLoggedOnceASecond)
{
    UniqueFd forger = socketAt(NetnsPair::Address(Side::A), htons(ntohs(kPort) + 1));
    UniqueFd stranger = socketAt(NetnsPair::StrangerAddress(), kPort);
    ASSERT_TRUE(forger.valid() && stranger.valid());
    {
        std::lock_guard lock(caughtLock);
        caughtLines.clear();
    }
    const LogWriter before = SetLogWriter(catchLine);
    std::atomic<bool> flooding{true};
    std::atomic<size_t> sent{0};
    // Ends by itself too, so that a receiver the flood holds fails the test instead of hanging it.
    const auto floodEnd = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    std::thread flood([&] {
        std::vector<BYTE> forged(kDatagramSize, 0xFF);
        BYTE startPacket[kStartPacketSize];
        for (uint32_t id = 0; flooding && std::chrono::steady_clock::now() < floodEnd; ++id) {
            // Each id of the provider's counter, so that only the source tells them apart.
            FillStartPacket(startPacket, 3000, id % 64);
            FillFragmentHeader(forged.data(), "JPEG", 0, id % 64);
            for (int fd : {forger.get(), stranger.get()}) {
                net::SendDatagram(fd, startPacket, sizeof startPacket, {kGroup, kPort});
                net::SendDatagram(fd, forged.data(), forged.size(), {kGroup, kPort});
                sent += 2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // A busy machine may drop some of the provider's datagrams with the flood's when the
    // receiver's buffer overruns; a picture that comes is the provider's, whole.
    const auto start = std::chrono::steady_clock::now();
    int pictures = 0, whole = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
        std::vector<BYTE> picture = streamPictureOf(3000 + size_t(pictures));
        auto pending = receive();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(provider_->SendImage(nullptr, 0, picture.data(), picture.size()));
        Received r = pending.get();
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(r.picture.empty() || r.picture == picture) << "picture " << pictures;
        whole += r.picture == picture ? 1 : 0;
        ++pictures;
    }
    EXPECT_GE(whole * 2, pictures) << whole << " of " << pictures << " whole";
    flooding = false;
    flood.join();
    receiver_.reset(); // tells what it has not told yet
    SetLogWriter(before);
    std::lock_guard lock(caughtLock);
    ASSERT_GT(sent.load(), 1000u);
    EXPECT_GE(caughtLines.size(), 1u);
    EXPECT_LE(caughtLines.size(), 4u) << "two seconds: a first line, one a second and the last";
    for (const std::string& line : caughtLines)
        EXPECT_NE(line.find("not from the watched server"), std::string::npos) << line;
}

TEST_F(Multicast, SilenceEndsAReceiveWithoutAPicture)
{
    // Nothing at all, and then a picture whose last fragments never come.
    Received nothing = receive().get();
    EXPECT_TRUE(nothing.ok);
    EXPECT_TRUE(nothing.picture.empty());

    UniqueFd sender = socketAt(NetnsPair::Address(Side::A), kPort);
    ASSERT_TRUE(sender.valid());
    auto pending = receive();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    BYTE startPacket[kStartPacketSize];
    FillStartPacket(startPacket, 3000, 77);
    std::vector<BYTE> first(kDatagramSize, 1);
    FillFragmentHeader(first.data(), "JPEG", 0, 77);
    net::SendDatagram(sender.get(), startPacket, sizeof startPacket, {kGroup, kPort});
    net::SendDatagram(sender.get(), first.data(), first.size(), {kGroup, kPort});
    Received partial = pending.get();
    EXPECT_TRUE(partial.ok);
    EXPECT_TRUE(partial.picture.empty());
}

TEST_F(Multicast, StartPacketLargerThanTheBufferFailsTheReceive)
{
    UniqueFd sender = socketAt(NetnsPair::Address(Side::A), kPort);
    ASSERT_TRUE(sender.valid());
    auto pending = receive();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    BYTE startPacket[kStartPacketSize];
    FillStartPacket(startPacket, 400 * 1024 + 1, 1000);
    net::SendDatagram(sender.get(), startPacket, sizeof startPacket, {kGroup, kPort});
    EXPECT_FALSE(pending.get().ok);
}

// Every datagram of a picture, as a plain member of the group on side B reads them: the
// start packet, then the fragments in order, across the sender's bursts.
TEST_F(Multicast, BurstsCarryEveryDatagramInOrder)
{
    UniqueFd member;
    pair_.RunIn(Side::B, [&] {
        member = net::UdpSocket();
        if (!net::SetReuseAddress(member.get()) || !net::BindAny(member.get(), kPort)
            || !net::JoinGroup(member.get(), kGroup))
            member.reset();
    });
    ASSERT_TRUE(member.valid());
    const size_t burst = MulticastImageProvider::kBurst;
    struct Case {
        size_t metaLength; // SIZE_MAX: no meta block
        size_t pictureLength;
    };
    const std::vector<Case> cases = {
        {64, (burst - 1) * kFragmentPayload}, // the meta and the picture fill the first burst
        {64, burst * kFragmentPayload}, // one fragment into the second
        {SIZE_MAX, burst * kFragmentPayload}, // the picture alone fills it
        {SIZE_MAX, burst * kFragmentPayload + 1}, {6, 2 * burst * kFragmentPayload - 100},
        {0, 0}, // a header-only fragment for each block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.metaLength << " " << c.pictureLength);
        const bool withMeta = c.metaLength != SIZE_MAX;
        const size_t metaLength = withMeta ? c.metaLength : 0;
        // A meta block of no bytes is still given, so never as a null pointer.
        const std::vector<BYTE> meta(std::max<size_t>(metaLength, 1), 0x42);
        const std::vector<BYTE> picture = streamPictureOf(c.pictureLength);
        ASSERT_TRUE(provider_->SendImage(
            withMeta ? meta.data() : nullptr, metaLength, picture.data(), picture.size()));

        // The datagrams expected, from the start packet on.
        struct Expected {
            const char* tag;
            size_t offset, length;
        };
        std::vector<Expected> expected{{"STAR", 0, kStartPacketSize}};
        auto fragments = [&](const char* tag, size_t length) {
            size_t offset = 0;
            do {
                const size_t n = std::min(length - offset, kFragmentPayload);
                expected.push_back({tag, offset, kFragmentHeaderSize + n});
                offset += n;
            } while (offset < length);
        };
        if (withMeta)
            fragments("META", metaLength);
        fragments("JPEG", picture.size());

        BYTE datagram[kDatagramSize + 1];
        uint32_t id = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(net::WaitReadable(member.get(), 5000), net::WaitResult::Ready);
            net::Ipv4Endpoint from;
            const net::Received r = net::ReceiveDatagram(member.get(), datagram, sizeof datagram, from);
            ASSERT_EQ(r.status, net::ReceiveStatus::Data);
            ASSERT_EQ(r.count, expected[i].length);
            ASSERT_EQ(std::string(reinterpret_cast<char*>(datagram), 4), expected[i].tag);
            if (i == 0) {
                EXPECT_EQ(readBE32(datagram + 12), picture.size());
                id = readLE32(datagram + 16);
                continue;
            }
            EXPECT_EQ(readBE32(datagram + 4), expected[i].offset);
            EXPECT_EQ(readLE32(datagram + 8), id);
            const BYTE* block = expected[i].tag[0] == 'M' ? meta.data() : picture.data();
            const size_t payload = r.count - kFragmentHeaderSize;
            EXPECT_TRUE(payload == 0
                || std::memcmp(datagram + kFragmentHeaderSize, block + expected[i].offset, payload) == 0);
        }
        EXPECT_EQ(net::WaitReadable(member.get(), 0), net::WaitResult::TimedOut) << "nothing more";
    }
}

} // namespace
