/*
 * These tests write clips with MediaWriter into a folder of their own and judge the result by
 * reading it back with ProbeMedia, or by looking at the bytes of the file. Where a recording has
 * to fail or die midway, a forked child does the writing, so that its file size limit or kill
 * signal leaves the test program untouched, and the parent goes by the child's exit status and the
 * file it left. The last test feeds such a file, and damaged copies of it, to RepairUnfinishedAvi
 * and checks each result through the probe and through the AVIFile functions.
 */
#include "platform/media/MediaWriter.h"

#include "platform/media/AviFile.h"
#include "platform/media/RecordingRepair.h"
#include "platform/testing/MediaProbe.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using media::Container;
using media::MediaWriter;
using media::VideoCodec;
using media::WriterFormat;
using media::fixtures::ProbeMedia;

namespace {

WAVEFORMATEX StereoVoice()
{
    // Two channels of 16 bits make a sample block of 4 bytes, and 8000 blocks a second make 32,000
    // bytes. The audio positions and lengths in the tests below follow from these two numbers.
    return PcmFormat(8000, 2, 16);
}

// A bottom-up picture whose colour moves with the frame number, with padded rows.
struct Picture {
    // The row size is rounded up to a multiple of four bytes: a width of 321 would need 963 bytes
    // and get 964, while 320 and 160 give 960 and 480 as they are.
    Picture(int width, int height)
        : width(width)
        , height(height)
        , stride((width * 3 + 3) & ~3)
        , bits(size_t(stride) * height)
    {
    }
    void Paint(int frame)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = &bits[size_t(y) * stride + size_t(x) * 3];
                // The casts keep the low eight bits, so colours wrap around instead of
                // overflowing: in frame 37 the third byte is 259 - 256 = 3.
                p[0] = uint8_t(x + frame);
                p[1] = uint8_t(y * 2);
                p[2] = uint8_t(frame * 7);
            }
    }
    int width, height, stride;
    // Must stay declared after stride: members are initialised in the order of declaration, and
    // the buffer's size is computed from stride.
    std::vector<uint8_t> bits;
};

class MediaWriterTest : public testing::Test {
protected:
    // The process id and the test's name keep test programs running side by side out of each
    // other's files.
    std::filesystem::path folder = std::filesystem::temp_directory_path()
        / ("media-writer-" + std::to_string(::getpid()) + "-"
            + testing::UnitTest::GetInstance()->current_test_info()->name());
    // A parameterised test's name contains a slash, as in "WritesWhatAPlayerReadsBack/AviMpeg4",
    // so the folder may be two levels deep; create_directories makes both.
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
};

struct WriteCase {
    const char* name;
    Container container;
    VideoCodec codec;
    const char* videoName;
    const char* audioName;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from MediaWriterTest.
class MediaWriterFormats : public MediaWriterTest, public testing::WithParamInterface<WriteCase> { };

} // namespace

// Two seconds of frames on 33 ms slots with a few slots missing, and sound in 16,384-byte
// blocks: every frame written decodes, the sound lasts as long as what was given.
TEST_P(MediaWriterFormats, WritesWhatAPlayerReadsBack)
{
    const WriteCase c = GetParam();
    if (!MediaWriter::HasEncoder(c.codec))
        GTEST_SKIP() << "this FFmpeg has no " << c.videoName << " encoder";
    WriterFormat format;
    format.container = c.container;
    format.video = c.codec;
    format.width = 320;
    format.height = 240;
    format.audio = StereoVoice();
    // The name has no extension, so the container can only come from format.container.
    const auto path = folder / "clip";
    MediaWriter writer;
    ASSERT_TRUE(writer.Open(path, format)) << writer.Error();
    Picture picture(320, 240);
    int written = 0;
    for (int slot = 0; slot < 60; ++slot) {
        // Leaves out slots 3, 10, 17 and so on up to 59, nine in all, so 51 frames are written.
        // The decoded count must be 51 too: a gap is not to be filled with repeated frames.
        if (slot % 7 == 3)
            continue;
        picture.Paint(slot);
        ASSERT_TRUE(writer.WriteVideo(picture.bits.data(), picture.stride, slot));
        ++written;
    }
    std::vector<uint8_t> block(16384, 0x11);
    // Positions count sample blocks, not bytes: 16,384 bytes / 4 = 4096 blocks, which last 4096 /
    // 8000 = 0.512 s. The four pieces join without a gap and make 2.048 s.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(writer.WriteAudio(block.data(), block.size(), int64_t(i) * 4096));
    // Three bytes are less than the 4-byte sample block. The refusal must not spoil the recording,
    // since Close still has to succeed after it.
    EXPECT_FALSE(writer.WriteAudio(block.data(), 3, 0)) << "part of a sample block";
    EXPECT_TRUE(writer.Close());

    const auto probed = ProbeMedia(path);
    ASSERT_TRUE(probed.opened);
    ASSERT_EQ(probed.streams.size(), 2u);
    const auto* video = probed.Find("video");
    const auto* audio = probed.Find("audio");
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(video->codec, c.videoName);
    EXPECT_EQ(audio->codec, c.audioName);
    EXPECT_EQ(video->width, 320);
    EXPECT_EQ(video->height, 240);
    EXPECT_EQ(video->decodedFrames, written);
    EXPECT_EQ(audio->sampleRate, 8000);
    EXPECT_EQ(audio->channels, 2);
    EXPECT_NEAR(audio->seconds, 4 * 0.512, 0.3);
}

// The sound given is the same PCM each time, yet the ASF case expects wmav2 and the AVI cases
// pcm_s16le. Both parameterised tests run over this list, and the last argument puts the case's
// name, which has to be unique, into the test's name.
INSTANTIATE_TEST_SUITE_P(Containers, MediaWriterFormats,
    testing::Values(WriteCase{"AviMpeg4", Container::Avi, VideoCodec::Mpeg4, "mpeg4", "pcm_s16le"},
        WriteCase{"AviMjpeg", Container::Avi, VideoCodec::Mjpeg, "mjpeg", "pcm_s16le"},
        WriteCase{"AsfWmv2", Container::Asf, VideoCodec::Wmv2, "wmv2", "wmav2"},
        WriteCase{"AviRaw", Container::Avi, VideoCodec::Raw, "rawvideo", "pcm_s16le"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediaWriterTest, FrameIntervalGivenAtCloseIsTheStreamsScale)
{
    WriterFormat format;
    format.width = 160;
    format.height = 120;
    format.frameIntervalMs = 100;
    const auto path = folder / "screen.avi";
    MediaWriter writer;
    ASSERT_TRUE(writer.Open(path, format)) << writer.Error();
    Picture picture(160, 120);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(writer.WriteVideo(picture.bits.data(), picture.stride, i));
    // The interval given here takes the place of the 100 ms the file was opened with: five frames
    // then last 5 * 0.040 = 0.2 s, where the old scale would give 0.5 s.
    ASSERT_TRUE(writer.Close(40));
    const auto probed = ProbeMedia(path);
    ASSERT_TRUE(probed.opened);
    ASSERT_NE(probed.Find("video"), nullptr);
    EXPECT_DOUBLE_EQ(probed.Find("video")->timeBase, 0.040);
    EXPECT_NEAR(probed.duration, 0.2, 0.01);
}

// PCM sound in AVI is stated as the system's writer states it: rate in blocks (scale 4, rate
// 32000 for 8 kHz stereo) and an 18-byte format; players read the same sound.
TEST_F(MediaWriterTest, AviSoundIsStatedInBlocksWithAnEighteenByteFormat)
{
    WriterFormat format;
    format.width = 160;
    format.height = 120;
    format.audio = StereoVoice();
    const auto path = folder / "sound.avi";
    MediaWriter writer;
    ASSERT_TRUE(writer.Open(path, format)) << writer.Error();
    Picture picture(160, 120);
    ASSERT_TRUE(writer.WriteVideo(picture.bits.data(), picture.stride, 0));
    std::vector<uint8_t> block(8000, 0x10);
    ASSERT_TRUE(writer.WriteAudio(block.data(), block.size(), 0));
    ASSERT_TRUE(writer.Close());
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // "auds" is the first field of the audio stream's header, so the scale lies 20 bytes and the
    // rate 24 bytes behind it; 32000 / 4 gives 8000 sample blocks a second.
    const size_t auds = bytes.find("auds");
    ASSERT_NE(auds, std::string::npos);
    auto le32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8
            | uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(le32(auds + 20), 4u);
    EXPECT_EQ(le32(auds + 24), 32000u);
    // The search starts at "auds" to pass over the format chunk of a stream listed earlier.
    const size_t strf = bytes.find("strf", auds);
    EXPECT_EQ(le32(strf + 4), 18u);
    // Eight bytes of chunk header and 16 bytes of format lead to the last format field, two zero
    // bytes, and the next chunk must follow at once. The length 6 is spelled out because the
    // literal begins with zero bytes, at which a plain C string would end.
    EXPECT_EQ(bytes.substr(strf + 8 + 16, 6), std::string("\0\0JUNK", 6));
    const auto probed = ProbeMedia(path);
    const auto* audio = probed.Find("audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->sampleRate, 8000);
    EXPECT_EQ(audio->channels, 2);
    EXPECT_NEAR(audio->seconds, 8000 / 4 / 8000.0, 0.01);
}

TEST_F(MediaWriterTest, RefusesWhatNoCodecTakesAndLeavesNoFile)
{
    const auto path = folder / "odd.avi";
    MediaWriter writer;
    WriterFormat format;
    // An odd width is refused with a message. The check at the end of the test looks for the file
    // of this attempt.
    format.width = 321;
    EXPECT_FALSE(writer.Open(path, format));
    EXPECT_FALSE(writer.Error().empty());
    format.width = 320;
    // The same writer is used again after the failed Open, so a refusal has to leave it usable and
    // the error text has to be that of the latest attempt.
    EXPECT_FALSE(writer.Open(folder / "missing" / "x.avi", format));
    EXPECT_NE(writer.Error().find("cannot be created"), std::string::npos) << writer.Error();
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The disk fills mid-recording (a file size limit stands in for a full disk): the writer
// says so, and what reached the disk plays.
TEST_P(MediaWriterFormats, FileCutByAFullDiskStaysPlayable)
{
    const WriteCase c = GetParam();
    if (!MediaWriter::HasEncoder(c.codec))
        GTEST_SKIP() << "this FFmpeg has no " << c.videoName << " encoder";
    const auto path = folder / "full";
    // The limit and the ignored signal hold for a whole process, and a lowered hard limit cannot
    // in general be raised again, so they are set in a child. A failed check there would not reach
    // the parent's test result, so the child reports by exit code, and _exit keeps it from running
    // the parent's exit handlers.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that the writer can see.
        std::signal(SIGXFSZ, SIG_IGN);
        // Room for a few dozen uncompressed frames too.
        const rlim_t room = (c.codec == VideoCodec::Raw ? 10 : 1) * 400 * 1024;
        // The limit is 409,600 bytes, or 4,096,000 for raw video.
        const rlimit limit{room, room};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        WriterFormat format;
        format.container = c.container;
        format.video = c.codec;
        format.width = 320;
        format.height = 240;
        format.audio = StereoVoice();
        MediaWriter writer;
        if (!writer.Open(path, format))
            ::_exit(2);
        Picture picture(320, 240);
        std::vector<uint8_t> block(16384, 0x22);
        bool failed = false;
        for (int slot = 0; slot < 3000 && !failed; ++slot) {
            picture.Paint(slot * 13);
            failed = !writer.WriteVideo(picture.bits.data(), picture.stride, slot);
            // A sound block lasts 512 ms and 15 slots of 33 ms last 495 ms, so the sound keeps
            // slightly ahead of the picture.
            if (!failed && slot % 15 == 0)
                failed = !writer.WriteAudio(block.data(), block.size(), int64_t(slot / 15) * 4096);
        }
        // Close must report the incomplete file as well, and the text about the failed write must
        // still be there after it. The child exits with 0 only if all of this holds.
        const bool complete = writer.Close();
        const bool said = writer.Error().find("writing the file failed") != std::string::npos;
        ::_exit(failed && !complete && said ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code means something only after a normal exit. Code 2 says the file could not be
    // opened, 3 that the failure did not come or was not reported as expected.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_LE(std::filesystem::file_size(path), (c.codec == VideoCodec::Raw ? 10 : 1) * 400u * 1024);
    const auto probed = ProbeMedia(path);
    ASSERT_TRUE(probed.opened);
    const auto* video = probed.Find("video");
    ASSERT_NE(video, nullptr);
    EXPECT_GT(video->decodedFrames, 5);
    // Every stored packet has to decode, so a frame torn by the limit must not be counted as part
    // of the stream.
    EXPECT_EQ(video->decodedFrames, video->packets);
    ASSERT_NE(probed.Find("audio"), nullptr);
    if (c.container == Container::Avi) { // the header's length tells a player how long it is
        EXPECT_NEAR(probed.duration, video->decodedFrames * 0.033, 0.1);
    }
}

namespace {

// A recording as a killed program leaves it: frames and sound written, the writer never closed.
void writeUnfinished(const std::filesystem::path& path, VideoCodec codec, int frames)
{
    // The kill at the end of the child's block cannot be caught and runs no destructors, so the
    // writer gets no chance to finish the file. Leaving the block normally would destroy the
    // writer first.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WriterFormat format;
        format.container = Container::Avi;
        format.video = codec;
        format.width = 160;
        format.height = 120;
        format.audio = StereoVoice();
        MediaWriter writer;
        if (!writer.Open(path, format))
            ::_exit(2);
        Picture picture(160, 120);
        std::vector<uint8_t> block(4096, 0x22);
        for (int slot = 0; slot < frames; ++slot) {
            picture.Paint(slot * 13);
            if (!writer.WriteVideo(picture.bits.data(), picture.stride, slot))
                ::_exit(3);
            // 4096 bytes are 1024 sample blocks, which is why the position advances by 1024 every
            // ten slots.
            if (slot % 10 == 0 && !writer.WriteAudio(block.data(), block.size(), int64_t(slot / 10) * 1024))
                ::_exit(3);
        }
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that failed to open or write has left through _exit and was not ended by a signal,
    // so it is caught here.
    ASSERT_TRUE(WIFSIGNALED(status));
}

std::string bytesOf(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void putBytes(const std::filesystem::path& path, const std::string& bytes)
{
    // The temporary stream is closed at the end of the statement, so the next call finds the
    // complete file. Truncating leaves no tail of a longer earlier one.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Frames of the clip's video stream as the clip player's reading layer counts them.
LONG clipFrames(const std::filesystem::path& path)
{
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    // Stays -1 when the file or its video stream cannot be opened, which keeps that apart from a
    // stream of no frames.
    LONG frames = -1;
    if (AVIFileOpen(&file, path) == AVIERR_OK
        && AVIFileGetStream(file, &stream, streamtypeVIDEO, 0) == AVIERR_OK)
        frames = AVIStreamLength(stream);
    if (stream)
        AVIStreamRelease(stream);
    if (file)
        AVIFileRelease(file);
    return frames;
}

uint32_t le32(const std::string& bytes, size_t at)
{
    // Each char goes through uint8_t first, since a signed 0xFF would otherwise widen to
    // 0xFFFFFFFF and swamp the other bytes. The caller makes sure that four bytes exist at the
    // offset.
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8
        | uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

} // namespace

// The ways a recording is left unfinished, each mended into a file whose index a player finds
// and whose frames all decode; a finished file is left byte for byte as it was.
TEST_F(MediaWriterTest, AnUnfinishedAviIsMendedBeforeItIsPlayed)
{
    if (!MediaWriter::HasEncoder(VideoCodec::Mpeg4))
        GTEST_SKIP() << "this FFmpeg has no mpeg4 encoder";
    const auto killed = folder / "killed.avi";
    writeUnfinished(killed, VideoCodec::Mpeg4, 60);
    const std::string left = bytesOf(killed);
    ASSERT_EQ(left.substr(0, 4), "RIFF");
    ASSERT_EQ(left.find("idx1"), std::string::npos) << "the killed writer wrote no index";
    EXPECT_LE(clipFrames(killed), 0) << "unmended, the clip plays as nothing";

    const auto finished = folder / "finished.avi";
    putBytes(finished, left);
    // The mended file doubles as the sample of a finished one: the cases with the index cut off
    // and the RIFF size unset are made from its bytes.
    ASSERT_EQ(media::RepairUnfinishedAvi(finished), media::AviRepair::Repaired);
    const std::string whole = bytesOf(finished);
    // Searched from the end because the index comes after the movie data, where the same four
    // letters could turn up by chance.
    const size_t index = whole.rfind("idx1");
    ASSERT_NE(index, std::string::npos);

    struct Case {
        const char* name;
        std::string bytes;
        media::AviRepair expected;
    };
    std::string unsetSize = whole;
    // Bytes 4 to 7 hold the RIFF size.
    unsetSize.replace(4, 4, std::string(4, '\xFF'));
    const Case cases[] = {
        {"as the killed writer left it", left, media::AviRepair::Repaired},
        {"cut in the middle of a chunk", left.substr(0, left.size() - 301), media::AviRepair::Repaired},
        {"its index cut off", whole.substr(0, index), media::AviRepair::Repaired},
        {"RIFF size unset", unsetSize, media::AviRepair::Repaired},
        {"finished", whole, media::AviRepair::Whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder / "clip.avi";
        putBytes(path, c.bytes);
        ASSERT_EQ(media::RepairUnfinishedAvi(path), c.expected);
        const std::string mended = bytesOf(path);
        if (c.expected == media::AviRepair::Whole) {
            EXPECT_EQ(mended, c.bytes);
        }
        // The RIFF size leaves out the eight bytes of its own id and size field.
        EXPECT_EQ(le32(mended, 4), mended.size() - 8) << "the RIFF size";
        EXPECT_NE(mended.rfind("idx1"), std::string::npos);
        // Mending has to be stable: a second pass over its own result must find nothing to do.
        EXPECT_EQ(media::RepairUnfinishedAvi(path), media::AviRepair::Whole) << "mended once";
        const auto probed = ProbeMedia(path);
        ASSERT_TRUE(probed.opened);
        const auto* video = probed.Find("video");
        ASSERT_NE(video, nullptr);
        // Only a lower bound, as the number of the 60 frames in the file depends on how far the
        // writer had passed them on when it was killed.
        EXPECT_GE(video->decodedFrames, 10);
        EXPECT_EQ(video->decodedFrames, video->packets);
        // The AVIFile functions and the decoder have to agree on the number of frames.
        EXPECT_EQ(clipFrames(path), video->decodedFrames);
        ASSERT_NE(probed.Find("audio"), nullptr);
        EXPECT_NEAR(probed.duration, video->decodedFrames * 0.033, 0.1) << "the header's frame count";
    }

    // What is no AVI file is left alone.
    const auto other = folder / "notes.avi";
    // A RIFF file of another kind, with "WAVE" where an AVI has its form type. The length 16 is
    // given because the text contains zero bytes.
    const std::string wave("RIFF\x10\0\0\0WAVEfmt ", 16);
    putBytes(other, wave);
    // Whole also stands for a file the repair does not deal with, and in the check below for one
    // that does not exist.
    EXPECT_EQ(media::RepairUnfinishedAvi(other), media::AviRepair::Whole);
    EXPECT_EQ(bytesOf(other), wave);
    EXPECT_EQ(media::RepairUnfinishedAvi(folder / "missing.avi"), media::AviRepair::Whole);
}
