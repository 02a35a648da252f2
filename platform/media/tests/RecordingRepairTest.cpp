#include "platform/media/RecordingRepair.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

std::string le32(uint32_t value)
{
    return std::string{char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

uint32_t le32At(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8
        | uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

std::string chunk(const char* id, const std::string& data)
{
    return std::string(id, 4) + le32(uint32_t(data.size())) + data;
}

// An AVI file as the system's writer leaves it when its padding chunk behind the header list
// stays empty: the movie list's header right behind it, two blocks of silence before the first
// frame, and an index whose offsets count from that early "movi".
struct EmptyPaddingFile {
    EmptyPaddingFile()
    {
        const std::string hdrl = "hdrl" + chunk("avih", std::string(56, '\0'));
        s = hdrl.size();
        const std::string silence = chunk("01wb", std::string(1024, '\0'));
        const std::string frame = chunk("00dc", std::string(10, 'f'));
        const std::string sound = chunk("01wb", std::string(64, 's'));
        const std::string movieData = silence + silence + frame + sound + frame;
        m = 4 + movieData.size();
        std::string index;
        size_t at = 4;
        for (const std::string* piece : {&silence, &silence, &frame, &sound, &frame}) {
            index
                += piece->substr(0, 4) + le32(0x10) + le32(uint32_t(at)) + le32(uint32_t(piece->size() - 8));
            at += piece->size();
        }
        const std::string body = "AVI " + chunk("LIST", hdrl) + "JUNK" + le32(0)
            + chunk("LIST", "movi" + movieData) + chunk("idx1", index);
        bytes = "RIFF" + le32(uint32_t(body.size())) + body;
    }
    size_t s = 0; // the header list's size
    size_t m = 0; // the movie list's size
    const size_t skipped = 2 * (8 + 1024);
    std::string bytes;
};

class RecordingRepairTest : public testing::Test {
protected:
    std::filesystem::path file = std::filesystem::temp_directory_path()
        / ("recording-repair-" + std::to_string(::getpid()) + ".avi");
    void TearDown() override { std::filesystem::remove(file); }

    std::string Mend(const std::string& bytes, media::AviRepair expected)
    {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_EQ(media::RepairUnfinishedAvi(file), expected);
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace

// The movie list is moved to the first frame, the index follows it and loses the entries of
// the skipped blocks to a "JUNK" chunk, the frame count is the index's; a second pass and a
// file without that fault are left byte for byte as they are.
TEST_F(RecordingRepairTest, AnEmptyPaddingChunkGetsTheBytesBeforeTheFirstFrame)
{
    const EmptyPaddingFile made;
    const std::string mended = Mend(made.bytes, media::AviRepair::Repaired);
    ASSERT_EQ(mended.size(), made.bytes.size());
    const size_t s = made.s;
    const size_t d = made.skipped;
    EXPECT_EQ(le32At(mended, 4), mended.size() - 8);
    EXPECT_EQ(le32At(mended, 24 + s), d) << "the padding chunk's size";
    EXPECT_EQ(mended.substr(28 + s + d, 4), "LIST");
    EXPECT_EQ(le32At(mended, 32 + s + d), made.m - d);
    EXPECT_EQ(mended.substr(36 + s + d, 8), "movi00dc");

    const size_t index = 36 + s + made.m;
    EXPECT_EQ(mended.substr(index, 4), "JUNK");
    const size_t kept = 8 + 16 * 2; // the first frame's entry
    EXPECT_EQ(le32At(mended, index + 4), kept - 16);
    EXPECT_EQ(mended.substr(index + kept - 8, 4), "idx1");
    EXPECT_EQ(le32At(mended, index + kept - 4), 3 * 16u);
    const uint32_t offsets[] = {4, 4 + 18, 4 + 18 + 72};
    const char* ids[] = {"00dc", "01wb", "00dc"};
    for (size_t i = 0; i < 3; ++i) {
        const size_t entry = index + kept + 16 * i;
        EXPECT_EQ(mended.substr(entry, 4), ids[i]) << i;
        EXPECT_EQ(le32At(mended, entry + 8), offsets[i]) << i;
        // The offsets now lead to the chunks they name.
        EXPECT_EQ(mended.substr(36 + s + d + offsets[i], 4), ids[i]) << i;
    }
    EXPECT_EQ(le32At(mended, 48), 2u) << "the main header's frame count";

    EXPECT_EQ(Mend(mended, media::AviRepair::Whole), mended) << "mended once";
    std::string noFrames = made.bytes;
    for (size_t at = noFrames.find("00dc"); at != std::string::npos; at = noFrames.find("00dc"))
        noFrames.replace(at, 4, "02wb");
    EXPECT_EQ(Mend(noFrames, media::AviRepair::Whole), noFrames) << "no first frame to start the list at";
}

// Cut inside its index, the file is mended the same way and the index is then built again from
// the movie list.
TEST_F(RecordingRepairTest, AnEmptyPaddingFileCutInItsIndexGetsANewIndex)
{
    const EmptyPaddingFile made;
    const size_t index = 36 + made.s + made.m;
    const std::string mended = Mend(made.bytes.substr(0, index + 8 + 40), media::AviRepair::Repaired);
    EXPECT_EQ(le32At(mended, 4), mended.size() - 8);
    EXPECT_EQ(le32At(mended, 24 + made.s), made.skipped);
    EXPECT_EQ(mended.substr(index, 4), "idx1");
    ASSERT_EQ(le32At(mended, index + 4), 3 * 16u);
    EXPECT_EQ(mended.size(), index + 8 + 3 * 16);
    EXPECT_EQ(mended.substr(index + 8, 4), "00dc");
    EXPECT_EQ(le32At(mended, index + 8 + 8), 4u);
    EXPECT_EQ(le32At(mended, 48), 2u);
}

// A killed recording whose stream list inside the header list states a size far past the file
// (as damage leaves it) is read no further than the header list: walked to its stated end,
// eight bytes a step past the file's end, the repair would take minutes when nothing that ends
// the walk follows.
TEST_F(RecordingRepairTest, AListStatingASizePastTheFileIsReadToTheListHoldingIt)
{
    const std::string streamList = "strl" + chunk("strh", "vids" + std::string(52, '\0'));
    const std::string hdrl
        = "hdrl" + chunk("avih", std::string(56, '\0')) + "LIST" + le32(0xB0BB0194u) + streamList;
    const std::string frame = chunk("00dc", std::string(10, 'f'));
    const std::string movies = chunk("LIST", "movi" + frame + frame);
    const std::string unfinished = "RIFF" + le32(0xFFFFFFFFu) + "AVI " + chunk("LIST", hdrl);

    EXPECT_EQ(Mend(unfinished, media::AviRepair::Failed), unfinished) << "no movie list yet";

    const std::string mended = Mend(unfinished + movies, media::AviRepair::Repaired);
    EXPECT_EQ(le32At(mended, 4), mended.size() - 8);
    const size_t index = unfinished.size() + movies.size();
    ASSERT_GE(mended.size(), index + 8);
    EXPECT_EQ(mended.substr(index, 4), "idx1");
    EXPECT_EQ(le32At(mended, index + 4), 2 * 16u);
}
