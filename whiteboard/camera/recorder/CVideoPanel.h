#pragma once
// The recorder: a camera recording (source kind 0, frames from the camera's frame path paced
// into 33 ms slots by a frame pump) or a screen recording (source kind 1, frames handed over by
// the screen-recording thread) written to AVI with PCM sound or to WMV, scaled to the output
// size the panels choose. Sound comes from wave-in.
//
// A recording that cannot start says why and returns false; one that stops by itself (a full
// disk, a failed write, a changed frame size) keeps what was recorded as a playable file and
// says what happened (LastError, and the alert of RecorderShared).
//
// Locks: frame writing runs under the camera lock and the recorder's own lock, in that order;
// sound is written under the recorder's own lock; stopping takes both.

#include "platform/audio/WaveIn.h"
#include "platform/base/CriticalSection.h"
#include "whiteboard/camera/recorder/CWmvWriter.h"

#include <QString>
#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

struct RecorderShared;
class ZynFrameBuffer;
namespace media {
class MediaWriter;
}

class CVideoPanel {
public:
    enum { CameraSource = 0, ScreenSource = 1 };
    static constexpr unsigned kFrameSizeChangedMessage = 9035;
    static constexpr int kSlotMs = 33;
    // How far ahead of the recording's clock a camera frame may be written (in slots).
    static constexpr int kEarlySlots = 2;
    static constexpr int kAudioBuffers = 6;
    static constexpr DWORD kAudioBufferBytes = 16384;
    static constexpr uint64_t kMinFreeBytes = 10485760;
    static constexpr const char* kPumpThreadName = "recorder pump";

    CVideoPanel(RecorderShared& shared, int sourceKind);
    virtual ~CVideoPanel();
    CVideoPanel(const CVideoPanel&) = delete;
    CVideoPanel& operator=(const CVideoPanel&) = delete;

    // Without a file the save dialog asks for one; false when it was cancelled. avi false: WMV.
    bool StartRecording(const std::optional<std::filesystem::path>& file, bool avi);
    void StopRecording();
    bool IsRecording() const;
    virtual void OnFrameReady();
    // Pausing drops frames and sound; paused spans are left out of the recording's time.
    void SetPaused(bool paused);
    bool OpenAudioInput();

    // The recorded time in milliseconds, paused spans left out.
    DWORD RecordedMs() const;
    QString LastError() const;
    int OutputWidth() const { return m_nOutWidth; }
    int OutputHeight() const { return m_nOutHeight; }

    // Output size flags, tested in this order; none: 1024 x 768.
    int m_b800x600 = 0;
    int m_b640x480 = 0;
    int m_b320x240 = 0;
    int m_bAudio = 0;
    std::atomic<int> m_bPaused{0};
    std::atomic<int> m_bRecording{0};
    int m_bFailed = 0;
    int m_nFrameInterval = kSlotMs;
    std::atomic<int> m_nNextSlot{0};
    int m_nFirstWidth = 0;
    std::atomic<int> m_nElapsedSeconds{0};
    std::filesystem::path m_strPath;
    QString m_strTitle;
    std::atomic<DWORD> m_dwStartTick{0};
    CWmvWriter m_wmv;

private:
    static void CALLBACK_WaveInProc(
        HWAVEIN device, UINT message, uintptr_t instance, uintptr_t param1, uintptr_t);
    void WaveInProc(UINT message, WAVEHDR* header);
    void RecordingThread();
    bool WriteFrame();
    enum class Taken { Frame, Nothing, OtherSize };
    Taken TakeSourceFrame();
    void StopAfter(const QString& what);
    void CloseAudioInput();
    void ChooseOutputSize();
    // The recording clock's slot at a tick of the camera's frame path.
    int SlotAt(DWORD tick) const;
    ZynFrameBuffer& Source();
    std::atomic<int>& SourceNewFrame();

    RecorderShared& m_shared;
    const int m_nSourceKind;
    CriticalSection m_cs; // the recorder's own lock
    std::unique_ptr<media::MediaWriter> m_pAvi;
    int64_t m_nAviFrame = 0; // the next frame index
    DWORD m_dwFrameTick = 0; // when the camera frame in hand arrived
    int64_t m_nAviAudioSample = 0;
    int m_nOutWidth = 1024;
    int m_nOutHeight = 768;
    std::vector<uint8_t> m_outBuffer;
    std::thread m_pump;
    DWORD m_dwPausedMs = 0;
    DWORD m_dwPauseTick = 0;
    QString m_strLastError;

    HWAVEIN m_hWaveIn = nullptr;
    WAVEFORMATEX m_waveFormat{};
    std::atomic<int> m_bAudioClosing{0};
    std::array<std::vector<char>, kAudioBuffers> m_audioData;
    std::array<WAVEHDR, kAudioBuffers> m_audioHeaders{};
};

// Scalers of 24-bit bottom-up pictures into packed output rows.
void ScaleNearest(
    const uint8_t* source, int width, int height, int stride, uint8_t* out, int outWidth, int outHeight);
void StretchHalftone(
    const uint8_t* source, int width, int height, int stride, uint8_t* out, int outWidth, int outHeight);
