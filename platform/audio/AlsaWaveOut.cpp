// The machine's sound output through ALSA's default device.
#include "platform/audio/WaveOutBackend.h"

#include <alsa/asoundlib.h>
#include <cerrno>
#include <mutex>

namespace audio {

namespace {

// The library prints its own complaints to stderr; our callers get result codes instead.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) { }

// The tag is tested first because float samples also have 32 bits and would otherwise pass for
// integers. 24-bit samples are packed in three bytes, not padded to four.
snd_pcm_format_t AlsaFormat(const WAVEFORMATEX& format)
{
    if (format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT)
        return SND_PCM_FORMAT_FLOAT_LE;
    switch (format.wBitsPerSample) {
    case 8:
        return SND_PCM_FORMAT_U8;
    case 16:
        return SND_PCM_FORMAT_S16_LE;
    case 24:
        return SND_PCM_FORMAT_S24_3LE;
    default:
        return SND_PCM_FORMAT_S32_LE;
    }
}

constexpr unsigned latencyMicroseconds = 100000;

// Owns a stream that is already configured and in blocking mode. Destroying it waits until the
// queued sound has played, unless the stream is paused.
class AlsaWaveOut : public WaveOutBackend {
public:
    AlsaWaveOut(snd_pcm_t* pcm, const WAVEFORMATEX& format)
        : pcm_(pcm)
        , format_(format)
    {
        snd_pcm_hw_params_t* params = nullptr;
        snd_pcm_hw_params_alloca(&params);
        // Not every device can pause, so the configured stream is asked once and Pause goes by the
        // answer.
        canPause_ = snd_pcm_hw_params_current(pcm_, params) == 0 && snd_pcm_hw_params_can_pause(params);
    }

    ~AlsaWaveOut() override
    {
        // A paused stream would never drain.
        if (snd_pcm_state(pcm_) == SND_PCM_STATE_PAUSED)
            snd_pcm_drop(pcm_);
        else
            snd_pcm_drain(pcm_);
        snd_pcm_close(pcm_);
    }

    // Returns the bytes the device took, fewer than given when cut is set, or -1 when an error
    // can't be recovered.
    long Write(const uint8_t* data, size_t bytes, const std::atomic<bool>& cut) override
    {
        snd_pcm_uframes_t frames = bytes / format_.nBlockAlign;
        size_t done = 0;
        while (frames > 0 && !cut) {
            snd_pcm_sframes_t n = snd_pcm_writei(pcm_, data + done * format_.nBlockAlign, frames);
            if (n == -EAGAIN)
                continue;
            if (n < 0 && snd_pcm_recover(pcm_, int(n), 1) < 0)
                return -1;
            // The stream recovered, for example from an underrun; done has not moved, so the same
            // frames are written again.
            if (n < 0)
                continue;
            done += size_t(n);
            frames -= snd_pcm_uframes_t(n);
        }
        return long(done * format_.nBlockAlign);
    }

    // A write takes at most the device's short latency, so it needs no waking.
    void Interrupt() override { }

    void Pause() override
    {
        // Without hardware pause the stream is stopped and its queued sound is lost, at most about
        // the 100 ms of latency.
        if (!canPause_ || snd_pcm_pause(pcm_, 1) < 0)
            snd_pcm_drop(pcm_);
    }

    void Resume() override
    {
        // A stream that Pause had to drop is not in the paused state and must be prepared before
        // it takes writes again.
        if (snd_pcm_state(pcm_) == SND_PCM_STATE_PAUSED)
            snd_pcm_pause(pcm_, 0);
        else
            snd_pcm_prepare(pcm_);
    }

    void Discard() override
    {
        snd_pcm_drop(pcm_);
        // Dropping leaves the stream stopped; preparing it makes it ready for the next Write.
        snd_pcm_prepare(pcm_);
    }

    uint64_t BufferedBytes() override
    {
        snd_pcm_sframes_t delay = 0;
        // An error or a negative delay, as after an underrun, counts as nothing buffered.
        // Otherwise 4410 frames of 16-bit stereo give 17640 bytes.
        if (snd_pcm_delay(pcm_, &delay) < 0 || delay < 0)
            return 0;
        return uint64_t(delay) * format_.nBlockAlign;
    }

private:
    snd_pcm_t* pcm_;
    WAVEFORMATEX format_;
    bool canPause_ = false;
};

} // namespace

std::unique_ptr<WaveOutBackend> OpenAlsaWaveOut(const WAVEFORMATEX& format, MMRESULT* result)
{
    static std::once_flag quiet;
    // The handler holds for the whole process, so it is set once, even when several threads open
    // devices.
    std::call_once(quiet, [] { snd_lib_error_set_handler(QuietAlsa); });

    snd_pcm_t* pcm = nullptr;
    // Non-blocking open: a device held by another program fails at once instead of hanging.
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        *result = MMSYSERR_NODRIVER;
        return nullptr;
    }
    // Only the open had to be non-blocking. Blocking mode is restored so that snd_pcm_writei waits
    // for room instead of returning -EAGAIN and keeping Write's loop busy.
    if (snd_pcm_set_params(pcm, AlsaFormat(format), SND_PCM_ACCESS_RW_INTERLEAVED, format.nChannels,
            format.nSamplesPerSec, 1, latencyMicroseconds)
            < 0
        || snd_pcm_nonblock(pcm, 0) < 0) {
        snd_pcm_close(pcm);
        *result = WAVERR_BADFORMAT;
        return nullptr;
    }
    *result = MMSYSERR_NOERROR;
    return std::make_unique<AlsaWaveOut>(pcm, format);
}

} // namespace audio
