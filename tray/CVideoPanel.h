#pragma once
// The tray launcher's screen recorder. The 10 ms pacing tick grabs the screen into the
// recording picture whenever a frame is due and hands it over; each frame is written as a key
// frame at its time position ((now - start) / interval), so late ticks and pauses leave gaps
// in the index instead of shifting later frames. The file is AVI: MPEG-4 part 2 tagged "XVID"
// with a key frame every 10, or uncompressed ("DIB ") without that encoder, and 8 kHz stereo
// sound from wave-in. A closed file goes through the RIFF repair.
//
// Locks: a frame write holds the process's recorder lock and the recorder's own lock, in that
// order; sound is appended under the recorder's own lock; StopRecording takes both in that
// order, so closing the file never overlaps an append.

#include "platform/audio/WaveIn.h"
#include "platform/base/CriticalSection.h"
#include "platform/media/MediaWriter.h"
#include "whiteboard/camera/recordcore/PanelRecorder.h"

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ZynFrameBuffer;

namespace tray {

// One recording's file: its streams as they come into being, the last frame index written
// and the sound's sample position. A failed write sets the error flag, which refuses every
// later write.
struct AviWriter {
    std::filesystem::path path;
    std::optional<WAVEFORMATEX> audio; // the 18-byte format, none without sound
    DWORD periodMs = 0;
    media::MediaWriter file;
    bool videoStream = false; // "vids" made (the file is open from then on)
    bool compressed = false; // the MPEG-4 stream, else uncompressed
    LONG lastFrame = -1;
    int64_t audioSamples = 0;
    bool error = false;
};

// Nothing when the file cannot be created.
std::unique_ptr<AviWriter> AviWriterCreate(
    const std::filesystem::path& path, DWORD periodMs, const std::optional<WAVEFORMATEX>& audio);
// Finishes the file with the frame period as the video stream's scale (its rate 1000).
void AviWriterClose(AviWriter& writer);
// 0 or an AVIERR_ code.
LONG AviWriterAddAudio(AviWriter* writer, const uint8_t* bytes, size_t length);

// Nearest-neighbour scaling of 24-bit rows: destination row y takes source row
// MulDiv(y, sourceHeight, destinationHeight), columns step by sourceWidth / destinationWidth in
// 16.16 fixed point; destination rows are packed (3 x destinationWidth bytes).
void ScaleFrameNearest(int sourceWidth, int destinationWidth, int destinationHeight, const uint8_t* bits,
    int sourceHeight, int sourceStride, uint8_t* out);

class CVideoPanel : public PanelRecorder {
public:
    static constexpr DWORD kAudioBufferBytes = 4096;
    static constexpr int kSilenceBlocks = 2;
    static constexpr DWORD kSilenceBlockBytes = 1024;
    static constexpr uint64_t kMinFreeBytes = 10485760;
    static constexpr size_t kConversionBytes = 1024 * 768 * 3;

    struct Links {
        // The process's recorder lock, taken before the recorder's own.
        CriticalSection& recorderLock;
        // The frame source: 24-bit bottom-up.
        ZynFrameBuffer& picture;
        // The tick count in milliseconds.
        std::function<DWORD()> now;
        // Runs on the UI thread after a frame write found less than 10 MB free: the panel's
        // stop and hand-over, then the message.
        std::function<void()> lowDisk;
        // The save dialog of a start without a path; nothing when cancelled.
        std::function<std::optional<std::filesystem::path>()> askPath;
    };

    explicit CVideoPanel(Links links);
    ~CVideoPanel() override;
    CVideoPanel(const CVideoPanel&) = delete;
    CVideoPanel& operator=(const CVideoPanel&) = delete;

    // Without a path the save dialog asks; true when the file is open and recording.
    bool StartRecordingAt(const std::optional<std::filesystem::path>& path);
    // Closes the file and repairs it.
    void StopRecording() override;
    // 0 or an AVIERR_ code.
    LONG CreateVideoStream();
    LONG WriteFrame();
    // A due frame of the pacing tick, under the recorder lock.
    virtual void RecordFrame();

    // What the recording panel asks.
    bool StartRecording(const std::filesystem::path& file) override { return StartRecordingAt(file); }
    bool IsRecording() const override { return m_bRecording != 0; }
    bool IsPaused() const override { return m_bPause != 0; }
    void SetPaused(bool paused) override;
    void SetSound(bool on) override { m_bSound = on ? 1 : 0; }
    void SetOutputSize(Size size) override;
    DWORD RecordedMs() const override;

    bool FileOpen() const;
    // Sample frames of sound written so far.
    int64_t AudioSamples();
    // The size frames are written at.
    int OutputWidth() const;
    int OutputHeight() const;

    int m_bXga = 0, m_bSvga = 1, m_bVga = 0, m_b320 = 0;
    std::atomic<int> m_bPause{0};
    int m_bSound = 1;
    std::atomic<int> m_bRecording{0};
    int m_nTimeLimit = 0; // seconds, 0: none
    std::atomic<bool> m_bPacing{false};
    int m_bOpenFailed = 0;
    std::filesystem::path m_strPath;
    std::filesystem::path m_strTitle;
    DWORD m_dwStartTick = 0;
    DWORD m_dwPausedMs = 0;
    DWORD m_dwFrameInterval = 33;
    DWORD m_nDueFrames = 0;
    DWORD m_nFrameWrites = 0;
    int m_nElapsed = 0;

private:
    bool OpenWaveIn();
    void CloseWaveIn();
    static void CALLBACK_WaveInProc(
        HWAVEIN device, UINT message, uintptr_t instance, uintptr_t param1, uintptr_t);
    void WaveInProc(WAVEHDR* header);
    LONG OpenVideo(bool compressed);
    bool LowOnDisk() const;

    Links m_links;
    CriticalSection m_cs; // the recorder's own lock
    std::unique_ptr<AviWriter> m_pWriter;
    std::vector<uint8_t> m_conversion;
    int m_nFirstWidth = 0;
    DWORD m_dwPauseTick = 0;
    HWAVEIN m_hWaveIn = nullptr;
    WAVEFORMATEX m_waveFormat{};
    std::atomic<bool> m_bWaveClosing{false};
    std::array<std::vector<char>, 2> m_waveData;
    std::array<WAVEHDR, 2> m_waveHeaders{};
};

} // namespace tray
