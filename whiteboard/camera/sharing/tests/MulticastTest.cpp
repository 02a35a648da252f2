// Sender and receiver in two network namespaces of the test's own.
#include "platform/net/Udp.h"
#include "whiteboard/camera/sharing/MulticastImageProvider.h"
#include "whiteboard/camera/sharing/MulticastImageReceiver.h"
#include "whiteboard/camera/sharing/tests/NetnsPair.h"

#include <arpa/inet.h>
#include <future>
#include <gtest/gtest.h>
#include <netinet/in.h>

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

    // A socket on side A at the given address, for datagrams the provider would never send.
    UniqueFd socketAt(uint32_t address)
    {
        UniqueFd fd;
        pair_.RunIn(Side::A, [&] {
            fd = net::UdpSocket();
            sockaddr_in local = net::ToSockaddr({address, 0});
            if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
                fd.reset();
        });
        return fd;
    }

    NetnsPair pair_;
    std::unique_ptr<MulticastImageProvider> provider_;
    std::unique_ptr<MulticastImageReceiver> receiver_;
};

std::vector<BYTE> pictureOf(size_t size)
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
        std::vector<BYTE> picture = pictureOf(size);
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
    std::vector<BYTE> picture = pictureOf(3000);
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

TEST_F(Multicast, SilenceEndsAReceiveWithoutAPicture)
{
    // Nothing at all, and then a picture whose last fragments never come.
    Received nothing = receive().get();
    EXPECT_TRUE(nothing.ok);
    EXPECT_TRUE(nothing.picture.empty());

    UniqueFd sender = socketAt(NetnsPair::Address(Side::A));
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
    UniqueFd sender = socketAt(NetnsPair::Address(Side::A));
    ASSERT_TRUE(sender.valid());
    auto pending = receive();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    BYTE startPacket[kStartPacketSize];
    FillStartPacket(startPacket, 400 * 1024 + 1, 1000);
    net::SendDatagram(sender.get(), startPacket, sizeof startPacket, {kGroup, kPort});
    EXPECT_FALSE(pending.get().ok);
}

} // namespace
