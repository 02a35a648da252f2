/*
 * Checks MediaFile without the asynchronous reader: opening by path or from memory, the outputs
 * and attributes it reports, and the samples it decodes. The suite writes three media files once,
 * and the tests open them through the fixture's Open and pull samples with NextSample until it
 * returns false. The result code left then tells a clean end from a fault. Damaged variants are
 * built from the bytes of the good clip.
 */
#include "platform/media/MediaFile.h"

#include "platform/testing/MediaFixtures.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

using media::MediaFile;
using media::MediaSample;
namespace fixtures = media::fixtures;

namespace {

class MediaFileTest : public ::testing::Test {
protected:
    // Runs once for the suite, so tests must leave these three files as they are and write their
    // own under other names. The process id keeps runs at the same time apart.
    static void SetUpTestSuite()
    {
        folder = std::filesystem::temp_directory_path() / ("media-file-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        fixtures::ClipShape shape;
        shape.author = "Ms. Example";
        shape.title = "Lesson";
        ASSERT_TRUE(fixtures::WriteAsf(folder / "clip.wmv", shape));
        // The shape is reused: the sound file loses the picture and the author but keeps the
        // title.
        shape.video = false;
        shape.author.clear();
        ASSERT_TRUE(fixtures::WriteAsf(folder / "sound.wma", shape));
        ASSERT_TRUE(fixtures::WriteWav(folder / "tone.wav", 8000, 2, 0.5));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    static std::unique_ptr<MediaFile> Open(const std::string& name, int bitCount = 24)
    {
        // Starts as a failure, so success has to be reported by Open; the check below ties a
        // non-null file to a success code and null to a failure.
        HRESULT result = E_FAIL;
        auto file = MediaFile::Open(folder / name, bitCount, nullptr, &result);
        EXPECT_EQ(file != nullptr, SUCCEEDED(result)) << name;
        return file;
    }

    // On return *end holds the code NextSample stopped with, S_OK after a clean end.
    static std::vector<MediaSample> ReadAll(MediaFile& file, HRESULT* end)
    {
        std::vector<MediaSample> samples;
        MediaSample sample;
        while (file.NextSample(&sample, end))
            samples.push_back(sample);
        return samples;
    }

    static inline std::filesystem::path folder;
};

// The format is raw bytes whose meaning depends on majortype, so the caller must have checked that
// this is a video output. The reference points into the output and lasts no longer than it.
const VIDEOINFOHEADER& VideoInfo(const media::MediaOutput& output)
{
    return *reinterpret_cast<const VIDEOINFOHEADER*>(output.type.format.data());
}

// The same for audio outputs, whose bytes are a WAVEFORMATEX.
const WAVEFORMATEX& WaveFormat(const media::MediaOutput& output)
{
    return *reinterpret_cast<const WAVEFORMATEX*>(output.type.format.data());
}

TEST_F(MediaFileTest, OutputsDescribeWhatTheyDeliver)
{
    struct Case {
        const char* name;
        std::vector<MajorType> types;
        DWORD rate;
        WORD channels;
    };
    const Case cases[] = {
        {"clip.wmv", {MajorType::Video, MajorType::Audio}, 22050, 1},
        {"sound.wma", {MajorType::Audio}, 22050, 1},
        {"tone.wav", {MajorType::Audio}, 8000, 2},
    };
    for (const Case& c : cases) {
        auto file = Open(c.name);
        ASSERT_TRUE(file) << c.name;
        const auto& outputs = file->Outputs();
        // Fatal, because the loop below uses one index for both lists.
        ASSERT_EQ(c.types.size(), outputs.size()) << c.name;
        for (size_t i = 0; i < outputs.size(); ++i) {
            ASSERT_EQ(c.types[i], outputs[i].type.majortype) << c.name;
            if (c.types[i] == MajorType::Audio) {
                ASSERT_EQ(sizeof(WAVEFORMATEX), outputs[i].type.format.size());
                const WAVEFORMATEX& f = WaveFormat(outputs[i]);
                EXPECT_EQ(WAVE_FORMAT_PCM, f.wFormatTag) << c.name;
                EXPECT_EQ(16, f.wBitsPerSample) << c.name;
                EXPECT_EQ(c.rate, f.nSamplesPerSec) << c.name;
                EXPECT_EQ(c.channels, f.nChannels) << c.name;
                // A block is one 16-bit value for each channel: 2 bytes for the clips, 4 for the
                // stereo tone.
                EXPECT_EQ(c.channels * 2, f.nBlockAlign) << c.name;
                EXPECT_EQ(media::kMaxAudioSampleBytes, outputs[i].maxSampleSize) << c.name;
            } else {
                ASSERT_EQ(sizeof(VIDEOINFOHEADER), outputs[i].type.format.size());
                const BITMAPINFOHEADER& h = VideoInfo(outputs[i]).bmiHeader;
                EXPECT_EQ(64, h.biWidth);
                EXPECT_EQ(48, h.biHeight);
                EXPECT_EQ(24, h.biBitCount);
                EXPECT_EQ(BI_RGB, h.biCompression);
                // A row of 64 pixels takes 192 bytes, already a multiple of 4, so there is no
                // padding and a frame has 9216 bytes.
                EXPECT_EQ(64u * 3 * 48, h.biSizeImage);
                EXPECT_EQ(h.biSizeImage, outputs[i].maxSampleSize);
                // In 100-ns units this is 0.1 s, or 10 frames a second.
                EXPECT_EQ(1000000, VideoInfo(outputs[i]).AvgTimePerFrame);
            }
        }
    }
}

TEST_F(MediaFileTest, AttributesComeFromTheHeader)
{
    auto clip = Open("clip.wmv");
    ASSERT_TRUE(clip);
    // The fallback turns a missing attribute into a failed comparison instead of a read of an
    // empty optional.
    EXPECT_EQ(u"Ms. Example", clip->Attributes().author.value_or(u"-"));
    EXPECT_EQ(u"Lesson", clip->Attributes().title.value_or(u"-"));
    ASSERT_TRUE(clip->Attributes().duration);
    // About one second, give or take 0.2 s.
    EXPECT_NEAR(double(*clip->Attributes().duration), 1e7, 2e6);
    EXPECT_TRUE(clip->Attributes().seekable);
    EXPECT_FALSE(clip->Attributes().broadcast);

    auto sound = Open("sound.wma");
    ASSERT_TRUE(sound);
    // An author left empty when writing must come back as absent.
    EXPECT_FALSE(sound->Attributes().author);
}

// Decodes the whole clip at both depths and checks times, sizes and grey levels frame by frame.
TEST_F(MediaFileTest, FramesArriveInOrderAsBottomUpDibs)
{
    for (int bitCount : {24, 32}) {
        auto file = Open("clip.wmv", bitCount);
        ASSERT_TRUE(file);
        HRESULT end = E_FAIL;
        const auto samples = ReadAll(*file, &end);
        EXPECT_EQ(S_OK, end);
        std::map<DWORD, QWORD> lastTime;
        int frames = 0;
        QWORD firstFrame = 0;
        uint64_t audioBytes = 0;
        for (const MediaSample& s : samples) {
            // Times may not go back within an output; the two outputs are not compared with each
            // other.
            if (lastTime.count(s.output)) {
                EXPECT_GE(s.time, lastTime[s.output]);
            }
            lastTime[s.output] = s.time;
            // Output 0 is the picture and output 1 the sound, the order the outputs test
            // establishes.
            if (s.output == 1) {
                EXPECT_LE(s.bytes.size(), media::kMaxAudioSampleBytes);
                audioBytes += s.bytes.size();
                continue;
            }
            ASSERT_EQ(size_t(64 * (bitCount / 8) * 48), s.bytes.size());
            if (frames == 0)
                firstFrame = s.time;
            // Times are taken from the first frame, so an offset at the start of the stream does
            // not matter. The tolerance is 1 ms.
            EXPECT_NEAR(double(s.time - firstFrame), frames * 1e6, 1e4);
            EXPECT_NEAR(double(s.duration), 1e6, 1e4);
            // Studio-range luma comes out as full-range grey.
            const int expected = (fixtures::FrameLuma(frames) - 16) * 255 / 219;
            // Luma 16 gives 0, 235 gives 255 and 126 gives 110 * 255 / 219 = 128. The picture is
            // grey, so any colour channel will do: this is the first pixel's blue, and the byte
            // below is the last pixel's green at 24 bits and its red at 32.
            EXPECT_NEAR(s.bytes[0], expected, 4) << "frame " << frames;
            EXPECT_NEAR(s.bytes[s.bytes.size() - 2], expected, 4) << "frame " << frames;
            if (bitCount == 32) {
                // The fourth byte of a 32-bit pixel must be filled in as opaque.
                EXPECT_EQ(255, s.bytes[3]);
            }
            ++frames;
        }
        EXPECT_EQ(10, frames);
        // One second of mono 16-bit sound is 44,100 bytes; a fifth either way is accepted.
        EXPECT_NEAR(double(audioBytes), 22050.0 * 2, 22050.0 * 2 * 0.2);
    }
}

// At 0.55 s, with a frame every 0.1 s from 0, the frame on show is the one from 0.5 to 0.6 s. The
// seek must land on it, not on the next frame or an earlier key frame.
TEST_F(MediaFileTest, SeekGoesToTheFrameOnShow)
{
    auto file = Open("clip.wmv");
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->Seek(5500000));
    MediaSample sample;
    HRESULT end = S_OK;
    bool sawVideo = false;
    // sawVideo is tested first, so no further sample is read once a frame has come and sample
    // still holds that frame after the loop.
    while (!sawVideo && file->NextSample(&sample, &end)) {
        // Sound that comes before the first frame is held to this too: nothing that ended by the
        // target may be delivered.
        EXPECT_GT(sample.time + sample.duration, 5500000u);
        sawVideo = sample.output == 0;
    }
    ASSERT_TRUE(sawVideo);
    EXPECT_LE(sample.time, 5500000u);
}

// Paths that name no regular file, a folder included, are told apart from files whose content is
// no media.
TEST_F(MediaFileTest, FilesThatAreNoMediaFailToOpen)
{
    const auto clip = fixtures::ReadBytes(folder / "clip.wmv");
    // Guards the 40-byte slice taken below.
    ASSERT_GT(clip.size(), 1000u);
    std::vector<uint8_t> garbage(4096);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 7919 % 251);
    fixtures::WriteBytes(folder / "garbage.wmv", garbage);
    fixtures::WriteBytes(folder / "header-only.wmv", {clip.begin(), clip.begin() + 40});
    fixtures::WriteBytes(folder / "empty.wmv", {});
    std::filesystem::create_directories(folder / "folder.wmv");

    struct Case {
        const char* name;
        HRESULT expected;
    };
    const Case cases[] = {
        {"missing.wmv", NS_E_FILE_NOT_FOUND},
        {"folder.wmv", NS_E_FILE_NOT_FOUND},
        {"garbage.wmv", NS_E_INVALID_DATA},
        {"header-only.wmv", NS_E_INVALID_DATA},
        {"empty.wmv", NS_E_INVALID_DATA},
    };
    for (const Case& c : cases) {
        // Starts as success, so the expected failure code must have been written by Open.
        HRESULT result = S_OK;
        EXPECT_EQ(nullptr, MediaFile::Open(folder / c.name, 24, nullptr, &result)) << c.name;
        EXPECT_EQ(c.expected, result) << c.name;
    }
}

// Three kinds of damage: the last third missing, scattered bytes changed, and the second half
// blank.
TEST_F(MediaFileTest, DamagedFilesEndWithoutCrashing)
{
    const auto clip = fixtures::ReadBytes(folder / "clip.wmv");
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated", {clip.begin(), clip.begin() + long(clip.size() * 2 / 3)}});
    auto scribbled = clip;
    // An XOR with a non-zero value changes every byte it touches, whatever was there.
    for (size_t i = clip.size() / 3; i < clip.size(); i += 97)
        scribbled[i] ^= 0x5A;
    cases.push_back({"scribbled", scribbled});
    auto zeroed = clip;
    std::fill(zeroed.begin() + long(clip.size() / 2), zeroed.end(), 0);
    cases.push_back({"zeroed", zeroed});

    for (const Case& c : cases) {
        HRESULT result = E_FAIL;
        // The bytes belong to the case list, which outlives the file opened on them.
        auto file = MediaFile::OpenMemory(c.bytes.data(), c.bytes.size(), 24, &result);
        if (!file)
            continue; // refusing a damaged file is as good as reading part of it
        size_t count = 0;
        MediaSample sample;
        while (file->NextSample(&sample, &result)) {
            ++count;
            // Fatal, because the next line uses the number as an index.
            ASSERT_LT(sample.output, file->Outputs().size()) << c.name;
            EXPECT_LE(sample.bytes.size(), file->Outputs()[sample.output].maxSampleSize) << c.name;
        }
        // Damage must not turn a clip of one second into a flood of samples.
        EXPECT_LT(count, 1000u) << c.name;
    }
}

} // namespace
