/*
 * Drives CSoundPlay through Init, Open, Start, Pause, Resume, Stop and Exit against a simulated
 * audio device, and judges it by return values, by IsPlaying and by what the device recorded. The
 * sound files are written once for the suite and shared, while the device is new for each test.
 * Two ways of playing are covered: waves played from memory, whose IsPlaying is right as soon as
 * Start returns, and sounds played through a reader, whose IsPlaying changes only as UI events are
 * pumped.
 */
#include "canvas/graphics/Graphic.h"
#include "canvas/media/CFileException.h"
#include "canvas/media/CSoundPlay.h"
#include "canvas/media/tests/WaveFixtures.h"
#include "platform/audio/SimulatedAudio.h"
#include "platform/testing/MediaFixtures.h"
#include "platform/testing/PumpEvents.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using audio::SimulatedAudio;
namespace fixtures = media::fixtures;

namespace {

// The UI thread's events run until done() holds, as the whiteboard's timers poll IsPlaying.
template <typename Done> bool PumpUntil(Done done)
{
    return suitetest::PumpUntil(done, 10000);
}

class SoundPlayTest : public ::testing::Test {
protected:
    // The sizes are chosen around the 64 KB limit: 10000 bytes of samples fall below it, so Start
    // reports 1, while 300000 lie above it and Start reports 0.
    static void SetUpTestSuite()
    {
        // The process id keeps test runs going on at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("sound-play-test-" + std::to_string(getpid()));
        // One call makes both levels, the suite's folder and a subfolder whose name ends like a
        // wave file.
        std::filesystem::create_directories(folder / "songs.wav");
        wavefile::Layout shortSound;
        shortSound.samples = wavefile::Ramp(10000);
        ASSERT_TRUE(wavefile::Write((folder / "short.wav").string(), wavefile::Image(shortSound)));
        wavefile::Layout longSound;
        longSound.samples = wavefile::Ramp(300000);
        ASSERT_TRUE(wavefile::Write((folder / "long.wav").string(), wavefile::Image(longSound)));
        wavefile::Layout twoSeconds;
        twoSeconds.samples = wavefile::Ramp(32000);
        ASSERT_TRUE(wavefile::Write((folder / "LOUD.WAV").string(), wavefile::Image(twoSeconds)));
        fixtures::ClipShape sound;
        sound.video = false;
        // Long enough that the end notice, which comes half a second early, follows the start.
        sound.audioSeconds = 2.0;
        ASSERT_TRUE(fixtures::WriteAsf(folder / "song.wma", sound));
        std::filesystem::copy_file(folder / "song.wma", folder / "songs.wav" / "song.wma");
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    // The device must be in place before a test body creates its player, and the one from the last
    // test is gone by then.
    void SetUp() override { audio::UseSimulatedAudio(simulated); }
    void TearDown() override { audio::UseSimulatedAudio(nullptr); }

    // Callers pass c_str() of the returned temporary, so that pointer is good only until the Open
    // call's statement ends.
    static std::u16string PathOf(const char* name) { return (folder / name).u16string(); }

    // The whiteboard's sequence up to the sound playing.
    static std::unique_ptr<CSoundPlay> Started(const char* name, long* started = nullptr)
    {
        auto player = std::make_unique<CSoundPlay>();
        EXPECT_EQ(player->Init(), 0);
        EXPECT_EQ(player->Open(PathOf(name).c_str()), 0);
        // The result is handed out, not checked, because 1 is the expected answer for a short wave
        // or when there is no device.
        const long result = player->Start(0);
        if (started)
            *started = result;
        return player;
    }

    static inline std::filesystem::path folder;
    // The first test replaces this pointer between its cases, so a test must read the member anew
    // and not keep a copy of it.
    std::shared_ptr<SimulatedAudio> simulated = std::make_shared<SimulatedAudio>();
};

} // namespace

TEST_F(SoundPlayTest, AWavPathPlaysFromMemoryAndEveryOtherThroughTheReader)
{
    // The short wave's 10000 sample bytes come out as 11024, which is 1024 bytes of room after the
    // data. The capital-letter file yields exactly its 32000.
    const struct {
        const char* name;
        DWORD rate; // of what reached the device
        uint64_t played; // 0: whatever the decoder made
    } cases[] = {
        {"short.wav", 8000, 11024}, // the wave path plays its store, room included
        {"LOUD.WAV", 8000, 32000}, // capitals: the reader's path, which plays the data only
        {"song.wma", 22050, 0},
    };
    // At the real rate a sound is surely still playing when the first poll comes.
    simulated->SetPacing(SimulatedAudio::Pacing::RealTime);
    for (const auto& c : cases) {
        auto player = Started(c.name);
        // Both waits are needed. On the reader's path IsPlaying is also 0 before the sound begins,
        // so waiting for 0 alone would succeed at once.
        EXPECT_TRUE(PumpUntil([&] { return player->IsPlaying() == 1; })) << c.name;
        EXPECT_TRUE(PumpUntil([&] { return player->IsPlaying() == 0; })) << c.name;
        ASSERT_EQ(simulated->Playbacks().size(), 1u) << c.name;
        const auto got = simulated->Playbacks()[0];
        EXPECT_EQ(got.format.nSamplesPerSec, c.rate) << c.name;
        if (c.played) {
            // IsPlaying can drop to 0 before the device has taken the last bytes, so the exact
            // count is waited for before it is compared.
            EXPECT_TRUE(simulated->WaitForPlayed(0, c.played, 5000)) << c.name;
            EXPECT_EQ(simulated->Playbacks()[0].playedBytes, c.played) << c.name;
        }
        EXPECT_GT(simulated->Playbacks()[0].playedBytes, 0u) << c.name;
        player->Stop();
        player->Exit();
        // The player goes before its device is exchanged. The new device starts with no playbacks,
        // which keeps index 0 right for the next case, and needs its pacing set again.
        player.reset();
        simulated = std::make_shared<SimulatedAudio>();
        simulated->SetPacing(SimulatedAudio::Pacing::RealTime);
        audio::UseSimulatedAudio(simulated);
    }
}

TEST_F(SoundPlayTest, AShortWaveReportsFailureButPlaysFromTheStartWhateverThePosition)
{
    auto player = std::make_unique<CSoundPlay>();
    player->Init();
    player->Open(PathOf("short.wav").c_str());
    // The 1 does not mean silence here: the bytes still reach the device, as the next lines show.
    EXPECT_EQ(player->Start(50'000'000), 1) << "under 64 KB";
    ASSERT_TRUE(simulated->WaitForPlayed(0, 11024, 5000));
    const auto got = simulated->Playbacks()[0];
    // Had the position been followed, the first bytes would come from further along the ramp. Only
    // the 10000 sample bytes are compared, not the room behind them.
    EXPECT_EQ(0, std::memcmp(got.bytes.data(), wavefile::Ramp(10000).data(), 10000));
    EXPECT_TRUE(PumpUntil([&] { return !player->IsPlaying(); }));
}

TEST_F(SoundPlayTest, StopClosesTheWaveDeviceAndAnotherStartOpensIt)
{
    simulated->SetPacing(SimulatedAudio::Pacing::RealTime);
    // Start is expected to give 0, so -1 shows whether Started really stored a result.
    long started = -1;
    auto player = Started("long.wav", &started);
    EXPECT_EQ(started, 0);
    // No events are pumped first: the wave path counts as playing once Start has returned.
    EXPECT_EQ(player->IsPlaying(), 1);
    EXPECT_EQ(player->Pause(), 0);
    EXPECT_EQ(player->Resume(), 0);
    EXPECT_EQ(player->Stop(), 0);
    EXPECT_EQ(player->IsPlaying(), 0);
    // Still one playback, so Pause and Resume worked on the open device and did not open another.
    ASSERT_EQ(simulated->Playbacks().size(), 1u);
    EXPECT_TRUE(simulated->Playbacks()[0].closed);

    // Stop keeps the opened sound, so Start works again without another Open.
    EXPECT_EQ(player->Start(0), 0);
    EXPECT_EQ(player->IsPlaying(), 1);
    EXPECT_EQ(player->Start(0), 0) << "a start while playing begins again";
    // One playback for the first start, one for the start after Stop and one for the start while
    // playing, which closed the second.
    ASSERT_EQ(simulated->Playbacks().size(), 3u);
    EXPECT_TRUE(simulated->Playbacks()[1].closed);
    EXPECT_EQ(player->Exit(), 0);
    player.reset();
    EXPECT_TRUE(simulated->Playbacks()[2].closed) << "deleting the player closes the device";
}

TEST_F(SoundPlayTest, TheReaderPathPlaysOnlyBetweenTheStartedAndTheEndNotices)
{
    auto player = std::make_unique<CSoundPlay>();
    player->Init();
    player->Open(PathOf("song.wma").c_str());
    EXPECT_EQ(player->IsPlaying(), 0) << "before the started notice";
    EXPECT_EQ(player->Start(0), 0);
    EXPECT_TRUE(PumpUntil([&] { return player->IsPlaying() == 1; }));
    EXPECT_TRUE(PumpUntil([&] { return player->IsPlaying() == 0; }));
    EXPECT_GT(simulated->Playbacks()[0].playedBytes, 0u);
    // The sound has already ended by itself, and Stop, Close and Exit still report success in this
    // order.
    EXPECT_EQ(player->Stop(), 0);
    EXPECT_EQ(player->Close(), 0);
    EXPECT_EQ(player->Exit(), 0);
}

TEST_F(SoundPlayTest, TheReaderPathStopsMidwayAndStartsAgain)
{
    simulated->SetPacing(SimulatedAudio::Pacing::RealTime);
    auto player = Started("song.wma");
    EXPECT_TRUE(PumpUntil([&] { return player->IsPlaying() == 1; }));
    EXPECT_EQ(player->Pause(), 0);
    EXPECT_EQ(player->Resume(), 0);
    EXPECT_EQ(player->Stop(), 0);
    EXPECT_EQ(player->Start(0), 0);
    EXPECT_TRUE(PumpUntil([&] { return player->IsPlaying() == 0; }));
    EXPECT_EQ(player->Stop(), 0);
    EXPECT_EQ(player->Exit(), 0);
    player.reset();
    // This differs from the wave path, where every Start adds a playback: here the stop and second
    // start reuse the same device.
    ASSERT_EQ(simulated->Playbacks().size(), 1u) << "one device for the player's whole life";
    EXPECT_TRUE(simulated->Playbacks()[0].closed);
}

TEST_F(SoundPlayTest, FilesThatCannotPlay)
{
    // A folder named like a wave file sends its sounds down the wave path, which cannot read them.
    CSoundPlay inFolder;
    // These players are set up by hand because Open throws on the wave path, and Started expects
    // it to return 0.
    inFolder.Init();
    EXPECT_THROW(inFolder.Open(PathOf("songs.wav/song.wma").c_str()), CFileException);
    CSoundPlay missingWave;
    missingWave.Init();
    EXPECT_THROW(missingWave.Open(PathOf("missing.wav").c_str()), CFileException);

    // The reader's path reports nothing: the sound simply never plays.
    auto missing = Started("missing.mp3");
    // Started has already checked that Init and Open return 0 for the missing file, so IsPlaying
    // is the caller's sign that nothing plays.
    EXPECT_EQ(missing->IsPlaying(), 0);
    EXPECT_EQ(missing->Stop(), 0);
    EXPECT_NE(missing->Resume(), 0) << "Resume passes on the reader's failure";

    // Without a sound card the wave path cannot start.
    simulated->SetAvailable(false);
    long started = 0;
    auto silent = Started("long.wav", &started);
    // Start gives the same 1 for a short wave that does play, so IsPlaying is needed to tell the
    // two apart.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(silent->IsPlaying(), 0);
}

TEST_F(SoundPlayTest, RemovingTheGraphicStopsAndFreesItsPlayingSound)
{
    simulated->SetPacing(SimulatedAudio::Pacing::RealTime);
    Graphic root;
    auto* graphic = new Graphic;
    root.AddSubgraphic(graphic);
    // release() passes ownership to the graphic's raw pointer, and from here the graphic has to
    // free the player.
    graphic->soundPlayer = Started("long.wav").release();
    ASSERT_EQ(graphic->soundPlayer->IsPlaying(), 1);
    root.RemoveGraphics(graphic);
    EXPECT_EQ(graphic->soundPlayer, nullptr);
    EXPECT_TRUE(simulated->Playbacks()[0].closed);
    // RemoveGraphics frees the sound but only detaches the graphic, which stays the caller's to
    // delete.
    delete graphic;
}
