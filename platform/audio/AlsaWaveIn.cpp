/*
 * Records from ALSA's default capture device. OpenAlsaWaveIn configures and starts the stream,
 * then hands it to an AlsaWaveIn, which owns it and closes it. Read collects whole frames in short
 * waits until its buffer is full or the caller's cut flag is set.
 */
#include "platform/audio/WaveInBackend.h"

#include <alsa/asoundlib.h>

namespace audio {

namespace {

class AlsaWaveIn : public WaveInBackend {
public:
    AlsaWaveIn(snd_pcm_t* pcm, const WAVEFORMATEX& format)
        : pcm_(pcm)
        , format_(format)
    {
    }
    ~AlsaWaveIn() override { snd_pcm_close(pcm_); }

    long Read(uint8_t* data, size_t bytes, const std::atomic<bool>& cut) override
    {
        // Rounds down to whole frames: 4410 bytes at 4 bytes a frame ask for 1102 frames, and the
        // last 2 bytes stay untouched.
        const snd_pcm_uframes_t frames = bytes / format_.nBlockAlign;
        snd_pcm_uframes_t got = 0;
        while (got < frames && !cut) {
            // The 50 ms limit is what lets a set cut flag be noticed while no sound arrives, so
            // Interrupt has nothing to do.
            if (snd_pcm_wait(pcm_, 50) < 0 && snd_pcm_recover(pcm_, -EPIPE, 1) < 0)
                return -1;
            const snd_pcm_sframes_t n = snd_pcm_readi(pcm_, data + got * format_.nBlockAlign, frames - got);
            if (n == -EAGAIN)
                continue;
            if (n < 0) {
                if (snd_pcm_recover(pcm_, int(n), 1) < 0)
                    return -1;
                continue;
            }
            got += snd_pcm_uframes_t(n);
        }
        return long(got * format_.nBlockAlign);
    }

    void Interrupt() override { }

private:
    snd_pcm_t* pcm_;
    WAVEFORMATEX format_;
};

} // namespace

std::unique_ptr<WaveInBackend> OpenAlsaWaveIn(const WAVEFORMATEX& format, MMRESULT* result)
{
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK) < 0) {
        *result = MMSYSERR_NODRIVER;
        return nullptr;
    }
    // Half a second of buffering: the callback's writes may wait on a disk.
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, format.nChannels,
            format.nSamplesPerSec, 1, 500000)
        < 0) {
        // No AlsaWaveIn owns the handle yet, so it is closed by hand.
        snd_pcm_close(pcm);
        *result = WAVERR_BADFORMAT;
        return nullptr;
    }
    snd_pcm_start(pcm);
    *result = MMSYSERR_NOERROR;
    return std::make_unique<AlsaWaveIn>(pcm, format);
}

} // namespace audio
