#pragma once
// The decoder of one output of a media file: packets of its stream in, samples in the output's
// own format out (media/MediaFile.h says which).

#include "platform/media/MediaFile.h"

#include <deque>
#include <memory>

struct AVStream;
struct AVPacket;

namespace media {

class OutputDecoder {
public:
    virtual ~OutputDecoder() = default;

    // Null for a stream that is neither audio nor video, out of bounds, or without a decoder.
    // fileStart is the file's first time in 100-ns units; sample times count from it.
    static std::unique_ptr<OutputDecoder> Create(
        AVStream* stream, DWORD output, int videoBitCount, int64_t fileStart);

    const MediaOutput& Output() const { return output_; }

    // Decodes a packet (null: the stream has ended, give what is left) and appends the samples.
    virtual void Decode(const AVPacket* packet, std::deque<MediaSample>& samples) = 0;
    // Forgets everything fed so far, after a seek.
    virtual void Flush() = 0;

protected:
    MediaOutput output_;
};

} // namespace media
