/*
 * Drives ImageReassembler with datagrams built in memory, without sockets or timing. The small
 * builders make the start packet and fragments of a picture, a scenario may then drop, repeat,
 * reorder or forge some of them, and feed() passes the list to a fresh reassembler until it
 * reports something other than Waiting. The tests compare that last step and the rebuilt bytes
 * with what was sent.
 */
#include "whiteboard/camera/sharing/ImageReassembler.h"
#include "whiteboard/camera/sharing/MulticastPackets.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace LxTelmir;
using Step = ImageReassembler::Step;

namespace {

using Datagram = std::vector<BYTE>;

Datagram start(uint32_t size, uint32_t id)
{
    Datagram d(kStartPacketSize);
    FillStartPacket(d.data(), size, id);
    return d;
}

Datagram fragment(const char* tag, uint32_t offset, uint32_t id, const BYTE* payload, size_t length)
{
    Datagram d(kFragmentHeaderSize + length);
    FillFragmentHeader(d.data(), tag, offset, id);
    std::copy(payload, payload + length, d.begin() + kFragmentHeaderSize);
    return d;
}

// The fragments a sender makes of a block, in order.
std::vector<Datagram> fragments(const char* tag, const std::vector<BYTE>& block, uint32_t id)
{
    std::vector<Datagram> out;
    size_t offset = 0;
    // The body runs once even for an empty block, which gives one header-only fragment. 3000 bytes
    // give offsets 0, 1460 and 2920 with 1460, 1460 and 80 bytes.
    do {
        size_t n = std::min(block.size() - offset, kFragmentPayload);
        out.push_back(fragment(tag, static_cast<uint32_t>(offset), id, block.data() + offset, n));
        offset += n;
    } while (offset < block.size());
    return out;
}

// The i / 251 term keeps the pattern from simply repeating every 256 bytes, so a fragment copied
// to the wrong place shows: byte 0 is 0, while byte 1460 is (10220 + 5) mod 256 = 241.
std::vector<BYTE> pictureOf(size_t size)
{
    std::vector<BYTE> p(size);
    for (size_t i = 0; i < size; ++i)
        p[i] = static_cast<BYTE>(i * 7 + i / 251);
    return p;
}

struct Outcome {
    Step last = Step::Waiting;
    size_t size = 0;
    size_t metaSize = 0;
    std::vector<BYTE> picture;
};

// Runs the datagrams through one reassembler. The sizes and the picture are filled in on Complete
// alone, so a test must look at last before it trusts a size of 0.
Outcome feed(const std::vector<Datagram>& datagrams, size_t capacity = 400 * 1024)
{
    Outcome o;
    // The filler is not zero, so bytes that were never written do not pass for zeros. The 64 bytes
    // of meta are the limit MetaBlockFitsOrIsIgnored relies on.
    std::vector<BYTE> buffer(capacity, 0xEE), meta(64);
    ImageReassembler r(buffer.data(), buffer.size(), meta.data(), meta.size());
    for (const Datagram& d : datagrams) {
        o.last = r.Take(d.data(), d.size());
        // Datagrams after the deciding one are not taken: with every fragment twice, the second
        // copy of the last fragment is never fed.
        if (o.last != Step::Waiting)
            break;
    }
    if (o.last == Step::Complete) {
        o.size = r.PictureSize();
        o.metaSize = r.MetaSize();
        o.picture.assign(buffer.begin(), buffer.begin() + o.size);
    }
    return o;
}

// change edits the list in place; on entry d[0] is the start packet and d[1] onwards are the
// fragments in order, all with id 0. Where completes is false the reassembler must still be
// Waiting, not Failed.
struct Scenario {
    const char* name;
    std::function<void(std::vector<Datagram>&, const std::vector<BYTE>& picture)> change;
    bool completes;
};

const Scenario kScenarios[] = {
    {"in order", [](auto&, auto&) {}, true},
    {"reordered", [](auto& d, auto&) { std::reverse(d.begin() + 1, d.end()); }, true},
    {"every fragment twice",
        [](auto& d, auto&) {
            std::vector<Datagram> twice(d.begin(), d.begin() + 1);
            for (size_t i = 1; i < d.size(); ++i)
                twice.insert(twice.end(), {d[i], d[i]});
            d = twice;
        },
        true},
    {"a stranger's id between",
        [](auto& d, auto& p) {
            auto strange = fragments("JPEG", std::vector<BYTE>(p.size(), 0), 99);
            // The index steps by two because each insert shifts the rest, which puts each strange
            // fragment just ahead of the real one for the same offset: start, s0, f0, s1, f1.
            // Their zero payload would spoil the picture if it were taken.
            for (size_t i = 0; i < strange.size(); ++i)
                d.insert(d.begin() + 1 + 2 * i, strange[i]);
        },
        true},
    {"short and odd datagrams between",
        [](auto& d, auto&) {
            // One datagram has full length but an unknown tag; the other has 11 bytes, one short
            // of the 12 that tag, offset and id take.
            Datagram other = d[1];
            std::memcpy(other.data(), "XXXX", 4);
            d.insert(d.begin() + 1, other);
            d.insert(d.begin() + 1, Datagram(11, 'J'));
        },
        true},
    {"the first fragment lost", [](auto& d, auto&) { d.erase(d.begin() + 1); }, false},
    {"a middle fragment lost", [](auto& d, auto&) { d.erase(d.begin() + d.size() / 2); }, false},
    {"a fragment before the start packet", [](auto& d, auto&) { std::swap(d[0], d[1]); }, false},
    {"fragments off the grid cannot fill a hole",
        [](auto& d, auto& p) {
            Datagram lost = d[2];
            d.erase(d.begin() + 2);
            // The same bytes, shifted by one: cover the hole in length but not in place.
            d.push_back(fragment("JPEG", 1461, 0, p.data() + 1461, kFragmentPayload));
            // The right place but the wrong length: 100 bytes where a full 1460 belong must not
            // count as the missing fragment.
            d.push_back(fragment("JPEG", 1460, 0, p.data() + 1460, 100));
        },
        false},
    {"a new picture replaces an unfinished one",
        [](auto& d, auto& p) {
            // Picture 0 can no longer finish without its fragment at 1460. The start packet with
            // id 1 must begin afresh, so that the fragments of id 1 alone complete the picture.
            d.erase(d.begin() + 2);
            auto next = fragments("JPEG", p, 1);
            d.push_back(start(static_cast<uint32_t>(p.size()), 1));
            d.insert(d.end(), next.begin(), next.end());
        },
        true},
};

TEST(Reassembler, PicturesThroughLossDuplicationReorderingAndStrangers)
{
    // Three fragments for the small size; 211 for the large one, the last carrying 600 bytes.
    for (size_t size : {3000u, 300u * 1024}) {
        std::vector<BYTE> picture = pictureOf(size);
        for (const Scenario& s : kScenarios) {
            SCOPED_TRACE(std::string(s.name) + ", " + std::to_string(size) + " bytes");
            std::vector<Datagram> d{start(static_cast<uint32_t>(size), 0)};
            auto f = fragments("JPEG", picture, 0);
            d.insert(d.end(), f.begin(), f.end());
            s.change(d, picture);
            Outcome o = feed(d);
            if (!s.completes) {
                EXPECT_EQ(o.last, Step::Waiting);
                continue;
            }
            ASSERT_EQ(o.last, Step::Complete);
            EXPECT_EQ(o.size, size);
            EXPECT_TRUE(o.picture == picture);
        }
    }
}

TEST(Reassembler, ThreeThousandBytesAreThreeFragments)
{
    auto f = fragments("JPEG", pictureOf(3000), 0);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[2].size(), kFragmentHeaderSize + 80);
    // The last fragment alone leaves a hole of 2920 bytes: not a picture.
    EXPECT_EQ(feed({start(3000, 0), f[2]}).last, Step::Waiting);
}

TEST(Reassembler, EdgeSizes)
{
    // A picture of exactly one payload is a single full fragment, with no empty one after it.
    auto exact = fragments("JPEG", pictureOf(1460), 4);
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_EQ(feed({start(1460, 4), exact[0]}).size, 1460u);

    auto none = fragments("JPEG", {}, 5);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].size(), kFragmentHeaderSize);
    Outcome empty = feed({start(0, 5), none[0]});
    EXPECT_EQ(empty.last, Step::Complete);
    EXPECT_EQ(empty.size, 0u);

    // The buffer is one byte too small, so the start packet alone decides and no fragment is
    // needed.
    EXPECT_EQ(feed({start(3000, 6)}, 2999).last, Step::Failed);
}

TEST(Reassembler, MetaBlockFitsOrIsIgnored)
{
    std::vector<BYTE> picture = pictureOf(100);
    // 64 bytes just fit the meta buffer in feed(). With 65 the block is dropped and MetaSize() is
    // 0, yet the picture still completes. The meta goes ahead of the picture because feed() stops
    // at Complete.
    for (size_t metaLength : {64u, 65u}) {
        SCOPED_TRACE(metaLength);
        std::vector<BYTE> metaBlock(metaLength, 0x33);
        std::vector<Datagram> d{start(100, 7)};
        auto m = fragments("META", metaBlock, 7);
        auto f = fragments("JPEG", picture, 7);
        d.insert(d.end(), m.begin(), m.end());
        d.insert(d.end(), f.begin(), f.end());
        Outcome o = feed(d);
        ASSERT_EQ(o.last, Step::Complete);
        EXPECT_EQ(o.metaSize, metaLength == 64 ? 64u : 0u);
    }
}

} // namespace
