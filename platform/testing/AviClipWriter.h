#pragma once
// Small AVI clips for tests, written with libavformat: MJPEG or raw 24-bit video and optional
// 16-bit PCM sound, both with contents the tests can recognise again.
// Frame i is split in two: the top half in TopColour(i), the bottom half in BottomColour().
// Sound sample n of channel c holds SampleValue(n, c).

#include <cstdint>
#include <filesystem>

struct AviClipShape {
    int width = 32;
    int height = 16;
    int frames = 10;
    int rate = 25; // frames a second are rate / scale
    int scale = 1;
    bool video = true; // false: a clip of sound alone
    bool mjpeg = true; // else raw blue-green-red rows
    int audioRate = 0; // 0: no sound
    int channels = 1;
    int audioSamples = 0;
    int samplesPerChunk = 1000;
};

struct AviClipColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

AviClipColour TopColour(int frame);
AviClipColour BottomColour();
int16_t SampleValue(int64_t sample, int channel);

// Writes the clip; false when the encoder or the file failed.
bool WriteAviClip(const std::filesystem::path& path, const AviClipShape& shape);
