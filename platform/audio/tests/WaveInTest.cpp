/*
 * Records from a simulated input through the wave-in functions and checks what comes back. The
 * fixture installs the simulation around each test, and Capture supplies both the buffers and the
 * callback. The test thread queues buffers, starts the device and waits for a count of notices,
 * while Proc logs each notice under the mutex and puts finished buffers back in the queue as long
 * as refill is set. The logs are read without the lock only after waveInClose has returned.
 */
#include "platform/audio/WaveIn.h"

#include "platform/audio/SimulatedAudioInput.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace {

WAVEFORMATEX Voice()
{
    // Four bytes a frame, 32,000 bytes a second.
    return PcmFormat(8000, 2, 16);
}

// Takes every notice; refills each buffer until told to stop refilling.
struct Capture {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<UINT> notices;
    std::vector<DWORD> lengths;
    bool refill = true;
    bool levelsRight = true;
    std::array<std::vector<char>, 3> buffers;
    std::array<WAVEHDR, 3> headers{};

    static void Proc(HWAVEIN device, UINT message, uintptr_t instance, uintptr_t param1, uintptr_t)
    {
        auto* self = reinterpret_cast<Capture*>(instance);
        // Held across the refill below too, so once the test has cleared refill under this lock,
        // no buffer is on its way back into the queue.
        std::lock_guard lock(self->mutex);
        self->notices.push_back(message);
        if (message == WIM_DATA) {
            auto* header = reinterpret_cast<WAVEHDR*>(param1);
            EXPECT_TRUE(header->dwFlags & WHDR_DONE);
            self->lengths.push_back(header->dwBytesRecorded);
            const auto* pcm = reinterpret_cast<const int16_t*>(header->lpData);
            // Samples are two bytes each, so 1600 recorded bytes are 800 samples. One wrong sample
            // leaves levelsRight false for good.
            for (DWORD i = 0; i < header->dwBytesRecorded / 2; ++i)
                self->levelsRight = self->levelsRight && pcm[i] == audio::SimulatedAudioInput::Level;
            // The header goes back as it is, since it stays prepared between fillings.
            if (self->refill)
                waveInAddBuffer(device, header, sizeof(WAVEHDR));
        }
        self->changed.notify_all();
    }

    void Queue(HWAVEIN device, DWORD bytes)
    {
        for (size_t i = 0; i < buffers.size(); ++i) {
            // The header points into this vector, so it must not be resized while the device has
            // the buffer.
            buffers[i].assign(bytes, 0);
            headers[i].lpData = buffers[i].data();
            headers[i].dwBufferLength = bytes;
            ASSERT_EQ(waveInPrepareHeader(device, &headers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
            ASSERT_EQ(waveInAddBuffer(device, &headers[i], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        }
    }

    bool WaitFor(UINT message, size_t count)
    {
        std::unique_lock lock(mutex);
        // Counts from the start of the log, so notices that came before the call count too. The
        // ten seconds only limit how long a failing test hangs.
        return changed.wait_for(lock, std::chrono::seconds(10), [&] {
            size_t seen = 0;
            for (UINT m : notices)
                seen += m == message;
            return seen >= count;
        });
    }
};

class WaveInTest : public testing::Test {
protected:
    void SetUp() override { audio::UseSimulatedAudioInput(input); }
    void TearDown() override { audio::UseSimulatedAudioInput(nullptr); }
    std::shared_ptr<audio::SimulatedAudioInput> input = std::make_shared<audio::SimulatedAudioInput>();
};

} // namespace

TEST_F(WaveInTest, DevicesAreNamedAndAFormatOutsidePcm16IsRefused)
{
    input->SetDevices({u"Board Microphone", u"Camera Audio"});
    ASSERT_EQ(waveInGetNumDevs(), 2u);
    EXPECT_EQ(waveInGetDeviceName(1), u"Camera Audio");
    // One past the last device gives an empty name.
    EXPECT_EQ(waveInGetDeviceName(2), u"");
    HWAVEIN device = nullptr;
    WAVEFORMATEX eightBit = Voice();
    eightBit.wBitsPerSample = 8;
    // Two channels of 8 bits make 2 bytes a frame, so the block align agrees with the sample size
    // and is no reason for the refusal.
    eightBit.nBlockAlign = 2;
    EXPECT_EQ(waveInOpen(&device, WAVE_MAPPER, &eightBit, nullptr, 0, 0), WAVERR_BADFORMAT);
    const WAVEFORMATEX voice = Voice();
    EXPECT_EQ(waveInOpen(&device, 2, &voice, nullptr, 0, 0), MMSYSERR_BADDEVICEID);
    input->SetDevices({});
    EXPECT_EQ(waveInOpen(&device, WAVE_MAPPER, &voice, nullptr, 0, 0), MMSYSERR_NODRIVER);
}

// Buffers come back full and in turn while refilled; stop hands back the one being filled,
// reset the rest, and close waits for nothing left in the queue.
TEST_F(WaveInTest, FillsQueuedBuffersInTurnUntilStoppedAndReset)
{
    input->SetPacing(audio::SimulatedAudioInput::Pacing::RealTime);
    Capture capture;
    HWAVEIN device = nullptr;
    const WAVEFORMATEX voice = Voice();
    ASSERT_EQ(waveInOpen(&device, WAVE_MAPPER, &voice, &Capture::Proc, uintptr_t(&capture),
                  CALLBACK_FUNCTION | WAVE_MAPPED),
        MMSYSERR_NOERROR);
    capture.Queue(device, 1600); // 50 ms each
    ASSERT_EQ(waveInStart(device), MMSYSERR_NOERROR);
    // Only three buffers are queued, so five notices prove that refilled ones are filled again.
    ASSERT_TRUE(capture.WaitFor(WIM_DATA, 5));
    {
        std::lock_guard lock(capture.mutex);
        capture.refill = false;
    }
    ASSERT_EQ(waveInStop(device), MMSYSERR_NOERROR);
    // Stop gave back only the buffer being filled; the others are still queued, so close refuses
    // until the reset.
    EXPECT_EQ(waveInClose(device), WAVERR_STILLPLAYING);
    ASSERT_EQ(waveInReset(device), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInClose(device), MMSYSERR_NOERROR);
    // Stop and reset may add shorter entries behind the first five, so only those five must be
    // full.
    ASSERT_GE(capture.lengths.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(capture.lengths[i], 1600u) << i;
    EXPECT_TRUE(capture.levelsRight);
    EXPECT_EQ(capture.notices.front(), WIM_OPEN);
    EXPECT_EQ(capture.notices.back(), WIM_CLOSE);
}

TEST_F(WaveInTest, ALostDeviceHandsBackWhatItHeldAndSaysSo)
{
    // Enough for one full buffer of 16384 bytes and 1000 bytes of the second.
    input->LoseAfter(16384 + 1000);
    Capture capture;
    HWAVEIN device = nullptr;
    const WAVEFORMATEX voice = Voice();
    ASSERT_EQ(waveInOpen(&device, 0, &voice, &Capture::Proc, uintptr_t(&capture), CALLBACK_FUNCTION),
        MMSYSERR_NOERROR);
    capture.Queue(device, 16384);
    ASSERT_EQ(waveInStart(device), MMSYSERR_NOERROR);
    ASSERT_TRUE(capture.WaitFor(WIM_LOST, 1));
    // A lost device cannot be started again, but its handle still has to be reset and closed.
    EXPECT_NE(waveInStart(device), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInReset(device), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInClose(device), MMSYSERR_NOERROR);
    ASSERT_GE(capture.lengths.size(), 2u);
    EXPECT_EQ(capture.lengths[0], 16384u);
    EXPECT_EQ(capture.lengths[1], 1000u);
}
