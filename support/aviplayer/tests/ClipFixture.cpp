/*
 * Surrounds each test with a temporary folder, a hand-driven clock, simulated sound and a real
 * window, and takes them down afterwards. The clock and the sound output are process-wide
 * settings, so SetUp installs them before a test opens a player and TearDown puts the defaults
 * back for whatever runs next.
 */
#include "support/aviplayer/tests/ClipFixture.h"

#include "support/aviplayer/ZynAviPlayer.h"

#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace {

DWORD fakeNow = 0;

DWORD fakeTickCount()
{
    return fakeNow;
}

} // namespace

void ClipFixture::SetUp()
{
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/clipplayer-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    fakeNow = 100000;
    ZynAviPlayer::SetTickSource(&fakeTickCount);
    sound_ = std::make_shared<audio::SimulatedAudio>();
    sound_->SetPacing(audio::SimulatedAudio::Pacing::Instant);
    audio::UseSimulatedAudio(sound_);
    window_ = std::make_unique<CWnd>();
    ASSERT_TRUE(window_->CreateEx(0, QString(), QString(), 0, RECT{0, 0, 64, 32}, nullptr, 0));
}

void ClipFixture::TearDown()
{
    window_.reset();
    audio::UseSimulatedAudio(nullptr);
    ZynAviPlayer::SetTickSource(nullptr);
    std::filesystem::remove_all(folder_);
}

std::filesystem::path ClipFixture::Clip(const AviClipShape& shape, const std::string& name)
{
    const std::filesystem::path path = folder_ / name;
    EXPECT_TRUE(WriteAviClip(path, shape));
    return path;
}

AviClipShape ClipFixture::SoundClip()
{
    AviClipShape shape;
    shape.mjpeg = false;
    shape.audioRate = 8000;
    // 3200 samples at 8000 a second last 400 ms, as long as ten frames at 25 a second.
    shape.audioSamples = 3200;
    shape.samplesPerChunk = 320;
    return shape;
}

void ClipFixture::SetClock(DWORD milliseconds)
{
    fakeNow = milliseconds;
}

void ClipFixture::AdvanceClock(DWORD milliseconds)
{
    fakeNow += milliseconds;
}

QImage ClipFixture::Screen() const
{
    return window_->GetWidget()->grab().toImage();
}

// Empty when no device with that index was opened. An odd last byte is dropped: 5 bytes give 2
// samples.
std::vector<int16_t> ClipFixture::Played(size_t index) const
{
    const auto playbacks = sound_->Playbacks();
    if (index >= playbacks.size())
        return {};
    const std::vector<uint8_t>& bytes = playbacks[index].bytes;
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

int ColourDistance(QColor shown, AviClipColour expected)
{
    return std::abs(shown.red() - expected.red) + std::abs(shown.green() - expected.green)
        + std::abs(shown.blue() - expected.blue);
}
