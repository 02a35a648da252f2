/*
 * Keeps the selected simulated capture input and opens the backend under each wave-in device: a
 * steady tone when an input is selected, ALSA otherwise. The selection has its own mutex, and each
 * input guards its settings with another. An open backend shares ownership of its input, so a new
 * selection affects later opens only. Read paces itself against the time of opening; whoever wants
 * it to end early sets cut and then calls Interrupt.
 */
#include "platform/audio/SimulatedAudioInput.h"

#include "platform/audio/WaveInBackend.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace audio {

namespace {

std::mutex inputSelectionMutex;
std::shared_ptr<SimulatedAudioInput> selectedInput;

class SimulatedWaveInBackend : public WaveInBackend {
public:
    // The loss limit is copied here, so a later LoseAfter leaves this backend alone, whereas the
    // pacing is asked for on each read.
    SimulatedWaveInBackend(std::shared_ptr<SimulatedAudioInput> input, const WAVEFORMATEX& format)
        : input_(std::move(input))
        , format_(format)
        , loseAfter_(input_->LostAfter())
        , start_(std::chrono::steady_clock::now())
    {
    }

    long Read(uint8_t* data, size_t bytes, const std::atomic<bool>& cut) override
    {
        if (loseAfter_ && delivered_ >= loseAfter_)
            return -1;
        // Whole frames only: 10 bytes asked for with 4-byte frames become 8.
        bytes -= bytes % format_.nBlockAlign;
        if (loseAfter_)
            bytes = size_t(std::min<uint64_t>(bytes, loseAfter_ - delivered_));
        // With 32,000 bytes delivered and 3,200 asked for at 32,000 bytes a second, the read is
        // due 1.1 s after opening. A due time already past ends the wait at once, so a reader that
        // starts late catches up.
        if (input_->GetPacing() == SimulatedAudioInput::Pacing::RealTime) {
            // Sound comes at its rate from the device's open on.
            const auto due = start_
                + std::chrono::microseconds(
                    int64_t((delivered_ + bytes) * 1000000 / format_.nAvgBytesPerSec));
            std::unique_lock lock(mutex_);
            woken_.wait_until(lock, due, [&] { return cut.load(); });
            if (cut) {
                const auto now = std::chrono::steady_clock::now();
                const int64_t elapsedUs
                    = std::chrono::duration_cast<std::chrono::microseconds>(now - start_).count();
                // In that example a cut at 1.05 s has reached 33,600 bytes, so 1,600 are handed
                // over. When nothing new is due the count becomes 0 instead of wrapping below
                // zero.
                const uint64_t reached = uint64_t(elapsedUs) * format_.nAvgBytesPerSec / 1000000;
                bytes = reached > delivered_ ? size_t(std::min<uint64_t>(bytes, reached - delivered_)) : 0;
                bytes -= bytes % format_.nBlockAlign;
            }
        }
        // Samples go out low byte first: 1000 is 0x03E8, so E8 and then 03.
        for (size_t i = 0; i + 1 < bytes; i += 2) {
            data[i] = uint8_t(SimulatedAudioInput::Level & 0xFF);
            data[i + 1] = uint8_t(SimulatedAudioInput::Level >> 8);
        }
        delivered_ += bytes;
        return long(bytes);
    }

    void Interrupt() override
    {
        // Taking the mutex keeps the wake-up from falling between the reader's look at cut and its
        // sleep, where it would be lost.
        std::lock_guard lock(mutex_);
        woken_.notify_all();
    }

private:
    std::shared_ptr<SimulatedAudioInput> input_;
    WAVEFORMATEX format_;
    uint64_t loseAfter_;
    uint64_t delivered_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
    std::condition_variable woken_;
};

} // namespace

void SimulatedAudioInput::SetDevices(std::vector<std::u16string> names)
{
    std::lock_guard lock(mutex_);
    devices_ = std::move(names);
}

std::vector<std::u16string> SimulatedAudioInput::Devices() const
{
    std::lock_guard lock(mutex_);
    return devices_;
}

void SimulatedAudioInput::SetPacing(Pacing pacing)
{
    std::lock_guard lock(mutex_);
    pacing_ = pacing;
}

SimulatedAudioInput::Pacing SimulatedAudioInput::GetPacing() const
{
    std::lock_guard lock(mutex_);
    return pacing_;
}

void SimulatedAudioInput::LoseAfter(uint64_t bytes)
{
    std::lock_guard lock(mutex_);
    loseAfter_ = bytes;
}

uint64_t SimulatedAudioInput::LostAfter() const
{
    std::lock_guard lock(mutex_);
    return loseAfter_;
}

std::vector<unsigned> SimulatedAudioInput::Opened() const
{
    std::lock_guard lock(mutex_);
    return opened_;
}

void SimulatedAudioInput::NoteOpened(unsigned deviceId)
{
    std::lock_guard lock(mutex_);
    opened_.push_back(deviceId);
}

void UseSimulatedAudioInput(std::shared_ptr<SimulatedAudioInput> simulated)
{
    std::lock_guard lock(inputSelectionMutex);
    selectedInput = std::move(simulated);
}

std::shared_ptr<SimulatedAudioInput> SimulatedAudioInputInUse()
{
    std::lock_guard lock(inputSelectionMutex);
    if (selectedInput)
        return selectedInput;
    // SUITE_SIMULATED_AUDIO=1 gives a whole process (an end-to-end test's program) a
    // microphone too, at real rate.
    const char* env = std::getenv("SUITE_SIMULATED_AUDIO");
    if (!env || std::strcmp(env, "1") != 0)
        return nullptr;
    // Built once, on first need, and shared by later calls, so its settings and the ids it noted
    // last across opens.
    static const std::shared_ptr<SimulatedAudioInput> process = [] {
        auto input = std::make_shared<SimulatedAudioInput>();
        input->SetPacing(SimulatedAudioInput::Pacing::RealTime);
        return input;
    }();
    return process;
}

std::vector<std::u16string> WaveInDeviceNames()
{
    if (auto simulated = SimulatedAudioInputInUse())
        return simulated->Devices();
    return {u"Default capture"};
}

std::unique_ptr<WaveInBackend> OpenWaveInBackend(UINT deviceId, const WAVEFORMATEX& format, MMRESULT* result)
{
    if (auto simulated = SimulatedAudioInputInUse()) {
        if (simulated->Devices().empty()) {
            *result = MMSYSERR_NODRIVER;
            return nullptr;
        }
        // Noted after the device check, so an open refused for want of a device is not recorded.
        simulated->NoteOpened(deviceId);
        *result = MMSYSERR_NOERROR;
        return std::make_unique<SimulatedWaveInBackend>(simulated, format);
    }
    return OpenAlsaWaveIn(format, result);
}

} // namespace audio
