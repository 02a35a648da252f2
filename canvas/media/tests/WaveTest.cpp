/*
 * Checks the wave file reader and the player built on it, with sounds made up in memory. Read
 * passes an image through CWave's loading path and turns the exception into a cause, or nothing on
 * success, so that tables of cases can compare outcomes; Stored goes the other way. The WaveFile
 * tests settle which files load, the 1,024 bytes of silence kept behind the samples, and what
 * storing and copying preserve. The WaveOutTest cases play such sounds on a simulated device,
 * whose record shows which bytes arrived and in what order.
 */
#include "canvas/media/CFileException.h"
#include "canvas/media/CWave.h"
#include "canvas/media/CWaveOut.h"
#include "canvas/media/tests/WaveFixtures.h"
#include "platform/audio/SimulatedAudio.h"
#include "platform/testing/MediaFixtures.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using audio::SimulatedAudio;
using namespace std::chrono_literals;

namespace {

QByteArray Bytes(const std::vector<uint8_t>& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
}

// Reads image into wave; the cause of the exception it raised, if any.
std::optional<CFileException::Cause> Read(CWave& wave, const std::vector<uint8_t>& image)
{
    // QBuffer works on this array through a pointer, so it has to be a named local that outlives
    // the buffer.
    QByteArray bytes = Bytes(image);
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    try {
        wave.Serialize(file, CWave::SerializeMode::Loading);
    } catch (const CFileException& e) {
        // Only CFileException becomes a result; an exception of another type leaves the function
        // and fails the test.
        return e.m_cause;
    }
    // An empty optional tests as false, so EXPECT_FALSE on the result means that the sound loaded.
    return std::nullopt;
}

std::vector<uint8_t> Stored(CWave& wave)
{
    QByteArray bytes;
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);
    wave.Serialize(file, CWave::SerializeMode::Storing);
    return {bytes.begin(), bytes.end()};
}

uint32_t Dword(const std::vector<uint8_t>& bytes, size_t at)
{
    // Copied byte by byte because the offset need not be aligned for a 32-bit read. The caller
    // makes sure that four bytes remain from there.
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// A 16-bit sound at 8,000 blocks a second, with 2 bytes to a block in mono and 4 in stereo: 600
// bytes in mono are 300 blocks.
wavefile::Layout Sound(size_t bytes, uint16_t channels = 1)
{
    wavefile::Layout layout;
    layout.channels = channels;
    layout.samples = wavefile::Ramp(bytes);
    return layout;
}

} // namespace

TEST(WaveFile, ReadsTheSoundsItKnowsAndRefusesTheRest)
{
    // Every variation starts from the same 600-byte sound and changes only what its case is about.
    const auto with = [](auto change) {
        wavefile::Layout layout = Sound(600);
        change(layout);
        return wavefile::Image(layout);
    };
    auto notRiff = wavefile::Image(Sound(600));
    std::memcpy(notRiff.data(), "RIFX", 4);
    auto notWave = wavefile::Image(Sound(600));
    // The form tag follows the RIFF tag and the size, four bytes each, so it starts at 8.
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    auto cut = wavefile::Image(Sound(600));
    // The first 40 bytes run up to and including the data tag, but its size, at 40 to 43, is gone.
    cut.resize(40);
    auto hugeFormat = wavefile::Image(Sound(600));
    // The size is little-endian at 16 to 19, so changing its highest byte turns 16 into
    // 0x7F000010.
    hugeFormat[19] = 0x7F; // a format chunk size of 2 GB
    // For a block align of 0 the channels have to be 0 as well: the fixture takes 0 as a request
    // to compute the value, and 0 channels of 2 bytes give 0 again. A format chunk size of 12
    // changes only the stated size; the 16 bytes of fields are still written.
    const struct {
        const char* name;
        std::vector<uint8_t> image;
        bool loads;
    } cases[] = {
        {"plain", wavefile::Image(Sound(600)), true},
        {"format chunk of 18 bytes", with([](auto& s) { s.formatChunkSize = 18; }), true},
        {"fact chunk before the data", with([](auto& s) { s.chunkBeforeData = "fact"; }), true},
        {"LIST chunk before the data", with([](auto& s) { s.chunkBeforeData = "LIST"; }), true},
        {"not RIFF", notRiff, false},
        {"not WAVEfmt", notWave, false},
        {"block align 0", with([](auto& s) { s.blockAlign = 0, s.channels = 0; }), false},
        {"format chunk shorter than its fields", with([](auto& s) { s.formatChunkSize = 12; }), false},
        {"format chunk past the end", hugeFormat, false},
        {"data size past the end", with([](auto& s) { s.claimedDataSize = 0xFFFFFFFF; }), false},
        {"cut inside the format", cut, false},
        {"empty", {}, false},
    };
    for (const auto& c : cases) {
        CWave wave;
        const auto failure = Read(wave, c.image);
        if (c.loads) {
            EXPECT_FALSE(failure) << c.name;
            EXPECT_EQ(wave.GetFormat().nBlockAlign, 2) << c.name;
            EXPECT_EQ(0, std::memcmp(wave.GetBuffer(), wavefile::Ramp(600).data(), 600)) << c.name;
        } else {
            EXPECT_EQ(failure, CFileException::invalidFile) << c.name;
        }
    }
}

TEST(WaveFile, SkipsTheChunksItDoesNotKnowByTheirSizeAndPad)
{
    using wavefile::Chunk;
    // An odd length, 13, so that the pad byte matters: a reader has to move on by 14.
    const std::vector<uint8_t> odd(13, 0x5A);
    // In the case without a pad byte, moving on by 14 lands one byte inside the data tag. The
    // reader then sees "ata" and a byte of the size as the next tag, and does not find the data
    // chunk.
    const struct {
        const char* name;
        std::vector<Chunk> beforeFormat;
        std::vector<Chunk> afterFormat;
        bool loads;
    } cases[] = {
        {"odd LIST with its pad byte", {}, {{"LIST", odd}}, true},
        {"JUNK before the format", {{"JUNK", std::vector<uint8_t>(28, 0)}}, {}, true},
        {"empty chunk", {}, {{"PAD ", {}}}, true},
        {"several in a row", {{"JUNK", odd}}, {{"LIST", odd}, {"bext", std::vector<uint8_t>(602, 1)}}, true},
        // Another format after the first is another writer's: the first one counts.
        {"second format chunk", {}, {{"fmt ", std::vector<uint8_t>(16, 0)}}, true},
        {"odd chunk without its pad byte", {}, {{"LIST", odd, false}}, false},
        {"data before any format", {{"data", std::vector<uint8_t>(8, 0)}}, {}, false},
    };
    for (const auto& c : cases) {
        wavefile::Layout layout = Sound(600);
        layout.beforeFormat = c.beforeFormat;
        layout.afterFormat = c.afterFormat;
        CWave wave;
        const auto failure = Read(wave, wavefile::Image(layout));
        if (!c.loads) {
            EXPECT_EQ(failure, CFileException::invalidFile) << c.name;
            // A refused image leaves nothing in the wave to compare.
            continue;
        }
        ASSERT_FALSE(failure) << c.name;
        EXPECT_EQ(wave.GetFormat().nBlockAlign, 2) << c.name;
        // The second format chunk is all zeros, so this would be 0 if it had replaced the first.
        EXPECT_EQ(wave.GetFormat().nSamplesPerSec, 8000u) << c.name;
        // 600 bytes of samples and 1,024 of silence, a whole number of 2-byte blocks.
        EXPECT_EQ(wave.GetBufferLength(), 1624u) << c.name;
        EXPECT_EQ(0, std::memcmp(wave.GetBuffer(), wavefile::Ramp(600).data(), 600)) << c.name;
    }
}

TEST(WaveFile, AChunkRunningPastTheEndIsRefusedWithoutReadingIt)
{
    // The largest claim is odd, so adding its pad byte in 32 bits would wrap to 0 and seem to fit.
    // The second is the largest positive signed value. 700 is only slightly too much, as 608 bytes
    // follow the header: the data chunk's 8 and its 600 samples.
    for (const uint32_t claimed : {0xFFFFFFFFu, 0x7FFFFFFFu, 700u}) {
        std::vector<uint8_t> image = wavefile::Image(Sound(600));
        // A LIST header between the format and the data, claiming more than the file holds.
        std::vector<uint8_t> header;
        wavefile::PutTag(header, "LIST");
        appendLE32(header, claimed);
        // The format ends at 36: 12 bytes of RIFF header, 8 of chunk header and 16 of fields.
        image.insert(image.begin() + 36, header.begin(), header.end());
        CWave wave;
        EXPECT_EQ(Read(wave, image), CFileException::invalidFile) << claimed;
    }
}

TEST(WaveFile, LoadsWhatFFmpegWrites)
{
    QTemporaryDir folder;
    const std::filesystem::path path = folder.filePath("ffmpeg.wav").toStdString();
    ASSERT_TRUE(media::fixtures::WriteWav(path, 22050, 2, 0.5));
    // FFmpeg names itself in a LIST chunk between the format and the data.
    const std::vector<uint8_t> bytes = media::fixtures::ReadBytes(path);
    // If FFmpeg stopped writing this chunk, the test would still pass but no longer cover the
    // skipping, so its presence is required first.
    ASSERT_NE(std::search(bytes.begin(), bytes.end(), "LIST", "LIST" + 4), bytes.end());

    CWave wave;
    ASSERT_NO_THROW(wave.Load(QString::fromStdString(path.string())));
    const WAVEFORMATEX format = wave.GetFormat();
    EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format.nChannels, 2);
    EXPECT_EQ(format.nSamplesPerSec, 22050u);
    EXPECT_EQ(format.wBitsPerSample, 16);
    EXPECT_EQ(format.nBlockAlign, 4);
    // Half a second of samples, the room of silence behind them.
    EXPECT_GE(wave.GetBufferLength(), 22050u / 2 * 4);
    // Half a second is 11,025 blocks of 4 bytes, or 44,100. The room adds 1,024, and 4,096 more
    // are left for the length the encoder settles on.
    EXPECT_LE(wave.GetBufferLength(), 22050u / 2 * 4 + 1024 + 4096);
}

TEST(WaveFile, KeepsRoomOfSilenceBehindTheSamples)
{
    CWave wave;
    ASSERT_FALSE(Read(wave, wavefile::Image(Sound(10000, 2))));
    EXPECT_EQ(wave.GetNumSamples(), 2756); // (10,000 + 1,024) / 4
    EXPECT_EQ(wave.GetBufferLength(), 11024u);
    const BYTE* data = wave.GetBuffer();
    // The samples end at 10,000, and everything behind them has to be silence, not leftover
    // memory.
    EXPECT_TRUE(std::all_of(data + 10000, data + 11024, [](BYTE b) { return b == 0; }));
    const WAVEFORMATEX format = wave.GetFormat();
    EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format.nChannels, 2);
    EXPECT_EQ(format.nSamplesPerSec, 8000u);
    // 8,000 blocks a second of 4 bytes each.
    EXPECT_EQ(format.nAvgBytesPerSec, 32000u);
    EXPECT_EQ(format.wBitsPerSample, 16);
    EXPECT_EQ(format.cbSize, 0);
}

TEST(WaveFile, AHugeBlockAlignNeverReadsPastTheStore)
{
    wavefile::Layout layout = Sound(2000);
    layout.blockAlign = 4000; // (2,000 + 1,024) / 4,000 = 0 blocks
    CWave wave;
    // Too little data for a single block is no error: the sound loads and counts as empty.
    EXPECT_FALSE(Read(wave, wavefile::Image(layout)));
    EXPECT_EQ(wave.GetNumSamples(), 0);
}

TEST(WaveFile, AFailedReadKeepsTheSoundThatWasThere)
{
    CWave wave;
    ASSERT_FALSE(Read(wave, wavefile::Image(Sound(600))));
    wavefile::Layout lying = Sound(600);
    // Claims 1,073,741,824 bytes where 600 follow.
    lying.claimedDataSize = 1 << 30;
    EXPECT_EQ(Read(wave, wavefile::Image(lying)), CFileException::invalidFile);
    // The old length and the old samples are both still there, so a read may replace the sound
    // only once all of it has succeeded.
    EXPECT_EQ(wave.GetBufferLength(), 1624u);
    EXPECT_EQ(0, std::memcmp(wave.GetBuffer(), wavefile::Ramp(600).data(), 600));
}

TEST(WaveFile, StoresTheFileImageWithTheRoomCounted)
{
    wavefile::Layout layout = Sound(10000, 2);
    // The source has a longer format chunk and an extra one; the stored image keeps neither, which
    // the sizes below show.
    layout.formatChunkSize = 18;
    layout.chunkBeforeData = "fact";
    CWave wave;
    ASSERT_FALSE(Read(wave, wavefile::Image(layout)));
    const std::vector<uint8_t> stored = Stored(wave);
    // The header takes 44 bytes: 12 for RIFF and WAVE, 8 + 16 for the format, and 8 in front of
    // the data.
    ASSERT_EQ(stored.size(), 44u + 11024u);
    EXPECT_EQ(0, std::memcmp(stored.data(), "RIFF", 4));
    // A RIFF size leaves out the first 8 bytes, so 36 of the 44 header bytes count.
    EXPECT_EQ(Dword(stored, 4), 11024u + 36u);
    EXPECT_EQ(0, std::memcmp(stored.data() + 8, "WAVEfmt ", 8));
    EXPECT_EQ(Dword(stored, 16), 16u);
    EXPECT_EQ(0, std::memcmp(stored.data() + 36, "data", 4));
    EXPECT_EQ(Dword(stored, 40), 11024u);

    CWave again;
    ASSERT_FALSE(Read(again, stored));
    // The stored room is read back as samples and gets new room behind it, so each round of
    // storing and reading adds 1,024 bytes: 11,024 becomes 12,048, or 3,012 blocks.
    EXPECT_EQ(again.GetNumSamples(), (11024 + 1024) / 4);
    EXPECT_EQ(0, std::memcmp(again.GetBuffer(), wave.GetBuffer(), 11024));
}

TEST(WaveFile, CopiesCarryFormatAndSamples)
{
    CWave wave;
    ASSERT_FALSE(Read(wave, wavefile::Image(Sound(600))));
    CWave copy(wave);
    CWave assigned;
    assigned = wave;
    for (const CWave* c : {&copy, &assigned}) {
        EXPECT_EQ(c->GetBufferLength(), wave.GetBufferLength());
        EXPECT_EQ(c->GetFormat().nSamplesPerSec, 8000u);
        // Each copy needs a buffer of its own, or changing or destroying one sound would affect
        // the others.
        EXPECT_NE(c->GetBuffer(), wave.GetBuffer());
        EXPECT_EQ(0, std::memcmp(c->GetBuffer(), wave.GetBuffer(), wave.GetBufferLength()));
    }
}

TEST(WaveFile, LoadNamesTheFileThatFailed)
{
    QTemporaryDir folder;
    const QString bad = folder.filePath("bad.wav");
    // The file can be opened but fails at its first tag, which sets invalidFile apart from the two
    // fileNotFound cases. The second of those is a directory, which exists but cannot be read as a
    // file.
    ASSERT_TRUE(wavefile::Write(bad.toStdString(), std::vector<uint8_t>(100, 0x41)));
    const struct {
        QString path;
        CFileException::Cause cause;
    } cases[] = {
        {folder.filePath("missing.wav"), CFileException::fileNotFound},
        {folder.path(), CFileException::fileNotFound},
        {bad, CFileException::invalidFile},
    };
    for (const auto& c : cases) {
        CWave wave;
        try {
            wave.Load(c.path);
            // Reached only when Load returns without throwing.
            ADD_FAILURE() << c.path.toStdString();
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.path.toStdString();
            EXPECT_EQ(e.m_strFileName, c.path);
        }
    }
}

class WaveOutTest : public ::testing::Test {
protected:
    void SetUp() override { audio::UseSimulatedAudio(simulated); }
    void TearDown() override { audio::UseSimulatedAudio(nullptr); }

    void LoadInto(CWaveOut& player, const wavefile::Layout& layout)
    {
        // A fatal failure here ends only this helper; the calling test goes on.
        ASSERT_FALSE(Read(player.wave, wavefile::Image(layout)));
    }
    // Waits until the player's device has taken every byte of the sound.
    bool PlayedAll(const CWaveOut& player, size_t device = 0)
    {
        // The device number counts playbacks in the order they were opened, from 0. The length
        // includes the silence, so the wait ends after that and not after the last sample.
        return simulated->WaitForPlayed(device, player.wave.GetBufferLength(), 5000);
    }

    std::shared_ptr<SimulatedAudio> simulated = std::make_shared<SimulatedAudio>();
};

TEST_F(WaveOutTest, PlaysTheWholeStoreInOrder)
{
    const struct {
        const char* name;
        size_t bytes;
        uint16_t channels;
        uint16_t bits;
        bool allQueued; // 16 pieces of 4,096 bytes or more
    } cases[] = {
        {"100,000 bytes", 100000, 1, 16, true},
        {"10,000 bytes in 4-byte blocks", 10000, 2, 16, false},
        {"24-bit stereo, blocks that do not divide a piece", 200000, 2, 24, true},
    };
    for (const auto& c : cases) {
        wavefile::Layout layout = Sound(c.bytes, c.channels);
        // At 24 bits in stereo a block is 6 bytes, and 4,096 / 6 leaves 4 over, so a piece cannot
        // be both full and made of whole blocks.
        layout.bitsPerSample = c.bits;
        CWaveOut player;
        LoadInto(player, layout);
        ASSERT_TRUE(player.OpenMapper()) << c.name;
        // The result tells whether all 16 pieces were filled, which takes up to 65,536 bytes.
        // 101,024 are enough for that; 11,024 fill only three pieces, so false here still means
        // that the whole sound plays.
        EXPECT_EQ(player.Play(-1, -1), c.allQueued) << c.name;
        // Every case opens another playback on the same simulated device, so the current one is
        // the last.
        ASSERT_TRUE(PlayedAll(player, simulated->Playbacks().size() - 1)) << c.name;
        const auto got = simulated->Playbacks().back();
        ASSERT_EQ(got.bytes.size(), player.wave.GetBufferLength()) << c.name;
        EXPECT_EQ(0, std::memcmp(got.bytes.data(), layout.samples.data(), c.bytes)) << c.name;
        // The device counts its bytes before the player has dealt with the last done notice, so
        // the player gets up to a second to notice the end.
        for (int i = 0; i < 100 && player.IsPlaying(); ++i)
            std::this_thread::sleep_for(10ms);
        EXPECT_FALSE(player.IsPlaying()) << c.name;
        EXPECT_TRUE(player.Close()) << c.name;
    }
}

TEST_F(WaveOutTest, PlaysARangeOfBlocks)
{
    CWaveOut player;
    LoadInto(player, Sound(20000));
    ASSERT_TRUE(player.OpenMapper());
    // The range is in blocks and its end is not included: 2,000 blocks of 2 bytes are 4,000 bytes,
    // from byte 2,000 on.
    player.Play(1000, 3000);
    ASSERT_TRUE(simulated->WaitForPlayed(0, 4000, 5000));
    // Leaves time for bytes past the end of the range to show up, which the exact size below would
    // reveal.
    std::this_thread::sleep_for(50ms);
    const auto got = simulated->Playbacks()[0];
    ASSERT_EQ(got.bytes.size(), 4000u);
    EXPECT_EQ(0, std::memcmp(got.bytes.data(), Sound(20000).samples.data() + 2000, 4000));
}

TEST_F(WaveOutTest, StopHandsEverythingBackAndQueuesNoMore)
{
    // In real time the sound is still playing when Stop is called; an instant device might already
    // have finished it.
    simulated->SetPacing(SimulatedAudio::Pacing::RealTime);
    CWaveOut player;
    LoadInto(player, Sound(400000)); // 25 seconds at 8,000 frames a second
    ASSERT_TRUE(player.OpenMapper());
    ASSERT_TRUE(player.Play());
    EXPECT_TRUE(player.IsPlaying());
    ASSERT_TRUE(simulated->WaitForPlayed(0, 1000, 5000));
    EXPECT_TRUE(player.Stop());
    std::this_thread::sleep_for(100ms);
    const uint64_t played = simulated->Playbacks()[0].playedBytes;
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(simulated->Playbacks()[0].playedBytes, played);
    // 64 KB is what the 16 pieces hold together, about four seconds at 16,000 bytes a second.
    // Stopping after less means the first filling had not even played out.
    EXPECT_LT(played, 64u * 1024u);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.Close()) << "every header came back";
    EXPECT_TRUE(simulated->Playbacks()[0].closed);

    // Open again, the same player plays from the start.
    simulated->SetPacing(SimulatedAudio::Pacing::Instant);
    // Opening again gives a second playback, hence device 1 in the wait below.
    ASSERT_TRUE(player.OpenMapper());
    player.Play();
    EXPECT_TRUE(PlayedAll(player, 1));
}

TEST_F(WaveOutTest, PauseHoldsTheDevice)
{
    simulated->SetPacing(SimulatedAudio::Pacing::RealTime);
    CWaveOut player;
    // With nothing open there is nothing to hold, and that counts as success.
    EXPECT_TRUE(player.Pause()) << "without a device";
    LoadInto(player, Sound(100000));
    ASSERT_TRUE(player.OpenMapper());
    player.Play();
    ASSERT_TRUE(simulated->WaitForPlayed(0, 1000, 5000));
    EXPECT_TRUE(player.Pause());
    // Lets a piece already on its way settle before the count is taken; from then on it may not
    // move.
    std::this_thread::sleep_for(100ms);
    const uint64_t held = simulated->Playbacks()[0].playedBytes;
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(simulated->Playbacks()[0].playedBytes, held);
    // A paused player still counts as playing, so IsPlaying cannot tell the two apart.
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(player.Resume());
    EXPECT_TRUE(simulated->WaitForPlayed(0, held + 1000, 5000));
}

// The device's done notices queue the next pieces on the wave-out thread while the caller
// pauses and resumes: both sides keep their result, and the sound still plays whole and in order.
TEST_F(WaveOutTest, PausingWhileTheDeviceHandsPiecesBackKeepsEveryResult)
{
    const size_t bytes = 4u << 20; // a thousand pieces
    CWaveOut player;
    LoadInto(player, Sound(bytes));
    ASSERT_TRUE(player.OpenMapper());
    ASSERT_TRUE(player.Play());
    int rounds = 0;
    // A timeout of 0 only asks whether the sound has finished. The limit on rounds ends the loop
    // even if the device stalls.
    while (rounds < 20000 && !simulated->WaitForPlayed(0, player.wave.GetBufferLength(), 0)) {
        ASSERT_TRUE(player.Pause()) << rounds;
        ASSERT_TRUE(player.Resume()) << rounds;
        // The thread that queues pieces also makes device calls, and their results must not show
        // up as this caller's last result.
        ASSERT_EQ(player.GetLastResult(), MMSYSERR_NOERROR) << rounds;
        ++rounds;
    }
    ASSERT_TRUE(PlayedAll(player));
    const auto got = simulated->Playbacks()[0];
    ASSERT_EQ(got.bytes.size(), player.wave.GetBufferLength());
    EXPECT_EQ(0, std::memcmp(got.bytes.data(), Sound(bytes).samples.data(), bytes));
    // Without a single round the sound would have ended before any pause, and the test would have
    // shown nothing.
    EXPECT_GT(rounds, 0);
    EXPECT_TRUE(player.Close());
    EXPECT_EQ(player.GetLastResult(), MMSYSERR_NOERROR);
}

TEST_F(WaveOutTest, AMachineWithoutSoundFailsToOpen)
{
    // Must come before Open, which is where the missing device is noticed.
    simulated->SetAvailable(false);
    CWaveOut player;
    LoadInto(player, Sound(600));
    EXPECT_FALSE(player.Open());
    EXPECT_EQ(player.GetLastResult(), MMSYSERR_NODRIVER);
    // After a failed Open the player stays usable: Play refuses, and Close succeeds with nothing
    // to close.
    EXPECT_FALSE(player.Play());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.Close());
}
