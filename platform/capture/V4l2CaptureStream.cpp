/*
 * Captures frames from one V4L2 node through memory-mapped buffers and hands them to a handler on
 * a thread of its own. A format is chosen while the stream is stopped; Start maps and queues the
 * buffers, switches streaming on and launches Run, which takes each filled buffer, passes it on
 * and queues it again. Stop wakes that thread through an eventfd, joins it, and only then switches
 * streaming off and unmaps. Both threads share running_: Stop clears it to end the loop, and Run
 * clears it on leaving.
 */
#include "platform/capture/V4l2CaptureStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace capture {

namespace {

constexpr int64_t kUnitsPerSecond = 10000000; // 100-nanosecond units
// Sizes and intervals a driver lists for one format; a stepwise range counts its two ends.
constexpr unsigned kMaxEnumerated = 256;

struct FormatCode {
    uint32_t v4l2;
    PixelFormat format;
};

// V4L2's plain JPEG stands where the older cameras' own JPEG subtype stood.
constexpr FormatCode kFormatCodes[] = {
    {V4L2_PIX_FMT_YVU410, PixelFormat::Yvu9},
    {V4L2_PIX_FMT_YUYV, PixelFormat::Yuy2},
    {V4L2_PIX_FMT_RGB555, PixelFormat::Rgb555},
    {V4L2_PIX_FMT_RGB565, PixelFormat::Rgb565},
    {V4L2_PIX_FMT_BGR24, PixelFormat::Rgb24},
    {V4L2_PIX_FMT_YUV420, PixelFormat::I420},
    {V4L2_PIX_FMT_JPEG, PixelFormat::Wjpg},
    {V4L2_PIX_FMT_MJPEG, PixelFormat::Mjpg},
    {V4L2_PIX_FMT_H264, PixelFormat::H264},
};

PixelFormat formatOf(uint32_t code)
{
    for (const FormatCode& f : kFormatCodes) {
        if (f.v4l2 == code)
            return f.format;
    }
    // Formats still lists such a format, but codeOf has no code for Other, so SetFormat refuses
    // it.
    return PixelFormat::Other;
}

uint32_t codeOf(PixelFormat format)
{
    for (const FormatCode& f : kFormatCodes) {
        if (f.format == format)
            return f.v4l2;
    }
    return 0;
}

// Tries again after a signal; the listing loops would otherwise take EINTR for the end of the
// list.
int xioctl(int fd, unsigned long request, void* arg)
{
    int result;
    do
        result = ::ioctl(fd, request, arg);
    while (result < 0 && errno == EINTR);
    return result;
}

// An interval of 1/30 second gives 10000000 / 30 = 333333 units; a zero denominator gives 0. The
// numerator is widened first, as 1000 * 10000000 already exceeds 32 bits.
int64_t unitsOf(const v4l2_fract& f)
{
    return f.denominator ? int64_t(f.numerator) * kUnitsPerSecond / f.denominator : 0;
}

} // namespace

// Both descriptors are non-blocking: Run needs a dequeue, and Start a read of the eventfd, to
// return at once when there is nothing to take.
V4l2CaptureStream::V4l2CaptureStream(const std::string& node)
    : fd_(::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC))
    , wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

V4l2CaptureStream::~V4l2CaptureStream()
{
    Stop();
}

void V4l2CaptureStream::AddIntervals(uint32_t pixelFormat, StreamFormat& format) const
{
    v4l2_frmivalenum e{};
    e.pixel_format = pixelFormat;
    e.width = uint32_t(format.width);
    e.height = uint32_t(format.height);
    for (e.index = 0; e.index < kMaxEnumerated && xioctl(fd_.get(), VIDIOC_ENUM_FRAMEINTERVALS, &e) == 0;
         ++e.index) {
        int64_t low = 0;
        int64_t high = 0;
        if (e.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            low = high = unitsOf(e.discrete);
        } else {
            low = unitsOf(e.stepwise.min);
            high = unitsOf(e.stepwise.max);
        }
        // A minimum of 0 stands for none yet. Intervals of 1/30 and 1/15 second end as 333333 and
        // 666666.
        format.minInterval = format.minInterval ? std::min(format.minInterval, low) : low;
        format.maxInterval = std::max(format.maxInterval, high);
        if (e.type != V4L2_FRMIVAL_TYPE_DISCRETE)
            break;
    }
}

void V4l2CaptureStream::AddSizes(
    uint32_t pixelFormat, PixelFormat format, std::vector<StreamFormat>& out) const
{
    v4l2_frmsizeenum e{};
    e.pixel_format = pixelFormat;
    for (e.index = 0; e.index < kMaxEnumerated && xioctl(fd_.get(), VIDIOC_ENUM_FRAMESIZES, &e) == 0;
         ++e.index) {
        if (e.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            StreamFormat f{format, int(e.discrete.width), int(e.discrete.height)};
            AddIntervals(pixelFormat, f);
            out.push_back(f);
            continue;
        }
        for (const auto& [w, h] : {std::pair{e.stepwise.max_width, e.stepwise.max_height},
                 std::pair{e.stepwise.min_width, e.stepwise.min_height}}) {
            StreamFormat f{format, int(w), int(h)};
            AddIntervals(pixelFormat, f);
            out.push_back(f);
        }
        // The driver describes a whole range in one entry, so there is no further index to ask
        // for.
        break;
    }
}

std::vector<StreamFormat> V4l2CaptureStream::Formats()
{
    std::vector<StreamFormat> formats;
    if (!fd_)
        return formats;
    v4l2_fmtdesc d{};
    d.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (d.index = 0; d.index < kMaxEnumerated && xioctl(fd_.get(), VIDIOC_ENUM_FMT, &d) == 0; ++d.index)
        AddSizes(d.pixelformat, formatOf(d.pixelformat), formats);
    return formats;
}

bool V4l2CaptureStream::CurrentFormat(StreamFormat& out)
{
    v4l2_format f{};
    f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (!fd_ || xioctl(fd_.get(), VIDIOC_G_FMT, &f) < 0)
        return false;
    out = {formatOf(f.fmt.pix.pixelformat), int(f.fmt.pix.width), int(f.fmt.pix.height)};
    v4l2_streamparm p{};
    p.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // A driver that does not report a frame rate still leaves a valid format, just without
    // intervals.
    if (xioctl(fd_.get(), VIDIOC_G_PARM, &p) == 0)
        out.minInterval = out.maxInterval = unitsOf(p.parm.capture.timeperframe);
    return true;
}

bool V4l2CaptureStream::SetFormat(PixelFormat format, int width, int height, int64_t interval)
{
    const uint32_t code = codeOf(format);
    if (!fd_ || running_ || !code || width <= 0 || height <= 0)
        return false;
    // VIDIOC_TRY_FMT changes nothing on the device, so a refused size leaves the current format in
    // place.
    v4l2_format f{};
    f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    f.fmt.pix.pixelformat = code;
    f.fmt.pix.width = uint32_t(width);
    f.fmt.pix.height = uint32_t(height);
    f.fmt.pix.field = V4L2_FIELD_ANY;
    // Drivers answer with the nearest they have; only an exact answer is a success.
    if (xioctl(fd_.get(), VIDIOC_TRY_FMT, &f) < 0 || f.fmt.pix.pixelformat != code
        || f.fmt.pix.width != uint32_t(width) || f.fmt.pix.height != uint32_t(height))
        return false;
    if (xioctl(fd_.get(), VIDIOC_S_FMT, &f) < 0)
        return false;
    v4l2_streamparm p{};
    p.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // The interval becomes a fraction of a second: 400000 / 10000000 is 25 frames a second. Zero
    // or less falls back to about 30.
    p.parm.capture.timeperframe = {uint32_t(interval > 0 ? interval : 333333), uint32_t(kUnitsPerSecond)};
    xioctl(fd_.get(), VIDIOC_S_PARM, &p); // a camera with a fixed rate keeps its own
    return true;
}

bool V4l2CaptureStream::MapBuffers()
{
    v4l2_requestbuffers request{};
    request.count = kMaxBuffers;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (xioctl(fd_.get(), VIDIOC_REQBUFS, &request) < 0 || request.count == 0)
        return false;
    // The driver may grant more or fewer buffers than asked; those beyond kMaxBuffers are neither
    // mapped nor queued.
    bufferCount_ = std::min(request.count, kMaxBuffers);
    for (unsigned i = 0; i < bufferCount_; ++i) {
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        b.index = i;
        if (xioctl(fd_.get(), VIDIOC_QUERYBUF, &b) < 0)
            return false;
        void* start = ::mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_.get(), b.m.offset);
        if (start == MAP_FAILED)
            return false;
        buffers_[i] = {start, b.length};
        if (xioctl(fd_.get(), VIDIOC_QBUF, &b) < 0)
            return false;
    }
    return true;
}

// Also clears up after a MapBuffers that failed halfway, since entries without a mapping are
// skipped. Mappings go first, because a driver may refuse to free buffers still mapped; the
// request with count 0 then frees them.
void V4l2CaptureStream::UnmapBuffers()
{
    for (Buffer& b : buffers_) {
        if (b.start)
            ::munmap(b.start, b.length);
        b = Buffer{};
    }
    bufferCount_ = 0;
    v4l2_requestbuffers release{};
    release.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    release.memory = V4L2_MEMORY_MMAP;
    xioctl(fd_.get(), VIDIOC_REQBUFS, &release);
}

bool V4l2CaptureStream::Start(SampleHandler handler)
{
    if (!fd_ || !wakeFd_ || running_ || !handler)
        return false;
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (!MapBuffers() || xioctl(fd_.get(), VIDIOC_STREAMON, &type) < 0) {
        UnmapBuffers();
        return false;
    }
    // Run never empties the eventfd, so the wake from an earlier Stop would end the new thread at
    // its first poll. With nothing to drain, the read simply fails.
    uint64_t drain = 0;
    [[maybe_unused]] const ssize_t drained = ::read(wakeFd_.get(), &drain, sizeof drain);
    // The handler and running_ must be set before the thread starts, as Run uses both straight
    // away.
    handler_ = std::move(handler);
    running_ = true;
    thread_ = std::thread(&V4l2CaptureStream::Run, this);
    return true;
}

void V4l2CaptureStream::Run()
{
    pollfd fds[2] = {{fd_.get(), POLLIN, 0}, {wakeFd_.get(), POLLIN, 0}};
    while (running_) {
        // Waits without a timeout, so only the eventfd lets Stop through while no frames come.
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        if (fds[1].revents || !running_)
            break;
        if (fds[0].revents & (POLLERR | POLLHUP))
            break;
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        if (xioctl(fd_.get(), VIDIOC_DQBUF, &b) < 0)
            continue;
        if (b.index < bufferCount_ && !(b.flags & V4L2_BUF_FLAG_ERROR))
            handler_(static_cast<const uint8_t*>(buffers_[b.index].start),
                std::min<size_t>(b.bytesused, buffers_[b.index].length));
        // Frames flagged as faulty are queued again too, or the driver would run out of buffers.
        // From here it may overwrite the data, so a handler must copy what it wants to keep.
        xioctl(fd_.get(), VIDIOC_QBUF, &b);
    }
    running_ = false;
}

void V4l2CaptureStream::Stop()
{
    // A thread cannot join itself, so a call from the handler returns with nothing done. A thread
    // that ended on its own is still joinable, so its buffers are released here as well.
    if (OnStreamThread() || !thread_.joinable())
        return;
    running_ = false;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_.get(), &one, sizeof one);
    // Until the join returns, the handler may still be reading a mapped buffer, so unmapping and
    // clearing handler_ come after it.
    thread_.join();
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    xioctl(fd_.get(), VIDIOC_STREAMOFF, &type);
    UnmapBuffers();
    handler_ = nullptr;
}

bool V4l2CaptureStream::IsRunning() const
{
    return running_;
}

bool V4l2CaptureStream::OnStreamThread() const
{
    // Without a thread, get_id gives an id that matches no running thread, so the answer is false.
    return thread_.get_id() == std::this_thread::get_id();
}

bool V4l2CaptureStream::ReadPictureValues(long (&values)[kPictureValues])
{
    // This order fixes the meaning of each place in values. A control the camera lacks reads as 0,
    // and a single one that answers is enough for success.
    static const uint32_t ids[kPictureValues]
        = {V4L2_CID_BRIGHTNESS, V4L2_CID_SATURATION, V4L2_CID_CONTRAST, V4L2_CID_HUE, V4L2_CID_SHARPNESS};
    if (!fd_)
        return false;
    bool any = false;
    for (int i = 0; i < kPictureValues; ++i) {
        v4l2_control c{ids[i], 0};
        const bool read = xioctl(fd_.get(), VIDIOC_G_CTRL, &c) == 0;
        values[i] = read ? c.value : 0;
        any = any || read;
    }
    return any;
}

} // namespace capture
