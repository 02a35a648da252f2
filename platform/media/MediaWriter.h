#pragma once
// Writing recordings: 24-bit bottom-up frames and 16-bit PCM sound into an AVI file (MPEG-4
// part 2 or MJPEG video, PCM sound) or an ASF file (WMV2 video, WMA2 sound), over FFmpeg.
//
// Frames carry their own time stamp in units of the writer's frame interval; a time stamp
// beyond the next one leaves a gap (AVI shows the previous frame there). Sound is given as
// whole sample blocks with the sample position it starts at.
//
// A recording never ends unplayable: when the disk fills or any write fails, the writer stops
// taking data, and Close cuts the file back to the last whole piece written and mends the
// container's sizes, so what was recorded up to then can be played. Error() says what happened.
//
// One writer is used by one thread at a time; the caller serialises.

#include "platform/audio/WaveOut.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace media {

enum class Container { Avi, Asf };

enum class VideoCodec {
    Mpeg4, // "XVID" four-character code in AVI
    Mjpeg,
    Wmv2,
    // Uncompressed 24-bit frames, handler "DIB " in AVI: what is written when no MPEG-4
    // encoder can be had.
    Raw,
};

struct WriterFormat {
    Container container = Container::Avi;
    VideoCodec video = VideoCodec::Mpeg4;
    int width = 640;
    int height = 480;
    // Milliseconds a frame time stamp stands for.
    int frameIntervalMs = 33;
    int keyFrameInterval = 10;
    // No sound stream without it; PCM, 16 bits.
    std::optional<WAVEFORMATEX> audio;
};

class MediaWriter {
public:
    MediaWriter();
    ~MediaWriter();
    MediaWriter(const MediaWriter&) = delete;
    MediaWriter& operator=(const MediaWriter&) = delete;

    // Creates the file and writes its header; false (with Error()) when the codecs or the
    // file cannot be had, leaving no file behind.
    bool Open(const std::filesystem::path& path, const WriterFormat& format);
    bool IsOpen() const;

    // A frame of the writer's size: rows bottom-up, blue-green-red, stride bytes apart.
    // False once the writer failed.
    bool WriteVideo(const uint8_t* bits, int stride, int64_t timeStamp);
    // Whole blocks of 16-bit PCM starting at sample position `sample` (a frame of all
    // channels counts one). A position behind what was written goes straight after it.
    bool WriteAudio(const uint8_t* bytes, size_t length, int64_t sample);

    // Finishes the file. frameIntervalMs, when given, replaces the AVI video stream's frame
    // interval in the header (its rate is 1000). True when the file is complete; after a
    // failure the file holds what was written before it, and the result is false.
    bool Close(std::optional<uint32_t> frameIntervalMs = std::nullopt);

    bool Failed() const;
    // What went wrong, in English for the log; empty while nothing did.
    std::string Error() const;
    int64_t FramesWritten() const;

    // Whether this FFmpeg has the encoder.
    static bool HasEncoder(VideoCodec codec);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace media
