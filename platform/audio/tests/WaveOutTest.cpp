/*
 * Plays small buffers into a simulated output and compares the bytes it recorded, the notices and
 * the header flags. The fixture installs the simulation, Open routes a device's notices to
 * NoticeLog, and Queue prepares and writes one buffer. A test then waits for a count of WOM_DONE
 * before it relies on the outcome, because playing happens on the device's thread. Pacing decides
 * when the simulation takes sound: held to look at buffers still queued, instant to let them
 * finish, real time to measure duration.
 */
#include "platform/audio/WaveOut.h"

#include "platform/audio/Mixer.h"
#include "platform/audio/SimulatedAudio.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

using audio::SimulatedAudio;

namespace {

WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits)
{
    WAVEFORMATEX f;
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    // Whole-number division: 2 channels of 16 bits give 4, and 1 channel of 12 bits gives 1.
    f.nBlockAlign = WORD(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

// Notices as the device's thread delivered them.
struct NoticeLog {
    struct Entry {
        UINT message;
        WAVEHDR* header;
        std::thread::id thread;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Entry> entries;
    // Runs on the device's thread before the notice is logged. Tests that only record leave it
    // empty.
    std::function<void(HWAVEOUT, UINT, WAVEHDR*)> onNotice;

    static void Proc(HWAVEOUT device, UINT message, uintptr_t instance, uintptr_t param1, uintptr_t)
    {
        auto* log = reinterpret_cast<NoticeLog*>(instance);
        auto* header = reinterpret_cast<WAVEHDR*>(param1);
        // Called without the mutex, so the hook may call wave-out functions or take its time
        // without blocking a waiting test. As the entry is added afterwards, whoever sees a notice
        // in the log knows that its hook has finished.
        if (log->onNotice)
            log->onNotice(device, message, header);
        std::lock_guard lock(log->mutex);
        log->entries.push_back({message, header, std::this_thread::get_id()});
        log->changed.notify_all();
    }

    // Looks once and does not wait, which suits a check that something has not happened.
    size_t Count(UINT message)
    {
        std::lock_guard lock(mutex);
        size_t n = 0;
        for (const Entry& e : entries)
            n += e.message == message;
        return n;
    }

    bool WaitFor(UINT message, size_t count)
    {
        std::unique_lock lock(mutex);
        // The count covers the whole log, not just what arrives during the call: after two buffers
        // were returned by a reset, the next one played is number 3.
        return changed.wait_for(lock, std::chrono::seconds(10), [&] {
            size_t n = 0;
            for (const Entry& e : entries)
                n += e.message == message;
            return n >= count;
        });
    }
};

class WaveOutTest : public ::testing::Test {
protected:
    void SetUp() override { audio::UseSimulatedAudio(simulated); }
    // Without a simulation, opening goes to the machine's own output again.
    void TearDown() override { audio::UseSimulatedAudio(nullptr); }

    HWAVEOUT Open(const WAVEFORMATEX& format)
    {
        HWAVEOUT device = nullptr;
        // A failure is recorded but does not end the test; the caller then gets whatever handle
        // the open left, null if it was cleared.
        EXPECT_EQ(MMSYSERR_NOERROR,
            waveOutOpen(&device, WAVE_MAPPER, &format, &NoticeLog::Proc, reinterpret_cast<uintptr_t>(&log),
                CALLBACK_FUNCTION));
        return device;
    }

    void Queue(HWAVEOUT device, WAVEHDR& header, std::vector<char>& data)
    {
        // Clears flags left from an earlier use. The header and the data belong to the test and
        // must outlive their time in the queue.
        header = WAVEHDR{};
        header.lpData = data.data();
        header.dwBufferLength = DWORD(data.size());
        ASSERT_EQ(MMSYSERR_NOERROR, waveOutPrepareHeader(device, &header, sizeof header));
        ASSERT_EQ(MMSYSERR_NOERROR, waveOutWrite(device, &header, sizeof header));
    }

    std::shared_ptr<SimulatedAudio> simulated = std::make_shared<SimulatedAudio>();
    NoticeLog log;
};

TEST_F(WaveOutTest, RefusesWhatItCannotPlay)
{
    struct Case {
        const char* what;
        WAVEFORMATEX format;
        UINT deviceId;
        MMRESULT expected;
    };
    WAVEFORMATEX badAlign = Pcm(2, 44100, 16);
    badAlign.nBlockAlign = 3;
    WAVEFORMATEX compressed = Pcm(2, 44100, 16);
    compressed.wFormatTag = 0x161;
    // Each entry departs from a playable format or device in one respect. The rate of 100 lies
    // below the lowest of 1,000, and 3 is neither device 0 nor WAVE_MAPPER.
    const Case cases[] = {
        {"block align", badAlign, WAVE_MAPPER, WAVERR_BADFORMAT},
        {"compressed tag", compressed, WAVE_MAPPER, WAVERR_BADFORMAT},
        {"no channels", Pcm(0, 44100, 16), WAVE_MAPPER, WAVERR_BADFORMAT},
        {"nine channels", Pcm(9, 44100, 16), WAVE_MAPPER, WAVERR_BADFORMAT},
        {"rate", Pcm(1, 100, 16), WAVE_MAPPER, WAVERR_BADFORMAT},
        {"bits", Pcm(1, 8000, 12), WAVE_MAPPER, WAVERR_BADFORMAT},
        {"device", Pcm(1, 8000, 16), 3, MMSYSERR_BADDEVICEID},
    };
    for (const Case& c : cases) {
        // Starts as a non-null value, so the null check below proves that a refused open clears
        // the handle.
        HWAVEOUT device = reinterpret_cast<HWAVEOUT>(1);
        EXPECT_EQ(c.expected, waveOutOpen(&device, c.deviceId, &c.format, nullptr, 0, CALLBACK_NULL))
            << c.what;
        EXPECT_EQ(nullptr, device) << c.what;
    }
    // Refusal comes before an output is opened, so the simulation has seen no playback at all.
    EXPECT_TRUE(simulated->Playbacks().empty());
}

TEST_F(WaveOutTest, MachineWithoutSoundFailsToOpen)
{
    simulated->SetAvailable(false);
    HWAVEOUT device = nullptr;
    const WAVEFORMATEX format = Pcm(2, 44100, 16);
    EXPECT_EQ(MMSYSERR_NODRIVER, waveOutOpen(&device, WAVE_MAPPER, &format, nullptr, 0, CALLBACK_NULL));
    EXPECT_EQ(nullptr, device);
}

TEST_F(WaveOutTest, RealOutputOpensOrFailsCleanly)
{
    // Takes away the fixture's simulation, so the result depends on the machine and both outcomes
    // are accepted.
    audio::UseSimulatedAudio(nullptr);
    HWAVEOUT device = nullptr;
    const WAVEFORMATEX format = Pcm(2, 44100, 16);
    const MMRESULT result = waveOutOpen(&device, WAVE_MAPPER, &format, nullptr, 0, CALLBACK_NULL);
    if (result == MMSYSERR_NOERROR) {
        EXPECT_EQ(MMSYSERR_NOERROR, waveOutClose(device));
    } else {
        EXPECT_TRUE(result == MMSYSERR_NODRIVER || result == WAVERR_BADFORMAT) << result;
        EXPECT_EQ(nullptr, device);
    }
}

TEST_F(WaveOutTest, PlaysBuffersInOrderWithNoticesOnItsOwnThread)
{
    HWAVEOUT device = Open(Pcm(1, 8000, 16));
    std::vector<std::vector<char>> data;
    // Lengths of 1000, 1002 and 1004 bytes with different letters make a swapped, lost or cut
    // buffer visible. They stay even because a frame is 2 bytes.
    for (int i = 0; i < 3; ++i)
        data.emplace_back(1000 + 2 * i, char('a' + i));
    WAVEHDR headers[3];
    for (int i = 0; i < 3; ++i)
        Queue(device, headers[i], data[i]);
    // Close would answer WAVERR_STILLPLAYING if a buffer were still pending.
    ASSERT_TRUE(log.WaitFor(WOM_DONE, 3));
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutClose(device));

    // Open, three dones and close. No lock is needed here, since WOM_CLOSE is the last notice and
    // waveOutClose has returned.
    ASSERT_EQ(5u, log.entries.size());
    EXPECT_EQ(WOM_OPEN, log.entries.front().message);
    EXPECT_EQ(WOM_CLOSE, log.entries.back().message);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(&headers[i], log.entries[1 + i].header);
        // WHDR_INQUEUE is gone, while the header stays prepared and could be written again.
        EXPECT_EQ(WHDR_DONE | WHDR_PREPARED, headers[i].dwFlags);
    }
    for (const auto& e : log.entries)
        EXPECT_NE(std::this_thread::get_id(), e.thread);

    const auto playbacks = simulated->Playbacks();
    ASSERT_EQ(1u, playbacks.size());
    std::vector<uint8_t> expected;
    for (const auto& d : data)
        expected.insert(expected.end(), d.begin(), d.end());
    // The device and the program are both at full level, so the samples arrive unchanged and
    // joined without gaps.
    EXPECT_EQ(expected, playbacks[0].bytes);
    EXPECT_TRUE(playbacks[0].closed);
    // The handle's device no longer exists, yet a call with it gets an error code back.
    EXPECT_EQ(MMSYSERR_INVALHANDLE, waveOutReset(device));
}

TEST_F(WaveOutTest, HeadersMustBePreparedAndStayUntilDone)
{
    // Held, the buffer cannot finish by itself, so the refusals below do not depend on timing.
    simulated->SetPacing(SimulatedAudio::Pacing::Held);
    HWAVEOUT device = Open(Pcm(1, 8000, 8));
    std::vector<char> data(800, 1);
    WAVEHDR header;
    header.lpData = data.data();
    header.dwBufferLength = DWORD(data.size());
    EXPECT_EQ(WAVERR_UNPREPARED, waveOutWrite(device, &header, sizeof header));
    // A size smaller than WAVEHDR is refused, and the header stays unprepared.
    EXPECT_EQ(MMSYSERR_INVALPARAM, waveOutPrepareHeader(device, &header, sizeof header - 1));
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutPrepareHeader(device, &header, sizeof header));
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutWrite(device, &header, sizeof header));
    // The header is already in the queue and cannot stand there twice.
    EXPECT_EQ(WAVERR_STILLPLAYING, waveOutWrite(device, &header, sizeof header));
    EXPECT_EQ(WAVERR_STILLPLAYING, waveOutUnprepareHeader(device, &header, sizeof header));
    EXPECT_EQ(WAVERR_STILLPLAYING, waveOutClose(device));

    simulated->SetPacing(SimulatedAudio::Pacing::Instant);
    ASSERT_TRUE(log.WaitFor(WOM_DONE, 1));
    EXPECT_EQ(MMSYSERR_NOERROR, waveOutUnprepareHeader(device, &header, sizeof header));
    // Unpreparing takes away only WHDR_PREPARED: 0x03 becomes 0x01.
    EXPECT_EQ(WHDR_DONE, header.dwFlags);
    EXPECT_EQ(MMSYSERR_NOERROR, waveOutClose(device));
}

TEST_F(WaveOutTest, ResetReturnsEveryBufferUnplayedAndEndsAPause)
{
    simulated->SetPacing(SimulatedAudio::Pacing::Held);
    HWAVEOUT device = Open(Pcm(2, 8000, 16));
    std::vector<char> a(4000, 1), b(4000, 2);
    WAVEHDR ha, hb;
    Queue(device, ha, a);
    Queue(device, hb, b);
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutPause(device));
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutReset(device));
    // The flags are checked as soon as reset returns, before any wait for the notices: reset
    // itself must have finished the headers, while WOM_DONE may reach the log later.
    EXPECT_EQ(WHDR_DONE | WHDR_PREPARED, ha.dwFlags);
    EXPECT_EQ(WHDR_DONE | WHDR_PREPARED, hb.dwFlags);
    ASSERT_TRUE(log.WaitFor(WOM_DONE, 2));
    // Not zero beforehand, so reading 0 shows that the call wrote it.
    uint64_t position = 1;
    EXPECT_EQ(MMSYSERR_NOERROR, waveOutGetPosition(device, &position));
    EXPECT_EQ(0u, position);

    // Not paused any more: what comes next plays.
    simulated->SetPacing(SimulatedAudio::Pacing::Instant);
    std::vector<char> c(400, 3);
    WAVEHDR hc;
    Queue(device, hc, c);
    ASSERT_TRUE(log.WaitFor(WOM_DONE, 3));
    EXPECT_EQ(MMSYSERR_NOERROR, waveOutGetPosition(device, &position));
    // Only the 400 bytes since the reset count, not the 8000 that were dropped.
    EXPECT_EQ(400u, position);
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutClose(device));

    const auto playback = simulated->Playbacks().at(0);
    EXPECT_EQ(std::vector<uint8_t>(400, 3), playback.bytes);
    // One reset discards once, however many buffers were queued.
    EXPECT_EQ(1, playback.discards);
}

TEST_F(WaveOutTest, PauseHoldsPlaybackUntilRestart)
{
    simulated->SetPacing(SimulatedAudio::Pacing::Instant);
    HWAVEOUT device = Open(Pcm(1, 8000, 16));
    // Paused before anything is written, so not even the first bytes get out.
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutPause(device));
    std::vector<char> data(1600, 7);
    WAVEHDR header;
    Queue(device, header, data);
    // Instant pacing would have finished the buffer well within this time if the pause did not
    // hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(0u, log.Count(WOM_DONE));
    EXPECT_EQ(0u, simulated->Playbacks().at(0).playedBytes);
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutRestart(device));
    ASSERT_TRUE(log.WaitFor(WOM_DONE, 1));
    EXPECT_EQ(1600u, simulated->Playbacks().at(0).playedBytes);
    EXPECT_EQ(MMSYSERR_NOERROR, waveOutClose(device));
}

TEST_F(WaveOutTest, RealTimePacingTakesAsLongAsTheSound)
{
    simulated->SetPacing(SimulatedAudio::Pacing::RealTime);
    HWAVEOUT device = Open(Pcm(1, 8000, 16));
    std::vector<char> data(3200, 0); // 200 ms
    WAVEHDR header;
    // Taken before the write, so the whole playing time falls inside the measurement.
    const auto start = std::chrono::steady_clock::now();
    Queue(device, header, data);
    ASSERT_TRUE(log.WaitFor(WOM_DONE, 1));
    // Allows 10 ms less than the 200 ms of sound. There is no upper limit, so a busy machine does
    // not fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));
    EXPECT_EQ(MMSYSERR_NOERROR, waveOutClose(device));
}

TEST_F(WaveOutTest, NoticesMayRefillAndClose)
{
    HWAVEOUT device = Open(Pcm(1, 8000, 8));
    std::vector<char> data(100, 5);
    WAVEHDR header;
    int refills = 0;
    log.onNotice = [&](HWAVEOUT d, UINT message, WAVEHDR* h) {
        if (message != WOM_DONE)
            return;
        // The first three notices write the same, still prepared header again and the fourth
        // closes, so 100 bytes play four times, 400 in all.
        if (++refills < 4) {
            EXPECT_EQ(MMSYSERR_NOERROR, waveOutWrite(d, h, sizeof *h));
            return;
        }
        EXPECT_EQ(MMSYSERR_NOERROR, waveOutUnprepareHeader(d, h, sizeof *h));
        // Called on the device's own thread, so the device can go only after this notice returns;
        // WOM_CLOSE still follows.
        EXPECT_EQ(MMSYSERR_NOERROR, waveOutClose(d));
    };
    Queue(device, header, data);
    // The log's lock also makes the device thread's last change to refills visible here.
    ASSERT_TRUE(log.WaitFor(WOM_CLOSE, 1));
    EXPECT_EQ(4, refills);
    EXPECT_EQ(400u, simulated->Playbacks().at(0).playedBytes);
    // The closing notice's thread lets go of the device soon after.
    for (int i = 0; i < 500 && waveOutReset(device) != MMSYSERR_INVALHANDLE; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(MMSYSERR_INVALHANDLE, waveOutReset(device));
}

TEST_F(WaveOutTest, VolumeScalesEachChannel)
{
    HWAVEOUT device = Open(Pcm(2, 8000, 16));
    // Left full in the low word, right about half in the high word: 0x8000FFFF.
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutSetVolume(device, 0x0000FFFF | (0x8000u << 16)));
    DWORD volume = 0;
    EXPECT_EQ(MMSYSERR_NOERROR, waveOutGetVolume(device, &volume));
    EXPECT_EQ(0x8000FFFFu, volume);
    // Opposite signs show which channel was scaled: the left stays -20000, the right drops from
    // 20000 to 10000.
    const int16_t frame[2] = {-20000, 20000};
    std::vector<char> data(reinterpret_cast<const char*>(frame), reinterpret_cast<const char*>(frame) + 4);
    WAVEHDR header;
    Queue(device, header, data);
    ASSERT_TRUE(log.WaitFor(WOM_DONE, 1));
    EXPECT_EQ(MMSYSERR_NOERROR, waveOutClose(device));
    const auto bytes = simulated->Playbacks().at(0).bytes;
    ASSERT_EQ(4u, bytes.size());
    int16_t played[2];
    std::memcpy(played, bytes.data(), 4);
    EXPECT_EQ(-20000, played[0]);
    EXPECT_EQ(10000, played[1]);
}

// The program's own level, set through the mixer, scales every device on top of its own level
// and leaves the device's level as it was; a mixer that cannot open sets nothing.
TEST_F(WaveOutTest, TheMixersSpeakerVolumeIsTheProgramsOwnOutputGain)
{
    std::unique_ptr<audio::Mixer> mixer = audio::Mixer::Open();
    ASSERT_TRUE(mixer);
    EXPECT_EQ(1, audio::OpenMixersForTests());
    EXPECT_EQ(0u, mixer->SpeakerVolume().minimum);
    EXPECT_EQ(0xFFFFu, mixer->SpeakerVolume().maximum);
    EXPECT_EQ(0xFFFFFFFFu, audio::OutputGain()) << "full until someone sets it";
    EXPECT_TRUE(mixer->SetSpeakerVolume(0x8000));
    // The single speaker level is put into both channel words.
    EXPECT_EQ(0x80008000u, audio::OutputGain());
    EXPECT_EQ(0x8000u, mixer->GetSpeakerVolume());

    HWAVEOUT device = Open(Pcm(2, 8000, 16));
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutSetVolume(device, 0x0000FFFF | (0x8000u << 16)));
    const int16_t frame[2] = {-20000, 20000};
    std::vector<char> data(reinterpret_cast<const char*>(frame), reinterpret_cast<const char*>(frame) + 4);
    WAVEHDR header;
    Queue(device, header, data);
    ASSERT_TRUE(log.WaitFor(WOM_DONE, 1));
    DWORD volume = 0;
    EXPECT_EQ(MMSYSERR_NOERROR, waveOutGetVolume(device, &volume));
    EXPECT_EQ(0x8000FFFFu, volume) << "the device keeps its own level";
    EXPECT_EQ(MMSYSERR_NOERROR, waveOutClose(device));
    const auto bytes = simulated->Playbacks().at(0).bytes;
    ASSERT_EQ(4u, bytes.size());
    int16_t played[2];
    std::memcpy(played, bytes.data(), 4);
    // Both levels multiply: the left is full times half, -20000 to -10000, and the right is half
    // times half, 20000 to 5000.
    EXPECT_EQ(-10000, played[0]);
    EXPECT_EQ(5000, played[1]);

    // Above the maximum of 0xFFFF, so it counts as full. This also brings the program-wide gain
    // back to where it started.
    mixer->SetSpeakerVolume(0x1FFFF);
    EXPECT_EQ(0xFFFFFFFFu, audio::OutputGain()) << "clamped to the control's range";
    // Destroying the mixer closes it, and the count of open mixers falls back to 0.
    mixer.reset();
    EXPECT_EQ(0, audio::OpenMixersForTests());
    audio::SetMixerAvailableForTests(false);
    EXPECT_FALSE(audio::Mixer::Open());
    // The switch is not tied to a mixer object, so it has to be put back by hand.
    audio::SetMixerAvailableForTests(true);
}

} // namespace
