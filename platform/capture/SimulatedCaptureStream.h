#pragma once
// The stream of a simulated camera: generated YUY2 pictures, MJPEG pictures that carry no
// Huffman tables (as UVC cameras send them), and an H.264 stream of the YUY2 picture (made by
// libavcodec's encoder when the stream starts), at a set rate on a thread of the stream's
// own. Every YUY2 and MJPEG sample carries its sequence number (from 0) and the time it was
// due: the first twelve bytes of a YUY2 frame, a comment segment right after the start of an
// MJPEG frame. H.264 samples carry neither.

#include "platform/capture/CaptureStream.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace capture {

class SimulatedCaptureStream : public CaptureStream {
public:
    // YUY2 and MJPEG at the capture resolutions, and 1920 x 1080, 30 frames per second.
    static std::vector<StreamFormat> StandardFormats();

    // framesPerSecond 0 keeps to the interval of the format set; any other rate overrides it.
    explicit SimulatedCaptureStream(
        std::vector<StreamFormat> formats = StandardFormats(), double framesPerSecond = 0);
    ~SimulatedCaptureStream() override;

    std::vector<StreamFormat> Formats() override;
    bool CurrentFormat(StreamFormat& out) override;
    bool SetFormat(PixelFormat format, int width, int height, int64_t interval) override;
    bool Start(SampleHandler handler) override;
    void Stop() override;
    bool IsRunning() const override;
    bool OnStreamThread() const override;
    bool ReadPictureValues(long (&values)[kPictureValues]) override;

    // The picture every YUY2 frame shows (before its stamp) and the H.264 stream encodes.
    static std::vector<uint8_t> Yuy2Picture(int width, int height);
    // The sequence number a sample of this format carries; -1 when it carries none.
    static long SequenceOf(PixelFormat format, const uint8_t* data, size_t length);
    // When the sample was due, in nanoseconds of std::chrono::steady_clock; -1 when unknown.
    static int64_t DueTimeOf(PixelFormat format, const uint8_t* data, size_t length);
    // Samples handed out since the stream was made.
    long SamplesSent() const { return sent_; }

private:
    void PreparePicture();
    void Run();
    void Stamp(uint32_t sequence, int64_t due);

    std::vector<StreamFormat> formats_;
    double framesPerSecond_;
    StreamFormat current_;
    int64_t interval_ = 333333;
    std::vector<uint8_t> picture_;
    std::vector<std::vector<uint8_t>> h264Samples_;
    size_t sampleLength_ = 0;
    SampleHandler handler_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool running_ = false;
    std::atomic<long> sent_{0};
};

} // namespace capture
