#pragma once
// The recorder's Windows Media writer: one ASF file of WMV2 video and WMA2 sound, frames
// stamped by the time since the first one, sound by the count of 0.512 s blocks. Video comes
// from the recorder's frame writing and sound from the capture thread, so every call takes
// the writer's own lock.

#include "platform/audio/WaveOut.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace media {
class MediaWriter;
}

class CWmvWriter {
public:
    CWmvWriter();
    ~CWmvWriter();

    // Uses m_strPath, m_nWidth, m_nHeight and, with sound, its format.
    bool Open(std::optional<WAVEFORMATEX> sound);
    bool IsOpen() const;
    // frame: bottom-up 24-bit rows, packed. 0 or a failure code.
    int WriteVideo(int width, int height, const unsigned char* frame);
    int WriteAudio(int length, const unsigned char* bytes);
    // False when the file could not be finished whole.
    bool Close();
    std::string Error() const;

    std::filesystem::path m_strPath;
    int m_nWidth = 800;
    int m_nHeight = 600;

private:
    mutable std::mutex m_cs;
    std::unique_ptr<media::MediaWriter> m_writer;
    std::optional<WAVEFORMATEX> m_sound;
    int m_nFrames = 0;
    unsigned m_dwFirstVideoTick = 0;
    int m_nAudioBlocks = 0;
};
