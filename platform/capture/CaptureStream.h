#pragma once
// The video stream of one capture device: the formats it offers, the one in force, and
// streaming that hands each sample to a handler on the stream's own thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace capture {

enum class PixelFormat { Other, Yvu9, Yuy2, Rgb555, Rgb565, Rgb24, I420, Wjpg, Mjpg, H264 };

struct StreamFormat {
    PixelFormat format = PixelFormat::Other;
    int width = 0;
    int height = 0;
    int64_t minInterval = 0; // frame interval, 100-nanosecond units
    int64_t maxInterval = 0;
    friend bool operator==(const StreamFormat&, const StreamFormat&) = default;
};

// One sample: the stream's buffer, valid only during the call.
using SampleHandler = std::function<void(const uint8_t* data, size_t length)>;

class CaptureStream {
public:
    static constexpr int kPictureValues = 5; // brightness, saturation, contrast, hue, sharpness

    virtual ~CaptureStream() = default;

    // Every format and size the device offers, each with its range of frame intervals.
    virtual std::vector<StreamFormat> Formats() = 0;
    virtual bool CurrentFormat(StreamFormat& out) = 0;
    // Asks for exactly this format and size at this interval; false (the previous format
    // still in force) when the device does not offer it. Only while stopped.
    virtual bool SetFormat(PixelFormat format, int width, int height, int64_t interval) = 0;

    virtual bool Start(SampleHandler handler) = 0;
    // Waits for the handler to return; never call it from the handler.
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    // True on the thread that runs the handler.
    virtual bool OnStreamThread() const = 0;

    // The camera's own picture values; false when it has none to tell.
    virtual bool ReadPictureValues(long (&values)[kPictureValues]) = 0;
};

} // namespace capture
