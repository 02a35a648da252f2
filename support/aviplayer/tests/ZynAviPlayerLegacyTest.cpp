// The legacy build: what differs from clipplayer.
#include "support/aviplayer/ZynAviPlayer.h"
#include "support/aviplayer/tests/ClipFixture.h"

namespace {

using audio::SimulatedAudio;

class ZynAviPlayerLegacyTest : public ClipFixture { };

// The inner scope ends the first player's life while the second is still open, which shows that
// the claim is freed by destruction and not handed to a player that opened without it.
TEST_F(ZynAviPlayerLegacyTest, OnePlayerAtATimeHasTheSound)
{
    // Buffers stay queued under this pacing, so the counts checked below hold still.
    sound_->SetPacing(SimulatedAudio::Pacing::Held);
    const auto path = Clip(SoundClip());
    ZynAviPlayer second;
    {
        ZynAviPlayer first;
        ASSERT_EQ(first.OpenFile(Window(), path.c_str()), 1);
        EXPECT_EQ(ZynAviPlayer::pWhoIsPlayingSound, &first);
        ASSERT_EQ(second.OpenFile(Window(), path.c_str()), 1);
        EXPECT_EQ(ZynAviPlayer::pWhoIsPlayingSound, &first);
        EXPECT_EQ(sound_->Playbacks().size(), 1u);

        ASSERT_EQ(first.Play(1), 1);
        EXPECT_TRUE(ZynAviPlayer::bAudioIsPlaying);
        ASSERT_EQ(second.Play(1), 1);
        second.Stop();
        // A player without the sound opens and closes without stopping the one that has it.
        ZynAviPlayer third;
        ASSERT_EQ(third.OpenFile(Window(), path.c_str()), 1);
        third.Close();
        EXPECT_TRUE(ZynAviPlayer::bAudioIsPlaying);
        // All 3200 samples take 6400 bytes and fit one 16,384-byte buffer, so StartSound finds
        // nothing left for a second.
        EXPECT_EQ(ZynAviPlayer::writtenBuffers, 1);
    }
    EXPECT_EQ(ZynAviPlayer::pWhoIsPlayingSound, nullptr);
    EXPECT_TRUE(sound_->Playbacks()[0].closed);

    // The second stays silent; a clip opened now takes the sound.
    ASSERT_EQ(second.Play(1), 1);
    EXPECT_FALSE(ZynAviPlayer::bAudioIsPlaying);
    ZynAviPlayer fourth;
    ASSERT_EQ(fourth.OpenFile(Window(), path.c_str()), 1);
    EXPECT_EQ(ZynAviPlayer::pWhoIsPlayingSound, &fourth);
    sound_->SetPacing(SimulatedAudio::Pacing::Instant);
    ASSERT_EQ(fourth.Play(1), 1);
    // Index 1 is the fourth player's device, since the second and third never opened one.
    EXPECT_TRUE(sound_->WaitForPlayed(1, 3200 * 2, 5000));
}

TEST_F(ZynAviPlayerLegacyTest, OnlyTimer2260AdvancesThePlay)
{
    AviClipShape shape;
    shape.mjpeg = false;
    ZynAviPlayer player;
    ASSERT_EQ(player.OpenFile(Window(), Clip(shape).u16string().c_str()), 1);
    ASSERT_EQ(player.Play(1), 1);
    EXPECT_TRUE(WindowObject().HasTimer(2260));
    AdvanceClock(80);
    // The refused tick leaves the clock reading alone, so the 2260 tick still sees all 80 ms: two
    // frames of 40 ms.
    player.OnTimerEvent(17);
    EXPECT_EQ(player.GetPos(), 0u);
    player.OnTimerEvent(2260);
    EXPECT_EQ(player.GetPos(), 2u);
}

TEST_F(ZynAviPlayerLegacyTest, VolumeActsWheneverADeviceIsOpen)
{
    AviClipShape shape;
    ZynAviPlayer silent;
    ASSERT_EQ(silent.OpenFile(Window(), Clip(shape, "silent.avi").c_str()), 1);
    EXPECT_EQ(silent.GetVolume(), 0);
    silent.Close();

    ZynAviPlayer player;
    ASSERT_EQ(player.OpenFile(Window(), Clip(SoundClip()).c_str()), 1);
    // Play has not been called, so this build must accept a volume without running sound.
    player.SetVolume(1234);
    EXPECT_EQ(player.GetVolume(), 1234);
}

TEST_F(ZynAviPlayerLegacyTest, FramesAreStretchedOverTheWindow)
{
    AviClipShape shape;
    shape.mjpeg = false;
    ZynAviPlayer player;
    // Set before OpenFile, because the window's drawing context is taken only while opening.
    player.SetOptions(ZynAviPlayer::Draw);
    ASSERT_EQ(player.OpenFile(Window(), Clip(shape).c_str()), 1);
    player.Seek(3);
    // The 32 x 16 picture is doubled to 64 x 32, so row 6 shows picture row 3, in the top half.
    EXPECT_LE(ColourDistance(Screen().pixelColor(32, 6), TopColour(3)), 6);
}

} // namespace
