/*
 * Plays a camera stream from a thread that hands the handler one prepared sample per period.
 * SetFormat() chooses a format while the stream is stopped, Start() prepares the picture and
 * launches Run(), and Stop() ends and joins the thread. YUY2 and JPEG reuse one buffer whose stamp
 * is rewritten for each sample; H.264 cycles through samples encoded beforehand. mutex_ guards the
 * current format and the running flag, but handlers run with it released.
 */
#include "platform/capture/SimulatedCaptureStream.h"

#include "platform/base/ByteOrder.h"
#include "platform/capture/H264Pictures.h"
#include "platform/capture/MjpegPicture.h"

#include <algorithm>
#include <chrono>

namespace capture {

namespace {

// In units of 100 ns: 10,000,000 / 30 = 333333.
constexpr int64_t kThirtyPerSecond = 333333;
constexpr size_t kCommentAt = 2; // the comment segment follows the start-of-image marker
constexpr size_t kStampSize = 12; // sequence (32-bit), due time (64-bit), low bytes first
constexpr size_t kCommentSize = 4 + kStampSize; // FF FE, length, the stamp
constexpr size_t kSequenceAt = kCommentAt + 4;
// An H.264 stream loops over this many pictures, a key picture every ten.
constexpr int kH264Loop = 30;
constexpr int kH264KeyInterval = 10;

bool isJpeg(PixelFormat format)
{
    return format == PixelFormat::Mjpg || format == PixelFormat::Wjpg;
}

} // namespace

std::vector<StreamFormat> SimulatedCaptureStream::StandardFormats()
{
    static const int sizes[][2] = {{320, 240}, {352, 288}, {512, 384}, {640, 480}, {800, 600}, {1024, 768},
        {1280, 960}, {1600, 1200}, {1280, 720}, {1920, 1080}};
    std::vector<StreamFormat> formats;
    for (PixelFormat format : {PixelFormat::Yuy2, PixelFormat::Mjpg}) {
        for (const auto& size : sizes)
            formats.push_back({format, size[0], size[1], kThirtyPerSecond, kThirtyPerSecond * 6});
    }
    return formats;
}

SimulatedCaptureStream::SimulatedCaptureStream(std::vector<StreamFormat> formats, double framesPerSecond)
    : formats_(std::move(formats))
    , framesPerSecond_(framesPerSecond)
{
    if (!formats_.empty()) {
        current_ = formats_.front();
        interval_ = current_.minInterval;
    }
}

SimulatedCaptureStream::~SimulatedCaptureStream()
{
    Stop();
}

std::vector<StreamFormat> SimulatedCaptureStream::Formats()
{
    return formats_;
}

bool SimulatedCaptureStream::CurrentFormat(StreamFormat& out)
{
    std::lock_guard lock(mutex_);
    if (formats_.empty())
        return false;
    out = current_;
    out.minInterval = out.maxInterval = interval_;
    return true;
}

bool SimulatedCaptureStream::SetFormat(PixelFormat format, int width, int height, int64_t interval)
{
    std::lock_guard lock(mutex_);
    if (running_)
        return false;
    for (const StreamFormat& offered : formats_) {
        if (offered.format != format || offered.width != width || offered.height != height)
            continue;
        if (interval < offered.minInterval || interval > offered.maxInterval)
            continue;
        current_ = offered;
        interval_ = interval;
        // Both have to go, because PreparePicture() does nothing while picture_ is filled and
        // Run() takes H.264 samples whenever any are left, whatever the current format.
        picture_.clear();
        h264Samples_.clear();
        return true;
    }
    return false;
}

std::vector<uint8_t> SimulatedCaptureStream::Yuy2Picture(int width, int height)
{
    std::vector<uint8_t> picture(size_t(width) * size_t(height) * 2);
    // Even bytes are luma from 16 to 235, odd bytes neutral chroma, so the picture is grey. The
    // ramp ignores row ends: at width 320 the second row starts at 16 + 320 % 220 = 116.
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = (i % 2 == 0) ? uint8_t(16 + (i / 2) % 220) : 128;
    return picture;
}

// A filled picture_ means ready, so a restart in the same format reuses it, and one still empty
// afterwards makes Start() fail. For H.264 it serves only as that sign; the samples sent come from
// h264Samples_.
void SimulatedCaptureStream::PreparePicture()
{
    if (!picture_.empty())
        return;
    if (current_.format == PixelFormat::H264) {
        h264Samples_ = encodeH264Pictures(Yuy2Picture(current_.width, current_.height), current_.width,
            current_.height, kH264Loop, kH264KeyInterval);
        if (!h264Samples_.empty())
            picture_ = h264Samples_.front();
        return;
    }
    if (!isJpeg(current_.format)) {
        picture_ = Yuy2Picture(current_.width, current_.height);
        sampleLength_ = picture_.size();
        return;
    }
    const std::vector<uint8_t> jpeg = encodeMjpegPicture(current_.width, current_.height);
    if (jpeg.size() < kCommentAt)
        return;
    picture_.assign(jpeg.begin(), jpeg.begin() + kCommentAt);
    // The length is 14: its own two bytes plus the 12 of the stamp, which stays zero until Stamp()
    // fills it. The segment makes the JPEG 16 bytes longer, and decoders skip comments.
    const uint8_t comment[kCommentSize] = {0xFF, 0xFE, 0x00, uint8_t(2 + kStampSize)};
    picture_.insert(picture_.end(), comment, comment + kCommentSize);
    picture_.insert(picture_.end(), jpeg.begin() + kCommentAt, jpeg.end());
    sampleLength_ = picture_.size();
}

void SimulatedCaptureStream::Stamp(uint32_t sequence, int64_t due)
{
    uint8_t* at = picture_.data() + (isJpeg(current_.format) ? kSequenceAt : 0);
    writeLE32(at, sequence);
    writeLE64(at + 4, uint64_t(due));
}

// The due time follows the four-byte sequence number: offset 4 in YUY2, 10 in JPEG. The length
// check asks for 18 bytes in either case.
int64_t SimulatedCaptureStream::DueTimeOf(PixelFormat format, const uint8_t* data, size_t length)
{
    if (SequenceOf(format, data, length) < 0 || length < kSequenceAt + kStampSize)
        return -1;
    return int64_t(readLE64(data + (isJpeg(format) ? kSequenceAt : 0) + 4));
}

long SimulatedCaptureStream::SequenceOf(PixelFormat format, const uint8_t* data, size_t length)
{
    if (format == PixelFormat::H264)
        return -1;
    if (!isJpeg(format))
        return length >= kStampSize ? long(readLE32(data)) : -1;
    if (length < kCommentAt + kCommentSize || data[kCommentAt] != 0xFF || data[kCommentAt + 1] != 0xFE)
        return -1;
    return long(readLE32(data + kSequenceAt));
}

bool SimulatedCaptureStream::Start(SampleHandler handler)
{
    std::lock_guard lock(mutex_);
    if (running_ || formats_.empty() || !handler)
        return false;
    PreparePicture();
    if (picture_.empty())
        return false;
    handler_ = std::move(handler);
    running_ = true;
    thread_ = std::thread(&SimulatedCaptureStream::Run, this);
    return true;
}

void SimulatedCaptureStream::Run()
{
    using Clock = std::chrono::steady_clock;
    // An interval of 333333 becomes 33,333,300 ns; a set rate of 50 gives 20 ms whatever the
    // interval.
    const auto period = framesPerSecond_ > 0
        ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond_))
        : std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(interval_ * 100));
    auto next = Clock::now();
    uint32_t sequence = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        // Advances from the previous due time, not from the present, so delays don't add up; after
        // a slow handler the late samples follow at once until the schedule is caught up.
        next += period;
        if (wake_.wait_until(lock, next, [this] { return !running_; }))
            break;
        const int64_t due
            = std::chrono::duration_cast<std::chrono::nanoseconds>(next.time_since_epoch()).count();
        const std::vector<uint8_t>* h264 = nullptr;
        if (h264Samples_.empty())
            Stamp(sequence, due);
        else
            h264 = &h264Samples_[sequence % h264Samples_.size()];
        ++sequence;
        // Released so that the handler may call methods that lock mutex_. SetFormat() refuses
        // while running_ is set, so it can't clear the sample in the handler's hands.
        lock.unlock();
        if (h264)
            handler_(h264->data(), h264->size());
        else
            handler_(picture_.data(), sampleLength_);
        ++sent_;
        lock.lock();
    }
}

void SimulatedCaptureStream::Stop()
{
    // A thread can't join itself, so a call from within the handler does nothing and the stream
    // runs on.
    if (OnStreamThread())
        return;
    {
        std::lock_guard lock(mutex_);
        running_ = false;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    // Cleared only after the join, since Run() calls it without the lock.
    handler_ = nullptr;
}

bool SimulatedCaptureStream::IsRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

bool SimulatedCaptureStream::OnStreamThread() const
{
    // With no thread started, thread_ has the empty id, which equals no running thread's.
    return thread_.get_id() == std::this_thread::get_id();
}

bool SimulatedCaptureStream::ReadPictureValues(long (&values)[kPictureValues])
{
    // What the simulated camera's picture controls stand at: the middle of their ranges.
    const long middle[kPictureValues] = {128, 64, 32, 0, 3};
    std::copy(std::begin(middle), std::end(middle), values);
    return true;
}

} // namespace capture
