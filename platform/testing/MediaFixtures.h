#pragma once
// Small media files made by FFmpeg's own encoders, so that no binary media lives in git.
// Video frame i is a flat grey of luma FrameLuma(i); audio is a constant tone level.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace media::fixtures {

struct ClipShape {
    bool video = true;
    bool audio = true;
    int width = 64;
    int height = 48;
    int framesPerSecond = 10;
    int frames = 10;
    int firstFrame = 0; // the first frame's number: it shows at firstFrame / framesPerSecond
    int sampleRate = 22050;
    int channels = 1;
    double audioSeconds = 1.0;
    std::string author; // empty: no author tag
    std::string title;
};

inline int FrameLuma(int frame)
{
    return 16 + (frame * 20) % 220;
}

// An ASF file with wmv2 video and wmav2 audio. False when the encoders are missing.
bool WriteAsf(const std::filesystem::path& path, const ClipShape& shape);
// A RIFF WAVE file of 16-bit PCM.
bool WriteWav(const std::filesystem::path& path, int sampleRate, int channels, double seconds);

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

} // namespace media::fixtures
