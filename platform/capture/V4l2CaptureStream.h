#pragma once
// The stream of a V4L2 capture node: formats from the format, frame-size and frame-interval
// enumerations, and memory-mapped streaming with at most three buffers, since every queued
// buffer adds a frame of delay.

#include "platform/base/UniqueFd.h"
#include "platform/capture/CaptureStream.h"

#include <atomic>
#include <string>
#include <thread>

namespace capture {

class V4l2CaptureStream : public CaptureStream {
public:
    static constexpr unsigned kMaxBuffers = 3;

    // Opens the node; a stream whose node did not open offers nothing and never starts.
    explicit V4l2CaptureStream(const std::string& node);
    ~V4l2CaptureStream() override;
    V4l2CaptureStream(const V4l2CaptureStream&) = delete;
    V4l2CaptureStream& operator=(const V4l2CaptureStream&) = delete;

    bool IsOpen() const { return fd_.valid(); }

    std::vector<StreamFormat> Formats() override;
    bool CurrentFormat(StreamFormat& out) override;
    bool SetFormat(PixelFormat format, int width, int height, int64_t interval) override;
    bool Start(SampleHandler handler) override;
    void Stop() override;
    bool IsRunning() const override;
    bool OnStreamThread() const override;
    bool ReadPictureValues(long (&values)[kPictureValues]) override;

private:
    struct Buffer {
        void* start = nullptr;
        size_t length = 0;
    };

    bool MapBuffers();
    void UnmapBuffers();
    void Run();
    void AddSizes(uint32_t pixelFormat, PixelFormat format, std::vector<StreamFormat>& out) const;
    void AddIntervals(uint32_t pixelFormat, StreamFormat& format) const;

    UniqueFd fd_;
    UniqueFd wakeFd_;
    Buffer buffers_[kMaxBuffers];
    unsigned bufferCount_ = 0;
    SampleHandler handler_;
    std::thread thread_;
    std::atomic<bool> running_{false};
};

} // namespace capture
