/*
 * Turns wall-clock time into frames: each tick adds the elapsed milliseconds times the speed to a
 * clip time, converts that into a frame number and fetches the frame, which the next tick passes
 * to the callback and draws. Opening a clip claims the sound if no other player holds it and
 * prepares a ring of wave-out buffers, refilled from the device's notices, not from the timer. The
 * ring's state is shared with those notices under fillCs, while waveCs covers claiming and giving
 * up the device. Play and Seek return at once without an open video stream.
 */
#include "support/aviplayer/ZynAviPlayer.h"

#include "platform/base/TextCodec.h"
#include "platform/base/TickCount.h"
#include "platform/media/RecordingRepair.h"
#include "support/aviplayer/ClipPlayerConstants.h"
#include "support/aviplayer/WindowDC.h"

#include <algorithm>
#include <cmath>
#include <new>

CLIPPLAYER_BEGIN

namespace {

// Timer periods below this are doubled, with the direction, at any speed but 1.
constexpr DWORD kShortestPeriod = 30;
constexpr DWORD kLongestPeriod = 0x7FFFFFFF;

DWORD (*tickSource)() = nullptr;

DWORD now()
{
    return tickSource ? tickSource() : GetTickCount();
}

std::filesystem::path pathOf(const char16_t* path)
{
    return utf16ToUtf8(path);
}

LONG clampToLong(double value)
{
    return LONG(std::clamp(value, -2147483648.0, 2147483647.0));
}

} // namespace

ZynAviPlayer::ZynAviPlayer()
{
    frameFormat.biSize = sizeof(BITMAPINFOHEADER);
    frameFormat.biPlanes = 1;
    frameFormat.biBitCount = 24;
    frameFormat.biCompression = BI_RGB;
    frameFormat.biSizeImage = 0;
    frameFormat.biXPelsPerMeter = 120;
    frameFormat.biYPelsPerMeter = 120;
}

ZynAviPlayer::~ZynAviPlayer()
{
    Close();
}

void ZynAviPlayer::SetTickSource(DWORD (*tickCount)())
{
    tickSource = tickCount;
}

// The ANSI forms read the path in the system code page and go on as the wide forms.
int ZynAviPlayer::OpenFile(HWND window, const char* path)
{
    const std::u16string wide = path ? multiByteToWide(path, CP_ACP) : std::u16string();
    // Null is passed on as null, not as an empty string, so that the wide form closes the old clip
    // and then refuses it.
    return OpenFile(window, path ? wide.c_str() : nullptr);
}

int ZynAviPlayer::OpenFile(HWND window, const char16_t* path)
{
    Close();
    if (!window || !path)
        return 0;
    return OpenPath(window, pathOf(path));
}

int ZynAviPlayer::OpenPath(HWND window, const std::filesystem::path& path)
{
    hWnd = window;
    // A recording whose writer was killed has no index and plays as nothing until it is mended.
    media::RepairUnfinishedAvi(path);
    if (AVIFileOpen(&aviFile, path) != AVIERR_OK)
        return 0;
    return RetrieveStreams();
}

// Returns 1 only with a video stream and a decompressor. Each early return releases what was
// acquired and clears aviFile, so IsOpened answers 0. Sound is optional: a clip without usable
// sound still opens.
int ZynAviPlayer::RetrieveStreams()
{
    AVIFileInfo(aviFile, &fileInfo);
    if (AVIFileGetStream(aviFile, &videoStream, streamtypeVIDEO, 0) != AVIERR_OK) {
        AVIFileRelease(aviFile);
        aviFile = nullptr;
        fileInfo = {};
        return 0;
    }
    AVIStreamInfo(videoStream, &videoInfo);
    videoFrames = AVIStreamLength(videoStream);
    NoteFrameSize();
    frameFormat.biWidth = LONG(fileInfo.dwWidth);
    frameFormat.biHeight = LONG(fileInfo.dwHeight);

    getFrame = AVIStreamGetFrameOpen(videoStream, &frameFormat);
    if (!getFrame && kClipPlayer.framesInAnyFormat)
        getFrame = AVIStreamGetFrameOpen(videoStream, nullptr);
    if (!getFrame) {
        AVIStreamRelease(videoStream);
        videoStream = nullptr;
        AVIFileRelease(aviFile);
        aviFile = nullptr;
        fileInfo = {};
        videoInfo = {};
        videoFrames = 0;
        return 0;
    }

    {
        // Claim and preparation share one lock, so two players opening together cannot both take
        // the device. A failed preparation gives the claim back, leaving the sound to the next
        // clip opened.
        const CriticalSectionGuard guard(waveCs);
        if (!pWhoIsPlayingSound)
            pWhoIsPlayingSound = this;
        if (OwnsSound() && !PrepareAudioDevice())
            ReleaseSound(); // plays silent
    }

    if ((options & Draw) && !DrawsIntoPicture())
        hDC = WindowDC::Get(hWnd);

    pos = 0;
    return 1;
}

// Returns 1 with the device open and the ring empty. On failure it leaves half-made pieces in the
// members; the caller's ReleaseSound frees them.
int ZynAviPlayer::PrepareAudioDevice()
{
    audioInfo = {};
    if (AVIFileGetStream(aviFile, &audioStream, streamtypeAUDIO, 0) != AVIERR_OK)
        return 0;
    audioSamples = AVIStreamLength(audioStream);
    AVIStreamInfo(audioStream, &audioInfo);
    // FillAudioBuffer divides by the sample size, so 0 is refused, and a sample larger than a
    // buffer would make it ask for 0 samples.
    if (audioInfo.dwSampleSize < 1 || audioInfo.dwSampleSize > DWORD(AudioBufferBytes))
        return 0;

    LONG formatSize = 0;
    if (AVIStreamReadFormat(audioStream, 0, nullptr, &formatSize) != AVIERR_OK || formatSize <= 0)
        return 0;
    // A short format block still leaves a whole WAVEFORMATEX to read.
    const size_t allocated = std::max(size_t(formatSize), sizeof(WAVEFORMATEX));
    BYTE* format = new (std::nothrow) BYTE[allocated]();
    if (!format)
        return 0;
    pWaveFormat = reinterpret_cast<WAVEFORMATEX*>(format);
    if (AVIStreamReadFormat(audioStream, 0, pWaveFormat, &formatSize) != AVIERR_OK)
        return 0;

    MMRESULT opened = MMSYSERR_ERROR;
    for (int attempt = 0; attempt < kClipPlayer.soundOpenAttempts && opened != MMSYSERR_NOERROR; ++attempt)
        opened = waveOutOpen(&hWav, WAVE_MAPPER, pWaveFormat, &WaveOutNotice,
            reinterpret_cast<uintptr_t>(this), CALLBACK_FUNCTION);
    if (opened != MMSYSERR_NOERROR) {
        hWav = nullptr;
        return 0;
    }

    // The first failure ends the loop, so preparedBuffers is also the length of the ring: with 10
    // prepared, buffers 0 to 9 are used. Fewer than two are refused, since one has to play while
    // another is refilled.
    preparedBuffers = 0;
    for (int i = 0; i < AudioBufferCount; ++i) {
        WAVEHDR& header = waveHeader[i];
        header = {};
        header.lpData = reinterpret_cast<char*>(audioBuffer[i]);
        header.dwBufferLength = AudioBufferBytes;
        header.dwFlags = WHDR_DONE;
        if (waveOutPrepareHeader(hWav, &header, sizeof header) != MMSYSERR_NOERROR)
            break;
        ++preparedBuffers;
    }
    if (preparedBuffers <= 1)
        return 0;

    audioPos = AVIStreamStart(audioStream);
    writtenBuffers = 0;
    nextFillBufferNo = 0;
    return 1;
}

// With waveCs held and this player owning the sound (or trying to).
void ZynAviPlayer::ReleaseSound()
{
    if (hWav) {
        // Every queued buffer comes back, so the device can close; the close notice
        // unprepares the headers.
        for (int attempt = 0; attempt < 3; ++attempt) {
            // waveOutClose refuses with WAVERR_STILLPLAYING while buffers are queued, hence a
            // reset before each try. The notices this causes take fillCs on the device's thread.
            waveOutReset(hWav);
            if (waveOutClose(hWav) != WAVERR_STILLPLAYING)
                break;
        }
        hWav = nullptr;
    }
    // Cleared only after the close, because the close notice reads preparedBuffers to know which
    // headers to unprepare.
    preparedBuffers = 0;
    writtenBuffers = 0;
    nextFillBufferNo = 0;
    AVIStreamRelease(audioStream);
    audioStream = nullptr;
    delete[] reinterpret_cast<BYTE*>(pWaveFormat);
    pWaveFormat = nullptr;
    audioInfo = {};
    audioSamples = 0;
    if (OwnsSound())
        pWhoIsPlayingSound = nullptr;
}

// Reads the sound at audioPos into the next ring buffer and queues it. 0 means that nothing was
// queued: no device, the end of the sound, or a failed read or write. StartSound and OnBufferDone
// call it with fillCs already held, so the lock must let the same thread enter twice.
int ZynAviPlayer::FillAudioBuffer()
{
    const CriticalSectionGuard guard(fillCs);
    if (!audioStream || !hWav)
        return 0;
    if (writtenBuffers >= preparedBuffers)
        return 1;
    const LONG start = AVIStreamStart(audioStream);
    const LONG remaining = start + audioSamples - audioPos;
    if (remaining <= 0)
        return 0;

    const LONG sampleSize = LONG(audioInfo.dwSampleSize);
    // Whole samples only: with 2-byte samples a buffer holds 16384 / 2 = 8192, so 20,000 samples
    // go out as 8192, 8192 and 3616 when each read is full.
    const LONG wanted = std::min(AudioBufferBytes / sampleSize, remaining);
    WAVEHDR& header = waveHeader[nextFillBufferNo];
    LONG bytes = 0;
    LONG samples = 0;
    const LONG read = AVIStreamRead(
        audioStream, audioPos, wanted, audioBuffer[nextFillBufferNo], AudioBufferBytes, &bytes, &samples);
    header.dwBufferLength = DWORD(bytes);

    int result = 0;
    if (read == AVIERR_OK && samples > 0 && waveOutWrite(hWav, &header, sizeof header) == MMSYSERR_NOERROR) {
        nextFillBufferNo = (nextFillBufferNo + 1) % preparedBuffers;
        ++writtenBuffers;
        result = 1;
    }
    audioPos += samples;
    if (audioPos >= start + audioSamples && (options & Loop))
        audioPos = start;
    return result;
}

void ZynAviPlayer::WaveOutNotice(HWAVEOUT device, UINT message, uintptr_t instance, uintptr_t, uintptr_t)
{
    auto* player = reinterpret_cast<ZynAviPlayer*>(instance);
    switch (message) {
    case WOM_DONE:
        player->OnBufferDone();
        break;
    case WOM_CLOSE:
        for (int i = 0; i < player->preparedBuffers; ++i)
            waveOutUnprepareHeader(device, &player->waveHeader[i], sizeof(WAVEHDR));
        break;
    default:
        break;
    }
}

void ZynAviPlayer::OnBufferDone()
{
    const CriticalSectionGuard guard(fillCs);
    // Counted whether or not the sound runs: a buffer returned by a reset after Stop is off
    // the device as much as a played one, and the ring must know it before the next Play.
    if (writtenBuffers > 0)
        --writtenBuffers;
    // Stop and Close clear the flag before they reset the device, so the buffers a reset returns
    // are counted but not refilled.
    if (bAudioIsPlaying && FillAudioBuffer() == 0)
        bAudioIsPlaying = FALSE;
}

// Queues up to two buffers, so that one plays while the other is refilled. The lock keeps the
// first buffer's notice waiting until the flag is set; otherwise that notice would not refill. A
// short clip may have nothing left for the second buffer, which is no failure. The restart is
// needed because the loop path pauses the device first.
void ZynAviPlayer::StartSound()
{
    const CriticalSectionGuard guard(fillCs);
    if (!FillAudioBuffer())
        return;
    bAudioIsPlaying = TRUE;
    FillAudioBuffer();
    waveOutRestart(hWav);
}

// Also runs at the start of each OpenFile, so it must cope with nothing being open. The timer goes
// first, while hWnd still names its window, and the file goes last, after the decompressor and
// streams that came from it.
void ZynAviPlayer::Close()
{
    KillPlayTimer();
    hDC.reset();
    if (aviFile) {
        AVIStreamGetFrameClose(getFrame);
        getFrame = nullptr;
        pCurrentFrame = nullptr;
        AVIStreamRelease(videoStream);
        videoStream = nullptr;
        {
            const CriticalSectionGuard guard(waveCs);
            if (OwnsSound()) {
                {
                    const CriticalSectionGuard fill(fillCs);
                    bAudioIsPlaying = FALSE;
                }
                ReleaseSound();
            }
        }
        AVIFileRelease(aviFile);
        aviFile = nullptr;
    }
    fileInfo = {};
    videoInfo = {};
    videoFrames = 0;
    hWnd = 0;
}

int ZynAviPlayer::IsOpened() const
{
    return aviFile ? 1 : 0;
}

// Starts from pos. Refuses speed 0, a non-finite speed, a frame that cannot be fetched and,
// without Loop, a start at the very end that the direction runs toward. On success the first frame
// is shown at once, without waiting for a tick.
int ZynAviPlayer::Play(float newSpeed)
{
    frameInterval = 0;
    if (!videoStream || newSpeed == 0 || !std::isfinite(newSpeed))
        return 0;
    FetchFrame(pos);
    if (!pCurrentFrame)
        return 0;

    direction = 1;
    const DWORD frameDuration = FrameMilliseconds();
    frameInterval = frameDuration;
    if (newSpeed != 1.0f) {
        direction = newSpeed < 0 ? -1 : 1;
        // The period only sets how often ticks come; playTime picks the frame. At 25 frames a
        // second and speed 4 the period is 40 / 4 = 10 ms, doubled to 20 and then 40, while
        // direction goes 1, 2, 4. Each tick then moves about four frames.
        const float period = float(frameDuration) / std::fabs(newSpeed);
        frameInterval = period >= float(kLongestPeriod) ? kLongestPeriod : DWORD(period);
        // Doubling 0 would keep the loop below from ever ending.
        if (frameInterval == 0)
            frameInterval = kShortestPeriod;
        while (frameInterval < kShortestPeriod) {
            frameInterval *= 2;
            direction *= 2;
        }
    }

    if (!(options & Loop)) {
        if ((direction < 0 && pos <= 0) || (direction > 0 && pos >= videoFrames - 1))
            return 0;
    }

    // Clip time and clock are set together, so time spent stopped is not counted as played.
    playTime = ClipTimeOf(pos);
    lastTick = now();
    speed = newSpeed;

    CWnd* window = CWnd::FromHandle(hWnd);
    timerEvent = window ? UINT(window->SetTimer(PlayTimerID(), frameInterval)) : 0;
    if (!timerEvent)
        return 0;

    if (newSpeed == 1.0f && OwnsSound() && hWav) {
        {
            const CriticalSectionGuard guard(fillCs);
            audioPos = AudioSampleAt(playTime);
        }
        if (!(options & Silent)) {
            waveOutReset(hWav);
            StartSound();
        }
    }

    ProceedCurrentFrame(1);
    return 1;
}

void ZynAviPlayer::Stop()
{
    KillPlayTimer();
    if (OwnsSound() && hWav) {
        {
            const CriticalSectionGuard guard(fillCs);
            bAudioIsPlaying = FALSE;
        }
        waveOutReset(hWav);
    }
}

int ZynAviPlayer::IsPlaying() const
{
    return timerEvent ? 1 : 0;
}

// A tick ignored here loses nothing: lastTick is unchanged, so the next accepted tick covers the
// whole span.
void ZynAviPlayer::OnTimerEvent(UINT id)
{
    if (kClipPlayer.onlyDefaultTimer && id != DefaultTimerID)
        return;
    if (aviFile)
        ProceedCurrentFrame(1);
}

void ZynAviPlayer::ProceedCurrentFrame(int advance)
{
    if (pCurrentFrame) {
        if (callback)
            callback(pCurrentFrame);
        DrawFrame();
    }
    if (!advance || !videoStream)
        return;

    const DWORD tick = now();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFFB to 5 gives 10
    // ms.
    const DWORD elapsed = tick - lastTick;
    // For example, playTime 120 at speed 2 after 40 ms gives 200.5, cut to 200, which is frame 5
    // at 25 frames a second.
    playTime = clampToLong(playTime + double(speed) * elapsed + 0.5);
    pos = AVIStreamTimeToSample(videoStream, playTime);
    lastTick = tick;

    // Backward play has passed the first frame. The position goes to the last frame with or
    // without Loop, so a later backward Play has the whole clip ahead of it.
    if (pos < 0) {
        pos = videoFrames - 1;
        playTime = ClipTimeOf(pos);
        if (options & Loop) {
            FetchFrame(pos);
            return;
        }
        // The timer is dropped before the null notice, so IsPlaying already answers 0 inside the
        // callback.
        KillPlayTimer();
        if (callback)
            callback(nullptr);
        return;
    }

    // Forward play has passed the last frame; the position returns to 0, so a later Play starts
    // over.
    if (pos >= videoFrames) {
        pos = 0;
        playTime = 0;
        if (options & Loop) {
            // The sound starts again only where Play started it: a silent clip stays silent.
            if (OwnsSound() && hWav && speed == 1.0f && !(options & Silent)) {
                {
                    const CriticalSectionGuard guard(fillCs);
                    audioPos = AudioSampleAt(ClipTimeOf(0));
                }
                waveOutPause(hWav);
                StartSound();
            }
            FetchFrame(0);
            return;
        }
        KillPlayTimer();
        if (OwnsSound() && hWav) {
            const CriticalSectionGuard guard(fillCs);
            bAudioIsPlaying = FALSE;
            waveOutReset(hWav);
            audioPos = AVIStreamStart(audioStream);
        }
        if (callback)
            callback(nullptr);
        return;
    }

    FetchFrame(pos);
}

void ZynAviPlayer::FetchFrame(LONG position)
{
    pCurrentFrame = getFrame ? static_cast<BYTE*>(AVIStreamGetFrame(getFrame, position)) : nullptr;
}

void ZynAviPlayer::DrawFrame()
{
    if (!(options & Draw))
        return;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(pCurrentFrame);
    // A packed 24-bit DIB has no colour table, so its pixels directly follow the header.
    BYTE* pixels = pCurrentFrame + sizeof(BITMAPINFOHEADER);
    if (DrawIntoPicture(*header, pixels))
        return;
    // The surface lies over the window's own painting, so no paint of the window covers the
    // frame and nothing needs validating.
    if (hDC)
        hDC->StretchDIBits(hDC->GetClientRect(), *header, pixels);
}

// The frame number wraps: 12 in a ten-frame clip means frame 2. Picture, clip time and sound
// position move together, so a following Play starts them from the same place.
BYTE* ZynAviPlayer::Seek(UINT frame)
{
    if (!videoStream)
        return nullptr;
    const ULONG frames = Frames();
    if (frames == 0)
        return nullptr;
    pos = LONG(frame % frames);
    playTime = ClipTimeOf(pos);
    FetchFrame(pos);
    if (!pCurrentFrame)
        return nullptr;
    ProceedCurrentFrame(0);
    if (OwnsSound() && audioStream) {
        const CriticalSectionGuard guard(fillCs);
        audioPos = AudioSampleAt(playTime);
    }
    return pCurrentFrame;
}

UINT ZynAviPlayer::GetPos() const
{
    return UINT(pos);
}

UINT ZynAviPlayer::GetElapsedTime() const
{
    return videoStream ? UINT(ClipTimeOf(pos)) : 0;
}

ULONG ZynAviPlayer::Width() const
{
    return fileInfo.dwWidth;
}

ULONG ZynAviPlayer::Height() const
{
    return fileInfo.dwHeight;
}

ULONG ZynAviPlayer::Frames() const
{
    return fileInfo.dwLength;
}

// Nothing open leaves a rate of 0: the clip measures then as nothing, not as a division by 0.
float ZynAviPlayer::FrameRate() const
{
    return fileInfo.dwScale ? float(fileInfo.dwRate) / float(fileInfo.dwScale) : 0.0f;
}

ULONG ZynAviPlayer::FrameMilliseconds() const
{
    // Whole milliseconds, cut down: a rate of 30000 over a scale of 1001 gives 33. Without a rate
    // it is 0.
    return fileInfo.dwRate ? fileInfo.dwScale * 1000 / fileInfo.dwRate : 0;
}

ULONG ZynAviPlayer::TimeLength() const
{
    // In whole seconds, unlike FrameMilliseconds: 260 frames at 25 a second give 10.
    return fileInfo.dwRate ? fileInfo.dwLength * fileInfo.dwScale / fileInfo.dwRate : 0;
}

int ZynAviPlayer::IsBackward() const
{
    return direction < 0 ? 1 : 0;
}

void ZynAviPlayer::SetVolume(int level)
{
    if (!hWav)
        return;
    if (kClipPlayer.volumeWhileSounding) {
        const CriticalSectionGuard guard(fillCs);
        if (!bAudioIsPlaying)
            return;
    }
    const DWORD value = DWORD(std::clamp(level, 0, 0xFFFF));
    // The low word is the left channel and the high word the right: 1234, or 0x04D2, is sent as
    // 0x04D204D2.
    waveOutSetVolume(hWav, value | (value << 16));
}

// Gives the louder channel's level, or 0 without a device. Where volume is tied to running sound,
// -1 tells that none runs.
int ZynAviPlayer::GetVolume()
{
    if (kClipPlayer.volumeWhileSounding) {
        const CriticalSectionGuard guard(fillCs);
        if (!bAudioIsPlaying)
            return -1;
    }
    DWORD volume = 0;
    if (!hWav || waveOutGetVolume(hWav, &volume) != MMSYSERR_NOERROR)
        return 0;
    return std::max(LOWORD(volume), HIWORD(volume));
}

LONG ZynAviPlayer::AudioSampleAt(LONG clipTime)
{
    const LONG sample = AVIStreamTimeToSample(audioStream, clipTime);
    // -1 is no usable read position, so reading begins at the stream's start instead.
    return sample == -1 ? AVIStreamStart(audioStream) : sample;
}

LONG ZynAviPlayer::ClipTimeOf(LONG frame) const
{
    return AVIStreamSampleToTime(videoStream, frame);
}

void ZynAviPlayer::KillPlayTimer()
{
    if (!timerEvent)
        return;
    if (CWnd* window = CWnd::FromHandle(hWnd))
        window->KillTimer(timerEvent);
    // Cleared even when the window is gone, because IsPlaying looks only at this value.
    timerEvent = 0;
}

CLIPPLAYER_END
