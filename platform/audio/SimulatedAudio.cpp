/*
 * Stands in for the sound output: a simulated device records what is written to it, at a pace the
 * test sets. OpenWaveOutBackend picks between it and ALSA for each device opened. Every simulated
 * device adds one entry to the playbacks of a shared SimulatedAudio; that object's mutex guards
 * the entries and the pacing, and its condition variable wakes both paced writers and waiting
 * tests.
 */
#include "platform/audio/SimulatedAudio.h"

#include "platform/audio/WaveOutBackend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace audio {

namespace {

// Guards only the choice of object; each SimulatedAudio has a mutex of its own for its contents.
std::mutex selectionMutex;
std::shared_ptr<SimulatedAudio> selected;

std::shared_ptr<SimulatedAudio> ProcessSimulatedAudio()
{
    // Made on first use and shared by all later devices of the process, in real time so that the
    // program plays as long as it would on a sound card.
    static const std::shared_ptr<SimulatedAudio> process = [] {
        auto audio = std::make_shared<SimulatedAudio>();
        audio->SetPacing(SimulatedAudio::Pacing::RealTime);
        return audio;
    }();
    return process;
}

std::shared_ptr<SimulatedAudio> SimulatedAudioInUse()
{
    std::lock_guard lock(selectionMutex);
    // An object set by UseSimulatedAudio wins over the environment variable.
    if (selected)
        return selected;
    const char* env = std::getenv("SUITE_SIMULATED_AUDIO");
    if (env && std::strcmp(env, "1") == 0)
        return ProcessSimulatedAudio();
    return nullptr;
}

// SUITE_SIMULATED_AUDIO_LOG names a file where the process's simulated output writes the loudest
// 16-bit sample of each fifth of a second it plays ("<device> <peak>"), so that an end-to-end
// test sees the level the program plays at.
std::FILE* PeakLog()
{
    // Opened once, for appending; without a path or when the open fails it stays null and LogPeaks
    // does nothing.
    static std::FILE* const log = [] {
        const char* path = std::getenv("SUITE_SIMULATED_AUDIO_LOG");
        return path && *path ? std::fopen(path, "a") : nullptr;
    }();
    return log;
}

} // namespace

class SimulatedWaveOutBackend : public WaveOutBackend {
public:
    SimulatedWaveOutBackend(std::shared_ptr<SimulatedAudio> audio, const WAVEFORMATEX& format)
        : audio_(std::move(audio))
        , format_(format)
    {
        std::lock_guard lock(audio_->mutex_);
        // The entry is kept by index because the vector may move its elements when another device
        // is added.
        index_ = audio_->playbacks_.size();
        audio_->playbacks_.push_back({format, {}, 0, 0, 0, 0, false});
        audio_->changed_.notify_all();
    }

    ~SimulatedWaveOutBackend() override
    {
        std::lock_guard lock(audio_->mutex_);
        // The entry itself stays, so a test can still read what a closed device played.
        audio_->playbacks_[index_].closed = true;
        audio_->changed_.notify_all();
    }

    long Write(const uint8_t* data, size_t bytes, const std::atomic<bool>& cut) override
    {
        using Clock = std::chrono::steady_clock;
        std::unique_lock lock(audio_->mutex_);
        size_t taken = 0;
        while (taken < bytes && !cut) {
            // Read anew each round, since a test may change the pacing in the middle of a write.
            const SimulatedAudio::Pacing pacing = audio_->pacing_;
            if (pacing == SimulatedAudio::Pacing::Instant) {
                Record(data + taken, bytes - taken);
                taken = bytes;
                break;
            }
            if (pacing == SimulatedAudio::Pacing::Held) {
                // Held takes no bytes at all until the write is cut or the pacing changes. The
                // wait releases the mutex, so others can do either.
                audio_->changed_.wait(lock, [&] { return cut || audio_->pacing_ != pacing; });
                continue;
            }
            const size_t left = bytes - taken;
            // The time the rest would sound: 17640 bytes of 16-bit stereo at 44100 Hz are 4410
            // frames, or 0.1 s.
            const double seconds = double(left / format_.nBlockAlign) / format_.nSamplesPerSec;
            const auto start = Clock::now();
            const auto deadline
                = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
            audio_->changed_.wait_until(lock, deadline, [&] { return cut || audio_->pacing_ != pacing; });
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            // A wait that ends early counts only the whole frames of the time passed: 0.05 s at
            // 44100 Hz is 2205 frames.
            const size_t frames
                = std::min<size_t>(left / format_.nBlockAlign, size_t(elapsed * format_.nSamplesPerSec));
            // At the deadline everything left is taken, including an incomplete last frame;
            // counted in frames it would come to 0 and the loop would not end.
            const size_t played = Clock::now() >= deadline ? left : frames * format_.nBlockAlign;
            Record(data + taken, played);
            taken += played;
        }
        return long(taken);
    }

    void Interrupt() override
    {
        // Cut must be set before this call. Taking the mutex then keeps the wake-up from falling
        // between a writer's check of cut and the start of its wait.
        std::lock_guard lock(audio_->mutex_);
        audio_->changed_.notify_all();
    }

    // These three are only counted for the tests; they don't hold up or change a Write.
    void Pause() override { Count(&SimulatedAudio::Playback::pauses); }
    void Resume() override { Count(&SimulatedAudio::Playback::restarts); }
    void Discard() override { Count(&SimulatedAudio::Playback::discards); }
    uint64_t BufferedBytes() override { return 0; }

private:
    // With the audio's mutex held.
    void Record(const uint8_t* data, size_t bytes)
    {
        SimulatedAudio::Playback& playback = audio_->playbacks_[index_];
        // The inner minimum keeps the subtraction from wrapping below zero. Once the limit is
        // reached, bytes stops growing while playedBytes goes on counting.
        const size_t room = SimulatedAudio::MaxRecordedBytes
            - std::min(SimulatedAudio::MaxRecordedBytes, playback.bytes.size());
        playback.bytes.insert(playback.bytes.end(), data, data + std::min(room, bytes));
        playback.playedBytes += bytes;
        LogPeaks(data, bytes);
        audio_->changed_.notify_all();
    }

    void LogPeaks(const uint8_t* data, size_t bytes)
    {
        std::FILE* log = PeakLog();
        if (!log || format_.wBitsPerSample != 16 || format_.nBlockAlign == 0)
            return;
        // A fifth of a second in bytes: 44100 Hz stereo gives 8820 frames of 4 bytes, 35280. The
        // minimum of one frame keeps the block above zero at rates under 5 Hz.
        const size_t block = std::max<size_t>(1, format_.nSamplesPerSec / 5) * format_.nBlockAlign;
        for (size_t at = 0; at + 1 < bytes; at += 2) {
            int16_t sample;
            std::memcpy(&sample, data + at, sizeof sample);
            // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
            peak_ = std::max(peak_, std::abs(int(sample)));
            peakBytes_ += 2;
            if (peakBytes_ < block)
                continue;
            std::fprintf(log, "%zu %d\n", index_, peak_);
            // Lets another process read the line while this one is still playing.
            std::fflush(log);
            peak_ = 0;
            peakBytes_ = 0;
        }
    }

    void Count(int SimulatedAudio::Playback::*counter)
    {
        std::lock_guard lock(audio_->mutex_);
        ++(audio_->playbacks_[index_].*counter);
        audio_->changed_.notify_all();
    }

    std::shared_ptr<SimulatedAudio> audio_;
    WAVEFORMATEX format_;
    size_t index_ = 0;
    int peak_ = 0;
    // The peak and its byte count carry over from one write to the next, so a block may span
    // several writes; an unfinished last block is not logged.
    size_t peakBytes_ = 0;
};

void SimulatedAudio::SetPacing(Pacing pacing)
{
    std::lock_guard lock(mutex_);
    pacing_ = pacing;
    changed_.notify_all();
}

SimulatedAudio::Pacing SimulatedAudio::GetPacing() const
{
    std::lock_guard lock(mutex_);
    return pacing_;
}

void SimulatedAudio::SetAvailable(bool available)
{
    std::lock_guard lock(mutex_);
    available_ = available;
}

bool SimulatedAudio::IsAvailable() const
{
    std::lock_guard lock(mutex_);
    return available_;
}

std::vector<SimulatedAudio::Playback> SimulatedAudio::Playbacks() const
{
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, which later playing does not change.
    return playbacks_;
}

bool SimulatedAudio::WaitForPlayed(size_t index, uint64_t bytes, int timeoutMs) const
{
    std::unique_lock lock(mutex_);
    // The index may name a device that is not open yet; its constructor notifies, and the
    // condition is checked again.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
        [&] { return index < playbacks_.size() && playbacks_[index].playedBytes >= bytes; });
}

void UseSimulatedAudio(std::shared_ptr<SimulatedAudio> simulated)
{
    std::lock_guard lock(selectionMutex);
    selected = std::move(simulated);
}

std::unique_ptr<WaveOutBackend> OpenWaveOutBackend(const WAVEFORMATEX& format, MMRESULT* result)
{
    auto simulated = SimulatedAudioInUse();
    if (!simulated)
        return OpenAlsaWaveOut(format, result);
    // Checked only at opening, so devices already open go on playing after SetAvailable(false).
    if (!simulated->IsAvailable()) {
        *result = MMSYSERR_NODRIVER;
        return nullptr;
    }
    *result = MMSYSERR_NOERROR;
    // The device shares ownership, so its SimulatedAudio lives on even if another is selected
    // meanwhile.
    return std::make_unique<SimulatedWaveOutBackend>(simulated, format);
}

} // namespace audio
