#pragma once
// What FFmpeg's own demuxers read back from a media file: the streams, their codecs, the
// packets each holds and the decodable frames, so tests check written files as a player sees
// them.

#include <filesystem>
#include <string>
#include <vector>

namespace media::fixtures {

struct ProbedStream {
    std::string type; // "video", "audio"
    std::string codec; // FFmpeg's codec name
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
    double timeBase = 0; // seconds a time stamp unit stands for
    int packets = 0; // non-empty packets
    int decodedFrames = 0; // video frames that decode
    double seconds = 0; // from the first packet's start to the last one's end
};

struct ProbedFile {
    bool opened = false;
    std::string format;
    double duration = 0; // the container's own, seconds; 0 when it gives none
    std::vector<ProbedStream> streams;

    const ProbedStream* Find(const std::string& type) const;
};

ProbedFile ProbeMedia(const std::filesystem::path& path);

} // namespace media::fixtures
